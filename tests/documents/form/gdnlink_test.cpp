// Dispatch notes on their window with links: a note drawn from a receipt through Load From Link,
// saved, shown again and deleted; the header each kind takes from a source; Delete with its
// password and the links' word; the extra fields of a dispatch kind.

#include "core/globals.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/gdn/forms/dispatchgrid.h"
#include "documents/form/linkdialogs.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/linkfixture.h"
#include "documents/store/linkrules.h"
#include "platform/ui/controls.h"
#include "platform/ui/listview.h"
#include "platform/ui/ui_test_util.h"
#include "setup/installation.h"
#include "support/editpassword.h"
#include "support/modal.h"
#include "formfixture.h"

#include <QApplication>
#include <QPushButton>

using namespace storetest;
using uitest::key;
using uitest::settle;

namespace {

// The one day used as the books' today, the note date and the date of the saved documents.
const QDate kDay(2024, 6, 12);

// Opens the dispatch kinds and drives Load From Link; ctx is a second Books, with today set to
// kDay, used to save notes directly without the window.
class GdnLink : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        ctx = OpenBooks();
        ctx.today = kDay;
    }
    void open(const char* name)
    {
        const DocumentKindSettings kind = *dispatchKind(QString::fromLatin1(name));
        openForm(kind, [kind](QWidget* f, const Books& b) { return MakeDispatchGrid(f, b, kind); });
    }
    DispatchGrid* Fg() const { return qobject_cast<DispatchGrid*>(form->lineGrid()->widget()); }
    // Returns the LnkNew1Id of an offer from a document of kind to the dispatch kind target, the
    // id that the LnkNew1 queries below look up.
    qint64 source(int kind, int target) { return offeredSource(s, ctx, kind, target); }
    // Every pending product of the offer, ticked.
    LinkPick pickAll(qint64 offer)
    {
        // Ticks every product the offer still has pending, as if each row of the link dialog were
        // checked.
        LinkSelection selection;
        for (const PendingProduct& p : PendingProducts(s.books(), offer, nullptr))
            selection.record(p, true);
        return {selection.ticked(), 0};
    }
    // Maps each product to its pending quantity; the map is empty once the offer has been drawn in
    // full.
    QMap<qint64, double> pending(qint64 offer)
    {
        QMap<qint64, double> out;
        for (const PendingProduct& p : PendingProducts(s.books(), offer, nullptr))
            out.insert(p.prdId, p.pending);
        return out;
    }
    void startNew()
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, QStringLiteral("d"));
        key(Qt::Key_Tab);
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new delivery challan?"});
        form->DTPDate->setValue(kDay);
        enter(form->TxtParty, QStringLiteral("at1"));
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        settle();
        ASSERT_EQ(ui::tag(form->TxtParty), QString::number(kParty));
    }
    qint64 savedNote(int kind)
    {
        StockDocument d = receipt(kind, QStringLiteral("DC"), QStringLiteral("1"), kDay);
        d.rules = dispatchKind(kind == 156 ? QStringLiteral("frmGDNRej") : QStringLiteral("frmGDNOnLoan"))->rules;
        for (StockLine& l : d.lines) {
            // Each line issues its qty3, and the same quantity is put into opening stock so that
            // the issue has stock to come from.
            l.qty = l.qty3;
            openingStock(s, l.prdId, l.qty);
        }
        // Gathers any message the save raises, to show it if the save fails.
        MessageCollector quiet;
        EXPECT_TRUE(save(d, ctx).saved()) << quiet.texts().join('\n').toStdString();
        return d.spId;
    }
    // A valid scalar means the SP row is still there.
    bool stored(qint64 spId) { return s.year.scalar("SELECT SPId FROM SP WHERE SPId = ?", {spId}).isValid(); }

    Books ctx;
};

