#pragma once
// A plain stand-in for the dispatch line grid behind the form's line-grid interface: product by
// code, Pack Nos, quantity, rate and remark as typed, the amount worked out. The packing method,
// the stock control and the grid keys of the dispatch notes come with the full grid.

#include "documents/form/linegrid.h"
#include "platform/db/connection.h"
#include "platform/ui/gridmodel.h"

class PlainDispatchGrid : public DocumentLineGrid {
public:
    PlainDispatchGrid(QWidget* parent, const db::Connection& masters, int newId);
    QWidget* widget() override { return m_grid; }
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void clearLines() override { m_grid->clear(); }
    void setViewMode(bool on) override { m_grid->setViewMode(on); }
    void setLinked(bool on) override { m_linked = on; }
    bool commitPending() override { return m_grid->commitPending(); }
    void setCurrentRow(int row) override;
    void hideEditors() override { m_grid->abandonEdit(); }
    ui::EntryGrid* grid() const { return m_grid; }

private:
    bool findProduct(ui::GridCommit& c);
    void showAmount(int row);
    ui::EntryGrid* m_grid;
    db::Connection m_masters;
    int m_newId;
    bool m_linked = false;
};
