#pragma once
// The flex grid of the entry forms: a QTableWidget underneath, counted the way the forms count. Row 0
// is the fixed heading row and column 0 the fixed column (the serial number); Rows and Cols count
// them, TextMatrix(row, col) reads and writes any cell, fixed ones included, and Row/Col name the
// current cell (1 or more while the grid has a line).
//
// Nothing is typed into the grid itself: an entry grid (gridmodel.h) opens a floating editor over
// the current cell (grideditors.h). The grid raises leaveCell() (Row and Col
// still those of the cell being left) and then enterCell() whenever the current cell changes, by
// the user or by code; entering another cell discards an open floating editor. A Validate handler
// on the grid (ui::onValidate) runs when the focus leaves the grid for a control that causes
// validation; the floating editors do not cause it.

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

namespace ui {

// What the grid asks of a floating editor when another cell is entered.
class FloatingEditor {
public:
    virtual ~FloatingEditor() = default;
    // Hides the editor without committing what was typed.
    virtual void discard() = 0;
};

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int rows() const;
    // Keeps the first rows; new rows are empty, fixed cell included. Rows = 1 then 2 leaves the
    // heading and one empty line, with the current cell on row 1 column 1.
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    // Removes a line (RemoveItem); the lines below move up. The current cell keeps its row number
    // where it still exists, and no cell event is raised.
    void removeItem(int row);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // The current cell. Setting it raises leaveCell and enterCell (when it changes).
    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);
    void setCurrentCell(int row, int col);

    // "Sr.|Prod.Code   |>Qty": one field per column, fixed column first. A leading "<" aligns
    // the column left, ">" right, "^" centres it; the caption's length, blanks included, sets the
    // column's width (the fixed column is at least wide enough for five-digit serials). Sets
    // Cols; Rows stays.
    void setFormatString(const QString& format);

    // Width in pixels (ui::twips converts); 0 hides the column. Column 0 is the fixed column.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    // Every row is at least this tall (a floating combo set to it covers a cell exactly).
    int rowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int height);
    int rowHeight() const;

    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);

    // When set, the grid colours the current cell with it while it is current (on entering it and
    // when the grid gets the focus) and white again when it is left.
    void setCurrentCellColor(const QColor& color) { m_currentColor = color; }
    QColor currentCellColor() const { return m_currentColor; }

    // The cell's rectangle in the coordinates of the grid's parent (where the floating editors
    // sit); the cell is scrolled into view first.
    QRect cellRect(int row, int col);

    // The floating editors over this grid (registered by the editors themselves).
    void addEditor(QWidget* editor);
    // Hides any open floating editor of the grid without committing it.
    void discardEditors();

    QTableWidget* table() const { return m_table; }

signals:
    void leaveCell();
    void enterCell();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asked before the current cell leaves a row for another (by the user or by code); false keeps
    // the current cell where it is, and no cell event is raised.
    virtual bool mayLeaveRow(int row) { Q_UNUSED(row); return true; }

private:
    void changeCell(int row, int col);
    void syncCurrent();
    void onCurrentChanged(int row, int col);
    QTableWidgetItem* cellItem(int row, int col, bool create);
    void paintCorner(QWidget* corner);
    void applyRowHeight();

    QTableWidget* m_table;
    QWidget* m_corner = nullptr;
    QString m_cornerText;
    Qt::Alignment m_fixedAlignment = Qt::AlignLeft;
    QList<Qt::Alignment> m_align; // per column 1..cols-1
    QList<QPointer<QWidget>> m_editors;
    QColor m_currentColor;
    int m_row = 0;
    int m_col = 0;
    int m_rowHeightMin = 0;
    int m_depth = 0;
    bool m_syncing = false;
};

// The colour of the current cell in the entry grids.
inline const QColor CurrentCellColor(192, 255, 255);

} // namespace ui
