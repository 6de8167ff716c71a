// Goods dispatch notes typed as a storekeeper types them, one window per kind: prefix, number,
// date, party, lines, Save; the shared number series, the checks' messages, opening a saved note.

#include "core/globals.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/gdn/forms/gdnforms.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/storefixture.h"
#include "core/forms/frmEdtDelPass.h"
#include "platform/ui/controls.h"
#include "setup/installation.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"
#include "gdnfixture.h"
#include "support/editpassword.h"

#include <QLabel>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;
using G = DispatchGrid;

namespace {

// Every test here starts with 100 of kBolt in the year's opening stock, so the lines typed below
// have stock to issue.
class GdnNotes : public GdnForm {
protected:
    void SetUp() override
    {
        GdnForm::SetUp();
        stock(kBolt, 100);
    }
    // Looks the label up by its object name, such as "lblOrdNo", and returns its text as the kind
    // has set it.
    QString label(const char* name) const { return form->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Each kind id written to GDNSr joins one shared number series; series({156, 157}) makes the
    // rejection and chargeable notes draw their numbers from the same count.
    void series(const QList<int>& kinds)
    {
        for (int k : kinds)
            s.settings.exec(QStringLiteral("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, ?)"), {s.newId(), k});
    }
};

TEST_F(GdnNotes, EachKindIsEnteredSavedAndOpenedAgain)
{
    // One row of expectations per dispatch kind: the DocId its SP row carries, its caption and
    // label texts, whether the DC box and type list are shown, and the rate that is stored.
    struct Kind {
        const char* form;
        int docId;
        const char* caption;
        const char* orderLabel;
        const char* invoiceLabel;
        bool dc, type;
        double rate; // what SPDet keeps of the rate 12.5 typed
    };
    // Only the chargeable kind keeps the 12.5 typed; every other kind stores a rate of 0.
    const Kind kinds[] = {
        {"frmGDNRej", 156, "REJECTION GOODS DISPATCH NOTE", "RCIA No", "INV/57F4 No", true, true, 0},
        {"frmGDNLineRej", 152, "LINE REJECTION GOODS DISPATCH NOTE", "RCIA No", "INV/57F4 No", true, true, 0},
        {"frmGDNPrRet", 173, "GDN - Process & Return", "Order No", "Linked Doc No.", true, false, 0},
        {"frmGDNCharge", 157, "CHARGEABLE GOODS DISPATCH NOTE", "Order No", "Invoice No", false, false, 12.5},
        {"frmGDNReturn", 158, "GDN - Returnable", "Order No", "Invoice No", false, false, 0},
        {"frmGDNOnLoan", 159, "ON LOAN GOODS DISPATCH NOTE", "Order No", "Invoice No", false, false, 0},
    };
    // Gives the party this year's OldId so that the returnable note's list, which holds only
    // parties of this year, offers it too.
    s.masters.exec("UPDATE ActMst SET OldId = ? WHERE ActId = ?", {gOldId, kParty});
    for (const Kind& k : kinds) {
        // Every kind runs in one test, so each failure is tagged with the form's name.
        SCOPED_TRACE(k.form);
        open(QString::fromLatin1(k.form));
        EXPECT_EQ(form->objectName(), k.form);
        EXPECT_EQ(form->windowTitle(), k.caption);
        EXPECT_EQ(label("lblOrdNo"), k.orderLabel);
        EXPECT_EQ(label("lblInvNo"), k.invoiceLabel);
        // isVisibleTo(form) judges visibility against the form itself, which works whether or not
        // the window is on screen.
        EXPECT_EQ(form->txtDCNo->isVisibleTo(form), k.dc);
        EXPECT_EQ(form->CboType->isVisibleTo(form), k.type);
        // Where the type list is shown it has two entries; elsewhere it is empty.
        EXPECT_EQ(form->CboType->count(), k.type ? 2 : 0);
        const bool prRet = QLatin1String(k.form) == QLatin1String("frmGDNPrRet");
        // The focus chain runs from the vehicle number to the DC box on the process-return note
        // only.
        EXPECT_EQ(form->txtVehNo->nextInFocusChain() == form->txtDCNo, prRet);

        // Prefix "d" on empty books proposes number 1.
        startNew(QStringLiteral("d"), QStringLiteral("1"));
        // Index 1 is stored as IssTime "2" (checked below); kinds without the list store "00:00"
        // instead.
        if (k.type)
            form->CboType->setCurrentIndex(1); // "SC"
        party();
        // The apostrophe in "INV'7" comes back unchanged from BillNo, whereas the extra grid drops
        // it, turning "S'9" into "S9".
        form->txtInvNo->setText(QStringLiteral("INV'7"));
        form->txtDCNo->setText(QStringLiteral("DC 1"));
        // The rate and remark where the kind shows them.
        const QList<int> hidden = form->kind().section<DispatchSettings>()->grid.hiddenColumns;
        // The pack number "12/20" is kept as "12" in the grid and stored as ArtNo 12.
        typeLine({{G::ColCode, "b1"}, {G::ColPackNos, "12/20"}, {G::ColQty, "4"}});
        if (!hidden.contains(G::ColRate))
            typeCell(1, G::ColRate, "12.5");
        if (!hidden.contains(G::ColRemark))
            typeCell(1, G::ColRemark, "top shelf");
        ASSERT_EQ(form->lineGrid()->lines().size(), 1);
        EXPECT_EQ(grid()->textMatrix(1, G::ColPackNos), "12");
        // k.rate is nonzero only for the chargeable kind: 4 × 12.5 = 50.00 there, and 0.00 for
        // every other kind.
        EXPECT_EQ(grid()->textMatrix(1, G::ColAmount), k.rate ? "50.00" : "0.00");
        saveQuietly();

        // Each kind in the loop has its own DocId, so this finds exactly the note just saved.
        const auto sp = s.year.one("SELECT * FROM SP WHERE DocId = ?", {k.docId});
        ASSERT_TRUE(sp);
        EXPECT_EQ(sp->text("DocPref"), "d");
        EXPECT_EQ(sp->toInt("DocNo"), 1);
        EXPECT_EQ(sp->toInt("Act1Id"), kParty);
        EXPECT_EQ(sp->text("BillNo"), "INV'7");
        // The DC number is stored only where the box is shown.
        EXPECT_EQ(sp->text("DCNo"), k.dc ? "DC 1" : "");
        EXPECT_EQ(sp->text("IssTime"), k.type ? "2" : "00:00");
        const auto l = s.year.one("SELECT * FROM SPDet WHERE SPId = ?", {sp->toInt("SPId")});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->toDouble("Qty"), 4);
        EXPECT_EQ(l->toDouble("ArtNo"), 12);
        EXPECT_EQ(l->toDouble("Rate"), k.rate);
        EXPECT_EQ(l->text("PrdExt3"), hidden.contains(G::ColRemark) ? "" : "top shelf");
        // The issue also reaches the stock tables: SF2's line, under the SF1 that MdlsDefM pairs
        // with this SP row, holds the 4 issued.
        EXPECT_EQ(s.year.scalar("SELECT Qty FROM SF2 WHERE SF1Id = (SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ?)",
                                {sp->toInt("SPId")})
                      .toDouble(),
                  4);
        // After the save the form is emptied, but the prefix stays for the next note.
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
        EXPECT_EQ(form->TxtDocPrefix->text(), "d");
        // Only the process-return note presets its emptied form with the date it saved.
        const bool presets = QLatin1String(k.form) == QLatin1String("frmGDNPrRet");
        // gLastDocDate is cleared after the check so that the next kind starts without a date left
        // over.
        EXPECT_EQ(gLastDocDate == QDate(2024, 6, 12), presets);
        EXPECT_EQ(form->DTPDate->value() == QDate(2024, 6, 12), presets);
        gLastDocDate = QDate();

        // The number typed again opens the note, the type read back from IssTime.
        if (k.type)
            form->CboType->setCurrentIndex(0);
        form->TxtDocNo->setFocus(); // leaving the prefix proposes the next number
        settle();
        form->TxtDocNo->setText(QStringLiteral("1"));
        key(Qt::Key_Tab);
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
        EXPECT_EQ(form->txtInvNo->text(), "INV'7");
        if (k.type) {
            EXPECT_EQ(form->CboType->currentText(), "SC");
        }
        // Column 5 reads back the quantity 4 that was typed.
        EXPECT_EQ(grid()->textMatrix(1, 5), "4");
        EXPECT_EQ(grid()->textMatrix(1, G::ColRemark), hidden.contains(G::ColRemark) ? "" : "top shelf");
        // Three rows: the heading row 0, the saved line at row 1 and the empty entry row that
        // typeLine types into.
        EXPECT_EQ(grid()->rows(), 3);
    }
}

// For each kind this checks the Save & Print caption, the digits-only number box, the type list
// that drops down, the unlimited DC box, and which header boxes select their text on focus.
TEST_F(GdnNotes, TheHeaderBoxesKeysLimitsAndCaptionsOfEachKind)
{
    struct Kind {
        const char* form;
        // Whether the invoice or DC box selects all its text when it gets the focus.
        bool invoiceSelects, dcSelects;
    };
    const Kind kinds[] = {
        {"frmGDNRej", true, true},      {"frmGDNLineRej", true, true}, {"frmGDNPrRet", false, false},
        {"frmGDNCharge", true, false},  {"frmGDNReturn", false, false}, {"frmGDNOnLoan", false, false},
    };
    // QLineEdit::setText cuts text to maxLength, so getting all 26 characters back shows that the
    // DC box has no limit below that.
    const QString longDc = QStringLiteral("DC-2024-06-12/WORKS-GATE-3");
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.form);
        open(QString::fromLatin1(k.form));
        // In the caption "&" marks the mnemonic and "&&" shows a literal "&".
        EXPECT_EQ(form->CmdsavePrint->text(), "S&ave&&Print");

