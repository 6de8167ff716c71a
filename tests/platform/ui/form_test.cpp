#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/events.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using uitest::click;
using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// A small entry form: a code box whose Validate refuses unknown codes, a date, a box that keeps
// its own Enter, a party combo whose list drops down on focus, and Save and Cancel.
class TestForm : public ui::Form {
public:
    QLineEdit* TxtName = add<QLineEdit>("TxtName");
    ui::DatePicker* DTPDate = add<ui::DatePicker>("DTPDate");
    QLineEdit* TxtNo = add<QLineEdit>("TxtNo");
    QLineEdit* TxtParty = add<QLineEdit>("TxtParty");
    ui::ComboBox* CboParty = add<ui::ComboBox>("CboParty");
    QPushButton* CmdSave = add<QPushButton>("CmdSave");
    QPushButton* CmdCancel = add<QPushButton>("CmdCancel");

    QStringList log;
    // GotFocus and LostFocus entries of the log.
    QStringList focusLog() const
    {
        QStringList out;
        for (const QString& e : log) {
            if (e.startsWith("got ") || e.startsWith("lost "))
                out << e;
        }
        return out;
    }
    int saves = 0;
    int cancels = 0;
    int validations = 0;
    bool askOnRefusal = false;

    TestForm()
    {
        setObjectName("TestForm");
        CmdSave->setText("&Save");
        CmdCancel->setText("&Cancel");
        ui::setTag(TxtNo, ui::NoEnter);
        ui::setCausesValidation(CmdCancel, false);
        setCancelButton(CmdCancel);
        for (const char* p : {"ABC LTD", "APPLE STORES", "BANANA TRADERS"})
            CboParty->addItem(p);
        connect(CmdSave, &QPushButton::clicked, this, [this] { ++saves; });
        connect(CmdCancel, &QPushButton::clicked, this, [this] { ++cancels; });

        ui::onValidate(TxtParty, [this](bool& cancel) {
            ++validations;
            if (TxtParty->text().isEmpty() || TxtParty->text() == "P01")
                return;
            if (askOnRefusal)
                ui::MsgBox("There is no party with this code.");
            cancel = true;
        });
        // The date clamps itself into the year with a message and always lets the focus go.
        ui::onValidate(DTPDate, [this](bool&) {
            if (DTPDate->value() < QDate(2004, 4, 1)) {
                ui::MsgBox("Date is ealier than the selected financial year. 01-04-2004 will be assigned.", ui::Ok,
                           "Validation message");
                DTPDate->setValue(QDate(2004, 4, 1));
            }
        });
        ui::onGotFocus(TxtNo, [this] { log << "got TxtNo"; });
        for (QWidget* w : {static_cast<QWidget*>(TxtName), static_cast<QWidget*>(TxtParty), static_cast<QWidget*>(CboParty)}) {
            ui::onGotFocus(w, [this, w] { log << "got " + w->objectName(); });
            ui::onLostFocus(w, [this, w] { log << "lost " + w->objectName(); });
        }
        ui::onGotFocus(CboParty, [this] {
            log << "got CboParty";
            ui::sendKey(Qt::Key_F4);
        });
        ui::onKeyPress(TxtName, [this](int& ascii) { log << QString("TxtName press %1").arg(ascii); });
        ui::onKeyPress(TxtNo, [this](int& ascii) { log << QString("TxtNo press %1").arg(ascii); });
    }

protected:
    void keyPress(int& ascii) override
    {
        log << QString("form press %1").arg(ascii);
        if (ascii == '#')
            ascii = 0; // the form swallows it
    }
    void keyDown(int& key, Qt::KeyboardModifiers) override
    {
        if (key == Qt::Key_F12) {
            log << "form F12";
            key = 0;
        }
    }

private:
    template <class T>
    T* add(const char* name)
    {
        if (!layout())
            new QVBoxLayout(this);
        auto* w = new T(this);
        w->setObjectName(name);
        layout()->addWidget(w);
        return w;
    }
};

