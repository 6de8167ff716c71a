#pragma once
// The dispatch line grid `Fg` of the goods dispatch notes: one product per line with its packing,
// quantity, rate, amount and remark, entered through the floating editors `txtGrid` (code, Pack
// Nos, quantity, rate, amount, remark), `CboPrd` (product name), `CboPack` (packing method) and
// `CboUnit` (unit). A typed quantity is held against the stock on hand and, on a note drawn from a
// link, against the line's balance; the amounts make the Net total. One class serves the six
// kinds, told apart by the DispatchGridSettings of their dispatch section. A grid with columns of its
// own (the sales challan's) derives from it, placing the shared ones by a DispatchColumns map.

#include "documents/form/productlines.h"
#include "documents/gdn/dispatchsettings.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/kindsettings.h"
#include "platform/db/connection.h"
#include "platform/ui/gridmodel.h"

#include <memory>

class QLabel;

// Where a dispatch grid keeps each field of its line: the dispatch notes' own places by default.
struct DispatchColumns {
    int code = 1, name = 2, packNos = 3, pack = 4, qty = 5, unit = 6, rate = 7, amount = 8, remark = 9;
    int prdId = 10, unitId = 11, packId = 12, source = 13, balance = 14, linkRate = 15;
};

class DispatchGrid : public ProductLineGrid {
    Q_OBJECT
public:
    // Columns 10 to 15 are hidden; the kind hides some of 7 to 9 as well.
    enum Column {
        ColCode = 1, ColName, ColPackNos, ColPack, ColQty, ColUnit, ColRate, ColAmount, ColRemark,
        ColPrdId, ColUnitId, ColPackId, ColSource, ColBalance, ColLinkRate,
    };

    // The parent is the form: the editors float over the grid on it.
    DispatchGrid(QWidget* parent, const DocumentKindSettings& kind);

    ui::GridComboEditor* CboPrd;
    ui::GridComboEditor* CboPack;
    ui::GridComboEditor* CboUnit;

    // Where the look-ups and the stock test read: the masters file and the company whose products
    // they find, the year file and year, and the user asked for the password.
    void setFiles(const Books& books)
    {
        m_files = books;
        setProductSource(books.masters, books.newId);
    }
    // The product, unit and packing lists. A failed query leaves its list empty and is returned.
    db::Error LoadLists();
    // The stock-control setting (intStkCtrl) of a kind that follows it, read once.
    void LoadStockSettings(const db::Connection& sys);
    // The label the Net total is written into (LblNet).
    void setNetLabel(QLabel* label) { m_net = label; }
    // Made for a window: its LblNet the Net label, the lists filled (a failed query said).
    void placeOnForm(QWidget* form);

    // DocumentLineGrid.
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }
    bool showsNet() const override { return m_grid.showsNet; }

    bool hasProduct(int row) const;

    // The commit rule of each column, on the text typed (GridCommit::text); true accepts. The
    // code and the name are ProductLineGrid's.
    bool CommitPackNos(ui::GridCommit& c);
    bool CommitPack(ui::GridCommit& c);
    virtual bool CommitIssueQty(ui::GridCommit& c);
    bool CommitUnit(ui::GridCommit& c);
    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);
    bool CommitRemark(ui::GridCommit& c);
    // True when the row may be left; else says why.
    bool ValidateGridRow(int row);
    // Removes a line; the lines below move up, the numbers stay in order, the total follows.
    void DeleteGridRow(int row) override;
    // The Net total of the amounts, written into the Net label with two decimals.
    void RecalcTotal();

protected:
    // A grid of its own layout and settings; it sets up its columns itself (lineColumns, showColumns).
    DispatchGrid(QWidget* parent, const DocumentKindSettings& kind, const DispatchColumns& cols,
                 const DispatchGridSettings& grid);
    // `count` columns, the shared ones where the map puts them, the rest hidden until the grid fills them.
    QList<ui::GridColumn> lineColumns(int count);
    // The columns shown, less those the settings hide.
    void showColumns(QList<ui::GridColumn> columns);
    // What the grid keeps of a line beyond the shared fields.
    virtual void writeLine(int row, const StockLine& l)
    {
        (void)row;
        (void)l;
    }
    virtual void readLine(int row, StockLine& l) const
    {
        (void)row;
        (void)l;
    }
    void fillProduct(int row, const ProductForLine& p) override;
    // A product found by its name: one of it at the party's selling rate.
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;
    // The stock test of a quantity typed in the row, as the kind's setting controls it.
    IssueCheck issueCheck(int row) const;
    // A quantity accepted: shown plain, its amount and the total following.
    void takeQuantity(ui::GridCommit& c, const DispatchAmounts& a);
    LineContext context() const;
    DispatchAmounts amounts(int row) const;
    // Whether the cell may take an editor: a linked line's product and amount stay.
    virtual bool mayOpen(int row, int col);

    DocumentKindSettings m_kind;
    Books m_files;
    int m_stkCtrl = 1;

private:
    int productIdColumn() const override { return m_cols.prdId; }
    bool commitValue(ui::GridCommit& c, bool (*rule)(DispatchAmounts&, double));

    DispatchColumns m_cols;
    DispatchGridSettings m_grid; // the kind's, from its dispatch section
    std::function<LineContext()> m_context;
    QLabel* m_net = nullptr;
};

// The dispatch grid of a kind on the books' files, its lists
// filled (a list that could not be read is reported) and the form's LblNet its Net label.
std::unique_ptr<DocumentLineGrid> MakeDispatchGrid(QWidget* form, const Books& books, const DocumentKindSettings& kind);
