/*
 * Tests how an MDI main window and its child forms handle keys: Alt+letter goes first to the
 * active child's buttons and labelled boxes, then to the menu bar, and does the same on an open
 * combo list; Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+F4 cycle and close children. Other tests check
 * that a fixed child frame widens to fit its caption and that a message box keeps the message's
 * own line breaks. The fixture builds a main window whose File and Edit menus share the letter E
 * with each child's Edit button, so a test can tell which side took a key. Every key goes through
 * the uitest helpers, and settle() runs before any check of focus, the active popup or the click
 * counter.
 */
#include "platform/ui/combobox.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// A main window whose menu bar has "&Edit" and "&File", and child windows.
class MainFixture : public ::testing::Test {
protected:
    // Menus are added in File, Edit order, so Alt+F and Alt+E belong to the menu bar unless the
    // active child claims the letter first.
    void SetUp() override
    {
        main.resize(900, 700);
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        fileMenu = main.menuBar()->addMenu("&File");
        editMenu = main.menuBar()->addMenu("&Edit");
        fileMenu->addAction("E&xit");
        editMenu->addAction("&Copy");
        // Key events reach only the active window, so the test stops here if the main window
        // cannot be shown active.
        ASSERT_TRUE(uitest::showActive(&main));
    }
    void TearDown() override
    {
        // A menu left open by a failed check would stay the active popup and take the keys of
        // whatever runs next.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // A child with a name box labelled "&User Name", a code box, and "&Edit" and "&Close" buttons.
    ui::Form* child(const QString& title)
    {
        // "Code" has no '&', so the code box gives focus a place that no Alt letter reaches, and
        // any move of focus shows which control a letter chose.
        auto* f = new ui::Form;
        f->setWindowTitle(title);
        auto* name = ui::make<QLineEdit>(f, "txtUserName");
        auto* code = ui::make<QLineEdit>(f, "txtCode");
        auto* edit = ui::make<QPushButton>(f, "cmdEdit", "&Edit");
        auto* close = ui::make<QPushButton>(f, "cmdClose", "&Close");
        using namespace ui::layout;
        Column{Fields{Field("&User Name", name), Field("Code", code)}, Row{edit, close}}.attachTo(f);
        // Each click of any child's Edit button adds to the fixture's shared counter, so a test
        // reads whether Alt+E pressed the button and not the menu.
        QObject::connect(edit, &QPushButton::clicked, f, [this] { ++edits; });
        ui::addToMdi(f, area);
        ui::showForm(f);
        // The new subwindow must be shown and active before the caller sends keys, or they go to
        // the previous window.
        settle();
        return f;
    }
    QMainWindow main;
    QMdiArea* area = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    // Counts Edit clicks across every child this fixture makes.
    int edits = 0;
};

} // namespace

TEST_F(MainFixture, AltLetterGoesToTheActiveWindowBeforeTheMenuBar)
{
    ui::Form* f = child("User Master");
    auto* code = f->findChild<QLineEdit*>("txtCode");
    // Focus starts in the box with no mnemonic, so the move to cmdEdit below comes from Alt+E
    // alone.
    code->setFocus();
    settle();
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Edit menu stays shut";
    EXPECT_EQ(focused(), f->findChild<QPushButton*>("cmdEdit"));

    // U belongs to the "&User Name" label, which has no action of its own, so the letter focuses
    // the label's box.
    key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(focused(), f->findChild<QLineEdit*>("txtUserName")) << "a label's letter focuses its box";

    // A refusing Validate keeps the focus and the button unpressed.
    ui::onValidate(f->findChild<QLineEdit*>("txtUserName"), [](bool& cancel) { cancel = true; });
    // Focus sits in txtUserName, and its Validate handler now cancels, so leaving the box is
    // refused and the button is never clicked.
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(focused(), f->findChild<QLineEdit*>("txtUserName"));

    // A disabled button's letter is not the window's.
    f->findChild<QPushButton*>("cmdEdit")->setEnabled(false);
    // The handler is cleared, so only the button's disabled state keeps the count at 1.
    ui::onValidate(f->findChild<QLineEdit*>("txtUserName"), nullptr);
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
}

TEST_F(MainFixture, ALetterTheWindowDoesNotUseOpensTheMenu)
{
    ui::Form* f = child("User Master");
    f->findChild<QLineEdit*>("txtCode")->setFocus();
    settle();
    // No control in the child uses F, so the key falls through to the menu bar and opens File.
    key(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), fileMenu);
}