struct FormTest : ::testing::Test {
    TestForm form;
    void SetUp() override
    {
        ASSERT_TRUE(uitest::showActive(&form));
        form.TxtName->setFocus();
        settle();
        form.log.clear();
    }
};

} // namespace

TEST_F(FormTest, FormSeesKeysBeforeTheControlAndMaySwallowThem)
{
    type("a#b");
    EXPECT_EQ(form.TxtName->text(), "ab");
    EXPECT_EQ(form.log, QStringList({"form press 97", "TxtName press 97", "form press 35", "form press 98", "TxtName press 98"}));
    form.log.clear();
    key(Qt::Key_F12);
    EXPECT_EQ(form.log, QStringList({"form F12"}));
}

TEST_F(FormTest, TheApostropheIsDroppedByItselfOrInsideAHandlerThatDoesMore)
{
    ui::onKeyPress(form.TxtName, [](int& a) {
        ui::dropApostrophe(a);
        if (a >= 'a' && a <= 'z')
            a -= 'a' - 'A';
    });
    type("o'neil's 2");
    EXPECT_EQ(form.TxtName->text(), "ONEILS 2");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), form.DTPDate) << "Enter still moves on";

    ui::dropApostrophe(form.TxtParty);
    form.TxtParty->setFocus();
    settle();
    type("'p'0'1'");
    key(Qt::Key_Backspace);
    EXPECT_EQ(form.TxtParty->text(), "p0");
}

// Ctrl+A selects the whole text before the KeyPress handlers, which would drop its character: a
// number box that takes digits only, a plain box, an editable combo and a box tagged NOENTER all
// have their text replaced by the digit typed next.
TEST_F(FormTest, CtrlASelectsTheWholeTextSoThatTheNextKeyReplacesIt)
{
    ui::onKeyPress(form.TxtNo, [](int& a) {
        if (!((a >= '0' && a <= '9') || a == 8 || a == 13))
            a = 0;
    });
    form.CboParty->setStyle(ui::ComboBox::DropDown);
    ui::onGotFocus(form.CboParty, [] {}); // no list dropping down
    struct Case {
        QWidget* box;
        QString held;
    } cases[] = {{form.TxtNo, "7"}, {form.TxtName, "Qty 7.50"}, {form.CboParty, "APPLE STORES"}};
    for (const Case& c : cases) {
        if (auto* line = qobject_cast<QLineEdit*>(c.box))
            line->setText(c.held);
        else
            form.CboParty->lineEdit()->setText(c.held);
        c.box->setFocus();
        settle();
        key(Qt::Key_End);
        key(Qt::Key_A, Qt::ControlModifier);
        type("7");
        const QString now = c.box == form.CboParty ? form.CboParty->lineEdit()->text() : qobject_cast<QLineEdit*>(c.box)->text();
        EXPECT_EQ(now, "7") << c.box->objectName().toStdString();
    }
}

// A box that selects its text on focus does so by a click too: the press of the click places the
// caret, its release selects again, and a drag in that click does not narrow it. A later click in
// the box that has the focus places the caret as usual.
TEST_F(FormTest, ASelectOnFocusBoxSelectsItsTextWhenClickedInto)
{
    ui::selectOnFocus(form.TxtParty);
    form.TxtParty->setText("P01");
    form.TxtName->setFocus();
    settle();
    const QPoint at(4, form.TxtParty->height() / 2);
    QTest::mousePress(form.TxtParty, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    QTest::mouseMove(form.TxtParty, at + QPoint(3, 0));
    settle();
    QTest::mouseRelease(form.TxtParty, Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 0));
    settle();
    ASSERT_EQ(focused(), form.TxtParty);
    EXPECT_EQ(form.TxtParty->selectedText(), "P01");
    type("P");
    EXPECT_EQ(form.TxtParty->text(), "P");
    type("01");

    click(form.TxtParty, at);
    EXPECT_FALSE(form.TxtParty->hasSelectedText());
    // by Tab, as before
    form.TxtName->setFocus();
    settle();
    form.TxtParty->setText("P01");
    form.TxtNo->setFocus();
    settle();
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), form.TxtParty);
    EXPECT_EQ(form.TxtParty->selectedText(), "P01");
}

