#pragma once
// Plain line and extra-field grids behind the form's grid interfaces: product by code, the four
// quantities as typed, field values as typed. The receipt grid with its full entry rules takes
// the line grid's place.

#include "documents/form/linegrid.h"
#include "platform/db/connection.h"
#include "platform/ui/gridmodel.h"

class PlainLineGrid : public DocumentLineGrid {
public:
    PlainLineGrid(QWidget* parent, const db::Connection& masters, int newId);
    QWidget* widget() override { return m_grid; }
    QList<StockLine> lines() const override;
    void setLines(const QList<StockLine>& lines) override;
    void clearLines() override;
    void setViewMode(bool on) override { m_grid->setViewMode(on); }
    void setLinked(bool on) override { m_linked = on; }
    bool commitPending() override { return m_grid->commitPending(); }
    void setCurrentRow(int row) override;
    void hideEditors() override { m_grid->abandonEdit(); }
    ui::EntryGrid* grid() const { return m_grid; }

private:
    bool findProduct(ui::GridCommit& c);
    ui::EntryGrid* m_grid;
    db::Connection m_masters;
    int m_newId;
    bool m_linked = false;
};

class PlainExtraGrid : public DocumentExtraGrid {
public:
    explicit PlainExtraGrid(QWidget* parent);
    QWidget* widget() override { return m_grid; }
    QList<ExtraFieldValue> fields() const override;
    void setFields(const QList<ExtraFieldValue>& fields) override;
    void setViewMode(bool on) override { m_grid->setViewMode(on); }
    bool commitPending() override { return m_grid->commitPending(); }
    void setCurrentCell(int row, int col) override;
    void hideEditors() override { m_grid->abandonEdit(); }

private:
    ui::EntryGrid* m_grid;
};
