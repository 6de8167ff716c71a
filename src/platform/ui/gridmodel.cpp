/*
 * Implements the entry grid. Keys typed on the grid arrive through its own KeyPress handler, which
 * opens the current column's floating editor. Enter in that editor, leaving it, or pressing a
 * button all lead to commit, which builds a GridCommit and runs the column's rule; the cell (and
 * its item data column) is written only when the rule accepts and the edit is still the open one.
 * m_open names the single open editor, and m_committing and m_closing mark the grid's own focus
 * moves so that editorLeaving ignores them. Rows stay numbered in column 0, with one trailing
 * empty entry row, and the row check runs on Validate, on leaving a row and from commitPending.
 */
#include "platform/ui/gridmodel.h"

#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

namespace ui {

namespace {

// A shared all-defaults column, so that column() can return a reference for any index; its editor
// is None, so it is never an entry column.
const GridColumn& noColumn()
{
    static const GridColumn none;
    return none;
}

// Mask for a count of decimals: 2 gives "0.00", while 0 or a negative count gives "0".
QString decimalsMask(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}

} // namespace

// One text editor is made here and reused for every text and number column.
EntryGrid::EntryGrid(QWidget* parent)
    : FlexGrid(parent)
    , m_text(new GridTextEditor(this))
{
    // The grid is NOENTER itself and owns KeyPress and Validate; Validate cancels while the
    // current row fails its check.
    setTag(this, QLatin1String(NoEnter));
    onKeyPress(this, [this](int& ascii) { keyPressed(ascii); });
    onValidate(this, [this](bool& cancel) { cancel = !checkRow(row()); });
}

// Column 0 is prepended as the serial column, so the given columns become 1, 2, and so on. The
// column list is replaced and the grid is cleared at the end.
void EntryGrid::setColumns(const QString& serialCaption, const QList<GridColumn>& columns)
{
    m_columns.clear();
    GridColumn serial;
    serial.caption = serialCaption;
    m_columns.append(serial);
    m_columns.append(columns);
    setCols(m_columns.size());
    const QFontMetrics fm = table()->horizontalHeader()->fontMetrics();
    const int margin = 2 * fm.averageCharWidth();
    for (int c = 0; c < m_columns.size(); ++c) {
        GridColumn& col = m_columns[c];
        setTextMatrix(0, c, col.caption);
        setColAlignment(c, col.alignment);
        // A width of -1 comes from the caption plus two average character widths; a hidden column
        // gets width 0, which also takes it out of the entry columns.
        int width = col.width >= 0 ? col.width : fm.horizontalAdvance(col.caption) + margin;
        if (c == 0) // the serial numbers must fit, not only the caption
            width = qMax(width, fm.horizontalAdvance(QStringLiteral("99999")) + margin);
        setColWidth(c, col.hidden ? 0 : width);
        // One date editor serves every date column, made with the format of the first date column.
        if (col.editor == ColumnEditor::Date && !m_date)
            m_date = new GridDateEditor(this, col.dateFormat);
    }
    // The minimum row height grows to the tallest floating editor, so a date picker or combo fits
    // over its cell.
    if (m_date)
        setRowHeightMin(qMax(rowHeightMin(), m_date->sizeHint().height()));
    for (const GridColumn& col : std::as_const(m_columns)) {
        if (col.combo)
            setRowHeightMin(qMax(rowHeightMin(), col.combo->sizeHint().height()));
    }
    clear();
}

const GridColumn& EntryGrid::column(int col) const
{
    return col >= 0 && col < m_columns.size() ? m_columns[col] : noColumn();
}

bool EntryGrid::isEntryColumn(int col) const
{
    const GridColumn& c = column(col);
    // colWidth is read live, so a column narrowed to 0 after setColumns stops being an entry
    // column too.
    return col >= 1 && c.editor != ColumnEditor::None && !c.hidden && !c.locked && colWidth(col) > 0;
}

void EntryGrid::keyPressed(int& ascii)
{
    // View mode swallows every key, Enter included.
    if (m_viewMode) {
        ascii = 0;
        return;
    }
    // Enter on the grid itself (no editor taking it) only moves on; nothing is committed.
    if (ascii == text::key::Enter) {
        ascii = 0;
        moveNext();
        return;
    }
    if (ascii == text::key::Escape) {
        ascii = 0;
        return;
    }
    // The apostrophe never goes into a cell: typed on one, it opens the editor empty.
    int typed = ascii;
    dropApostrophe(typed);
    ascii = 0; // nothing is typed into the grid itself
    openAt(typed);
}

void EntryGrid::openAt(int ascii)
{
    const int r = row();
    const int c = col();
    // Nothing opens on the header row, on a non-entry column, or when the editable hook refuses.
    if (r < 1 || !isEntryColumn(c))
        return;
    if (m_editable && !m_editable(r, c))
        return;
    const GridColumn& column = m_columns[c];
    // rowKeys, when set, overrides the column's keys for this row.
    const EditorKeys keys = column.rowKeys ? column.rowKeys(r) : column.keys;
    GridEditor* editor = nullptr;
    bool opened = false;
    switch (column.editor) {
    case ColumnEditor::Text:
        editor = m_text;
        opened = m_text->open(ascii, keys, column.alignment);
        break;
    case ColumnEditor::Combo:
        if (column.combo) {
            editor = column.combo;
            // The row's current item reaches the combo through the id kept in dataCol (0 without
            // one), so that it can be selected.
            const qint64 id = column.dataCol > 0 ? textMatrix(r, column.dataCol).toLongLong() : 0;
            opened = column.combo->open(ascii, keys, id);
        }
        break;
    case ColumnEditor::Date:
        editor = m_date;
        opened = m_date && m_date->open(ascii);
        break;
    case ColumnEditor::None:
        break;
    }
    // m_open is set only when an editor really opened; Backspace on an empty text cell leaves it
    // null.
    m_open = opened ? editor : nullptr;
}

void EntryGrid::moveNext()
{
    const int r = row();
    const int c = col();
    if (r < 1)
        return;
    int last = 0;
    int first = 0;
    // First and last entry columns, capped at m_lastEnterCol when set: entry columns 1, 2, 4, 5
    // with a cap of 4 give first 1 and last 4, so Enter goes 2→4, and from 4 or 5 it wraps.
    for (int i = 1; i < cols(); ++i) {
        if (isEntryColumn(i) && (m_lastEnterCol < 1 || i <= m_lastEnterCol)) {
            last = i;
            if (!first)
                first = i;
        }
    }
    if (!first)
        return;
    if (c < last) {
        for (int i = c + 1; i <= last; ++i) {
            if (isEntryColumn(i)) {
                setCol(i);
                return;
            }
        }
    }
    if (!m_enterToNextRow) {
        setCol(first);
        return;
    }
    // On the last row: an empty entry row or a fixed grid stays in place, while a filled row gets
    // a new entry row so that r + 1 exists.
    if (r + 1 >= rows()) {
        if (rowIsEmpty(r) || !m_entryRow) {
            setCol(first); // the entry row itself, or a fixed last row: nowhere further down
            return;
        }
        ensureEntryRow();
    }
    setCurrentCell(r + 1, first);
}

// Returns false only when the rule refused; no open or visible editor, a dropped Leave, or an
// accepted value return true.
bool EntryGrid::commit(CommitReason reason)
{
    GridEditor* editor = m_open;
    if (!editor || !editor->widget()->isVisible())
        return true;
    const int r = row();
    const int c = col();
    const GridColumn& column = this->column(c);
    GridCommit gc;
    gc.row = r;
    gc.col = c;
    gc.reason = reason;
    gc.text = editor->editText();
    gc.listIndex = editor->editIndex();
    // Item data is read only when the text matches an item.
    gc.itemData = gc.listIndex >= 0 ? editor->editData() : 0;
    gc.cellText = gc.text;
    // Number columns store the value reformatted with the row's decimals through the mask; blank
    // text stays empty.
    if (column.decimals >= 0 || column.decimalsCol > 0)
        gc.cellText = gc.text.trimmed().isEmpty() ? QString() : formatNumber(r, c, text::val(gc.text));
    // Checked after gc is filled but before the rule, so an unflagged Leave never reaches the
    // rule.
    if (reason == CommitReason::Leave && !column.commitWhenLeft)
        return true; // dropped; the editor hides once the focus has gone
    // Flags the rule's run so that any focus change it causes reaches editorLeaving as busy and
    // commits nothing again.
    m_committing = true;
    const bool ok = column.commit ? column.commit(gc) : true;
    m_committing = false;
    if (gc.text.isEmpty() && !column.emptyTextCommits) {
        // The rule has done what an empty text means; the grid writes nothing and stays put.
        if (reason == CommitReason::Enter && m_open == editor)
            closeEditor();
        return true;
    }
    if (!ok) {
        // Refused: the editor stays open with its text, selected, so that the next value typed
        // replaces it rather than running on from it.
        if (reason == CommitReason::Enter && editor->widget()->isVisible() && !editor->widget()->hasFocus())
            editor->widget()->setFocus(Qt::OtherFocusReason);
        if (m_open == editor && editor->widget()->isVisible())
            editor->selectText();
        return false;
    }
    if (m_open != editor) // the rule dropped or replaced the edit itself
        return true;
    // cellText is written rather than text, so any change the rule makes to it takes effect.
    setTextMatrix(r, c, gc.cellText);
    // The data column gets the item's id, or is emptied when the text is no item's.
    if (column.dataCol > 0)
        setTextMatrix(r, column.dataCol, gc.listIndex >= 0 ? QString::number(gc.itemData) : QString());
    if (reason == CommitReason::Enter) {
        closeEditor();
        // The entry row is ensured before moving, so that moveNext from a filled last row finds a
        // row below.
        ensureEntryRow();
        if (row() == r && col() == c) { // unless the rule moved the cell itself
            if (m_enterAfter.contains(c))
                setCol(m_enterAfter.value(c));
            else
                moveNext();
        }
    } else {
        // Being left: the focus is on its way elsewhere; the editor hides once it has gone (it
        // stays open if a row check then keeps the focus).
        ensureEntryRow();
    }
    return true;
}

// m_open is cleared first, so re-entrant calls see no editor; m_closing is saved and restored, so
// a nested close leaves the outer flag as it was.
void EntryGrid::closeEditor()
{
    GridEditor* editor = m_open;
    m_open = nullptr;
    if (!editor)
        return;
    const bool saved = m_closing;
    m_closing = true;
    editor->closeList();
    QWidget* w = editor->widget();
    // Focus returns to the grid only if it was in the editor or its list, and before the editor
    // hides, so that it is not handed to some other widget.
    if (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget())) {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    editor->close();
    m_closing = saved;
}

void EntryGrid::editorEnter()
{
    commit(CommitReason::Enter);
}

void EntryGrid::abandonEdit()
{
    closeEditor();
}

// The focus target decides the reason: a button gives Button, so the rule is always asked;
// anything else gives Leave.
void EntryGrid::editorLeaving(bool& cancel)
{
    if (m_closing || m_committing)
        return;
    QWidget* target = validationTarget();
    const CommitReason reason = qobject_cast<QAbstractButton*>(target) ? CommitReason::Button : CommitReason::Leave;
    if (!commit(reason)) {
        cancel = true;
        return;
    }
    // Left for another control: the grid is left too.
    if (target && target != this && !isAncestorOf(target) && !checkRow(row()))
        cancel = true;
}

// An open editor that refuses stops the call before the row check; one that accepts is closed
// before the current row is checked.
bool EntryGrid::commitPending(CommitReason reason)
{
    if (m_open) {
        if (!commit(reason))
            return false;
        closeEditor();
    }
    return checkRow(row());
}

bool EntryGrid::checkRow(int r)
{
    // With no hook every row passes; the header row, rows out of range and empty rows pass without
    // calling the hook.
    if (!m_rowCheck || r < 1 || r >= rows() || rowIsEmpty(r))
        return true;
    return m_rowCheck(r);
}

// The flex grid asks this when the current row would change; it is the same check the Validate
// handler runs.
bool EntryGrid::mayLeaveRow(int r)
{
    return checkRow(r);
}

bool EntryGrid::rowIsEmpty(int r) const
{
    // Only columns with an editor count, so the serial number and derived columns never make a row
    // filled, and blanks alone leave it empty.
    for (int c = 1; c < cols(); ++c) {
        if (column(c).editor != ColumnEditor::None && !textMatrix(r, c).trimmed().isEmpty())
            return false;
    }
    return true;
}

void EntryGrid::ensureEntryRow()
{
    if (!m_entryRow)
        return;
    // A row is added only when the last row has something in it, or when only the header row
    // exists; the new row is numbered with its index.
    if (rows() > 1 && rowIsEmpty(rows() - 1))
        return;
    setRows(rows() + 1);
    setTextMatrix(rows() - 1, 0, QString::number(rows() - 1));
}

void EntryGrid::removeRow(int r)
{
    if (r < 1 || r >= rows())
        return;
    // The editor is closed first, since its row may be the one removed.
    closeEditor();
    removeItem(r);
    // Renumbers every row from 1, because all rows below the removed one shift up.
    for (int i = 1; i < rows(); ++i)
        setTextMatrix(i, 0, QString::number(i));
    ensureEntryRow();
}

void EntryGrid::clear()
{
    closeEditor();
    discardEditors();
    // setRows(1) then setRows(2) drops every data row and leaves one fresh row 1.
    setRows(1);
    setRows(2);
    setTextMatrix(1, 0, QStringLiteral("1"));
    if (cols() > 1)
        setCurrentCell(1, 1);
}

int EntryGrid::filledRows() const
{
    int n = 0;
    // The trailing entry row is empty, so it never adds to the count.
    for (int r = 1; r < rows(); ++r)
        n += !rowIsEmpty(r);
    return n;
}

int EntryGrid::decimals(int r, int c) const
{
    const GridColumn& col = column(c);
    // With a decimals column, that row's value decides: below 1 gives 2 and above 9 gives 9, so 3
    // gives 3. Otherwise the column's own count is used, with -1 (text) read as 0.
    if (col.decimalsCol > 0) {
        // A row's quantity decimals: none (or nothing said) shows two.
        const int d = static_cast<int>(text::val(textMatrix(r, col.decimalsCol)));
        return d < 1 ? 2 : qMin(d, 9);
    }
    return qMax(0, col.decimals);
}

double EntryGrid::number(int r, int c) const
{
    // The cell's value rounded to the same decimals the cell is formatted with.
    return text::roundHalfAway(text::val(textMatrix(r, c)), decimals(r, c));
}

void EntryGrid::setNumber(int r, int c, double value)
{
    setTextMatrix(r, c, formatNumber(r, c, value));
}

QString EntryGrid::formatNumber(int r, int c, double value) const
{
    return text::formatNumber(value, decimalsMask(decimals(r, c)));
}

} // namespace ui