TEST_F(FormTest, EnterMovesToTheNextControlExceptOnNoEnterControls)
{
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), form.DTPDate) << "Enter on a text box";
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), form.TxtNo) << "Enter on a date picker moves once";
    form.log.clear();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), form.TxtNo) << "a NOENTER control keeps its Enter";
    EXPECT_EQ(form.log, QStringList({"form press 13", "TxtNo press 13"}));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), form.TxtParty);
}

TEST_F(FormTest, RefusingValidateKeepsTheFocusAndTheTypedText)
{
    form.TxtParty->setFocus();
    settle();
    type("X9");
    form.log.clear();
    const QList<std::pair<const char*, std::function<void()>>> moves = {
        {"Tab", [] { key(Qt::Key_Tab); }},
        {"Shift+Tab", [] { key(Qt::Key_Tab, Qt::ShiftModifier); }},
        {"Enter as Tab", [] { key(Qt::Key_Return); }},
        {"click on Save", [this] { click(form.CmdSave); }},
        {"click on a text box", [this] { click(form.TxtName); }},
        {"code", [this] { form.TxtName->setFocus(); settle(); }},
        {"mnemonic of Save", [] { key(Qt::Key_S, Qt::AltModifier); }},
    };
    for (const auto& [how, move] : moves) {
        SCOPED_TRACE(how);
        const int before = form.validations;
        move();
        // A shortcut's click comes once the button has been shown pressed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.validations != before; })) << "no check ran";
        EXPECT_EQ(form.validations, before + 1);
        EXPECT_EQ(focused(), form.TxtParty);
        EXPECT_EQ(form.TxtParty->text(), "X9");
        EXPECT_EQ(form.saves, 0);
        EXPECT_TRUE(form.focusLog().isEmpty()) << form.log.join(", ").toStdString(); // no LostFocus, no GotFocus
        EXPECT_FALSE(form.CboParty->view()->isVisible());
    }
    // Typing goes on in the box, and a good code lets the focus go.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type("P01");
    key(Qt::Key_Return);
    EXPECT_EQ(form.activeControl(), form.CboParty);
    EXPECT_EQ(form.focusLog(), QStringList({"lost TxtParty", "got CboParty"}));
}

TEST_F(FormTest, ValidateMessageBoxKeepsTheFocusWithoutFocusEventsElsewhere)
{
    form.askOnRefusal = true;
    form.TxtParty->setFocus();
    settle();
    type("X9");
    form.log.clear();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    key(Qt::Key_Tab);
    EXPECT_EQ(boxes.texts(), QStringList({"There is no party with this code."}));
    EXPECT_EQ(boxes.seen().at(0).title, QApplication::applicationName());
    EXPECT_EQ(form.activeControl(), form.TxtParty);
    EXPECT_TRUE(form.focusLog().isEmpty()) << form.log.join(", ").toStdString();
    EXPECT_FALSE(form.CboParty->view()->isVisible());

    // The same by a click on Save: the box, and the click does nothing.
    boxes.answer(ui::Answer::Ok);
    click(form.CmdSave);
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(form.saves, 0);
    EXPECT_EQ(focused(), form.TxtParty);
    EXPECT_EQ(form.TxtParty->text(), "X9");

    // A good code: the click goes through, once.
    form.TxtParty->setText("P01");
    click(form.CmdSave);
    EXPECT_EQ(form.saves, 1);
    EXPECT_EQ(focused(), form.CmdSave);
    EXPECT_EQ(form.focusLog(), QStringList({"lost TxtParty"}));
}

