// The process-return GRN typed as a clerk types it: a line counted in pieces and converted to
// kilograms, a converted quantity typed that leads the pieces on Yes, the document saved and shown
// again with its second unit; and a return drawn from two processing challans, one counted in the
// first unit and one in the second, each line held to its balance in its own unit.

#include "core/globals.h"
#include "documents/grn-return/forms/returnforms.h"
#include "documents/grn-return/forms/returngrid.h"
#include "reports/common/forms/RptWIPBill.h"
#include "reports/common/forms/printdialogs.h"
#include "masters/forms/mastersforms.h"
#include "platform/ui/controls.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/modal.h"
#include "support/workstations.h"
#include "formfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;
using G = ProcessReturnGrid;

namespace {

const QString kOver = QStringLiteral("Quantity can not be more than balance quantity loaded from linked document.");

class ReturnForm : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        registerGrnReturnForms(registerForm);
        // Bolts 2.5 kilograms a piece, oil 4 litres a can.
        addSecondUnits(s);
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId, BOM1Ext2) "
                       "VALUES (9, 1, 0, 'BM', 1, '2024-04-01', 502, 1, 1, '2')");
    }
    void open()
    {
        delete form;
        form = qobject_cast<StockDocumentForm*>(createForm(QStringLiteral("frmGRNReturn"), s.windowBooks(), 0));
        ASSERT_TRUE(form);
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    G* Fg() const { return qobject_cast<G*>(grid()); }
    void startNew() { startNewGrn(QStringLiteral("PR"), QDate(2024, 6, 1), QStringLiteral("AT1"), kParty); }
    // A typed cell the grid refuses: the boxes it showed, each answered as given.
    QStringList refusedCell(int row, int col, const QString& text, QList<ui::Answer> answers)
    {
        ModalAnswerer boxes;
        for (ui::Answer a : answers)
            boxes.answer(a);
        typeCell(row, col, text);
        key(Qt::Key_Escape);
        settle();
        return boxes.texts();
    }
    void saveQuietly()
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_TRUE(form->blnSaved());
    }
    // A processing challan to the party offering `qty` of one product to the return, made from
    // `bill` (0 none).
    void challan(const QString& number, qint64 prdId, double qty, qint64 bill)
    {
        StockDocument d = receipt(130, QStringLiteral("PC/"), number, QDate(2024, 5, 10));
        d.lines = {line(1, prdId, qty, qty, 0, qty)};
        Books ctx = OpenBooks();
        ASSERT_TRUE(save(d, ctx).saved());
        s.year.exec("UPDATE SP SET File1Id = ? WHERE SPId = ?", {bill, d.spId});
    }
    // Load From Link: the link chosen, every pending product of every challan ticked, Done; the
    // boxes after it answered with `after`, their texts returned.
    QStringList drawAll(qint64 def, QList<ui::Answer> after = {})
    {
        ModalAnswerer boxes;
        boxes.answer([def](QWidget* w) {
            auto* d = qobject_cast<frmSearchLink*>(w);
            ASSERT_TRUE(d);
            for (int r = 0; r < d->lvwDoc->rowCount(); ++r)
                if (d->lvwDoc->text(r, 2) == QString::number(def))
                    d->SelectListRow(r);
            d->cmdDoc(0)->click();
        });
        boxes.answer([](QWidget* w) {
            auto* d = qobject_cast<frmPrdOrdSel*>(w);
            ASSERT_TRUE(d);
            for (int r = 0; r < d->LvwLnkNew1->rowCount(); ++r) {
                d->LvwLnkNew1->setCurrentRow(r);
                emit d->LvwLnkNew1->itemClicked(d->LvwLnkNew1->topLevelItem(r), 0);
                for (int i = 0; i < d->LvwLnkNew2->rowCount(); ++i)
                    d->LvwLnkNew2->setChecked(i, true);
            }
            d->CmdDone->click();
        });
        for (ui::Answer a : after)
            boxes.answer(a);
        uitest::click(form->CmdLink);
        settle();
        EXPECT_EQ(boxes.pending(), 0);
        return boxes.texts().mid(2);
    }
};

