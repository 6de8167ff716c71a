#pragma once
// A list view in report style: columns with widths (0 hides one) and alignments, rows of cell
// texts, full-row selection kept visible when the list loses the focus, optional check boxes and
// grid lines, a colour and boldness per row or cell, and sorting by a column's text in text order
// (numbers sort as text: "10" before "9"; capitals do not count). A click on a column header sorts
// by that column, ascending, unless the form takes the click itself (columnClicked).

#include <QTreeWidget>

class QStyledItemDelegate;

namespace ui {

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // Adds a column at the end; width in pixels (ui::twips converts), 0 hides it. Returns its index.
    int addColumn(const QString& text, int width, Qt::Alignment alignment = Qt::AlignLeft);
    void clearColumns();
    int colWidth(int col) const;
    void setColWidth(int col, int width);

    // Adds a row with its cells (the first is the item's text, the others its sub-items).
    int addRow(const QStringList& cells);
    void clearRows();
    int rowCount() const { return topLevelItemCount(); }
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // The selected row; -1 when none is.
    int currentRow() const;
    void setCurrentRow(int row);

    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    bool isChecked(int row) const;
    // Sets a tick without raising rowChecked (only the user's ticks raise it).
    void setChecked(int row, bool checked);

    void setGridLines(bool on);
    void setRowColor(int row, const QColor& color);
    void setRowBold(int row, bool bold);
    void setCellColor(int row, int col, const QColor& color);
    void setCellBold(int row, int col, bool bold);
    QColor cellColor(int row, int col) const;
    bool cellBold(int row, int col) const;

    // Sorted: the rows stand in the ascending text order of the sort key and new rows join in
    // place; unsorted: rows stay in the order added.
    void setSorted(bool on);
    bool sorted() const { return m_sorted; }
    void setSortKey(int col);
    int sortKey() const { return m_sortKey; }
    // A header click sorts by its column (default on); off, only columnClicked is raised.
    void setSortOnHeaderClick(bool on) { m_sortOnClick = on; }

signals:
    void columnClicked(int col);
    // The user ticked or unticked a row.
    void rowChecked(int row);

private:
    void sortNow();

    QList<Qt::Alignment> m_align;
    bool m_checkBoxes = false;
    bool m_sorted = false;
    bool m_sortOnClick = true;
    bool m_silent = false;
    int m_sortKey = 0;
    QStyledItemDelegate* m_gridDelegate = nullptr;
};

} // namespace ui