TEST_F(FormTest, ValidateThatShowsAMessageAndAcceptsLetsTheFocusGoOn)
{
    form.DTPDate->setValue(QDate(2003, 12, 31));
    form.DTPDate->setFocus();
    settle();
    form.log.clear();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(form.DTPDate->value(), QDate(2004, 4, 1));
    EXPECT_EQ(focused(), form.TxtNo);
    EXPECT_EQ(form.focusLog(), QStringList({"got TxtNo"}));
}

TEST_F(FormTest, CancelButtonBypassesValidateAndStillWorks)
{
    form.TxtParty->setFocus();
    settle();
    type("X9");
    const int before = form.validations;
    click(form.CmdCancel);
    EXPECT_EQ(form.cancels, 1);
    EXPECT_EQ(form.validations, before);
    EXPECT_EQ(focused(), form.CmdCancel);

    // Escape presses the cancel button from any control, without validating.
    form.TxtParty->setFocus();
    settle();
    key(Qt::Key_Escape);
    EXPECT_EQ(form.cancels, 2);
    EXPECT_EQ(form.validations, before);
    EXPECT_EQ(focused(), form.TxtParty);
}

// A box left for Cancel (which causes no validation) owes its check: it runs when the focus goes on
// from Cancel to a control that causes validation, however it goes; a refusal brings the focus back
// to the box with the typed text, and the click or access key does nothing. Passed, the move goes
// on and Save acts on the value shown, the check not asked again.
TEST_F(FormTest, ACheckSkippedForCancelRunsWhenTheFocusGoesOnFromThere)
{
    int checks = 0;
    ui::onValidate(form.TxtName, [&](bool& cancel) {
        ++checks;
        cancel = form.TxtName->text() != "OK";
    });
    type("X9");
    const QList<std::pair<const char*, std::function<void()>>> moves = {
        {"Shift+Tab to Save", [] { key(Qt::Key_Tab, Qt::ShiftModifier); }},
        {"click on Save", [this] { click(form.CmdSave); }},
        {"mnemonic of Save", [] { key(Qt::Key_S, Qt::AltModifier); }},
        {"click on another box", [this] { click(form.TxtNo); }},
        {"code", [this] { form.TxtParty->setFocus(); settle(); }},
    };
    for (const auto& [how, move] : moves) {
        SCOPED_TRACE(how);
        const int before = checks;
        key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), form.CmdCancel);
        EXPECT_EQ(checks, before) << "Cancel itself asks nothing";
        move();
        ASSERT_TRUE(QTest::qWaitFor([&] { return checks != before; })) << "the check owed never ran";
        EXPECT_EQ(checks, before + 1);
        EXPECT_EQ(focused(), form.TxtName);
        EXPECT_EQ(form.TxtName->text(), "X9");
        EXPECT_EQ(form.saves, 0);
        EXPECT_EQ(form.cancels, 0);
    }

    key(Qt::Key_A, Qt::ControlModifier);
    type("OK");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), form.CmdCancel);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), form.CmdSave);
    key(Qt::Key_Return);
    EXPECT_EQ(form.saves, 1);
    const int passed = checks;
    key(Qt::Key_Tab);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), form.CmdSave);
    EXPECT_EQ(checks, passed);
}

