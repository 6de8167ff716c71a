#pragma once
// The process-return GRN's line grid: the receipt grid widened by the converted quantity and its
// second unit after Qty Accepted, with the product's second unit id and conversion factor hidden
// at the end (17 columns). Each quantity typed keeps the converted quantity in step, a converted
// quantity typed may lead the first-unit ones, and on a line drawn from a link what the line
// draws (by its source's unit system) is held to its link balance.

#include "core/books.h"
#include "documents/form/receiptgrid.h"

#include <QHash>

struct ReturnQuantities;

class ProcessReturnGrid : public ReceiptGrid {
    Q_OBJECT
public:
    enum ReturnColumn { ColConverted = 8, ColUnit2 = 9, ColUnit2Id = 15, ColFactor = 16 };

    // `kindUnitSystem`: the kind's own from its settings, for a source whose bill names none.
    ProcessReturnGrid(QWidget* parent, const Books& books, const QString& kindUnitSystem);

    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    // The lines drawn take their second unit and their source's unit system.
    void setLinkedLines(const QList<StockLine>& lines, bool plainQuantities) override;

    bool CommitGridCell(ui::GridCommit& c) override;
    const QString& kindUnitSystem() const { return m_kindUnitSystem; }

protected:
    QList<ui::GridColumn> valueColumns() override;
    void fillProduct(int row, const ProductForLine& p) override;

private:
    ReturnQuantities returnQuantities(int row) const;
    void writeReturnQuantities(int row, const ReturnQuantities& r);
    QString unitSystemOf(int row) const;

    Books m_books;
    QString m_kindUnitSystem;
    QHash<qint64, QString> m_unitSystems; // source offer -> the unit system its lines were drawn by
};

// The grid of the process-return GRN on the open books, with the kind's unit system from DocSet.
std::unique_ptr<DocumentLineGrid> MakeProcessReturnGrid(QWidget* form, const Books& books);
