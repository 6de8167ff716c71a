#pragma once
// The product grid of the opening stock and the stock adjustment windows: code, name, quantity,
// unit, rate and amount, the product and unit ids hidden beside them, and one empty entry row
// last. A product is chosen by code or name, a line goes by emptying either; quantity, rate and
// amount keep each other consistent. What differs between the windows is a policy record.
//
// Beyond the shown columns each row keeps the key of the stored row it was loaded from, and the
// stored quantity and rate in full: the cells show two decimals, and a value nobody edits is
// written back as it was stored.

#include "adjustments/stockentryline.h"
#include "documents/form/productlines.h"
#include "documents/store/gridrules.h"

#include <functional>

struct StockEntryPolicy {
    // Keys reach the editors only while this says so (a saved document not being edited); none:
    // always.
    std::function<bool()> editable;
    // Unit, rate and amount only on a row with a quantity ("Please enter Quantity.").
    bool quantityFirst = false;
    // The first key of a numeric editor: Number takes "." "/" and digits, SignedNumber "+" "," "-"
    // as well.
    ui::EditorKeys numberKeys = ui::EditorKeys::Number;
    // Refused quantities: zero only, or zero and below.
    bool refuseNegativeQuantity = false;
    // A product chosen: its quantity text and its rate.
    QString defaultQuantity = QStringLiteral("1");
    std::function<double(qint64 productId)> defaultRate;
    // The default rate written with two decimals (else as the plain number).
    bool defaultRateTwoDecimals = false;
    // A stored quantity shown as stored (else with two decimals).
    bool storedQuantityAsStored = false;
    // Whether a product may stand in a second row; none: always.
    std::function<bool()> productsMayRepeat;
    // A row with a product and no quantity may not be left ("Quantity can not be zero.").
    bool quantityRowCheck = false;
    // A typed name the masters lack: refused with the not-found message; or, once the user agrees,
    // added by `addProduct` (its new id, 0 when not added); or first offered to the masters' own
    // quick add (which asks its own question and puts the name in the product list), then so.
    enum class MissingProduct { Refuse, AskThenAdd, MastersFirstThenAsk };
    MissingProduct missingProduct = MissingProduct::Refuse;
    std::function<qint64(const QString& name)> addProduct;
};

// One row as the save takes it; key: the stored row it was loaded from, 0 for a row entered here.
using StockEntryRow = StockEntryLine;

class StockEntryGrid : public ProductLineGrid {
public:
    enum Column {
        ColCode = 1, ColName, ColQty, ColUnit, ColRate, ColAmount, ColPrdId, ColUnitId,
        ColKey, ColQtyValue, ColRateValue,
    };

    StockEntryGrid(QWidget* parent, StockEntryPolicy policy);

    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboUnit;

    // Where products and units are found, and the lists filled from there.
    db::Error setMasters(const db::Connection& masters, int companyId);

    // The data rows (the entry row left out), in grid order.
    QList<StockEntryRow> entryRows() const;
    // Replaces the rows; stored rows keep their keys.
    void setEntryRows(const QList<StockEntryRow>& rows);
    // Keys of stored rows removed since the rows were set.
    const QList<qint64>& removedKeys() const { return m_removed; }
    // Back to one entry row, forgetting removed rows.
    void clearRows();

    // Quantity and amount summed over the data rows.
    double totalQty() const;
    double totalAmount() const;
    // Called after every product filled, row removed and quantity, rate or amount stored.
    void setChangedHandler(std::function<void()> f) { m_changed = std::move(f); }
    // Called after a product chosen by name.
    void setProductNamedHandler(std::function<void()> f) { m_named = std::move(f); }

    // DocumentLineGrid: the same rows as stock lines.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void DeleteGridRow(int row) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }
    // The date of the document around the grid (its context's); invalid outside one.
    QDate documentDate() const { return m_context ? m_context().date : QDate(); }

protected:
    int productIdColumn() const override { return ColPrdId; }
    bool mayTakeProduct(int row, const ProductForLine& p) override;
    std::optional<ProductForLine> productOfName(const QString& name) override;
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;

private:
    bool mayOpen(int row, int col);
    bool rowCheck(int row);
    bool CommitQty(ui::GridCommit& c);
    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);
    bool CommitUnit(ui::GridCommit& c);
    double qtyOf(int row) const;
    double rateOf(int row) const;
    void setRate(int row, double rate);
    void changed();

    StockEntryPolicy m_policy;
    db::Connection m_masters;
    int m_company = 0;
    QList<qint64> m_removed;
    std::function<void()> m_changed;
    std::function<void()> m_named;
    std::function<LineContext()> m_context;
};
