// A goods receipt note typed as a storekeeper types it: prefix, number, date, party, lines, Save;
// with the checks' messages, the party questions, Cancel and Close.

#include "core/globals.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/grn/forms/grnforms.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/storefixture.h"
#include "masters/forms/frmActMst.h"
#include "masters/forms/mastersforms.h"
#include "platform/ui/controls.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"
#include "formfixture.h"

#include <QDialog>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// Drives the stock-document form through its GRN kinds the way a clerk would, with focus, typed
// text and keys, while ModalAnswerer scopes script each message box and record its text, title,
// icon and default button. SetUp opens the books and the vendor-return kind. A test that changes
// the masters calls open again, so the new form reads them when it loads. After each action the
// tests check four things: the form's state (Empty, New, Showing or Editing), where the focus
// landed, the grid contents and the rows written to SP, SPDet and SF1. typeLine and startNew hold
// the fixed key sequences for the line grid and the new-number question, and startNew expects the
// form Empty with the prefix box enabled.
class GrnForm : public DocumentFormTest {
protected:
    // The base setup runs first; ctx keeps the opened books for tests that store documents through
    // save(), and the vendor-return kind is opened so each test begins on that form.
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        ctx = OpenBooks();
        open("frmGRNVendor");
    }
    // Looks up the kind settings registered under the form name and opens the form for that kind;
    // a later call gives a form that reads the masters again, as the strict-switch test relies on.
    void open(const char* name) { openForm(*plainGrnKind(QString::fromLatin1(name))); }
    // One line typed into the grid's entry row: code, Enter through the name, challan, Enter
    // through the product's unit, received, rejected, accepted.
    void typeLine(const QString& code, const QStringList& qty)
    {
        // Focus goes to the grid before the row and column are set so that the typed keys reach
        // its editor.
        grid()->setFocus();
        // The last row is the empty entry row, and column 1 is where the product code is typed, so
        // each call adds one new line after those already there.
        grid()->setRow(grid()->rows() - 1);
        grid()->setCol(1);
        settle();
        type(code);
        // The first Return takes the code and the second passes over the name the code filled in.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // Each quantity ends with Return, and after the first one an extra Return passes over the
        // unit; so {"10", "10", "2", "8"} gives challan 10, received 10, rejected 2 and accepted
        // 8, and a shorter list stops early.
        for (int i = 0; i < qty.size(); ++i) {
            type(qty[i]);
            key(Qt::Key_Return);
            if (i == 0)
                key(Qt::Key_Return);
        }
    }
    // Prefix and number typed, the new-document question answered Yes.
    void startNew(const QString& prefix)
    {
        // The answerer must exist before Tab, because leaving the number box is what raises the
        // question; Yes is queued for it.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, prefix);
        key(Qt::Key_Tab);
        // ASSERT stops the test here if no question appeared, before seen()[0] is read.
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
        EXPECT_EQ(boxes.seen()[0].title, "Question");
        form->DTPDate->setValue(QDate(2024, 6, 1)); // today may lie outside the fixture's year
    }

    // The opened books, passed to save() by tests that store a document without the form.
    Books ctx;
};

