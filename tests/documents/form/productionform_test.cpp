// The production kinds on the stock-document form: Edit and Delete of documents another save
// wrote, and a receipt's delete taking its automatic issue with it.

#include "core/globals.h"
#include "documents/form/formfixture.h"
#include "production/forms/productiongrid.h"
#include "production/pdnkinds.h"
#include "production/productionfixture.h"
#include "setup/installation.h"
#include "support/editpassword.h"
#include "support/modal.h"

namespace {

DocumentKindSettings kindOf(int docId)
{
    // Copies the settings out of what productionKind returns for the kind; the tests here pass
    // only 179 and 180.
    return *productionKind(docId);
}

class ProductionForm : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        ctx = OpenBooks();
        ctx.engnDat = QStringLiteral("FY042003.MDB");
        // Edit and Delete of a shown document then ask for this password, which the tests answer
        // through answerEditDeletePassword.
        ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    }
    StockDocument stored(int kind, const QString& number) { return pdntest::storedProduction(s, ctx, kind, number); }
    // The kind's form with its production grid.
    void openProduction(int docId)
    {
        const DocumentKindSettings kind = kindOf(docId);
        // The factory lambda keeps its own copy of the settings, so the grid can still be built
        // after openProduction returns.
        openForm(kind, [kind](QWidget* f, const Books& b) { return MakeProductionGrid(f, b, kind); });
    }
    Books ctx;
};

TEST_F(ProductionForm, DeletingAReceiptTakesTheIssueItsSaveWrote)
{
    stored(179, QStringLiteral("1")); // an issue typed by hand stays
    // Taken after the hand-typed issue and before the receipt, so after the delete exactly these
    // rows must remain: the receipt and its tied issue gone, issue 1 kept.
    const QStringList before = pdntest::productionRows(s.year);
    const StockDocument receipt = stored(180, QStringLiteral("1"));
    const StockDocument issue = pdntest::storedProduction(s, ctx, 179, QStringLiteral("2"), QStringLiteral("Auto"));
    // Ties the receipt to the automatic issue; this tie is what the receipt's delete follows to
    // remove the issue as well.
    pdntest::tie(s, receipt.spId, 180, issue.spId, 179);

    openProduction(180);
    ASSERT_TRUE(form->ShowDocument(receipt.spId));
    ModalAnswerer boxes;
    // Answers are queued in order: the password box first, then Yes to the confirmation, which is
    // why the last text is checked.
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Are you sure to delete this Document?"));
    EXPECT_EQ(pdntest::productionRows(s.year), before);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
}

TEST_F(ProductionForm, AReceiptASalesInvoiceWroteIsRefusedAndAnIssueAReceiptWroteIsEditable)
{
    const StockDocument receipt = stored(180, QStringLiteral("1"));
    // Ties the receipt under document 9001 of kind 165, so it stands as written by another save
    // and both Edit and Delete must refuse it.
    pdntest::tie(s, 9001, 165, receipt.spId, 180);
    const QString refusal = QStringLiteral("This is automatic generated entry, hence can not be edited or deleted manually.");
    openProduction(180);
    for (QPushButton* button : {form->CmdEdit, form->CmdDelete}) {
        // Shown again on each pass so each button starts from the Showing state.
        ASSERT_TRUE(form->ShowDocument(receipt.spId));
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(button);
        EXPECT_EQ(boxes.texts(), QStringList{refusal}) << button->objectName().toStdString();
        EXPECT_EQ(boxes.seen()[0].title, "Help message");
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
    EXPECT_TRUE(s.year.scalar("SELECT SPId FROM SP WHERE SPId = ?", {receipt.spId}).isValid());

    const StockDocument ownReceipt = stored(180, QStringLiteral("2"));
    const StockDocument issue = stored(179, QStringLiteral("1"));
    // Here the issue is the one tied to a receipt; it still opens for editing once the password is
    // given.
    pdntest::tie(s, ownReceipt.spId, 180, issue.spId, 179);
    openProduction(179);
    ASSERT_TRUE(form->ShowDocument(issue.spId));
    ModalAnswerer password;
    answerEditDeletePassword(password, QStringLiteral("Del 9"));
    uitest::click(form->CmdEdit);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing);
}

} // namespace