        // The number box takes digits only.
        form->TxtDocNo->setFocus();
        settle();
        // Only the digits of "1./a2" are kept, giving "12".
        type(QStringLiteral("1./a2"));
        EXPECT_EQ(form->TxtDocNo->text(), "12");
        // The number is cleared so that leaving the prefix has an empty box to propose into.
        form->TxtDocNo->clear();

        startNew(QStringLiteral("h"), QStringLiteral("1"));
        // The type list drops down on getting the focus, as the party's does.
        if (form->CboType->isVisibleTo(form)) {
            form->CboType->setFocus();
            settle();
            EXPECT_TRUE(form->CboType->view()->isVisible());
            // The list is closed again before the other boxes get the focus.
            closePopup();
        }
        // The DC number takes any length; the invoice and DC boxes select on focus only where set.
        form->txtDCNo->setText(longDc);
        EXPECT_EQ(form->txtDCNo->text(), longDc);
        form->txtInvNo->setText(QStringLiteral("INV 7"));
        for (QLineEdit* box : {form->txtInvNo, form->txtDCNo}) {
            if (!box->isVisibleTo(form))
                continue;
            // The focus goes to another box first, so each box gets a fresh focus-in.
            form->TxtOrderNo->setFocus();
            settle();
            box->setFocus();
            settle();
            EXPECT_EQ(box->hasSelectedText(), box == form->txtInvNo ? k.invoiceSelects : k.dcSelects)
                << box->objectName().toStdString();
        }
    }
}