TEST_F(ReturnForm, ALineTypedInPiecesIsConvertedAndAConvertedQuantityLeadsOnYes)
{
    open();
    EXPECT_EQ(form->windowTitle(), "Returnable GRN");
    EXPECT_EQ(Fg()->cols(), 17);
    for (int c = G::ColUnit2 + 1; c < 17; ++c)
        EXPECT_EQ(Fg()->colWidth(c), 0) << c;
    startNew();
    typeCell(1, G::ColCode, QStringLiteral("b1"));
    EXPECT_EQ(cells(1, {G::ColUnit, G::ColConverted, G::ColUnit2, G::ColUnit2Id, G::ColFactor}), "NOS|0.00|KGS|2|2.5");
    typeCell(1, G::ColChallan, QStringLiteral("10"));
    typeCell(1, G::ColReceived, QStringLiteral("10"));
    typeCell(1, G::ColRejected, QStringLiteral("2"));
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColConverted}), "8.00|20.00");
    // The converted quantity typed, its question answered No: the pieces stay.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        typeCell(1, G::ColConverted, QStringLiteral("21"));
        EXPECT_EQ(boxes.texts(), QStringList{"Do you want to convert first quantity as per conversion factor 2.5 ?"});
    }
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColConverted}), "8.00|21.00");
    // Yes: the pieces follow it.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        typeCell(1, G::ColConverted, QStringLiteral("25"));
    }
    EXPECT_EQ(Fg()->col(), int(G::ColUnit2)); // a typed converted quantity moves on to its unit
    EXPECT_EQ(cells(1, {G::ColChallan, G::ColReceived, G::ColRejected, G::ColAccepted, G::ColConverted}),
              "10.00|10.00|0.00|10.00|25.00");
    // Oil in litres, three decimals.
    typeCell(2, G::ColCode, QStringLiteral("o1"));
    typeCell(2, G::ColChallan, QStringLiteral("1.25"));
    typeCell(2, G::ColReceived, QStringLiteral("1.25"));
    typeCell(2, G::ColAccepted, QStringLiteral("1.25"));
    EXPECT_EQ(cells(2, {G::ColAccepted, G::ColConverted, G::ColUnit2}), "1.250|5.000|LTR");
    // Enter after the accepted quantity typed goes back to the code; Enter on it (not typing) moves
    // on to the converted one, and Enter there to the next line.
    EXPECT_EQ(Fg()->row(), 2);
    EXPECT_EQ(Fg()->col(), int(G::ColCode));
    Fg()->setCurrentCell(2, G::ColAccepted);
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(Fg()->row(), 2);
    EXPECT_EQ(Fg()->col(), int(G::ColConverted));
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(Fg()->row(), 3);
    EXPECT_EQ(Fg()->col(), int(G::ColCode));
    saveQuietly();
    EXPECT_EQ(rows("SELECT DocId, SttsId FROM SP"), QStringList{"126|1"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty3, Qty5, Unit2Id FROM SPDet ORDER BY SrNo"),
              (QStringList{"1|501|10|10|25|2", "2|502|1.25|1.25|5|3"}));
    EXPECT_EQ(rows("SELECT Qty FROM SF2 ORDER BY SrNo"), (QStringList{"10", "1.25"}));
    // The next document proposes the date of this one.
    EXPECT_EQ(form->DTPDate->value(), QDate(2024, 6, 1));

    // Shown again with the second unit.
    ASSERT_TRUE(form->ShowDocument(gSpId));
    EXPECT_EQ(cells(1, {G::ColCode, G::ColAccepted, G::ColConverted, G::ColUnit2, G::ColFactor}), "B1|10.00|25.00|KGS|2.5");
    EXPECT_EQ(cells(2, {G::ColCode, G::ColAccepted, G::ColConverted, G::ColUnit2}), "O1|1.250|5.000|LTR");
}