TEST_F(GrnForm, AReceiptTypedFromPrefixToSave)
{
    // Nothing is open yet, so only the prefix box is enabled and Save and the date stay locked
    // until a new number is accepted.
    EXPECT_EQ(form->windowTitle(), "Vendor Return GRN");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_FALSE(form->DTPDate->isEnabled());
    EXPECT_FALSE(form->CmdSave->isEnabled());
    EXPECT_TRUE(form->TxtDocPrefix->isEnabled());

    // Letters in the number box are swallowed; the prefix proposes the next number.
    form->TxtDocNo->setFocus();
    // Only the digit and the slash of "a1b/" are kept, giving "1/"; the box is then cleared before
    // the prefix is typed.
    type(QStringLiteral("a1b/"));
    EXPECT_EQ(form->TxtDocNo->text(), "1/");
    form->TxtDocNo->clear();
    EXPECT_EQ(form->txtDCNo->maxLength(), 20);
    // In Qt "&&" shows a literal ampersand and the single "&" marks the mnemonic letter.
    EXPECT_EQ(form->CmdsavePrint->text(), "S&ave && Print");

    // No "vr" document exists yet, so leaving the prefix proposes number 1; after Yes the form is
    // New, the prefix is locked and the focus is on the date.
    startNew(QStringLiteral("vr"));
    EXPECT_EQ(form->TxtDocNo->text(), "1");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
    EXPECT_TRUE(form->blnNew());
    EXPECT_FALSE(form->TxtDocPrefix->isEnabled());
    EXPECT_EQ(uitest::focused(), form->DTPDate);
    form->DTPDate->setValue(QDate(2024, 6, 10));

    // Save before anything else is typed: the party first.
    {
        // With nothing typed, the party check comes first, and after its Ok the focus returns to
        // the party code.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{"Please select the party."});
        EXPECT_EQ(boxes.seen()[0].title, "Validation message");
        EXPECT_EQ(uitest::focused(), form->TxtParty);
    }
    // A code not in the masters, then an account outside the party groups: the focus stays.
    for (const QString& code : {QStringLiteral("ZZ9"), QStringLiteral("sd1")}) {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        // enter types the code and leaves the box, and both codes get the same message; the tag,
        // which holds the account id once a party is taken, stays empty.
        enter(form->TxtParty, code);
        EXPECT_EQ(boxes.texts(), QStringList{"There is no party with this code."});
        EXPECT_EQ(uitest::focused(), form->TxtParty);
        EXPECT_EQ(ui::tag(form->TxtParty), "");
    }
    {
        ModalAnswerer boxes;
        // The lowercase code still finds the party, which is shown later as "AT1"; the name list
        // is filled and the account id becomes the tag, with no message.
        enter(form->TxtParty, QStringLiteral("at1"));
        EXPECT_TRUE(boxes.seen().isEmpty());
        EXPECT_EQ(form->CboParty->currentText(), "ARJUN TRADERS");
        EXPECT_EQ(ui::tag(form->TxtParty), QString::number(kParty));
    }
    // Taking the party can leave the name list dropped down, so it is closed before the following
    // clicks and keys are sent.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    settle();

    {
        // With a party but no lines, the product check is the next one to refuse the save.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{"Please select at least one product."});
    }
    // First line: challan 10, received 10, rejected 2, accepted 8. Second line: 5.5 throughout
    // with nothing rejected, to check fractional quantities.
    typeLine(QStringLiteral("b1"), {"10", "10", "2", "8"});
    typeLine(QStringLiteral("O1"), {"5.5", "5.5", "0", "5.5"});
    ASSERT_EQ(form->lineGrid()->lines().size(), 2);
    form->TxtOrderNo->setText(QStringLiteral("PO-3"));
    form->txtRmk->setPlainText(QStringLiteral("Returned d'ent"));

    // No answer is queued, so this save is expected to finish without any message box; the join
    // prints whatever did appear.
    ModalAnswerer none;
    // gLastDocDate is reset to invalid first, so the check after the save shows that this kind's
    // save leaves it unset.
    gLastDocDate = QDate();
    uitest::click(form->CmdSave);
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    EXPECT_TRUE(form->blnSaved());
    // A plain receipt leaves the date that the process-return dispatch note proposes alone.
    EXPECT_FALSE(gLastDocDate.isValid());

    // The header keeps the prefix in the lowercase it was typed in, number 1, the vendor-return
    // DocId 166 and the party's account id as Act1Id.
    const auto sp = s.year.one("SELECT * FROM SP");
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->text("DocPref"), "vr");
    EXPECT_EQ(sp->toInt("DocNo"), 1);
    EXPECT_EQ(sp->toInt("DocId"), 166);
    EXPECT_EQ(sp->toInt("Act1Id"), kParty);
    EXPECT_EQ(sp->text("DocDate"), "2024-06-10");
    EXPECT_EQ(sp->text("PONo"), "PO-3");
    EXPECT_EQ(sp->text("DocRmk"), "Returned d'ent");
    // Lines come back in entry order by SrNo: the first with rejected 2 and accepted 8, the second
    // with 5.5 accepted.
    const auto lines = s.year.all("SELECT PrdId, Qty, Qty1, Qty2, Qty3 FROM SPDet ORDER BY SrNo");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toInt("PrdId"), kBolt);
    EXPECT_EQ(lines[0].toDouble("Qty2"), 2);
    EXPECT_EQ(lines[0].toDouble("Qty3"), 8);
    EXPECT_EQ(lines[1].toDouble("Qty3"), 5.5);
    // After the save, gSpId holds the id of the header that was just written.
    EXPECT_EQ(gSpId, sp->toInt("SPId"));

    // The form is empty again, the prefix of the newest document proposed, the focus on it.
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    // The saved document's prefix is proposed again and the number is left blank, so the clerk can
    // go straight on to the next entry.
    EXPECT_EQ(form->TxtDocPrefix->text(), "vr");
    EXPECT_EQ(form->TxtDocNo->text(), "");
    EXPECT_EQ(uitest::focused(), form->TxtDocPrefix);
    EXPECT_TRUE(form->lineGrid()->lines().isEmpty());

    // Typing the number again shows the document.
    enter(form->TxtDocPrefix, QStringLiteral("VR "));
    // The prefix was entered as "VR " with a trailing space and in capitals, yet the stored "vr"
    // document 1 is found.
    form->TxtDocNo->setText(QStringLiteral("1"));
    form->TxtDocNo->setFocus();
    settle();
    // Leaving the number box is what loads the stored document and puts the form into Showing.
    key(Qt::Key_Tab);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    EXPECT_EQ(form->lngTrnId(), sp->toInt("SPId"));
    EXPECT_EQ(form->TxtParty->text(), "AT1");
    EXPECT_EQ(form->CboParty->currentText(), "ARJUN TRADERS");
    EXPECT_TRUE(form->CmdEdit->isEnabled());
    ASSERT_EQ(form->lineGrid()->lines().size(), 2);
    // Quantities are shown formatted rather than as stored: 5.5 appears as "5.500" and 10 as
    // "10.00".
    EXPECT_EQ(grid()->textMatrix(2, 3), "5.500");
    EXPECT_EQ(grid()->textMatrix(1, 3), "10.00");
    // Rows 1 and 2 hold the two lines and row 3 is a new entry row whose serial is "3", which
    // makes four rows with the header row 0.
    EXPECT_EQ(grid()->rows(), 4);
    EXPECT_EQ(grid()->textMatrix(3, 0), "3");
}

