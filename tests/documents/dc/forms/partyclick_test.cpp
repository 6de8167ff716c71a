// The party name box of "GDN - Sales" in the program's main window on a real X display, with a
// window manager and without one: a click into it (on the name or on the arrow) leaves the list
// that the box drops on getting the focus open, so the start of a name and Enter take the party
// listed; Tab into it drops the list too. On a box that holds a party already, the keys that edit
// its text work on the list so opened: Ctrl+A and the start of another name take that one.

#include "documents/form/StockDocumentForm.h"
#include "documents/store/storefixture.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_util.h"
#include "shell/MDIInv.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/session.h"

#include <QAbstractItemView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

using storetest::kParty;

constexpr qint64 kGodavari = 136; // "GODAVARI PUMPS LTD", code "GPL"
constexpr qint64 kMalwa = 137;    // "MALWA AGRO MACHINERY", code "MAM"

namespace {

class PartyClick : public testsupport::WithMainWindow<storetest::StoreMasters, testsupport::AllMenus,
                                                      testsupport::MaximisedByWindowSystem> {
protected:
    // "GDN - Sales" from the menu, a new note A/1 begun.
    void SetUp() override
    {
        WithMainWindow::SetUp();
        if (HasFatalFailure())
            return;
        s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES "
                       "(136, 1, 'GODAVARI PUMPS LTD', 5, 'GPL'), (137, 1, 'MALWA AGRO MACHINERY', 5, 'MAM')");
        main->trigger(QStringLiteral("mnuGDNSal2"));
        flush();
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        ASSERT_TRUE(sub);
        form = qobject_cast<StockDocumentForm*>(sub->widget());
        ASSERT_TRUE(form);
        ASSERT_TRUE(uitest::activeSoon(form));
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        form->TxtDocPrefix->setFocus();
        flush();
        uitest::type(QStringLiteral("A"));
        uitest::key(Qt::Key_Tab);
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::New) << boxes.texts().join('|').toStdString();
        form->DTPDate->setValue(QDate(2024, 6, 12));
        ASSERT_GE(form->CboParty->findText(QStringLiteral("ARJUN TRADERS")), 0);
    }
    // The start of the party's name and Enter: the party listed is taken, no new one offered.
    void nameTyped(const QString& start = QStringLiteral("ARJ"), const QString& name = QStringLiteral("ARJUN TRADERS"),
                   const QString& code = QStringLiteral("AT1"), qint64 id = kParty)
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        boxes.allowUnused();
        uitest::type(start);
        uitest::key(Qt::Key_Return);
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('\n').toStdString();
        EXPECT_EQ(form->CboParty->text(), name);
        EXPECT_EQ(form->TxtParty->text(), code);
        EXPECT_EQ(ui::tag(form->TxtParty), QString::number(id));
    }
    // Where a click goes into the name box: on the name, on the arrow.
    QList<std::pair<const char*, QPoint>> clickPoints() const
    {
        ui::ComboBox* box = form->CboParty;
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = true;
        const QRect arrow =
            box->QWidget::style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
        return {{"on the name", box->lineEdit()->geometry().center()}, {"on the arrow", arrow.center()}};
    }
    // A press at a point of the box, and its release: the list drops down while the button is down.
    void pressAndRelease(QPoint inBox)
    {
        QWindow* window = main->windowHandle();
        ASSERT_TRUE(window);
        const QPoint at = form->CboParty->mapTo(main, inBox);
        ASSERT_TRUE(main->rect().contains(at));
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        flush();
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        flush();
        EXPECT_EQ(form->activeControl(), form->CboParty);
        ASSERT_TRUE(form->CboParty->view()->isVisible());
    }
    // Back to the code box with no party chosen.
    void noParty()
    {
        form->CboParty->hidePopup();
        form->TxtParty->setFocus();
        flush();
        form->TxtParty->clear();
        form->CboParty->setEditText(QString());
        ui::setTag(form->TxtParty, QString());
    }

    StockDocumentForm* form = nullptr;
};

} // namespace