TEST_F(ReturnForm, AReturnDrawnFromTwoChallansHoldsEachLineToItsBalanceInItsOwnUnit)
{
    const qint64 def = addLink(s, 130, 126);
    challan(QStringLiteral("1"), kBolt, 8, 0); // no bill: 8 pieces
    challan(QStringLiteral("2"), kOil, 10, 9); // the bill counts litres: 10 litres
    open();
    startNew();
    drawAll(def);
    EXPECT_EQ(form->windowTitle(), "Returnable GRN  (Linked)");
    EXPECT_EQ(cells(1, {G::ColCode, G::ColChallan, G::ColAccepted, G::ColConverted, G::ColUnit2}), "B1|8.00|8.00|20.00|KGS");
    EXPECT_EQ(cells(2, {G::ColCode, G::ColChallan, G::ColAccepted, G::ColConverted, G::ColUnit2}),
              "O1|2.500|2.500|10.000|LTR");

    // Pieces: the challan may say more than was sent, what is accepted may not.
    typeCell(1, G::ColChallan, QStringLiteral("9"));
    typeCell(1, G::ColReceived, QStringLiteral("9"));
    EXPECT_EQ(cells(1, {G::ColRejected, G::ColAccepted}), "1.00|8.00");
    EXPECT_EQ(refusedCell(1, G::ColAccepted, QStringLiteral("9"), {ui::Answer::Ok}), QStringList{kOver});
    EXPECT_EQ(refusedCell(1, G::ColRejected, QStringLiteral("0"), {ui::Answer::Ok}), QStringList{kOver});
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColConverted}), "8.00|20.00");
    // Litres: a converted quantity above the 10 sent, or cans that come to more.
    EXPECT_EQ(refusedCell(2, G::ColConverted, QStringLiteral("10.5"), {ui::Answer::No, ui::Answer::Ok}),
              (QStringList{"Do you want to convert first quantity as per conversion factor 4 ?", kOver}));
    typeCell(2, G::ColChallan, QStringLiteral("3"));
    typeCell(2, G::ColReceived, QStringLiteral("3"));
    EXPECT_EQ(refusedCell(2, G::ColAccepted, QStringLiteral("2.6"), {ui::Answer::Ok}), QStringList{kOver});
    typeCell(2, G::ColAccepted, QStringLiteral("2.25"));
    EXPECT_EQ(cells(2, {G::ColRejected, G::ColAccepted, G::ColConverted}), "0.750|2.250|9.000");

    saveQuietly();
    EXPECT_EQ(rows("SELECT SttsId FROM SP WHERE DocId = 126"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT SrNo, Qty, Qty1, Qty2, Qty3, Qty5, Unit2Id FROM SPDet "
                   "WHERE SPId = (SELECT SPId FROM SP WHERE DocId = 126) ORDER BY SrNo"),
              (QStringList{"1|9|9|1|8|20|2", "2|3|3|0.75|2.25|9|3"}));
    // The bolts draw pieces, the oil litres.
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM LnkTrn3 ORDER BY SrNo"), (QStringList{"501|8", "502|9"}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn2"), 2);

    ASSERT_TRUE(form->ShowDocument(gSpId));
    EXPECT_EQ(form->windowTitle(), "Returnable GRN   (Linked)");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        uitest::click(form->CmdDelete);
        EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to delete the GRN?"});
    }
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE DocId = 126"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn3"), 0);
}