TEST_F(GrnForm, EnterCarriesTheClerkFromBoxToBox)
{
    form->TxtDocPrefix->setFocus();
    settle();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    // Typing in the prefix box and pressing Return moves on to the number, which already holds the
    // proposed 1.
    type(QStringLiteral("vr"));
    key(Qt::Key_Return);
    EXPECT_EQ(uitest::focused(), form->TxtDocNo);
    EXPECT_EQ(form->TxtDocNo->text(), "1");
    // Return in the number box raises the new-document question just as Tab does, and Yes sends
    // the focus to the date.
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
    ASSERT_EQ(uitest::focused(), form->DTPDate);
    form->DTPDate->setValue(QDate(2024, 7, 1));
    key(Qt::Key_Return);
    EXPECT_EQ(uitest::focused(), form->TxtParty);
    type(QStringLiteral("at1"));
    key(Qt::Key_Return);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    settle();
    // After the party code, Return lands on the name list with the party's name filled in, and the
    // next Return moves on to the order number.
    EXPECT_EQ(uitest::focused(), form->CboParty);
    EXPECT_EQ(form->CboParty->currentText(), "ARJUN TRADERS");
    key(Qt::Key_Return);
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);
    type(QStringLiteral("PO'9")); // the apostrophe goes in as typed where no SQL text is built from it
    key(Qt::Key_Return);
    // The order number keeps the apostrophe exactly as typed.
    EXPECT_EQ(uitest::focused(), form->DTPOrderDate);
    EXPECT_EQ(form->TxtOrderNo->text(), "PO'9");
}