// A rejection note drawn from a receipt: the linked caption, the source's lines at rate 1 (the
// receipt offers no rate) and its header details; saved, the receipt offers nothing more; shown
// again it cannot be edited, and its delete gives the receipt its quantities back.
TEST_F(GdnLink, ANoteDrawnFromAReceiptIsSavedShownAndDeleted)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    const qint64 offer = source(166, 156);
    // The offer's link definition, which Load From Link takes.
    const qint64 def = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong();
    open("frmGDNRej");
    startNew();
    loadFromLink(def);

    EXPECT_EQ(form->windowTitle(), "REJECTION GOODS DISPATCH NOTE  (Linked)");
    EXPECT_EQ(form->strSttsId(), "2");
    EXPECT_TRUE(form->blnLinked());
    EXPECT_TRUE(Fg()->linked());
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Linked);
    // After the load the focus goes to the order number.
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);
    EXPECT_EQ(form->txtDCNo->text(), "DC-7");
    EXPECT_EQ(form->dtpDCDate->value(), QDate(2024, 5, 29));
    EXPECT_EQ(form->txtInvNo->text(), "BILL-5");
    EXPECT_EQ(form->TxtOrderNo->text(), "PO-3");
    const QList<StockLine> drawn = Fg()->lines();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[1].prdId, kOil);
    // The oil line keeps its whole 5.5 as both quantity and balance; at rate 1 its amount is 5.5 ×
    // 1 = 5.5.
    EXPECT_EQ(drawn[1].qty, 5.5);
    EXPECT_EQ(drawn[1].linkBalance, 5.5);
    EXPECT_EQ(drawn[1].rate, 1);
    EXPECT_EQ(drawn[1].amount, 5.5);
    EXPECT_EQ(drawn[1].sourceOfferId, offer);

    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(form->blnSaved());
    // Every product was drawn in full, so the offer has nothing left pending.
    EXPECT_TRUE(pending(offer).isEmpty());
    const qint64 note = s.year.scalar("SELECT SPId FROM SP WHERE DocId = 156").toLongLong();
    // The saved note records in LnkTrn1 the definition it was drawn under.
    EXPECT_EQ(s.year.scalar("SELECT AgQDefId FROM LnkTrn1 WHERE TrnId = ?", {note}).toLongLong(), def);

    ASSERT_TRUE(form->ShowDocument(note));
    // Shown again, the linked caption has three spaces before "(Linked)", one more than after Load
    // From Link.
    EXPECT_EQ(form->windowTitle(), "REJECTION GOODS DISPATCH NOTE   (Linked)");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdEdit);
        EXPECT_EQ(boxes.texts(), QStringList{"This document has  adjusted against some other document. Hence can't Edit.\n"
                                             "Instead Delete & Add New document."});
    }
    ModalAnswerer boxes;
    // The first box is the password prompt; Yes then answers the delete question.
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    // mid(1) skips the password prompt's text.
    EXPECT_EQ(boxes.texts().mid(1), QStringList{"Are you sure to delete this DC?"});
    EXPECT_FALSE(stored(note));
    // The delete gives the receipt its quantities back: 8 of the bolt and 5.5 of the oil are
    // pending again.
    EXPECT_EQ(pending(offer), (QMap<qint64, double>{{kBolt, 8}, {kOil, 5.5}}));
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_EQ(form->windowTitle(), "REJECTION GOODS DISPATCH NOTE");
}

// Each kind's caption once Load From Link has drawn lines.
TEST_F(GdnLink, EachKindSaysItIsLinkedInItsOwnWords)
{
    s.masters.exec("UPDATE ActMst SET OldId = ? WHERE ActId = ?", {gOldId, kParty}); // the returnable note's list
    const std::pair<const char*, const char*> kinds[] = {
        {"frmGDNRej", "REJECTION GOODS DISPATCH NOTE  (Linked)"},
        {"frmGDNLineRej", "LINE REJECTION GOODS DISPATCH NOTE  (Linked)"},
        {"frmGDNPrRet", "GDN - Process & Return  (Linked)"},
        {"frmGDNCharge", "CHARGEABLE GOODS DISPATCH NOTE  (Linked)"},
        {"frmGDNReturn", "GDN - Returnable (Linked)"},
        {"frmGDNOnLoan", "ON LOAN GOODS DISPATCH NOTE  (Linked)"},
    };
    for (const auto& [name, caption] : kinds) {
        SCOPED_TRACE(name);
        // The previous kind's offer is removed, so each turn draws from its own offer only.
        s.year.exec("DELETE FROM LnkNew1");
        const qint64 offer = source(166, dispatchKind(QString::fromLatin1(name))->docId);
        open(name);
        startNew();
        loadFromLink(s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong());
        EXPECT_EQ(form->windowTitle(), caption);
        EXPECT_EQ(Fg()->lines().size(), 2);
    }
}