// Another workstation draws 4 of the 10 litres while the clerk has all 10 on the screen: the save
// is refused and the return stays on the screen as typed.
TEST_F(ReturnForm, ADrawCommittedFirstOnAnotherWorkstationRefusesTheSave)
{
    const qint64 def = addLink(s, 130, 126);
    challan(QStringLiteral("2"), kOil, 10, 9);
    open();
    startNew();
    drawAll(def);
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColConverted}), "2.500|10.000");

    const qint64 offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = ?", {def}).toLongLong();
    const auto runs = testsupport::raceProbes(
        s, QStringLiteral("palmor_docsave_probe"),
        {{s.folder(), s.yearFile(), QStringLiteral("draw"), QString::number(offer), QStringLiteral("4"),
          QStringLiteral("168"), QStringLiteral("2024-05-20")}});
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs[0].status, 0) << runs[0].output.toStdString();
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(),
                  QStringList{"Quantity of CUTTING OIL is more than the pending quantity 6 of the linked document."});
    }
    EXPECT_FALSE(form->blnSaved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP WHERE DocId = 126"), 0);
    EXPECT_EQ(cells(1, {G::ColConverted}), "10.000");
    // The clerk takes what is left, 6 litres as 1.5 cans, and saves.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        typeCell(1, G::ColConverted, QStringLiteral("6"));
    }
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColConverted}), "1.500|6.000");
    saveQuietly();
    EXPECT_EQ(rows("SELECT Qty FROM LnkTrn3 WHERE LnkTrn1Id = (SELECT MAX(LnkTrn1Id) FROM LnkTrn1)"), QStringList{"6"});
}

// A challan counted in litres whose product has no factor gives no line: the return is not linked.
TEST_F(ReturnForm, ALineThatCannotBeCountedInPiecesIsNotDrawn)
{
    s.masters.exec("UPDATE PrdMst SET UnitConv = 0 WHERE PrdId = 502");
    const qint64 def = addLink(s, 130, 126);
    challan(QStringLiteral("2"), kOil, 10, 9);
    open();
    startNew();
    EXPECT_EQ(drawAll(def, {ui::Answer::Ok}),
              QStringList{"Conversion factor of CUTTING OIL is zero. It can not be loaded from the linked document."});
    EXPECT_EQ(form->windowTitle(), "Returnable GRN");
    EXPECT_TRUE(Fg()->lines().isEmpty());
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
}

// The kind's settings name the second unit (position 8): a challan made from a bill that names
// no unit system is drawn in litres; one made without a bill still in pieces.
TEST_F(ReturnForm, TheKindsUnitSystemServesABillThatNamesNone)
{
    s.settings.exec("INSERT OR REPLACE INTO DocSet (NewId, LocId, MdlId, DocId, ERPDocType, Set1) "
                    "VALUES (1, 0, 19, 126, '1', '00000002')");
    s.masters.exec("UPDATE BOM1 SET BOM1Ext2 = '' WHERE BOM1Id = 9");
    const qint64 def = addLink(s, 130, 126);
    challan(QStringLiteral("1"), kBolt, 8, 0);
    challan(QStringLiteral("2"), kOil, 10, 9);
    open();
    EXPECT_EQ(Fg()->kindUnitSystem(), "2");
    startNew();
    drawAll(def);
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColConverted}), "8.00|20.00");
    EXPECT_EQ(cells(2, {G::ColAccepted, G::ColConverted}), "2.500|10.000");
    saveQuietly();
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM LnkTrn3 ORDER BY SrNo"), (QStringList{"501|8", "502|10"}));
}

// Entries > Goods Receipt Notes > "GRN - Process Return" opens the one window of the kind.
TEST_F(ReturnForm, TheMenuItemOpensTheOneWindow)
{
    MDIInv main;
    main.GrantAllMenus();
    main.trigger(QStringLiteral("mnuGRNRet2"));
    main.trigger(QStringLiteral("mnuGRNRet2"));
    settle();
    QList<QWidget*> windows;
    for (QWidget* w : main.loadedWindows())
        if (w->objectName() == u"frmGRNReturn")
            windows << w;
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "Returnable GRN");
}

// Save & Print through the kind's print format; the window kept as a picture.
TEST_F(ReturnForm, SaveAndPrint)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    open();
    startNew();
    typeCell(1, G::ColCode, QStringLiteral("b1"));
    typeCell(1, G::ColChallan, QStringLiteral("4"));
    typeCell(1, G::ColReceived, QStringLiteral("4"));
    typeCell(1, G::ColAccepted, QStringLiteral("4"));
    keepPicture(QStringLiteral("grnreturn-form.png"));
    EXPECT_TRUE(printedText(form->CmdsavePrint, QStringLiteral("return.txt")).contains(QStringLiteral("BOLT M8")));
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(gRptDocId, 126);
}

} // namespace