TEST_F(GrnForm, TheChecksPointAtTheLineAndFieldAtFault)
{
    // The extra field for kind 166 is added before the form is reopened, so the reopened form
    // loads it into its extra-field grid.
    addExtraField(s, 166, QStringLiteral("Seal"), QStringLiteral("3"));
    open("frmGRNVendor");
    // An empty prefix still raises the new-document question, which startNew answers Yes.
    startNew(QString());
    enter(form->TxtParty, QStringLiteral("AT1"));
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Only the challan quantity 4 is typed; the test then writes the line's quantities straight
    // into the grid.
    typeLine(QStringLiteral("B1"), {"4"});
    // A line handed to the grid with nothing accepted: the grid's own row check stops the save
    // on it before the document's checks run.
    QList<StockLine> lines = form->lineGrid()->lines();
    ASSERT_EQ(lines.size(), 1);
    // All quantities are 4 except qty3, the accepted quantity, which is 0, so the grid's row check
    // refuses the save.
    lines[0].qty = lines[0].qty1 = lines[0].qty2 = 4;
    lines[0].qty3 = 0;
    form->lineGrid()->setLines(lines);
    // A date before the financial year, which is only checked once the rows pass.
    form->DTPDate->setValue(QDate(2024, 3, 31));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdSave);
    EXPECT_EQ(boxes.texts(), QStringList{"Accepted Quantity should not be zero."});
    // The focus is put on the grid at row 1, the line that was refused.
    EXPECT_EQ(ui::controlOf(uitest::focused()), grid());
    EXPECT_EQ(grid()->row(), 1);

    // Rejected 0 and accepted 4 let the row check pass, so the save reaches the date check and
    // then the extra-field check.
    lines[0].qty2 = 0;
    lines[0].qty3 = 4;
    form->lineGrid()->setLines(lines);
    ModalAnswerer more;
    // Two Ok answers are queued for the two messages this save raises one after the other.
    more.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    uitest::click(form->CmdSave);
    EXPECT_EQ(more.texts(), (QStringList{"Date is ealier than the selected financial year. 01-04-2024 will be assigned.",
                                         "Value can not be Less than or equal to zero or blank."}));
    // The date was moved to the year's first day and the save went on, but the empty extra field
    // stopped it: the focus is in that grid, SP is still empty and the form stays New.
    EXPECT_EQ(form->DTPDate->value(), QDate(2024, 4, 1));
    EXPECT_EQ(ui::controlOf(uitest::focused()), form->extraGrid()->widget());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
}

TEST_F(GrnForm, TheKindsStrictSwitchIsReadWhenTheFormOpens)
{
    EXPECT_FALSE(form->blnStrict());
    // The row is written after the form has loaded, so the form that is already open keeps the
    // value it read.
    s.masters.exec("INSERT INTO DocValid (NewId, DocType, DocId, DocValid) VALUES (1, '1', 166, '1')");
    EXPECT_FALSE(form->blnStrict()); // read once, when the form loads
    open("frmGRNVendor");
    // Opening the kind again reads the DocValid row, and the kind is now strict.
    EXPECT_TRUE(form->blnStrict());
    startNew(QString());
    enter(form->TxtParty, QStringLiteral("AT1"));
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdSave);
    // No line was typed, yet the order-number message comes first, so in strict mode that check
    // runs before the product check; its title is capitalised differently from the party check's.
    EXPECT_EQ(boxes.texts(), QStringList{"Enter Order No."});
    EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);
}

TEST_F(GrnForm, ANumberNotInUseAnsweredNoPutsBackWhatIsShown)
{
    ModalAnswerer boxes;
    // No refuses the new document: both boxes are cleared, the form stays Empty and the focus
    // stays in the number box.
    boxes.answer(ui::Answer::No);
    enter(form->TxtDocPrefix, QStringLiteral("X"));
    key(Qt::Key_Tab);
    EXPECT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
    EXPECT_EQ(form->TxtDocNo->text(), "");
    EXPECT_EQ(form->TxtDocPrefix->text(), "");
    EXPECT_EQ(uitest::focused(), form->TxtDocNo);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);

    // A number typed with a fraction and answered Yes: the new document takes the whole number.
    ModalAnswerer yes;
    yes.answer(ui::Answer::Yes);
    // With a blank prefix, "2.5" is asked about and the new document takes the whole number 2.
    form->TxtDocNo->setText(QStringLiteral("2.5"));
    key(Qt::Key_Tab);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
    EXPECT_EQ(form->TxtDocNo->text(), "2");
    EXPECT_EQ(form->TxtDocPrefix->text(), "");
}

