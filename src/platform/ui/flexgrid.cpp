/*
 * A spreadsheet-like grid with one fixed header row and one fixed header column, built on a
 * QTableWidget. Grid row 0 maps to the table's horizontal header items, grid column 0 to its
 * vertical header items, and grid cell (0,0) to text painted on the table's corner button, so data
 * cell (r,c) is table cell (r-1,c-1). The current cell is kept twice: once in m_row/m_col and once
 * in the table. syncCurrent pushes the grid's value into the table under m_syncing, while
 * onCurrentChanged takes moves the user makes in the table. Both changeCell and onCurrentChanged
 * ask mayLeaveRow before changing row, then emit leaveCell and enterCell, move the m_currentColor
 * highlight and discard floating editors.
 */
#include "platform/ui/flexgrid.h"

#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Used for the default width of data columns and for the starting width of the row-header column.
constexpr int DefaultColWidth = 64;
// Nested cell changes, such as a leaveCell or enterCell handler that moves the cell again, still
// emit events up to this depth. Deeper changes move the cell silently, so handlers that keep
// moving it cannot recurse without end.
constexpr int MaxEventDepth = 16;

// The table under the grid: it moves its current cell with the navigation keys and does nothing
// else with keys (no typing into cells, no search by the letter typed).
class GridTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Ignored keys go on to the parent widget, where the grid's and the form's key handlers see
    // them.
    void keyPressEvent(QKeyEvent* e) override
    {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QTableWidget::keyPressEvent(e);
            break;
        default:
            e->ignore();
            break;
        }
    }
};

