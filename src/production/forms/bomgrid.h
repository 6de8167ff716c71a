#pragma once
// The line grid `Fg` of production with a bill of materials: an issue's (181) inputs with their
// quantity, unit, rate, amount and remark, and hidden the product, unit and each line's quantity
// for one bill, the base the bill block scales the quantities from. While a bill is picked the
// products are the bill's: the code and name take no keys and Delete removes no line. A receipt
// (182) has no lines on the screen: its grid stays hidden.

#include "core/books.h"
#include "documents/bom/forms/bomsection.h"
#include "production/bomentry.h"
#include "production/forms/productionlines.h"
#include "documents/store/kindsettings.h"

#include <memory>

class BomIssueGrid : public ProductionLineGrid, public BomLineTarget {
    Q_OBJECT
public:
    enum Column { ColCode = 1, ColName, ColQty, ColUnit, ColRate, ColAmount, ColRemark, ColPrdId, ColUnitId, ColBomQty };

    // The parent is the form: the editors float over the grid on it.
    BomIssueGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books);

    // The bill's lines for one bill (each line's quantity its base), then the entry row.
    void setBomLines(const QList<StockLine>& lines);
    // Each line's quantity for one bill, in line order, and set back on a stored document's lines.
    QList<double> bomQtys() const override;
    void setBomQtys(const QList<double>& qtys) override;
    // A bill picked: the products stay as the bill has them.
    // The quantities for `batchSize` bills, as the numbers stand; for `qty` units of output of a
    // bill making `opQty`, two decimals. The amounts and the total follow.
    void scaleToBatch(double batchSize);
    void scaleToQuantity(double qty, double opQty) override;
    void takeBomLines(const PickedBom& picked) override { setBomLines(picked.lines); }

    // DocumentLineGrid.
    bool showsNet() const override { return m_shown; }
    bool shown() const override { return m_shown; }

    bool CommitIssueQty(ui::GridCommit& c);

private:
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
    // Writes the lines' quantities and amounts back into their rows.
    void writeQuantities(const QList<StockLine>& lines, bool twoDecimals);

    bool m_shown = true;
};

// The grid of an issue or receipt with a bill on the open books, its lists filled, the form's
// LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeBomIssueGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind);
