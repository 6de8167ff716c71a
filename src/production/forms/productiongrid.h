#pragma once
// The line grid `Fg` of issues to production (179) and receipts from production (180): one
// product per line with its closing stock, quantity, unit, rejected and OK quantities (a receipt's
// only), rate, amount and remark, entered through the floating editors `txtGrid`, `CboPrd` and
// `CboUnit`. A typed quantity meets the issue's stock rule and both kinds' monthly minimum-level
// rule (production/pdnentry.h); the amounts make the Net total.

#include "documents/store/kindsettings.h"
#include "production/forms/productionlines.h"
#include "production/pdnentry.h"

#include <memory>

class ProductionGrid : public ProductionLineGrid {
    Q_OBJECT
public:
    // Columns 11 to 13 are hidden; 6 and 7 on an issue, 8 and 9 where the settings hide the values.
    enum Column {
        ColCode = 1, ColName, ColBalance, ColQty, ColUnit, ColRejected, ColOk, ColRate, ColAmount, ColRemark,
        ColPrdId, ColUnitId, ColOkAsLoaded,
    };

    // The parent is the form: the editors float over the grid on it.
    ProductionGrid(QWidget* parent, const DocumentKindSettings& kind, const Books& books,
                   const ProductionEntrySettings& settings);

    const ProductionEntrySettings& settings() const { return m_settings; }

    // DocumentLineGrid.
    bool showsNet() const override { return true; }

    // The commit rules of the quantities, on the text typed (GridCommit::text); true accepts. The
    // others are ProductionLineGrid's.
    bool CommitIssueQty(ui::GridCommit& c);
    bool CommitRejectedQty(ui::GridCommit& c);
    bool CommitAcceptedQty(ui::GridCommit& c);

private:
    void readLine(int row, StockLine& l) const override;
    void writeLine(int row, const StockLine& l) override;
    void writeValues(ui::GridCommit& c, const DispatchAmounts& v) override;
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
    ProductionAmounts amounts(int row) const;
    // The line's figures as a rule left them, the cell being committed getting its own text.
    void writeAmounts(ui::GridCommit& c, const ProductionAmounts& a);
    // A receipt's rate of the product from its newest order; amount = quantity x rate.
    void defaultRate(int row, qint64 prdId);

    DocumentKindSettings m_kind;
    ProductionEntrySettings m_settings;
};

// The production grid of a kind on the open books: its settings read (with the warning of values
// neither shown nor hidden), its lists filled, the form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeProductionGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind);
