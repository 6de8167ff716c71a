/*
 * Wraps QTreeWidget as a flat, report-style list addressed by row and column numbers. Each
 * column's alignment is kept in m_align, which addRow copies to every new cell, and a width of 0
 * or less hides the column. While sorting is on, rows keep the ascending, case-insensitive text
 * order of column m_sortKey: sortNow reorders the existing rows and addRow inserts by binary
 * search, both through textLess. m_silent is raised around changes the code makes itself, so the
 * itemChanged handler raises rowChecked only for the user's ticks.
 */
#include "platform/ui/listview.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ui {

namespace {

// Compares two rows by one column's text, ignoring capitals, as text.
bool textLess(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int col)
{
    // Case is ignored, so "Apple" and "apple" compare equal, and numbers compare as text, so "10"
    // comes before "9".
    return a->text(col).compare(b->text(col), Qt::CaseInsensitive) < 0;
}

// Paints each cell as usual, then draws a line along its bottom and right edges in the palette's
// Mid colour, so that neighbouring cells form a grid.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        QStyledItemDelegate::paint(p, opt, idx);
        p->save();
        p->setPen(opt.palette.color(QPalette::Mid));
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        p->restore();
    }
};

} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnCount(0);
    // The selection stays visible when the list loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // A header click raises columnClicked first. With sort-on-click on, the default, it then sorts
    // by that column and leaves sorting switched on, so later rows join in order.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int col) {
        emit columnClicked(col);
        if (m_sortOnClick) {
            m_sortKey = col;
            m_sorted = true;
            sortNow();
        }
    });
    // Only column 0 holds a check box. m_silent screens out the changes made by setCheckBoxes,
    // setChecked, addRow and sortNow.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
        if (!m_silent && m_checkBoxes && col == 0)
            emit rowChecked(indexOfTopLevelItem(item));
    });
}

int ListView::addColumn(const QString& text, int width, Qt::Alignment alignment)
{
    const int col = columnCount();
    setColumnCount(col + 1);
    // Only the horizontal part is kept. Vertical centring is added to the header and, in addRow,
    // to every cell of the column.
    alignment &= Qt::AlignHorizontal_Mask;
    m_align.append(alignment);
    QTreeWidgetItem* h = headerItem();
    h->setText(col, text);
    h->setTextAlignment(col, alignment | Qt::AlignVCenter);
    setColWidth(col, width);
    return col;
}

void ListView::clearColumns()
{
    clear();
    setColumnCount(0);
    m_align.clear();
}

int ListView::colWidth(int col) const
{
    return isColumnHidden(col) ? 0 : columnWidth(col);
}

void ListView::setColWidth(int col, int width)
{
    setColumnHidden(col, width <= 0);
    if (width > 0)
        setColumnWidth(col, width);
}

int ListView::addRow(const QStringList& cells)
{
    auto* item = new QTreeWidgetItem();
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // Cells missing from the list come out empty, and a column without a stored alignment falls
    // back to left.
    for (int c = 0; c < columnCount(); ++c) {
        item->setText(c, cells.value(c));
        item->setTextAlignment(c, m_align.value(c, Qt::AlignLeft) | Qt::AlignVCenter);
    }
    const bool saved = m_silent;
    m_silent = true;
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    int at = topLevelItemCount();
    if (m_sorted) {
        // After the rows that sort before or with it, so equal texts keep the order added.
        int lo = 0;
        int hi = at;
        // Finds the first row whose text sorts strictly after the new one. Example: with rows "a",
        // "b", "B", "c" and a new "b", neither b is greater, so lo settles at 3 and the row goes
        // in before "c".
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (textLess(item, topLevelItem(mid), m_sortKey))
                hi = mid;
            else
                lo = mid + 1;
        }
        at = lo;
    }
    insertTopLevelItem(at, item);
    m_silent = saved;
    // The index where the row went, which in a sorted list need not be the last.
    return at;
}

void ListView::clearRows()
{
    clear();
}

QString ListView::text(int row, int col) const
{
    const QTreeWidgetItem* it = topLevelItem(row);
    return it ? it->text(col) : QString();
}

void ListView::setText(int row, int col, const QString& text)
{
    if (QTreeWidgetItem* it = topLevelItem(row))
        it->setText(col, text);
}