TEST_F(FormTest, F4SentOnFocusOpensTheComboListAndEnterTakesTheHighlightedItem)
{
    form.TxtParty->setFocus();
    settle();
    key(Qt::Key_Tab);
    EXPECT_EQ(form.activeControl(), form.CboParty);
    ASSERT_TRUE(form.CboParty->view()->isVisible()) << "the F4 sent from GotFocus drops the list";
    type("ap");
    EXPECT_EQ(form.CboParty->text(), "ap") << "keys typed in the open list edit the text";
    EXPECT_EQ(form.CboParty->view()->currentIndex().row(), 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(form.CboParty->view()->isVisible());
    EXPECT_EQ(form.CboParty->text(), "APPLE STORES") << "the item the list follows";
    EXPECT_EQ(form.CboParty->listIndex(), 1);
    EXPECT_EQ(focused(), form.CmdSave) << "the Enter that closed the list moves on";

    // An item chosen with the arrows is taken.
    form.CboParty->setFocus();
    settle();
    ASSERT_TRUE(form.CboParty->view()->isVisible());
    form.CboParty->setEditText(QString());
    type("ap");
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(form.CboParty->text(), "APPLE STORES");
    EXPECT_EQ(form.CboParty->listIndex(), 1);

    // A text that starts no item stays as typed.
    form.CboParty->setFocus();
    settle();
    ASSERT_TRUE(form.CboParty->view()->isVisible());
    form.CboParty->setEditText(QString());
    type("zz");
    key(Qt::Key_Return);
    EXPECT_EQ(form.CboParty->text(), "zz");
    EXPECT_EQ(form.CboParty->listIndex(), -1);
}

TEST(Form, DefaultButtonTakesEnterFromBoxesButNotFromOtherButtons)
{
    ui::FormDialog dialog;
    auto* l = new QVBoxLayout(&dialog);
    auto* name = new QLineEdit(&dialog);
    auto* ok = new QPushButton("&Ok", &dialog);
    auto* other = new QPushButton("&Other", &dialog);
    l->addWidget(name);
    l->addWidget(ok);
    l->addWidget(other);
    int oks = 0;
    int others = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    ASSERT_TRUE(uitest::showActive(&dialog));
    name->setFocus();
    settle();

    key(Qt::Key_Return);
    EXPECT_EQ(oks, 0) << "without a default button Enter moves on";
    EXPECT_EQ(focused(), ok);
    key(Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape without a cancel button does nothing";

    dialog.setDefaultButton(ok);
    name->setFocus();
    settle();
    key(Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    other->setFocus();
    settle();
    key(Qt::Key_Return);
    EXPECT_EQ(others, 1) << "Enter on a button presses that button";
    EXPECT_EQ(oks, 1);
}

// An owed check runs only while its box can still be left by the user: hidden, disabled or gone
// meanwhile, it owes nothing and the focus goes on; a form that Cancel closes asks nothing, and
// the next form starts owing nothing.
TEST(Form, AnOwedCheckEndsWithItsBox)
{
    enum class Then { Kept, Disabled, Hidden, Deleted, FormClosed };
    for (const Then then : {Then::Kept, Then::Disabled, Then::Hidden, Then::Deleted, Then::FormClosed}) {
        SCOPED_TRACE(int(then));
        QPointer<TestForm> form = new TestForm;
        ASSERT_TRUE(uitest::showActive(form));
        form->TxtName->setFocus();
        settle();
        int checks = 0;
        QPointer<QLineEdit> box = form->TxtName;
        ui::onValidate(box, [&checks](bool& cancel) {
            ++checks;
            cancel = true;
        });
        if (then == Then::FormClosed) {
            form->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(form->CmdCancel, &QPushButton::clicked, form, [&form] { form->unload(); });
        }
        type("X9");
        if (then == Then::FormClosed) {
            click(form->CmdCancel);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
            EXPECT_TRUE(form.isNull());
            EXPECT_EQ(checks, 0);
            TestForm next;
            ASSERT_TRUE(uitest::showActive(&next));
            next.TxtName->setFocus();
            settle();
            key(Qt::Key_Tab, Qt::ShiftModifier);
            key(Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(focused(), next.CmdSave);
            EXPECT_EQ(checks, 0);
            continue;
        }
        key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), form->CmdCancel);
        if (then == Then::Disabled)
            box->setEnabled(false);
        else if (then == Then::Hidden)
            box->hide();
        else if (then == Then::Deleted)
            delete box;
        key(Qt::Key_Tab, Qt::ShiftModifier);
        if (then == Then::Kept) {
            EXPECT_EQ(checks, 1);
            EXPECT_EQ(focused(), box);
        } else {
            EXPECT_EQ(checks, 0);
            EXPECT_EQ(focused(), form->CmdSave);
        }
        delete form;
    }
}

namespace {
class SingleForm : public ui::Form {
    Q_OBJECT
public:
    SingleForm() { setWindowTitle("Single"); }
};
class OtherForm : public ui::Form {
    Q_OBJECT
};
} // namespace

TEST(Form, OneInstancePerClassComesToTheFrontWhenShownAgain)
{
    QMdiArea area;
    area.resize(900, 700);
    ASSERT_TRUE(uitest::showActive(&area));
    SingleForm* first = ui::showSingle<SingleForm>(&area);
    first->placeTwips(150, 300, 6000, 4500);
    EXPECT_EQ(first->outerWindow()->geometry(), QRect(10, 20, 400, 300));
    ui::showSingle<OtherForm>(&area);
    EXPECT_NE(area.activeSubWindow()->widget(), first);

    EXPECT_EQ(ui::showSingle<SingleForm>(&area), first);
    EXPECT_EQ(area.activeSubWindow()->widget(), first);
    EXPECT_EQ(area.subWindowList().size(), 2);

    QPointer<SingleForm> gone = first;
    first->unload();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(area.subWindowList().size(), 1);
    SingleForm* second = ui::showSingle<SingleForm>(&area);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(area.subWindowList().size(), 2);
}

TEST(Form, SwitchingBetweenFormsRaisesNoFocusEventsOnTheirControls)
{
    QMdiArea area;
    area.resize(900, 700);
    ASSERT_TRUE(uitest::showActive(&area));
    SingleForm* a = ui::showSingle<SingleForm>(&area);
    auto* code = new QLineEdit(a);
    auto* name = new QLineEdit(a);
    QStringList log;
    ui::onGotFocus(code, [&] { log << "got code"; });
    ui::onLostFocus(code, [&] { log << "lost code"; });
    ui::onValidate(code, [&](bool& cancel) {
        log << "validate code";
        cancel = true;
    });
    ui::onGotFocus(name, [&] { log << "got name"; });
    code->show();
    name->show();
    code->setFocus();
    settle();
    EXPECT_EQ(log, QStringList({"got code"}));
    OtherForm* b = ui::showSingle<OtherForm>(&area);
    auto* other = new QLineEdit(b);
    other->show();
    other->setFocus();
    settle();
    ui::showForm(a);
    settle();
    EXPECT_EQ(a->activeControl(), code);
    EXPECT_EQ(log, QStringList({"got code"})) << "no LostFocus, Validate or GotFocus across forms";
    name->setFocus();
    settle();
    EXPECT_EQ(log.last(), "validate code") << "within the form the rules hold again";
    EXPECT_EQ(a->activeControl(), code);
}

TEST(Form, VisitsEveryControlInFormOrderWithoutInnerParts)
{
    ui::Form form;
    auto* name = new QLineEdit(&form);
    name->setObjectName("txtName");
    auto* frame = new QGroupBox("Out Put", &form);
    frame->setObjectName("fraOut");
    auto* date = new ui::DatePicker(frame);
    date->setObjectName("DTPFrDt");
    auto* combo = new ui::ComboBox(frame);
    combo->setObjectName("cmbParty");
    auto* grid = new ui::FlexGrid(&form);
    grid->setObjectName("Fg");
    auto* value = new QLabel(&form);
    value->setObjectName("lblTotal");
    ui::setTag(value, ui::Val);
    auto* line = new QFrame(&form);
    line->setObjectName("Line1");
    line->setFrameShape(QFrame::HLine);

    QStringList names;
    QList<ui::ControlKind> kinds;
    form.visitControls([&](QWidget* w) {
        names << w->objectName();
        kinds << ui::controlKind(w);
    });
    EXPECT_EQ(names, QStringList({"txtName", "fraOut", "DTPFrDt", "cmbParty", "Fg", "lblTotal", "Line1"}));
    EXPECT_EQ(kinds, QList<ui::ControlKind>({ui::ControlKind::TextBox, ui::ControlKind::Frame, ui::ControlKind::DatePicker,
                                             ui::ControlKind::ComboBox, ui::ControlKind::FlexGrid, ui::ControlKind::Label,
                                             ui::ControlKind::Line}));
    EXPECT_EQ(ui::tag(value), "val");
    EXPECT_EQ(ui::tag(name), "");
    EXPECT_EQ(ui::controlOf(grid->table()->viewport()), grid);
}

#include "form_test.moc"

// A click into the party combo: its press gives the box the focus, whose GotFocus drops the list
// while the button is still down. The release of that press is no click away from the list (as the
// release of a press on the arrow, which drops the list itself): the list stays open, follows the
// start of a name typed, and Enter takes the name. A press dragged away is the list's own affair.
TEST_F(FormTest, AListTheFocusDropsOnAPressStaysOpenThroughThatPressesRelease)
{
    QWindow* window = form.windowHandle();
    ASSERT_TRUE(window);
    auto inWindow = [&](QWidget* w, QPoint p) { return w->mapTo(&form, p); };
    QStyleOptionComboBox opt;
    opt.initFrom(form.CboParty);
    opt.editable = true;
    const QRect arrow = form.CboParty->QWidget::style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                       QStyle::SC_ComboBoxArrow, form.CboParty);
    ASSERT_TRUE(arrow.isValid());
    QLineEdit* text = form.CboParty->lineEdit();
    const struct Case {
        const char* name;
        QPoint press;   // in the window
        QPoint release; // in the window
        bool open;      // the list after the release
    } cases[] = {
        {"on the text", inWindow(text, text->rect().center()), inWindow(text, text->rect().center()), true},
        {"on the text, moved a little", inWindow(text, text->rect().center()), inWindow(text, text->rect().center() + QPoint(2, 1)), true},
        {"dragged to the name box", inWindow(text, text->rect().center()), inWindow(form.TxtName, form.TxtName->rect().center()), false},
        // Last: the list's own press holds its later releases off for a while.
        {"on the arrow", inWindow(form.CboParty, arrow.center()), inWindow(form.CboParty, arrow.center()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.CboParty->hidePopup();
        form.CboParty->setEditText(QString());
        form.TxtParty->setFocus();
        settle();
        ASSERT_FALSE(form.CboParty->view()->isVisible());
        QTest::mousePress(window, Qt::LeftButton, {}, c.press);
        settle();
        ASSERT_TRUE(form.CboParty->view()->isVisible()) << "the list drops down while the button is down";
        if (c.release != c.press)
            QTest::mouseMove(window, c.release);
        QTest::mouseRelease(window, Qt::LeftButton, {}, c.release);
        settle();
        EXPECT_EQ(form.activeControl(), form.CboParty);
        ASSERT_EQ(form.CboParty->view()->isVisible(), c.open);
        if (!c.open)
            continue;
        type("ap");
        key(Qt::Key_Return);
        EXPECT_EQ(form.CboParty->text(), "APPLE STORES");
        EXPECT_EQ(form.CboParty->listIndex(), 1);
        EXPECT_EQ(focused(), form.CmdSave);
    }

    // A second click on the box, the list open, closes it as any click away from the list does,
    // and the box keeps the focus; the next release and click do nothing more.
    form.CboParty->setEditText(QString());
    form.TxtParty->setFocus();
    settle();
    const QPoint box = inWindow(text, text->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, box);
    settle();
    QTest::mouseRelease(window, Qt::LeftButton, {}, box);
    settle();
    ASSERT_TRUE(form.CboParty->view()->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, box + QPoint(5, 0));
    settle();
    EXPECT_FALSE(form.CboParty->view()->isVisible());
    EXPECT_EQ(form.activeControl(), form.CboParty);
    QTest::mouseClick(window, Qt::LeftButton, {}, box + QPoint(10, 0));
    settle();
    EXPECT_FALSE(form.CboParty->view()->isVisible());
    EXPECT_EQ(form.activeControl(), form.CboParty);
}