// Keeps the horizontal part and always centres vertically, e.g. AlignRight|AlignTop becomes
// AlignRight|AlignVCenter.
Qt::Alignment withVCenter(Qt::Alignment a)
{
    return (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QWidget(parent)
    , m_table(new GridTable(this))
{
    setControlKind(this, ControlKind::FlexGrid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    setFocusProxy(m_table);
    setFocusPolicy(Qt::StrongFocus);

    m_table->setObjectName(QStringLiteral("qt_flexgrid_table"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab then leaves the grid for the next control instead of walking its cells.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    for (QHeaderView* h : {m_table->horizontalHeader(), m_table->verticalHeader()}) {
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        h->setSectionResizeMode(QHeaderView::Fixed);
    }
    m_table->horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->verticalHeader()->setFixedWidth(DefaultColWidth);
    m_table->installEventFilter(this);
    // The first button child found is taken as the corner button; eventFilter paints the (0,0)
    // text on it.
    m_corner = m_table->findChild<QAbstractButton*>();
    if (m_corner)
        m_corner->installEventFilter(this);

    connect(m_table, &QTableWidget::currentCellChanged, this,
            [this](int r, int c, int, int) { onCurrentChanged(r, c); });
    // An editor floats over its cell: once the cells move under it, the edit is dropped.
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { discardEditors(); });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { discardEditors(); });

    applyRowHeight();
    // Starts with one header row, one header column and a single data cell. Setting columns first
    // leaves m_row at 0, and setRows(2) then clamps it to 1.
    setCols(2);
    setRows(2);
}

int FlexGrid::rows() const
{
    // The header row counts as grid row 0, so a table with 3 rows is a grid of 4.
    return m_table->rowCount() + 1;
}

void FlexGrid::setRows(int rows)
{
    rows = qMax(1, rows);
    const int old = m_table->rowCount();
    if (rows - 1 < old)
        discardEditors(); // an edit may float over a line that goes
    // The table's currentCellChanged signals caused by resizing are ignored here; the current cell
    // is clamped and synced without leaveCell or enterCell.
    m_syncing = true;
    m_table->setRowCount(rows - 1);
    for (int r = old; r < rows - 1; ++r) {
        auto* h = new QTableWidgetItem();
        h->setTextAlignment(withVCenter(m_fixedAlignment));
        m_table->setVerticalHeaderItem(r, h);
        m_table->setRowHeight(r, rowHeight());
    }
    // With only the header row there is no current row. m_col is kept at 1 so that setRows(2)
    // later lands on cell (1,1).
    if (rows == 1) {
        m_row = 0;
        m_col = cols() > 1 ? 1 : 0; // the next first line starts in its first column
    } else
        m_row = qBound(1, m_row, rows - 1);
    m_syncing = false;
    syncCurrent();
}

void FlexGrid::removeItem(int row)
{
    // Row 0, the header, is never removed.
    if (row < 1 || row >= rows())
        return;
    discardEditors();
    m_syncing = true;
    m_table->removeRow(row - 1);
    m_row = rows() == 1 ? 0 : qBound(1, m_row, rows() - 1);
    m_syncing = false;
    syncCurrent();
    // After the rows shift up, the current position may hold another row's item, so the highlight
    // is put on it again.
    if (m_currentColor.isValid() && m_row >= 1 && m_col >= 1)
        setCellBackColor(m_row, m_col, m_currentColor);
}

int FlexGrid::cols() const
{
    return m_table->columnCount() + 1;
}

void FlexGrid::setCols(int cols)
{
    cols = qMax(1, cols);
    const int old = m_table->columnCount();
    m_syncing = true;
    m_table->setColumnCount(cols - 1);
    // m_align holds one alignment per data column; new columns start left-aligned and extra
    // entries are dropped.
    while (m_align.size() < cols - 1)
        m_align.append(Qt::AlignLeft);
    m_align.resize(cols - 1);
    for (int c = old; c < cols - 1; ++c) {
        auto* h = new QTableWidgetItem();
        h->setTextAlignment(withVCenter(m_align[c]));
        m_table->setHorizontalHeaderItem(c, h);
    }
    if (cols == 1)
        m_col = 0;
    else
        m_col = qBound(1, m_col, cols - 1);
    // A grid that gets data columns while it has data rows starts on row 1.
    if (m_row == 0 && rows() > 1)
        m_row = 1;
    m_syncing = false;
    syncCurrent();
}

QString FlexGrid::textMatrix(int row, int col) const
{
    // Out-of-range coordinates read as empty text. Header cells come from the table's header items
    // and (0,0) from m_cornerText.
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return QString();
    if (row == 0 && col == 0)
        return m_cornerText;
    QTableWidgetItem* it = nullptr;
    if (row == 0)
        it = m_table->horizontalHeaderItem(col - 1);
    else if (col == 0)
        it = m_table->verticalHeaderItem(row - 1);
    else
        it = m_table->item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    if (row == 0 && col == 0) {
        m_cornerText = text;
        if (m_corner)
            m_corner->update();
        return;
    }
    if (QTableWidgetItem* it = cellItem(row, col, true))
        it->setText(text);
}

// Returns null for (0,0) and out-of-range coordinates. Header cells return the existing header
// item, and a missing data item is created only when create is set, taking its column's alignment.
QTableWidgetItem* FlexGrid::cellItem(int row, int col, bool create)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols() || (row == 0 && col == 0))
        return nullptr;
    if (row == 0)
        return m_table->horizontalHeaderItem(col - 1);
    if (col == 0)
        return m_table->verticalHeaderItem(row - 1);
    QTableWidgetItem* it = m_table->item(row - 1, col - 1);
    if (!it && create) {
        it = new QTableWidgetItem();
        it->setTextAlignment(withVCenter(m_align.value(col - 1, Qt::AlignLeft)));
        m_table->setItem(row - 1, col - 1, it);
    }
    return it;
}

void FlexGrid::setRow(int row)
{
    changeCell(row, m_col);
}

void FlexGrid::setCol(int col)
{
    changeCell(m_row, col);
}

void FlexGrid::setCurrentCell(int row, int col)
{
    changeCell(row, col);
}

// Only data cells can become current, and moving to the same cell does nothing. mayLeaveRow is
// asked only when the row changes, and a refusal leaves everything as it was. The old cell is set
// back to white and leaveCell fires before the move; enterCell fires after it.
void FlexGrid::changeCell(int row, int col)
{
    if (row < 1 || col < 1 || row >= rows() || col >= cols())
        return;
    if (row == m_row && col == m_col)
        return;
    if (row != m_row && m_row >= 1 && m_row < rows() && !mayLeaveRow(m_row))
        return;
    ++m_depth;
    const bool events = m_depth <= MaxEventDepth;
    if (events && m_row >= 1 && m_col >= 1) {
        if (m_currentColor.isValid())
            setCellBackColor(m_row, m_col, QColor(Qt::white));
        emit leaveCell();
    }
    m_row = row;
    m_col = col;
    syncCurrent();
    if (events) {
        discardEditors();
        if (m_currentColor.isValid())
            setCellBackColor(m_row, m_col, m_currentColor);
        emit enterCell();
    }
    --m_depth;
}

// Called for moves made inside the table, such as arrow keys or clicks, where r and c are table
// coordinates. A negative value means the table has no current cell.
void FlexGrid::onCurrentChanged(int r, int c)
{
    if (m_syncing || r < 0 || c < 0)
        return;
    const int row = r + 1;
    const int col = c + 1;
    if (row == m_row && col == m_col)
        return;
    if (row != m_row && m_row >= 1 && m_row < rows() && !mayLeaveRow(m_row)) {
        // A refused row change puts the table back on the cell that stays current.
        syncCurrent(); // the table goes back to the cell that stays current
        return;
    }
    // The table is already on the new cell; leave the old cell, then enter the new one.
    ++m_depth;
    const bool events = m_depth <= MaxEventDepth;
    if (events && m_row >= 1 && m_col >= 1 && m_row < rows() && m_col < cols()) {
        if (m_currentColor.isValid())
            setCellBackColor(m_row, m_col, QColor(Qt::white));
        emit leaveCell();
    }
    // If the leave handler moved the cell through changeCell, that nested call has already entered
    // its own cell, so this move stops here.
    if (events && (m_table->currentRow() != r || m_table->currentColumn() != c)) {
        --m_depth; // the leave handler moved the cell itself
        return;
    }
    m_row = row;
    m_col = col;
    if (events) {
        discardEditors();
        if (m_currentColor.isValid())
            setCellBackColor(m_row, m_col, m_currentColor);
        emit enterCell();
    }
    --m_depth;
}

void FlexGrid::syncCurrent()
{
    // The old flag is restored rather than cleared, because setRows and setCols call this while
    // already syncing.
    const bool saved = m_syncing;
    m_syncing = true;
    if (m_row >= 1 && m_col >= 1 && m_row < rows() && m_col < cols())
        m_table->setCurrentCell(m_row - 1, m_col - 1);
    else
        m_table->setCurrentIndex(QModelIndex());
    m_syncing = saved;
}

// A leading '<', '>' or '^' on a field sets its column to left, right or centred alignment. For
// example, "^No.|Name|>Amount" gives three columns: a centred corner caption "No.", a left "Name"
// and a right "Amount". Each width is the caption's width plus two average character widths.
void FlexGrid::setFormatString(const QString& format)
{
    // Every field counts, an empty last one too ("A|B|" is three columns).
    const QStringList fields = format.split(QLatin1Char('|'));
    setCols(fields.size());
    const QFontMetrics fm = m_table->horizontalHeader()->fontMetrics();
    for (int i = 0; i < fields.size(); ++i) {
        QString caption = fields[i];
        Qt::Alignment align = Qt::AlignLeft;
        if (caption.startsWith(QLatin1Char('<'))) {
            caption.remove(0, 1);
        } else if (caption.startsWith(QLatin1Char('>'))) {
            align = Qt::AlignRight;
            caption.remove(0, 1);
        } else if (caption.startsWith(QLatin1Char('^'))) {
            align = Qt::AlignHCenter;
            caption.remove(0, 1);
        }
        setTextMatrix(0, i, caption);
        setColAlignment(i, align);
        int width = fm.horizontalAdvance(caption);
        if (i == 0) // the serial numbers, not only the caption, must fit
            width = qMax(width, fm.horizontalAdvance(QStringLiteral("99999")));
        setColWidth(i, width + 2 * fm.averageCharWidth());
    }
}

// Column 0 is the row-header column; a hidden column, or a hidden row header, reads as width 0.
int FlexGrid::colWidth(int col) const
{
    if (col == 0)
        return m_table->verticalHeader()->isHidden() ? 0 : m_table->verticalHeader()->width();
    if (col < 0 || col >= cols() || m_table->isColumnHidden(col - 1))
        return 0;
    return m_table->columnWidth(col - 1);
}

// A width of 0 or less hides the column; a positive width shows it again at that width.
void FlexGrid::setColWidth(int col, int width)
{
    if (col == 0) {
        m_table->verticalHeader()->setVisible(width > 0);
        if (width > 0)
            m_table->verticalHeader()->setFixedWidth(width);
        return;
    }
    if (col < 0 || col >= cols())
        return;
    m_table->setColumnHidden(col - 1, width <= 0);
    if (width > 0)
        m_table->setColumnWidth(col - 1, width);
}

Qt::Alignment FlexGrid::colAlignment(int col) const
{
    if (col == 0)
        return m_fixedAlignment;
    return m_align.value(col - 1, Qt::AlignLeft);
}

// Vertical bits are dropped. Column 0 sets the alignment of every row header and of the corner
// text. Other columns update their header and existing items, and items created later take the
// alignment through cellItem.
void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (col == 0) {
        m_fixedAlignment = alignment;
        for (int r = 0; r < m_table->rowCount(); ++r) {
            if (QTableWidgetItem* h = m_table->verticalHeaderItem(r))
                h->setTextAlignment(withVCenter(alignment));
        }
        if (m_corner)
            m_corner->update();
        return;
    }
    if (col < 0 || col >= cols())
        return;
    m_align[col - 1] = alignment;
    if (QTableWidgetItem* h = m_table->horizontalHeaderItem(col - 1))
        h->setTextAlignment(withVCenter(alignment));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (QTableWidgetItem* it = m_table->item(r, col - 1))
            it->setTextAlignment(withVCenter(alignment));
    }
}