int ListView::currentRow() const
{
    QTreeWidgetItem* it = currentItem();
    // A current item that is not selected, as after clearSelection, counts as no selection.
    return it && it->isSelected() ? indexOfTopLevelItem(it) : -1;
}

void ListView::setCurrentRow(int row)
{
    QTreeWidgetItem* it = topLevelItem(row);
    // A row out of range, -1 included, clears the selection and leaves the current item as it is.
    if (!it) {
        clearSelection();
        return;
    }
    setCurrentItem(it);
    it->setSelected(true);
    scrollToItem(it);
}

void ListView::setCheckBoxes(bool on)
{
    m_checkBoxes = on;
    const bool saved = m_silent;
    m_silent = true;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = topLevelItem(r);
        // Turning boxes on unticks every row, including ticks given earlier. Turning them off
        // removes the check-state data, so no box is drawn.
        if (on) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    m_silent = saved;
}

bool ListView::isChecked(int row) const
{
    const QTreeWidgetItem* it = topLevelItem(row);
    return it && m_checkBoxes && it->checkState(0) == Qt::Checked;
}

void ListView::setChecked(int row, bool checked)
{
    QTreeWidgetItem* it = topLevelItem(row);
    if (!it || !m_checkBoxes)
        return;
    const bool saved = m_silent;
    m_silent = true;
    it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    m_silent = saved;
}

void ListView::setGridLines(bool on)
{
    // A second call with the same setting does nothing. Turning grid lines off puts a plain
    // delegate back and schedules the grid delegate for deletion.
    if (on && !m_gridDelegate) {
        m_gridDelegate = new GridLineDelegate(this);
        setItemDelegate(m_gridDelegate);
    } else if (!on && m_gridDelegate) {
        setItemDelegate(new QStyledItemDelegate(this));
        m_gridDelegate->deleteLater();
        m_gridDelegate = nullptr;
    }
}

void ListView::setRowColor(int row, const QColor& color)
{
    for (int c = 0; c < columnCount(); ++c)
        setCellColor(row, c, color);
}

void ListView::setRowBold(int row, bool bold)
{
    for (int c = 0; c < columnCount(); ++c)
        setCellBold(row, c, bold);
}

void ListView::setCellColor(int row, int col, const QColor& color)
{
    if (QTreeWidgetItem* it = topLevelItem(row))
        it->setForeground(col, color);
}

void ListView::setCellBold(int row, int col, bool bold)
{
    if (QTreeWidgetItem* it = topLevelItem(row)) {
        QFont f = it->font(col);
        f.setBold(bold);
        it->setFont(col, f);
    }
}

QColor ListView::cellColor(int row, int col) const
{
    const QTreeWidgetItem* it = topLevelItem(row);
    if (!it)
        return QColor();
    const QBrush b = it->foreground(col);
    // A cell never coloured has no brush and reports the palette's text colour. A missing row
    // reports an invalid QColor.
    return b.style() == Qt::NoBrush ? palette().color(QPalette::Text) : b.color();
}

bool ListView::cellBold(int row, int col) const
{
    const QTreeWidgetItem* it = topLevelItem(row);
    return it && it->font(col).bold();
}

void ListView::setSorted(bool on)
{
    m_sorted = on;
    // Turning sorting off leaves the rows where they stand; only new rows then go to the end.
    if (on)
        sortNow();
}

void ListView::setSortKey(int col)
{
    m_sortKey = col;
    if (m_sorted)
        sortNow();
}

void ListView::sortNow()
{
    const int n = topLevelItemCount();
    if (n < 2)
        return;
    // The current row, and whether it was selected, are saved because taking every row out and
    // putting it back loses both.
    QTreeWidgetItem* current = currentItem();
    const bool selected = current && current->isSelected();
    QList<QTreeWidgetItem*> items;
    items.reserve(n);
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    const int key = m_sortKey;
    // stable_sort keeps rows with equal texts in their present order, as addRow does for new ones.
    std::stable_sort(items.begin(), items.end(),
                     [key](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return textLess(a, b, key); });
    const bool saved = m_silent;
    m_silent = true;
    addTopLevelItems(items);
    m_silent = saved;
    if (current) {
        setCurrentItem(current);
        current->setSelected(selected);
    }
}

} // namespace ui