// A number past 2147483647 (2^31 - 1, the range a merge reads) typed in the window is refused by
// the save: its message, nothing written, the window as it was typed. The largest saves, and the
// next its series proposes is refused the same way.
TEST_F(GrnForm, ANumberPastTheSeriesRangeIsRefusedBySave)
{
    const QString past = QStringLiteral("Document number can not be more than 2147483647.");
    // typed is the text put over the proposed number, shown is what the number box holds before
    // Save, and saved is whether that Save goes through.
    const struct {
        const char* typed; // "": the number proposed, kept
        const char* shown;
        bool saved;
    } cases[] = {{"3000000000", "3000000000", false}, {"2147483647", "2147483647", true}, {"", "2147483648", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Yes);
            // Each pass starts Empty: the first after SetUp, the saved one because a save empties
            // the form, and the refused ones because they end with Cancel.
            enter(form->TxtDocPrefix, QStringLiteral("RP"));
            ASSERT_EQ(uitest::focused(), form->TxtDocNo);
            if (*c.typed) {
                form->TxtDocNo->selectAll();
                type(QString::fromLatin1(c.typed)); // over the number proposed
            }
            key(Qt::Key_Tab);
            ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
        }
        form->DTPDate->setValue(QDate(2024, 6, 10));
        enter(form->TxtParty, QStringLiteral("at1"));
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        settle();
        typeLine(QStringLiteral("b1"), {"10", "10", "0", "10"});
        ASSERT_EQ(form->lineGrid()->lines().size(), 1);
        EXPECT_EQ(form->TxtDocNo->text(), QString::fromLatin1(c.shown));
        // Headers are snapshotted before Save so that a refusal can be shown to have written
        // nothing.
        const QStringList before = rows("SELECT SPId, DocPref, DocNo FROM SP ORDER BY SPId");

        ModalAnswerer boxes;
        // Only a refused save shows a message, so only then is an Ok queued.
        if (!c.saved)
            boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        if (c.saved) {
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('\n').toStdString();
            EXPECT_TRUE(form->blnSaved());
            EXPECT_EQ(rows("SELECT DocPref, DocNo FROM SP"), QStringList{"RP|2147483647"});
            // The number is written to both SP and SF1 together with the prefix.
            EXPECT_EQ(rows("SELECT DocPrefix, DocNo FROM SF1"), QStringList{"RP|2147483647"});
            continue;
        }
        EXPECT_EQ(boxes.texts(), QStringList{past});
        EXPECT_EQ(boxes.seen().value(0).title, "Validation message");
        EXPECT_FALSE(form->blnSaved());
        // A refusal must leave no transaction open. In this loop each saved document has a single
        // line, so the line count is compared with the snapshot of headers.
        EXPECT_FALSE(InTransaction(s.year));
        EXPECT_EQ(rows("SELECT SPId, DocPref, DocNo FROM SP ORDER BY SPId"), before);
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet"), before.size());
        // The window keeps what was typed.
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
        EXPECT_EQ(form->TxtDocNo->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(form->lineGrid()->lines().size(), 1);
        // Cancel returns the form to Empty for the next case.
        uitest::click(form->CmdCancel);
    }
}

TEST_F(GrnForm, EnterOnThePartyListTakesTheHighlightedPartyAndAsksNothing)
{
    startNew(QString());
    // The list holds the accounts of the party groups: a supplier, cash, a duty account (a
    // liability), never a sales account.
    for (const char* listed : {"ARJUN TRADERS", "CASH", "SURCHARGE"})
        EXPECT_GE(form->CboParty->findText(QString::fromLatin1(listed)), 0) << listed;
    for (const char* unlisted : {"SALES DEPOT", "SALES"})
        EXPECT_LT(form->CboParty->findText(QString::fromLatin1(unlisted)), 0) << unlisted;

    form->TxtParty->setFocus();
    settle();
    // Return in the empty code box opens the dropped-down name list instead of asking anything.
    key(Qt::Key_Return);
    ASSERT_EQ(form->activeControl(), form->CboParty);
    ASSERT_TRUE(form->CboParty->view()->isVisible()) << "the list drops down";
    ModalAnswerer boxes;
    // Typing the start of a name highlights the first match, and Return takes it, filling the code
    // and the tag and moving on with no question.
    type(QStringLiteral("arj"));
    key(Qt::Key_Return);
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(form->CboParty->currentText(), "ARJUN TRADERS");
    EXPECT_EQ(form->TxtParty->text(), "AT1");
    EXPECT_EQ(ui::tag(form->TxtParty), QString::number(kParty));
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);

    // A name no party starts with stays as typed and is asked about.
    form->CboParty->setFocus();
    settle();
    ASSERT_TRUE(form->CboParty->view()->isVisible());
    // The current name is selected so that the typed text replaces it.
    form->CboParty->lineEdit()->selectAll();
    // The same answerer is reused, with No queued for the add question.
    boxes.answer(ui::Answer::No);
    type(QStringLiteral("zenith"));
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList{"There is no party with this name.\n Do you want to add new one?"});
    EXPECT_EQ(form->CboParty->currentText(), "zenith");
    // After No, the typed name stays in the list box and the focus stays there.
    EXPECT_EQ(uitest::focused(), form->CboParty);
}