void FlexGrid::setRowHeightMin(int height)
{
    m_rowHeightMin = height;
    applyRowHeight();
}

int FlexGrid::rowHeight() const
{
    return m_table->verticalHeader()->defaultSectionSize();
}

void FlexGrid::applyRowHeight()
{
    // The font's height plus 6 pixels, raised to the minimum row height when that is larger.
    const int natural = m_table->fontMetrics().height() + 6;
    const int h = qMax(natural, m_rowHeightMin);
    QHeaderView* v = m_table->verticalHeader();
    // The minimum section size is lowered when needed, since the header would not take a default
    // size below it.
    v->setMinimumSectionSize(qMin(h, v->minimumSectionSize()));
    v->setDefaultSectionSize(h);
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, h);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    if (row < 1 || col < 1 || row >= rows() || col >= cols())
        return QColor();
    const QTableWidgetItem* it = m_table->item(row - 1, col - 1);
    const QBrush b = it ? it->background() : QBrush();
    // A cell with no brush reads as white, the same colour changeCell writes back when the
    // highlight leaves a cell.
    return b.style() == Qt::NoBrush ? QColor(Qt::white) : b.color();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    if (row < 1 || col < 1)
        return;
    if (QTableWidgetItem* it = cellItem(row, col, true))
        it->setBackground(color);
}