// The header boxes each kind fills from the source of the first line drawn, the rest untouched.
TEST_F(GdnLink, EachKindFillsItsHeaderBoxesFromTheSource)
{
    struct Case {
        const char* form;
        // Each case's source kind decides which header boxes are filled and from which of the
        // source's fields.
        int sourceKind; // 0: a sales order
        QString order, invoice, invoiceDate, dc, dcDate; // dates as dd/MM
    };
    // Every box starts as "x" and every date as 1 Jan 2024, so a box the kind leaves alone still
    // reads "x".
    const QString untouched = QStringLiteral("x");
    const Case cases[] = {
        {"frmGDNRej", 128, "PO-3", "BILL-5", "28/05", "S/4", "01/06"},
        {"frmGDNLineRej", 161, "PO-3", "S/4", "01/06", "DC-7", "29/05"},
        {"frmGDNPrRet", 166, "PO-3", "S/4", "28/05", "DC-7", "29/05"},
        {"frmGDNPrRet", 170, "PO-3", "BILL-5", "28/05", untouched, untouched},
        {"frmGDNCharge", 128, "PO-3", "BILL-5", "28/05", untouched, untouched},
        {"frmGDNReturn", 0, "SO/5", untouched, untouched, untouched, untouched},
        {"frmGDNOnLoan", 82, untouched, untouched, untouched, untouched, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const int target = dispatchKind(QString::fromLatin1(c.form))->docId;
        qint64 offer = 0;
        if (c.sourceKind) {
            offer = source(c.sourceKind, target);
        } else {
            // 700 + 0 = 700; any row with that id is removed before the hand-made sales order goes
            // in, its prefix "SO/" and number 5 making the expected order "SO/5".
            offer = 700 + c.sourceKind;
            s.year.exec("DELETE FROM LnkNew1 WHERE LnkNew1Id = ?", {offer});
            s.year.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                        "DocDate, ActId, UserId) VALUES (?, 1, ?, 0, '2', 77, 1, 'SO/', 5, '2024-06-02', ?, 3)",
                        {offer, ctx.oldId, kParty});
            // One bolt line of 6 at 7.25, an amount of 6 × 7.25 = 43.5.
            s.year.exec("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) "
                        "VALUES (701, ?, 1, ?, 6, 7.25, 43.5)",
                        {offer, kBolt});
        }
        open(c.form);
        for (QLineEdit* box : {form->TxtOrderNo, form->txtInvNo, form->txtDCNo})
            box->setText(untouched);
        const QDate before(2024, 1, 1);
        for (ui::DatePicker* picker : {form->DTPOrderDate, form->DtpInvDate, form->dtpDCDate})
            picker->setValue(before);
        // Shows a date as dd/MM, or "x" if it still holds the preset day.
        const auto day = [&](ui::DatePicker* p) {
            return p->value() == before ? untouched : p->value().toString(QStringLiteral("dd/MM"));
        };
        {
            ModalAnswerer none;
            form->ShowGrid(pickAll(offer));
            EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        }
        EXPECT_FALSE(Fg()->lines().isEmpty());
        EXPECT_EQ(form->TxtOrderNo->text(), c.order);
        EXPECT_EQ(form->txtInvNo->text(), c.invoice);
        EXPECT_EQ(day(form->DtpInvDate), c.invoiceDate);
        EXPECT_EQ(form->txtDCNo->text(), c.dc);
        EXPECT_EQ(day(form->dtpDCDate), c.dcDate);
        EXPECT_EQ(form->blnLinked(), true);
        // A later load with every line unticked again: no line, the header as it was.
        form->ShowGrid({});
        EXPECT_TRUE(Fg()->lines().isEmpty());
        EXPECT_EQ(form->TxtOrderNo->text(), c.order);
        EXPECT_EQ(form->txtInvNo->text(), c.invoice);
    }
}

