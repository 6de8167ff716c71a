#pragma once
// The extra-field grid `fgExtra` of the stock-document forms: one row per extra field the company
// defined for the kind, its value typed through the floating box `TxtExtra` and checked by the
// field's validation code ("0" free text, "1" not blank, "2" a number not below 0, "3" a number
// above 0, "4" any number; another code is not editable). Enter stores a value that passes and
// keeps the cursor on it; Enter on the grid goes from the name to the value and back.

#include "documents/form/linegrid.h"
#include "platform/ui/gridmodel.h"

class ExtraGrid : public ui::EntryGrid, public DocumentExtraGrid {
    Q_OBJECT
public:
    enum Column { ColName = 1, ColValue, ColFieldId, ColValid };

    // The parent is the form: the box floats over the grid on it.
    explicit ExtraGrid(QWidget* parent);

    // The columns (the id and code hidden), the row height and the current cell's colour.
    void SetupGrid();

    // DocumentExtraGrid.
    QWidget* widget() override { return this; }
    QList<ExtraFieldValue> fields() const override;
    void setFields(const QList<ExtraFieldValue>& fields) override;
    void setViewMode(bool on) override { ui::EntryGrid::setViewMode(on); }
    bool commitPending() override { return ui::EntryGrid::commitPending(); }
    void setCurrentCell(int row, int col) override { ui::EntryGrid::setCurrentCell(row, col); }
    void hideEditors() override { abandonEdit(); }

    // The check of the value typed against the row's code; true stores it.
    bool SaveExtraCell(ui::GridCommit& commit);
};