// An Alt+letter is never typing. On an open list it closes the list and does what it does with the
// list closed (the window's button or label, else the menu bar; a letter nothing uses, nothing),
// on either kind of list.
TEST_F(MainFixture, AltLetterOnAnOpenListClosesItAndActsAsWithTheListClosed)
{
    // Built by hand instead of with child() because it needs one editable combo (party) and one
    // drop-down list (kind) next to the same "&User Name" label and "&Edit" button.
    auto* f = new ui::Form;
    f->setWindowTitle("GDN - Sales");
    auto* name = ui::make<QLineEdit>(f, "txtUserName");
    auto* party = ui::make<ui::ComboBox>(f, "CboParty");
    auto* kind = ui::make<ui::ComboBox>(f, "CboKind");
    auto* edit = ui::make<QPushButton>(f, "cmdEdit", "&Edit");
    kind->setStyle(ui::ComboBox::DropDownList);
    // Item data is the 1-based position: 1 and 2 for parties, 1 to 3 for kinds.
    for (const char* p : {"ARJUN TRADERS", "GODAVARI PUMPS LTD"})
        party->addItem(p, party->count() + 1);
    for (const char* k : {"CASH", "CREDIT", "SAMPLE"})
        kind->addItem(k, kind->count() + 1);
    using namespace ui::layout;
    Column{Fields{Field("&User Name", name), Field("Party", party), Field("Kind", kind)}, Row{edit}}.attachTo(f);
    QObject::connect(edit, &QPushButton::clicked, f, [this] { ++edits; });
    ui::addToMdi(f, area);
    ui::showForm(f);
    settle();
    QString typed; // what the party box's KeyPress and KeyDown saw
    QList<int> altDown;
    // Only the party box is hooked. Each character of "GOD" typed there is recorded, and an
    // Alt+letter that reached KeyPress would add a character to the string.
    ui::onKeyPress(party, [&](int& ascii) { typed += QChar(ascii); });
    ui::onKeyDown(party, [&](int& k, Qt::KeyboardModifiers shift) {
        if (shift & Qt::AltModifier)
            altDown << k;
    });

    // The defaulted == lets the open-list run be compared in one step with the closed-list run of
    // the same letter.
    struct Outcome {
        int edits;
        QWidget* focus;
        QWidget* popup;
        QString text;
        bool operator==(const Outcome&) const = default;
    };
    // One run: focus the box, give it a known text, optionally open its list, then press
    // Alt+letter and record clicks, focus, popup and text.
    auto press = [&](ui::ComboBox* box, bool open, Qt::Key letter) {
        box->setFocus();
        // The editable box is cleared so the typed "GOD" is its whole text. The list box picks
        // index 1, which is "CREDIT".
        box->setListIndex(box->isEditable() ? -1 : 1);
        settle();
        if (open) {
            box->showPopup();
            settle();
            EXPECT_TRUE(box->view()->isVisible());
        }
        if (box->isEditable())
            type("GOD");
        const int before = edits;
        key(letter, Qt::AltModifier);
        // The popup is read before it is closed, so a File menu opened by Alt+F counts in the
        // result and still does not leak into the next run.
        const Outcome out{edits - before, focused(), QApplication::activePopupWidget(), box->text()};
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        settle();
        return out;
    };
    for (ui::ComboBox* box : {party, kind}) {
        const QString text = box->isEditable() ? "GOD" : "CREDIT";
        // E is the button's letter, U the label's, F the menu bar's, and S no one's.
        for (const Qt::Key letter : {Qt::Key_E, Qt::Key_U, Qt::Key_F, Qt::Key_S}) {
            SCOPED_TRACE(QString("%1, Alt+%2").arg(box->objectName(), QChar(letter)).toStdString());
            const Outcome closed = press(box, false, letter);
            EXPECT_EQ(closed.edits, letter == Qt::Key_E ? 1 : 0) << "the window's button";
            if (letter == Qt::Key_U) {
                // Alt+U must move focus to the name box, away from the combo that had it.
                EXPECT_EQ(closed.focus, name) << "the box of the window's label";
            }
            EXPECT_EQ(closed.popup, letter == Qt::Key_F ? fileMenu : nullptr) << "the menu bar's";
            EXPECT_EQ(closed.text, text);

            const Outcome opened = press(box, true, letter);
            EXPECT_FALSE(box->view()->isVisible());
            EXPECT_EQ(opened.text, text) << "no letter typed";
            // The whole outcome must match the closed-list run, so an open list changes nothing
            // but its own closing.
            EXPECT_TRUE(opened == closed) << "focus " << (opened.focus ? opened.focus->objectName().toStdString() : "none")
                                          << ", popup " << (opened.popup ? opened.popup->metaObject()->className() : "none")
                                          << ", edits " << opened.edits;
        }
    }
    // The party box is typed into by 4 letters × 2 runs (closed and open) = 8 times. Alt letters
    // add nothing.
    EXPECT_EQ(typed, QString("GOD").repeated(8)) << "no Alt+letter";
    // Only Alt+S is left for the box's KeyDown, once closed and once open, and only on the party
    // box, the one hooked.
    EXPECT_EQ(altDown, QList<int>({Qt::Key_S, Qt::Key_S})) << "the one no shortcut takes, closed and open";
}