// The process-return note tells what it could not read and fills the rest.
TEST_F(GdnLink, AFailureWhileDrawingIsToldAndTheLinesStay)
{
    const qint64 offer = source(166, 173);
    open("frmGDNPrRet");
    // The pick is taken first; only then is DocIdDef dropped, so the failure happens inside
    // ShowGrid.
    const LinkPick pick = pickAll(offer);
    s.docDef.exec("DROP TABLE DocIdDef");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    form->ShowGrid(pick);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("(Show in grid) ")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.seen()[0].title, "Informative message");
    EXPECT_EQ(Fg()->lines().size(), 2);
}

// Delete asks the password first, then the links of the kind have their word on a note a later
// document drew on: "1" and "4" refuse it without a question, "2" lets it go; a note nobody drew
// on goes whatever they say.
TEST_F(GdnLink, DeleteAsksThePasswordThenFollowsTheLinksOfTheKind)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    open("frmGDNOnLoan");
    struct Case {
        QString code;
        bool consumed, refused;
    };
    // Each case names the link's code, whether a later document drew on the note, and whether the
    // delete is refused.
    for (const Case& c : {Case{"1", true, true}, Case{"4", true, true}, Case{"2", true, false}, Case{"1", false, false}}) {
        SCOPED_TRACE(c.code.toStdString() + (c.consumed ? " consumed" : ""));
        s.masters.exec("DELETE FROM AgQDef");
        // Defines a link from the on-loan kind with this case's code, after the previous case's
        // definitions were removed.
        linkFrom(s, 159, c.code);
        const qint64 note = savedNote(159);
        if (c.consumed)
            consume(s, note);
        ASSERT_TRUE(form->ShowDocument(note));
        // A different number is typed so that a refusal can be seen restoring the stored "1".
        form->TxtDocNo->setText(QStringLiteral("9"));
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        // A refusal shows an Ok message; otherwise the delete question is answered Yes.
        boxes.answer(c.refused ? ui::Answer::Ok : ui::Answer::Yes);
        uitest::click(form->CmdDelete);
        // Two boxes every time: the password prompt, then either the refusal or the question.
        ASSERT_EQ(boxes.seen().size(), 2);
        if (c.refused) {
            EXPECT_EQ(boxes.seen()[1].text, "In Link defination it is defined that it can not be Deleted.");
            EXPECT_EQ(boxes.seen()[1].icon, ui::Critical);
            EXPECT_EQ(boxes.seen()[1].title, "Validation Message");
            EXPECT_TRUE(stored(note));
            EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
            EXPECT_EQ(form->TxtDocNo->text(), "1"); // the stored number again
            // The refused note is removed directly so the next case starts without it.
            s.year.exec("DELETE FROM SP WHERE SPId = ?", {note});
        } else {
            EXPECT_EQ(boxes.seen()[1].text, "Are you sure to delete this DC?");
            EXPECT_FALSE(stored(note));
            EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
            EXPECT_EQ(uitest::focused(), form->TxtDocPrefix);
        }
        // LnkTrn2 is emptied so that no row from this case is left for the next.
        s.year.exec("DELETE FROM LnkTrn2");
    }

    // A wrong password: nothing asked further, nothing deleted.
    const qint64 note = savedNote(159);
    ASSERT_TRUE(form->ShowDocument(note));
    ModalAnswerer boxes;
    // "del 9" differs from the password only in the case of its first letter, and it is refused.
    answerEditDeletePassword(boxes, QStringLiteral("del 9"));
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(boxes.texts().mid(1), QStringList{"Sorry your passward for Edit / Delete is not correct!"});
    EXPECT_TRUE(stored(note));
}

