/*
 * Builds a vendor-return form over a fresh session whose masters hold one unit, one product and
 * three extra fields. It then types a line into the receipt grid and a value into the extra-field
 * grid, and checks that Cancel empties both. The grids are found by object name and driven with
 * keys after the form is shown active.
 */
#include "documents/form/StockDocumentForm.h"
#include "documents/form/extragrid.h"
#include "documents/form/receiptgrid.h"
#include "documents/grn/grnkinds.h"
#include "support/modal.h"
#include "support/session.h"
#include "../../platform/ui/ui_test_util.h"

#include <gtest/gtest.h>

using uitest::key;
using uitest::settle;
using uitest::type;
using G = ReceiptGrid;

namespace {

// A receipt typed on the vendor-return form: its grids are the receipt grid and the extra-field
// grid, fed from the masters of the open company.
TEST(GrnFormGrids, ALineAndAnExtraFieldTypedOnTheForm)
{
    testsupport::Session s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    ASSERT_GE(s.masters.exec("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (7, 'Kilograms', 'KGS')"), 0);
    ASSERT_GE(s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdUnit1Id, PrdExt1) "
                             "VALUES (11, ?, 'BB-01', 'BRASS BOLT', 7, 'AB3')",
                             {s.newId()}),
              0);
    // Two fields belong to docId 166, the vendor-return kind, and one to 127, so the extra-field
    // grid holds a header row plus two rows.
    ASSERT_GE(s.masters.exec("INSERT INTO SpFldMst (SPFldId, SpFldNewId, SpFldDocType, SpFldDocId, SpFldName, SpFldValid) "
                             "VALUES (1, ?, '1', 166, 'Gate Pass', '1'), (2, ?, '1', 166, 'Boxes', '3'), "
                             "(3, ?, '1', 127, 'Other Kind', '0')",
                             {s.newId(), s.newId(), s.newId()}),
              0);
    const DocumentKindSettings* kind = plainGrnKind("frmGRNVendor");
    ASSERT_TRUE(kind);
    StockDocumentForm form(s.windowBooks(), *kind, MakeReceiptGrid);
    auto* Fg = qobject_cast<ReceiptGrid*>(form.findChild<QWidget*>("Fg"));
    auto* fgExtra = qobject_cast<ExtraGrid*>(form.findChild<QWidget*>("fgExtra"));
    ASSERT_TRUE(Fg);
    ASSERT_TRUE(fgExtra);
    EXPECT_EQ(Fg->CboPrd->count(), 1);
    EXPECT_GE(Fg->CboUnit->findText("KGS"), 0);
    ASSERT_EQ(fgExtra->rows(), 3) << "the kind's two fields";
    EXPECT_EQ(fgExtra->textMatrix(1, ExtraGrid::ColName), "Gate Pass");
    ASSERT_TRUE(uitest::showActive(&form));

    // In the empty state the grid takes no keys (they go to the browse button, which finds no
    // documents).
    {
        // allowUnused lets the scope end without failing whether or not the no-records box
        // appears; typing still leaves the grid with no editor open.
        ModalAnswerer noRecords;
        noRecords.allowUnused();
        noRecords.answer(ui::Answer::Ok);
        Fg->setFocus();
        type("bb-01\r");
        EXPECT_EQ(Fg->openEditor(), nullptr);
    }

    ModalAnswerer boxes;
    boxes.allowUnused();
    boxes.answer(ui::Answer::Yes).answer(ui::Answer::Ok); // the new number, then today clamped into the year
    form.CmdNew->click();
    settle();
    ASSERT_EQ(form.state(), StockDocumentForm::DocState::New) << boxes.texts().join("|").toStdString();
    Fg->setFocus();
    Fg->setCurrentCell(1, G::ColCode);
    // The keys are the code, Return through the name, challan 10, Return through the unit,
    // received 10 and rejected 2, so accepted works out as 10 - 2 = 8.
    type("bb-01\r\r10\r\r10\r2\r");
    const QList<StockLine> lines = form.lineGrid()->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].prdId, 11);
    EXPECT_DOUBLE_EQ(lines[0].qty3, 8);
    EXPECT_EQ(Fg->textMatrix(1, G::ColAccepted), "8.000");

    fgExtra->setFocus();
    fgExtra->setCurrentCell(2, ExtraGrid::ColValue);
    // Row 2 is the kind's second field, so its value lands at index 1.
    type("4\r");
    EXPECT_EQ(form.extraGrid()->fields()[1].value, "4");

    // Cancel clears both the lines and the typed field value.
    form.CmdCancel->click();
    settle();
    EXPECT_TRUE(form.lineGrid()->lines().isEmpty());
    EXPECT_EQ(form.extraGrid()->fields()[1].value, "");
}

} // namespace