TEST_F(PartyClick, AClickIntoTheNameBoxKeepsTheListItDropsForTheNameTyped)
{
    ui::ComboBox* box = form->CboParty;
    for (const auto& [where, at] : clickPoints()) {
        SCOPED_TRACE(where);
        noParty();
        pressAndRelease(at);
        if (HasFatalFailure())
            return;
        nameTyped();
    }

    // With the keys: Tab from the code box drops the list.
    noParty();
    uitest::key(Qt::Key_Tab);
    EXPECT_EQ(form->activeControl(), box);
    ASSERT_TRUE(box->view()->isVisible());
    nameTyped();
}

TEST_F(PartyClick, OnAFilledNameBoxCtrlAAndAnotherNameTakeThatOneFromTheListAClickOpened)
{
    for (const auto& [where, at] : clickPoints()) {
        SCOPED_TRACE(where);
        noParty();
        uitest::key(Qt::Key_Tab);
        ASSERT_TRUE(form->CboParty->view()->isVisible());
        nameTyped(QStringLiteral("GOD"), QStringLiteral("GODAVARI PUMPS LTD"), QStringLiteral("GPL"), kGodavari);
        ASSERT_NE(form->activeControl(), form->CboParty) << "Enter moved on";

        pressAndRelease(at);
        if (HasFatalFailure())
            return;
        uitest::key(Qt::Key_A, Qt::ControlModifier);
        nameTyped(QStringLiteral("MAL"), QStringLiteral("MALWA AGRO MACHINERY"), QStringLiteral("MAM"), kMalwa);
    }
}

// Alt+S with the list open and a name begun types nothing: the list closes and Save's access key
// acts as with the list closed, where leaving the name box for Save asks about the name typed. Alt+E
// (Edit, not offered on a new note) goes where it goes with the list closed too.
TEST_F(PartyClick, AnAltLetterOnTheOpenListClosesItAndActsAsWithTheListClosed)
{
    struct Outcome {
        QStringList boxes;
        QString text;
        QWidget* active;
        QString popup;
        bool operator==(const Outcome&) const = default;
    };
    auto press = [&](bool open, Qt::Key letter) {
        noParty();
        uitest::key(Qt::Key_Tab); // drops the list
        EXPECT_EQ(form->activeControl(), form->CboParty);
        if (!open)
            form->CboParty->hidePopup();
        flush();
        EXPECT_EQ(form->CboParty->view()->isVisible(), open);
        uitest::type(QStringLiteral("GOD"));
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        boxes.allowUnused();
        uitest::key(letter, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        const Outcome out{boxes.texts(), form->CboParty->text(), form->activeControl(),
                          popup ? QString::fromLatin1(popup->metaObject()->className()) : QString()};
        if (popup)
            popup->close();
        form->CboParty->setEditText(QString()); // leaving it asks nothing
        flush();
        return out;
    };
    for (const Qt::Key letter : {Qt::Key_S, Qt::Key_E}) {
        SCOPED_TRACE(letter == Qt::Key_S ? "Alt+S" : "Alt+E");
        const Outcome closed = press(false, letter);
        if (letter == Qt::Key_S) {
            EXPECT_EQ(closed.boxes, QStringList({"There is no party with this name.\n Do you want to add new one?"}));
            EXPECT_EQ(closed.active, form->CboParty);
        }
        EXPECT_EQ(closed.text, QStringLiteral("GOD"));
        const Outcome opened = press(true, letter);
        EXPECT_FALSE(form->CboParty->view()->isVisible());
        EXPECT_EQ(opened.text, QStringLiteral("GOD")) << "no letter typed";
        EXPECT_TRUE(opened == closed) << opened.boxes.join('|').toStdString() << " / popup "
                                      << opened.popup.toStdString();
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::New) << "nothing saved";
    }
}