TEST_F(GdnNotes, EachDispatchMenuItemOpensItsKindOfTheOneForm)
{
    // The dispatch forms are put in the registry first; createForm below finds them there by name.
    registerGdnForms(registerForm);
    QSet<int> opened;
    for (const MenuItem& item : menuTable()) {
        // dispatchKind gives null for menu items that are not dispatch forms, and those items are
        // skipped.
        const DocumentKindSettings* k = dispatchKind(item.form);
        if (!k)
            continue;
        // The unique_ptr owns each created window and deletes it at the end of its turn.
        std::unique_ptr<QWidget> w(createForm(item.form, s.windowBooks(), item.docId));
        auto* f = qobject_cast<StockDocumentForm*>(w.get());
        ASSERT_TRUE(f) << item.form.toStdString();
        EXPECT_EQ(f->objectName(), item.form);
        EXPECT_EQ(f->windowTitle(), k->caption);
        EXPECT_EQ(f->kind().newQuestion, "Do you want to add new delivery challan?");
        EXPECT_EQ(f->txtTnpt->maxLength(), 50);
        EXPECT_TRUE(f->kind().section<DispatchSettings>());
        opened.insert(f->kind().docId);
    }
    // Through the menu, exactly these six dispatch kinds are reached.
    EXPECT_EQ(opened, (QSet<int>{152, 156, 157, 158, 159, 173}));
    // The dispatch knobs are the dispatch kinds' own: a receipt kind has no such section.
    for (const DocumentKindSettings& receipt : plainGrnKinds())
        EXPECT_FALSE(receipt.section<DispatchSettings>()) << receipt.formName.toStdString();
    // The linked captions differ in their spacing, so they are compared exactly.
    EXPECT_EQ(dispatchKind(QStringLiteral("frmGDNPrRet"))->linkedCaption, "GDN - Process & Return (Linked)");
    EXPECT_EQ(dispatchKind(QStringLiteral("frmGDNOnLoan"))->linkedCaption, "ON LOAN GOODS DISPATCH NOTE   (Linked)");
}