TEST_F(GrnForm, ANameOutsideTheMastersAsksToAddIt)
{
    registerMastersForms(registerForm); // hands the account window to the form, as the program does
    startNew(QString());
    // The code and tag are set directly, as if a party had already been taken.
    form->TxtParty->setText(QStringLiteral("AT1"));
    ui::setTag(form->TxtParty, QString::number(kParty));
    form->CboParty->setFocus();
    settle();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // setEditText puts the name in without choosing a list entry, and Tab then leaves the list so
    // the form looks the name up.
    form->CboParty->setEditText(QStringLiteral("NEW SUPPLIER"));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::No);
    key(Qt::Key_Tab);
    EXPECT_EQ(boxes.texts(), QStringList{"There is no party with this name.\n Do you want to add new one?"});
    EXPECT_EQ(boxes.seen()[0].icon, ui::Question);
    EXPECT_EQ(uitest::focused(), form->CboParty);
    EXPECT_EQ(form->TxtParty->text(), "AT1"); // a name not in the masters leaves the code

    // The name of an account outside the party groups: No empties the code and its tag.
    form->CboParty->setEditText(QStringLiteral("sales depot "));
    // The name is in the masters, but its account is outside the party groups, so it is asked
    // about like an unknown name; here No also clears the code and the tag.
    ModalAnswerer no;
    no.answer(ui::Answer::No);
    form->CboParty->setFocus();
    settle();
    key(Qt::Key_Tab);
    EXPECT_EQ(no.texts(), QStringList{"There is no party with this name.\n Do you want to add new one?"});
    EXPECT_EQ(form->TxtParty->text(), "");
    EXPECT_EQ(ui::tag(form->TxtParty), "");

    // Yes: the account master opens in add mode with the name, locked, in the creditors' group.
    form->CboParty->setEditText(QStringLiteral("new supplier"));
    // Yes opens the account master through the registration made at the start of the test, with
    // the typed name in capitals.
    ModalAnswerer yes;
    yes.answer(ui::Answer::Yes);
    form->CboParty->setFocus();
    settle();
    key(Qt::Key_Tab);
    // The master window is found by its object name, and the assertion stops the test if Yes
    // opened nothing.
    auto* master = qobject_cast<frmActMst*>(ui::loadedInstance(QStringLiteral("frmActMst")));
    ASSERT_TRUE(master);
    EXPECT_EQ(master->txtActName->text(), "NEW SUPPLIER");
    EXPECT_TRUE(ui::isLocked(master->txtActName));
    EXPECT_EQ(master->cmbGrp->currentText(), "Sundry Creditors");
    master->close();
    settle();

    // Once the account is saved, leaving the name box again takes it and lists it.
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES (103, 1, 'NEW SUPPLIER', 5, 'NS1')");
    // The form is activated again after the master window closed, so that the focus calls land in
    // it.
    form->activateWindow();
    form->CboParty->setFocus();
    settle();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    form->CboParty->setEditText(QStringLiteral("new supplier"));
    key(Qt::Key_Tab);
    EXPECT_EQ(form->TxtParty->text(), "NS1");
    EXPECT_EQ(ui::tag(form->TxtParty), "103");
    EXPECT_GE(form->CboParty->findText(QStringLiteral("NEW SUPPLIER")), 0);
}

TEST_F(GrnForm, CancelDropsTheEntryAndCloseAsksFirst)
{
    startNew(QStringLiteral("C"));
    form->TxtOrderNo->setText(QStringLiteral("ORD"));
    // Cancel drops what was typed, returns to Empty and puts the focus back on the prefix.
    uitest::click(form->CmdCancel);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_EQ(form->TxtOrderNo->text(), "");
    EXPECT_EQ(uitest::focused(), form->TxtDocPrefix);

    ModalAnswerer boxes;
    boxes.answer(ui::Answer::No);
    // Close asks first with No as the default button, and answering No keeps the form open.
    uitest::click(form->CmdClose);
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to Quit?"});
    EXPECT_EQ(boxes.seen()[0].defaultButton, "No");
    EXPECT_TRUE(form->isVisible());
}