// Scrolls the cell into view before measuring it. The scroll can discard open floating editors,
// and the rectangle comes back in the parent's coordinates so an editor placed there covers the
// cell.
QRect FlexGrid::cellRect(int row, int col)
{
    if (row < 1 || col < 1 || row >= rows() || col >= cols())
        return QRect();
    const QModelIndex idx = m_table->model()->index(row - 1, col - 1);
    m_table->scrollTo(idx);
    const QRect v = m_table->visualRect(idx);
    QWidget* target = parentWidget() ? parentWidget() : this;
    return v.translated(m_table->viewport()->mapTo(target, QPoint(0, 0)));
}

void FlexGrid::addEditor(QWidget* editor)
{
    // Kept as QPointer, so an editor deleted later is skipped by discardEditors.
    m_editors.append(editor);
}

void FlexGrid::discardEditors()
{
    for (const QPointer<QWidget>& e : std::as_const(m_editors)) {
        // Only visible editors that are FloatingEditors are told to discard their edit.
        if (e && e->isVisible()) {
            if (auto* f = dynamic_cast<FloatingEditor*>(e.data()))
                f->discard();
        }
    }
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The corner's own painting is replaced by paintCorner.
    if (watched == m_corner && event->type() == QEvent::Paint) {
        paintCorner(m_corner);
        return true;
    }
    // When the table gets the focus, the current cell's highlight is applied again.
    if (watched == m_table && event->type() == QEvent::FocusIn && m_currentColor.isValid())
        setCellBackColor(m_row, m_col, m_currentColor);
    // A new font changes the natural row height, so every row is resized.
    if (watched == m_table && event->type() == QEvent::FontChange)
        applyRowHeight();
    return QWidget::eventFilter(watched, event);
}

void FlexGrid::paintCorner(QWidget* corner)
{
    // Draws the corner as a single raised header section showing the (0,0) text with the row
    // headers' alignment.
    QPainter p(corner);
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    opt.rect = corner->rect();
    opt.text = m_cornerText;
    opt.textAlignment = withVCenter(m_fixedAlignment);
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.state |= QStyle::State_Raised | QStyle::State_Enabled; // the button itself is disabled (no select-all)
    opt.palette.setCurrentColorGroup(QPalette::Active);
    corner->style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
}

} // namespace ui
