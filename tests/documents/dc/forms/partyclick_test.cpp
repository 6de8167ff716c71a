// The party name box of "GDN - Sales" in the program's main window on a real X display, with a
// window manager and without one: a click into it (on the name or on the arrow) leaves the list
// that the box drops on getting the focus open, so the start of a name and Enter take the party
// listed; Tab into it drops the list too.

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
    void nameTyped()
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        boxes.allowUnused();
        uitest::type(QStringLiteral("ARJ"));
        uitest::key(Qt::Key_Return);
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('\n').toStdString();
        EXPECT_EQ(form->CboParty->text(), "ARJUN TRADERS");
        EXPECT_EQ(form->TxtParty->text(), "AT1");
        EXPECT_EQ(ui::tag(form->TxtParty), QString::number(kParty));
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
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = true;
    const QRect arrow = box->QWidget::style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
    const struct {
        const char* name;
        QPoint at; // in the box
    } cases[] = {{"on the name", box->lineEdit()->geometry().center()}, {"on the arrow", arrow.center()}};
    QWindow* window = main->windowHandle();
    ASSERT_TRUE(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        noParty();
        const QPoint at = box->mapTo(main, c.at);
        ASSERT_TRUE(main->rect().contains(at));
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        flush(); // the list drops down while the button is down
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        flush();
        EXPECT_EQ(form->activeControl(), box);
        ASSERT_TRUE(box->view()->isVisible());
        nameTyped();
    }

    // With the keys: Tab from the code box drops the list.
    noParty();
    uitest::key(Qt::Key_Tab);
    EXPECT_EQ(form->activeControl(), box);
    ASSERT_TRUE(box->view()->isVisible());
    nameTyped();
}
