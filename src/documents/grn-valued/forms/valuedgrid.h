#pragma once
// The valued receipt grid of the non-returnable GRN and the GRN rejection: the receipt grid with
// Rate and Amount after Qty Accepted, the amount kept at accepted x rate, a rate proposed from the
// newest order of the product, and the gates of the valued kinds (lines only through a link, the
// rate-only edit of a linked document, no rate before an accepted quantity).

#include "core/books.h"
#include "documents/form/receiptgrid.h"

class ValuedReceiptGrid : public ReceiptGrid {
    Q_OBJECT
public:
    // Columns 10 to 15 are hidden: the receipt grid's ids, shifted, and the accepted quantity as
    // the stored document had it.
    enum ValuedColumn { ColRate = 8, ColAmount = 9, ColLoadedAccepted = 15 };

    // `valuesHidden`: the kind's DocSet hides Rate and Amount; `linkOnly`: lines come only through
    // Load From Link.
    ValuedReceiptGrid(QWidget* parent, bool valuesHidden, bool linkOnly);

    // Where the default rate is read.
    void setBooks(const Books& books) { m_books = books; }
    // The rate-only edit: only the Rate column takes keys.
    void setRateOnly(bool on);
    bool rateOnly() const { return m_rateOnly; }

    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void setLinkedLines(const QList<StockLine>& lines, bool plainQuantities) override;
    void setContext(std::function<LineContext()> context) override { m_context = std::move(context); }

    bool CommitRate(ui::GridCommit& c);
    bool CommitAmount(ui::GridCommit& c);

protected:
    QList<ui::GridColumn> valueColumns() override;
    bool mayOpen(int row, int col) override;
    void quantitiesCommitted(int row) override;
    void fillProduct(int row, const ProductForLine& p) override;
    void productNamed(ui::GridCommit& c, const ProductForLine& p) override;

private:
    void setAmount(int row);

    bool m_valuesHidden;
    bool m_linkOnly;
    bool m_rateOnly = false;
    Books m_books;
    std::function<LineContext()> m_context;
};

// The valued grid of a kind on the open books: its DocSet, the link-only setting and the lists.
std::unique_ptr<DocumentLineGrid> MakeValuedReceiptGrid(QWidget* form, const Books& books, int docId);
