// The stock entry grid under the policies of the adjustment windows: a missing product added on
// the user's word, and the quantity gates.

#include "adjustments/forms/stockentrygrid.h"
#include "adjustments/openingstockfixture.h"
#include "masters/addproduct.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"

#include <QLineEdit>
#include <memory>

using G = StockEntryGrid;
using Missing = StockEntryPolicy::MissingProduct;

namespace {

// Test window holding the grid above a second line edit in one column; the grid is given the
// fixture's product masters and company id, so typed codes and names are looked up there.
class Host : public ui::Form {
public:
    Host(const Books& books, StockEntryPolicy policy) : grid(new StockEntryGrid(this, std::move(policy)))
    {
        ui::layout::Column{grid, other}.attachTo(this);
        grid->setMasters(books.masters, books.newId);
    }
    StockEntryGrid* grid;
    QLineEdit* other = new QLineEdit(this);
};

class StockEntryGridTest : public OpeningStockFixture {
protected:
    // The window is destroyed before the fixture drops the session it was built from.
    void TearDown() override
    {
        host.reset();
        OpeningStockFixture::TearDown();
    }
    // Each call builds a new window and destroys the previous one, so every case starts from an
    // empty grid; the test stops if the window cannot be shown active.
    void open(StockEntryPolicy policy)
    {
        host = std::make_unique<Host>(books(), std::move(policy));
        ASSERT_TRUE(uitest::showActive(host.get()));
        uitest::settle();
    }
    // The settle after choosing the cell lets the cell change finish before the keys arrive;
    // Return commits the typed text like a user would.
    void typeCell(int row, int col, const QString& text)
    {
        host->grid->setFocus();
        host->grid->setCurrentCell(row, col);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
    }
    std::unique_ptr<Host> host;
};

// Asked when WASHER is missing; MastersFirstThenAsk puts MastersQuestion first and asks this only
// after a No.
const QString AddQuestion = QStringLiteral("The following product not found in master.\nWASHER\n\nDo you want to add in master?");
const QString MastersQuestion = QStringLiteral("Product not found in the master.\nDo you want to add new product?");

} // namespace

TEST_F(StockEntryGridTest, AMissingProductIsAddedOnlyOnTheUsersWord)
{
    struct Case {
        Missing missing;
        QList<ui::Answer> answers;
        QStringList texts;
        bool added;
    };
    const QList<Case> cases{
        {Missing::Refuse, {ui::Answer::Ok}, {"The following product not found in master.\nWASHER"}, false},
        {Missing::AskThenAdd, {ui::Answer::No}, {AddQuestion}, false},
        {Missing::AskThenAdd, {ui::Answer::Yes}, {AddQuestion}, true},
        {Missing::MastersFirstThenAsk, {ui::Answer::Yes}, {MastersQuestion}, true},
        {Missing::MastersFirstThenAsk, {ui::Answer::No, ui::Answer::Yes}, {MastersQuestion, AddQuestion}, true},
        {Missing::MastersFirstThenAsk, {ui::Answer::No, ui::Answer::No}, {MastersQuestion, AddQuestion}, false},
    };
    for (const Case& c : cases) {
        // Tags the case with the policy's value times ten plus its answer count; a policy of 2
        // with two answers traces as 22.
        SCOPED_TRACE(int(c.missing) * 10 + int(c.answers.size()));
        // An earlier case may have added WASHER, so each case starts without it.
        s().masters.exec(QStringLiteral("DELETE FROM PrdMst WHERE PrdName = 'WASHER'"));
        StockEntryPolicy policy;
        policy.missingProduct = c.missing;
        const Books b = books();
        // The lambda holds its own Books, so adding a product does not depend on the loop's local.
        policy.addProduct = [b](const QString& name) { return AddProduct(b, name); };
        open(policy);
        {
            // Answers are queued in the order the message boxes will appear; the answerer lives
            // only while the name is typed.
            ModalAnswerer boxes;
            for (ui::Answer a : c.answers)
                boxes.answer(a);
            typeCell(1, G::ColName, "WASHER");
            EXPECT_EQ(boxes.texts(), c.texts);
        }
        const qint64 id = s().masters.scalar(QStringLiteral("SELECT PrdId FROM PrdMst WHERE PrdName = 'WASHER'")).toLongLong();
        // A positive id means the product was added to the masters.
        EXPECT_EQ(id > 0, c.added);
        EXPECT_EQ(host->grid->textMatrix(1, G::ColPrdId), c.added ? QString::number(id) : QString());
        // An accepted line brings a further empty row, so 3 rows instead of 2.
        EXPECT_EQ(host->grid->rows(), c.added ? 3 : 2);
    }
}

TEST_F(StockEntryGridTest, AdjustmentPolicyWantsAQuantityAboveZeroFirst)
{
    StockEntryPolicy policy;
    policy.quantityFirst = true;
    policy.numberKeys = ui::EditorKeys::SignedNumber;
    policy.refuseNegativeQuantity = true;
    policy.quantityRowCheck = true;
    policy.defaultQuantity = QStringLiteral("1.00");
    policy.defaultRateTwoDecimals = true;
    open(policy);
    typeCell(1, G::ColCode, "B1");
    // Accepting a code fills the policy's default quantity.
    EXPECT_EQ(host->grid->textMatrix(1, G::ColQty), "1.00");
    // Delete removes nothing: a line goes only by emptying its code or name.
    host->grid->setCurrentCell(1, G::ColCode);
    uitest::key(Qt::Key_Delete);
    EXPECT_EQ(host->grid->rows(), 3);
    // With defaultRateTwoDecimals the empty rate shows as 0.00.
    EXPECT_EQ(host->grid->textMatrix(1, G::ColRate), "0.00");
    // A minus sign opens the editor but the negative quantity is refused: the editor stays.
    typeCell(1, G::ColQty, "-5");
    EXPECT_TRUE(host->grid->textEditor()->isVisible());
    EXPECT_EQ(host->grid->textMatrix(1, G::ColQty), "1.00");
    // Closes the editor the refused entry left open, so later steps start without it.
    host->grid->abandonEdit();
    // A stored line without quantity: no unit, rate or amount first, and it may not be left.
    host->grid->setTextMatrix(1, G::ColQty, "0");
    host->grid->setTextMatrix(1, G::ColQtyValue, "0");
    ModalAnswerer boxes;
    // One Ok for each of the two messages expected below.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    typeCell(1, G::ColRate, "5");
    host->grid->setCurrentCell(2, G::ColCode);
    uitest::settle();
    EXPECT_EQ(boxes.texts(), (QStringList{"Please enter Quantity.", "Quantity can not be zero."}));
    // Leaving the line is refused, so the grid stays on row 1.
    EXPECT_EQ(host->grid->row(), 1);
}