// Shows a stored document by typing its number.
void showNumber(StockDocumentForm* form, const QString& prefix, const QString& number)
{
    form->TxtDocPrefix->setFocus();
    form->TxtDocPrefix->setText(prefix);
    form->TxtDocNo->setFocus(); // leaving the prefix proposes a number
    settle();
    // The proposed number is overwritten, and Tab leaves the box, which loads the stored document.
    form->TxtDocNo->setText(number);
    key(Qt::Key_Tab);
}

TEST_F(GrnForm, AnEditRewritesTheShownDocumentAndAConsumedOneKeepsItsDateAndParty)
{
    // A non-master receipt with prefix N and number 4 is stored through save() with its messages
    // collected silently, so the form finds it already stored.
    StockDocument d = receipt(169, QStringLiteral("N"), QStringLiteral("4"), QDate(2024, 6, 1));
    {
        MessageCollector quiet;
        ASSERT_TRUE(save(d, ctx).saved());
    }
    open("frmGRNNonMst"); // the non-master kind asks no password
    // The lowercase prefix finds the stored "N" document.
    showNumber(form, QStringLiteral("n"), QStringLiteral("4"));
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    // Edit unlocks the date but keeps the number and the link button locked.
    uitest::click(form->CmdEdit);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    EXPECT_FALSE(form->TxtDocNo->isEnabled());
    EXPECT_FALSE(form->CmdLink->isEnabled());
    EXPECT_TRUE(form->DTPDate->isEnabled());
    form->txtVehNo->setText(QStringLiteral("GJ05 77"));
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    // The edit rewrote the one header in place: there is still one SP row, now with the new
    // vehicle number, and the receipt's two lines.
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 1);
    EXPECT_EQ(s.year.scalar("SELECT VehNo FROM SP").toString(), "GJ05 77");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet"), 2);

    // Drawn on by a later document: the date and party stay; a link that forbids it refuses.
    s.year.exec("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, DocType, TrnId) VALUES (1, 1, '1', ?)", {d.spId});
    showNumber(form, QStringLiteral("N"), QStringLiteral("4"));
    uitest::click(form->CmdEdit);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    EXPECT_FALSE(form->DTPDate->isEnabled());
    EXPECT_FALSE(form->TxtParty->isEnabled());
    uitest::click(form->CmdCancel);
    // With a link definition for kind 169 that forbids editing, Edit is refused and the document
    // stays Showing.
    addLink(s, 169); // BaseEdit "4"
    showNumber(form, QStringLiteral("N"), QStringLiteral("4"));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdEdit);
    EXPECT_EQ(boxes.texts(), QStringList{"In Link defination it is defined that it can not be Edited."});
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
}

TEST_F(GrnForm, AnEditOfADocumentChangedOrDeletedElsewhereOverwritesNothing)
{
    StockDocument d = receipt(169, QStringLiteral("N"), QStringLiteral("8"), QDate(2024, 6, 1));
    {
        MessageCollector quiet;
        ASSERT_TRUE(save(d, ctx).saved());
    }
    open("frmGRNNonMst");
    showNumber(form, QStringLiteral("N"), QStringLiteral("8"));
    uitest::click(form->CmdEdit);
    form->txtVehNo->setText(QStringLiteral("MINE"));
    // The row is changed behind the form while the form is in Editing.
    s.year.exec("UPDATE SP SET VehNo = 'THEIRS'");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        // The save notices that the stored row differs from the one loaded and refuses; the form
        // shows the row as it now stands and the stored value is kept.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith("This record has been changed by another user"));
    }
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing); // shown again as it now is
    EXPECT_EQ(form->txtVehNo->text(), "THEIRS");
    EXPECT_EQ(s.year.scalar("SELECT VehNo FROM SP").toString(), "THEIRS");

    uitest::click(form->CmdEdit);
    form->txtVehNo->setText(QStringLiteral("MINE"));
    // When the row has been deleted, the save refuses with an exclamation icon, but unlike the
    // changed case the form stays in Editing with the typed value.
    s.year.exec("DELETE FROM SP");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdSave);
    EXPECT_EQ(boxes.texts(), QStringList{"Can't save. Somebody else has deleted this record."});
    EXPECT_EQ(boxes.seen()[0].icon, ui::Exclamation);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing); // what was typed stays
    EXPECT_EQ(form->txtVehNo->text(), "MINE");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
}