// A dispatch kind's extra fields: a value typed on the form is stored, a field whose code asks for
// a value above 0 and was left empty refuses the save and gets the focus.
TEST_F(GdnLink, TheExtraFieldsOfADispatchKindAreCheckedAndStored)
{
    // Only the two fields of kind 157 reach the chargeable form; Boxes, with code "3", refuses an
    // empty value, while Seal, with code "0", does not.
    const qint64 seal = addExtraField(s, 157, QStringLiteral("Seal"), QStringLiteral("0"));
    const qint64 boxes = addExtraField(s, 157, QStringLiteral("Boxes"), QStringLiteral("3"));
    addExtraField(s, 156, QStringLiteral("Other kind"), QStringLiteral("1"));
    open("frmGDNCharge");
    startNew();
    ASSERT_EQ(form->extraGrid()->fields().size(), 2);
    // The line is set directly: 2 × 3 = 6, with exactly 2 in stock to issue.
    StockLine l = line(1, kBolt, 0, 0, 0, 0);
    l.qty = 2;
    l.rate = 3;
    l.amount = 6;
    form->lineGrid()->setLines({l});
    openingStock(s, kBolt, 2);

    auto* extra = form->findChild<ui::EntryGrid*>(QStringLiteral("fgExtra"));
    extra->setFocus();
    // Row 1, column 2 is Seal's value cell; the "S'9" typed there is kept as "S9".
    extra->setCurrentCell(1, 2);
    settle();
    uitest::type(QStringLiteral("S'9"));
    key(Qt::Key_Return);
    EXPECT_EQ(extra->textMatrix(1, 2), "S9");
    {
        ModalAnswerer refusal;
        refusal.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(refusal.texts(), QStringList{"Value can not be Less than or equal to zero or blank."});
        EXPECT_EQ(refusal.seen()[0].title, "Validation Message");
    }
    EXPECT_FALSE(form->blnSaved());
    // The refusal moves the focus to the empty Boxes value at row 2, column 2, where "12" is typed
    // next.
    EXPECT_EQ(ui::controlOf(uitest::focused()), extra);
    EXPECT_EQ(extra->row(), 2);
    EXPECT_EQ(extra->col(), 2);
    uitest::type(QStringLiteral("12"));
    key(Qt::Key_Return);
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(form->blnSaved());
    // Two SpFldDet rows, one for each field of the chargeable kind.
    EXPECT_EQ(s.year.all("SELECT SPFldId, SpFldVal FROM SpFldDet ORDER BY SpFldDetId").size(), 2);
    EXPECT_EQ(s.year.scalar("SELECT SpFldVal FROM SpFldDet WHERE SPFldId = ?", {seal}).toString(), "S9");
    EXPECT_EQ(s.year.scalar("SELECT SpFldVal FROM SpFldDet WHERE SPFldId = ?", {boxes}).toString(), "12");
}

// On the dispatch grid, a line drawn from a link takes no more than the stock, then no more than
// its balance; its product stays; the note is saved with what was typed.
TEST_F(GdnLink, TheGridHoldsALinkedQuantityToTheStockThenToItsBalance)
{
    const qint64 offer = source(166, 156);
    const qint64 def = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong();
    open("frmGDNRej");
    startNew();
    loadFromLink(def);
    DispatchGrid* Fg = this->Fg();
    ASSERT_TRUE(Fg);
    // The two drawn lines make four grid rows.
    ASSERT_EQ(Fg->rows(), 4);
    EXPECT_EQ(Fg->textMatrix(1, DispatchGrid::ColBalance), "8");
    auto typeQty = [&](const QString& q) {
        Fg->setFocus();
        Fg->setCurrentCell(1, DispatchGrid::ColQty);
        settle();
        uitest::type(q);
        key(Qt::Key_Return);
    };
    {
        // The receipt brought 8 in; 9 passes neither.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeQty(QStringLiteral("9"));
        // Stock holds only the 8 the receipt brought in, so the stock check speaks first and names
        // 8.00; Escape drops the edit.
        EXPECT_EQ(boxes.texts(), QStringList{"The quantity you are issueing is more than balance Quantity 8.00"});
        key(Qt::Key_Escape);
    }
    // With 100 more of the bolt in stock, the stock passes and the link's balance of 8 is what
    // refuses 9.
    s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (?, ?, ?, 100)", {s.newId(), s.oldId(), kBolt});
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeQty(QStringLiteral("9"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity."});
        key(Qt::Key_Escape);
    }
    // 6 is within both the stock and the balance of 8.
    typeQty(QStringLiteral("6"));
    Fg->setCurrentCell(1, DispatchGrid::ColCode);
    uitest::type(QStringLiteral("x"));
    // Typing on a drawn line's code opens no editor, so its product stays.
    EXPECT_EQ(Fg->openEditor(), nullptr);
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(form->blnSaved());
    // The bolt has 8 − 6 = 2 left pending; the oil, drawn at its full 5.5, has none.
    EXPECT_EQ(pending(offer), (QMap<qint64, double>{{kBolt, 2}}));
}

} // namespace