TEST_F(GdnNotes, AnEditAfterThePasswordRewritesTheChargeableNoteInPlace)
{
    // Sets "Del 9" as the edit/delete password in the books' folder; Edit then asks for it.
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    open(QStringLiteral("frmGDNCharge"));
    startNew(QStringLiteral("E"), QStringLiteral("1"));
    party();
    typeLine({{G::ColCode, "b1"}, {G::ColPackNos, "2"}, {G::ColQty, "3"}, {G::ColRate, "10"}});
    saveQuietly();
    // Captures the note's SPId and SF1Id before the edit, to prove later that they stay the same.
    const auto before = s.year.one("SELECT SP.SPId, SF1Id FROM SP, SF1 WHERE SF1.DocId = SP.DocId");
    ASSERT_TRUE(before);

    form->TxtDocNo->setFocus();
    settle();
    form->TxtDocNo->setText(QStringLiteral("1"));
    key(Qt::Key_Tab);
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    {
        // The block limits the answerer to the password prompt raised by Edit.
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
    }
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    grid()->setFocus();
    grid()->setRow(1);
    // Column 7 is the rate column: the 12.5 typed here is what both SPDet and SF2 hold afterwards.
    grid()->setCol(7);
    settle();
    type(QStringLiteral("12.5"));
    key(Qt::Key_Return);
    form->txtVehNo->setText(QStringLiteral("GJ05 77"));
    saveQuietly();

    // Still one SP row: the edit rewrote the note instead of adding a second one.
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SP").toInt(), 1);
    EXPECT_EQ(s.year.scalar("SELECT VehNo FROM SP").toString(), "GJ05 77");
    // The stock header keeps its id, and SF2 is rewritten to a single line.
    EXPECT_EQ(s.year.scalar("SELECT SF1Id FROM SF1").toLongLong(), before->toInt("SF1Id"));
    EXPECT_EQ(s.year.scalar("SELECT Rate FROM SPDet").toDouble(), 12.5);
    EXPECT_EQ(s.year.scalar("SELECT Rate FROM SF2").toDouble(), 12.5);
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SF2").toInt(), 1);
}

TEST_F(GdnNotes, TwoKindsOfOneSeriesAreNumberedInTurn)
{
    // Puts the rejection note (156) and the chargeable note (157) in one series.
    series({156, 157});
    open(QStringLiteral("frmGDNRej"));
    startNew(QStringLiteral("S"), QStringLiteral("1"));
    party();
    typeLine({{G::ColCode, "b1"}, {G::ColPackNos, "1"}, {G::ColQty, "2"}});
    saveQuietly();

    open(QStringLiteral("frmGDNCharge"));
    // The lower-case prefix "s" is still proposed 2, after the rejection's "S" 1, so the series
    // counts across both kinds here whatever the prefix's case.
    startNew(QStringLiteral("s"), QStringLiteral("2"));
    party();
    typeLine({{G::ColCode, "b1"}, {G::ColPackNos, "1"}, {G::ColQty, "2"}, {G::ColRate, "3"}});
    saveQuietly();
    EXPECT_EQ(s.year.scalar("SELECT DocNo FROM SP WHERE DocId = 157").toInt(), 2);

    // Number 1 of the series belongs to the rejection note: refused on the chargeable form.
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    enter(form->TxtDocPrefix, QStringLiteral("S"));
    // The number is typed before the box gets the focus; Tab then leaves it so that the number is
    // checked.
    form->TxtDocNo->setText(QStringLiteral("1"));
    form->TxtDocNo->setFocus();
    settle();
    key(Qt::Key_Tab);
    ASSERT_EQ(boxes.texts(), QStringList{"This number is found in other document with common series."});
    EXPECT_EQ(boxes.seen()[0].title, "Informative message");
    // After the refusal the form stays empty and keeps the typed number.
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_EQ(form->TxtDocNo->text(), "1");

    // The returnable note is outside the series: it counts alone.
    open(QStringLiteral("frmGDNReturn"));
    // The returnable note counts alone, so "S" proposes 1 even though the series already used 1
    // and 2.
    enter(form->TxtDocPrefix, QStringLiteral("S"));
    EXPECT_EQ(form->TxtDocNo->text(), "1");
}

TEST_F(GdnNotes, TheChecksMessagesOnTheChargeableNote)
{
    open(QStringLiteral("frmGDNCharge"));
    // An empty prefix still gets number 1.
    startNew(QString(), QStringLiteral("1"));
    {
        // Saving with no party is refused with the first check's message.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{"Please select the party."});
        EXPECT_EQ(boxes.seen()[0].title, "Validation message");
    }
    party();
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "5"}}); // no rate
    // The line without an amount cannot be left, for Save neither.
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdSave);
    EXPECT_EQ(boxes.texts(), QStringList{"Amount should not be zero."});
    EXPECT_EQ(boxes.seen()[0].title, "Validation message");
    EXPECT_EQ(ui::controlOf(uitest::focused()), grid());
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SP").toInt(), 0);
}

TEST_F(GdnNotes, ANewPartyIsOfferedWithTheGroupOfTheDispatchNotes)
{
    // The on-loan kind offers new parties in group 4.
    EXPECT_EQ(dispatchKind(QStringLiteral("frmGDNOnLoan"))->newPartyGroupId, 4);
    open(QStringLiteral("frmGDNReturn"));
    // The returnable note lists only the parties saved in this year; its code check takes any.
    EXPECT_EQ(form->CboParty->count(), 0);
    startNew(QString(), QStringLiteral("1"));
    party();
    // The party box's tag holds the chosen party's id as text.
    EXPECT_EQ(ui::tag(form->TxtParty), QString::number(kParty));
}

} // namespace