TEST_F(GrnForm, SaveAndPrintPrintsOnlyACommittedDocument)
{
    MDIInv main; // the print dialog is opened through the main window's registry
    QList<std::pair<qint64, int>> printed; // gSpId and gRptDocId as the dialog found them
    // Each time the print dialog is created it records the gSpId and gRptDocId it finds, and it
    // returns a dialog that deletes itself on close.
    registerForm(QStringLiteral("RptWIPBill"), [&](const Books&, int) {
        printed.append({gSpId, gRptDocId});
        auto* d = new QDialog;
        d->setObjectName(QStringLiteral("RptWIPBill"));
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    });
    ASSERT_TRUE(uitest::showActive(form));
    startNew(QStringLiteral("P"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdsavePrint); // no party: refused, nothing printed
        EXPECT_EQ(boxes.texts(), QStringList{"Please select the party."});
    }
    EXPECT_TRUE(printed.isEmpty());
    enter(form->TxtParty, QStringLiteral("AT1"));
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    typeLine(QStringLiteral("B1"), {"3", "3", "0", "3"});
    ModalAnswerer dialog;
    // The answerer closes the print dialog when it appears, so the click returns.
    dialog.answer([](QWidget* w) { w->close(); });
    uitest::click(form->CmdsavePrint);
    // Printing happens once and only after the commit: gSpId is the stored header's id, and
    // gRptDocId is the kind's 166.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first, s.year.scalar("SELECT SPId FROM SP").toLongLong());
    EXPECT_EQ(printed[0].second, 166);
    // The registration is replaced by one that returns null, so the lambda that captured the local
    // list cannot be called after the test ends.
    registerForm(QStringLiteral("RptWIPBill"), [](const Books&, int) { return static_cast<QWidget*>(nullptr); });
}

TEST_F(GrnForm, EachGrnMenuItemOpensItsKindOfTheOneForm)
{
    // Registers the GRN form builders so that createForm can build each one by its menu form name.
    registerGrnForms(registerForm);
    const QMap<QString, std::pair<int, QString>> kinds = {
        {"frmGRNVendor", {166, "Vendor Return GRN"}}, {"frmGRNReSale", {127, "ReSale GRN"}},
        {"frmGRNSalRet", {168, "Sales Return GRN"}},  {"frmGRNNonMst", {169, "Non Master GRN"}},
        {"frmGRNOnLoan", {167, "On Loan GRN"}}};
    int items = 0;
    // Menu items for other forms are skipped, and each built form is owned by unique_ptr, so it is
    // destroyed before the next one is built.
    for (const MenuItem& item : menuTable()) {
        if (!kinds.contains(item.form))
            continue;
        ++items;
        std::unique_ptr<QWidget> w(createForm(item.form, s.windowBooks(), item.docId));
        auto* f = qobject_cast<StockDocumentForm*>(w.get());
        ASSERT_TRUE(f) << item.form.toStdString();
        EXPECT_EQ(f->objectName(), item.form);
        EXPECT_EQ(f->kind().docId, kinds[item.form].first);
        EXPECT_EQ(f->windowTitle(), kinds[item.form].second);
    }
    // Exactly five menu items name these forms.
    EXPECT_EQ(items, 5);
}

TEST_F(GrnForm, TheFiveKindsAreFiveSeries)
{
    EXPECT_EQ(plainGrnKinds().size(), 5);
    // A vendor-return document Q 1 is stored. The resale kind keeps its own series, so Q still
    // proposes 1 there.
    StockDocument d = receipt(166, QStringLiteral("Q"), QStringLiteral("1"), QDate(2024, 6, 1));
    {
        MessageCollector quiet;
        ASSERT_TRUE(save(d, ctx).saved());
    }
    open("frmGRNReSale");
    EXPECT_EQ(form->windowTitle(), "ReSale GRN");
    EXPECT_EQ(form->TxtDocPrefix->text(), "");
    enter(form->TxtDocPrefix, QStringLiteral("Q"));
    EXPECT_EQ(form->TxtDocNo->text(), "1");
    // The kinds differ in settings too: the non-master kind asks no password on edit, and the
    // on-loan kind has its own linked caption.
    EXPECT_FALSE(plainGrnKind(QStringLiteral("frmGRNNonMst"))->editAsksPassword);
    EXPECT_EQ(plainGrnKind(QStringLiteral("frmGRNOnLoan"))->linkedCaption, "On Loan GRN   (Linked)");
}

} // namespace