TEST_F(MainFixture, CtrlF4ClosesTheActiveChildAndCtrlTabMovesToTheNext)
{
    ui::Form* a = child("First");
    ui::Form* b = child("Second");
    ui::Form* c = child("Third");
    // The child made last is the active one.
    EXPECT_EQ(area->activeSubWindow()->widget(), c);
    c->findChild<QLineEdit*>("txtCode")->setFocus();
    settle();
    // From Third, Ctrl+Tab wraps to First.
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), a);
    // Ctrl+Shift+Tab goes backwards: First back to Third, then Third to Second.
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), c);
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), b);
    // The guarded pointer turns null only once the form is actually destroyed.
    QPointer<ui::Form> closed = b;
    key(Qt::Key_F4, Qt::ControlModifier);
    // Deletion is posted, so deferred-delete events are flushed before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_TRUE(closed.isNull());
    // Three children less the closed one leaves 2.
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(MainFixture, ChildWindowIsWideEnoughForItsCaption)
{
    auto* f = new ui::Form;
    // At 15 twips per pixel, 1500 twips is 100 pixels, far narrower than the caption below.
    f->placeTwips(0, 0, 1500, 1500); // 100 pixels
    ui::setMdiFrame(f, ui::MdiFrame::Fixed);
    const QString caption = "Document Setting for WT Average Rate Calculation";
    f->setWindowTitle(caption);
    ui::addToMdi(f, area);
    ui::showForm(f);
    settle();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    QFont bold = sub->font();
    bold.setBold(true);
    // The caption is measured in a bold copy of the subwindow's font, and the frame must be wider
    // than that.
    const int text = QFontMetrics(bold).horizontalAdvance(caption);
    EXPECT_GT(sub->width(), text);
    // Equal minimum and maximum mean the user still cannot resize the frame, even though the code
    // widened it.
    EXPECT_EQ(sub->minimumWidth(), sub->maximumWidth()) << "a fixed frame stays fixed";

    // A caption set later widens it too.
    const int before = sub->width();
    f->setWindowTitle(caption + " of every Store and every Financial Year");
    settle();
    EXPECT_GT(sub->width(), before);
}

TEST(MsgBoxLines, KeepsTheMessagesOwnLineBreaksUnwrapped)
{
    const QString first = "The closing stock of the following products could not be revalued at the weighted average rate";
    const QString second = "Product: Steel rod 12 mm";
    ModalAnswerer boxes;
    int labelWidth = 0;
    // Starts true, so the check below fails if the label is never found.
    bool wrapped = true;
    boxes.answer([&](QWidget* box) {
        // The label is looked up by the object name QMessageBox gives its text label.
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (label) {
            wrapped = label->wordWrap();
            labelWidth = label->width();
        }
        // The box is answered from inside its modal loop, so MsgBox returns and the test
        // continues.
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    ui::MsgBox(first + "\n" + second, ui::Information, "Informative message");
    const int need = QFontMetrics(QApplication::font("QMessageBox")).horizontalAdvance(first);
    // The first line must fit on screen with a margin; otherwise wrapping it would be fair and the
    // checks below would mean nothing.
    ASSERT_LT(need, QApplication::primaryScreen()->availableGeometry().width() - 40);
    EXPECT_FALSE(wrapped);
    // The label is at least as wide as the longest line, so that line shows whole.
    EXPECT_GE(labelWidth, need);
}
