#include "platform/ui/grideditors.h"

#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QAbstractItemView>

namespace ui {

namespace {

// The text an editor starts with, from the key that opened it.
QString seedText(const QString& cell, int ascii, bool numeric)
{
    if (ascii == 32)
        return cell;
    if (ascii == 8)
        return cell.left(qMax(0, cell.size() - 1));
    if (ascii <= 0 || ascii == 39)
        return QString();
    if (numeric && (ascii < 43 || ascii > 57))
        return QString();
    return QString(QChar(ascii));
}

// Filters a key typed in an editor; true when it passes.
bool takesKey(EditorKeys keys, int ascii)
{
    if (ascii == 39)
        return false;
    if (ascii == 8 || ascii == 13 || keys == EditorKeys::Text)
        return true;
    const int low = keys == EditorKeys::SignedNumber ? 43 : 46;
    return ascii >= low && ascii <= 57;
}

void makeFloating(QWidget* editor, FlexGrid* grid)
{
    setTag(editor, QLatin1String(NoEnter));
    setCausesValidation(editor, false);
    editor->hide();
    grid->addEditor(editor);
}

// The next visible column to the right of col; 0 when there is none.
int nextVisibleCol(const FlexGrid* g, int col)
{
    for (int c = col + 1; c < g->cols(); ++c) {
        if (g->colWidth(c) > 0)
            return c;
    }
    return 0;
}

} // namespace

GridTextEditor::GridTextEditor(FlexGrid* grid, QWidget* parent)
    : QLineEdit(parent ? parent : grid->parentWidget())
    , m_grid(grid)
{
    makeFloating(this, grid);
    setFrame(false);
    onKeyPress(this, [this](int& ascii) { keyPressed(ascii); });
    onLostFocus(this, [this] {
        if (m_busy || !isVisible())
            return;
        hide(); // left without Enter: the text is dropped
        if (m_grid->isEnabled())
            m_grid->setFocus();
    });
}

void GridTextEditor::open(int ascii, EditorKeys keys, Qt::Alignment alignment)
{
    m_grid->setEnterCommit(false);
    const QString cell = m_grid->textMatrix(m_grid->row(), m_grid->col());
    if (ascii == 8 && cell.isEmpty())
        return;
    m_keys = keys;
    setAlignment(alignment | Qt::AlignVCenter);
    setFont(m_grid->font());
    setGeometry(m_grid->cellRect(m_grid->row(), m_grid->col()));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    setText(seedText(cell, ascii, keys != EditorKeys::Text));
    if (ascii == 32)
        selectAll();
    else
        end(false);
}

void GridTextEditor::keyPressed(int& ascii)
{
    if (!takesKey(m_keys, ascii)) {
        ascii = 0;
        return;
    }
    if (ascii == 13) {
        ascii = 0;
        enter();
    }
}

void GridTextEditor::enter()
{
    m_grid->setEnterCommit(true);
    const int row = m_grid->row();
    const int col = m_grid->col();
    const QString typed = text();
    m_busy = true;
    if (typed.isEmpty() && !m_emptyHonoured) {
        if (m_rule)
            m_rule(col);
        close();
        m_busy = false;
        return;
    }
    const bool ok = m_rule ? m_rule(col) : true;
    if (!ok) {
        // Refused: the editor stays open with its text; it did not commit, so leaving it drops it.
        m_grid->setEnterCommit(false);
        m_busy = false;
        if (isVisible() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
        return;
    }
    m_grid->setTextMatrix(row, col, m_cellText ? m_cellText(row, col, typed) : typed);
    clear();
    close();
    m_busy = false;
    if (m_grid->row() == row && m_grid->col() == col) {
        if (col == m_lastEntryCol) {
            m_grid->setCol(1);
        } else if (const int next = nextVisibleCol(m_grid, col)) {
            m_grid->setCol(next);
        }
    }
}

void GridTextEditor::close()
{
    const bool saved = m_busy;
    m_busy = true;
    if (hasFocus() && m_grid->isEnabled())
        m_grid->setFocus();
    hide();
    m_busy = saved;
}

void GridTextEditor::discard()
{
    if (!m_busy) // not while its own Enter moves the current cell
        close();
}

GridComboEditor::GridComboEditor(FlexGrid* grid, QWidget* parent, Style style)
    : ComboBox(parent ? parent : grid->parentWidget(), style)
    , m_grid(grid)
{
    makeFloating(this, grid);
    onGotFocus(this, [this] {
        sendKey(Qt::Key_F4); // the list drops down
        const qint64 id = m_selectedData ? m_selectedData() : 0;
        setListIndex(id > 0 ? findItemData(id) : -1);
    });
    onKeyPress(this, [this](int& ascii) {
        if (!takesKey(m_keys, ascii)) {
            ascii = 0;
            return;
        }
        if (ascii != 13)
            return;
        ascii = 0;
        m_grid->setEnterCommit(true);
        m_busy = true;
        const bool ok = m_rule ? m_rule() : true;
        if (ok) {
            close();
        } else {
            m_grid->setEnterCommit(false); // not committed: leaving it later commits it
            if (isVisible() && !hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
        m_busy = false;
    });
    onValidate(this, [this](bool& cancel) {
        if (m_leaveRule && !m_discarding)
            m_leaveRule(m_grid->enterCommit(), cancel);
    });
    onLostFocus(this, [this] {
        if (m_busy)
            return;
        hide();
        if (m_grid->isEnabled())
            m_grid->setFocus();
    });
}

void GridComboEditor::open(int ascii, EditorKeys keys)
{
    m_keys = keys;
    m_grid->setEnterCommit(false);
    const QString cell = m_grid->textMatrix(m_grid->row(), m_grid->col());
    if (ascii == 8 && cell.isEmpty())
        return;
    const QRect r = m_grid->cellRect(m_grid->row(), m_grid->col());
    setGeometry(r.x(), r.y(), r.width(), sizeHint().height());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    const QString seed = seedText(cell, ascii, keys != EditorKeys::Text);
    if (isEditable()) {
        setEditText(seed);
    } else if (!seed.isEmpty()) {
        const int i = findText(seed, Qt::MatchStartsWith);
        if (i >= 0)
            setCurrentIndex(i);
    }
}

void GridComboEditor::close()
{
    const bool saved = m_busy;
    m_busy = true;
    if (hasFocus() && m_grid->isEnabled())
        m_grid->setFocus();
    hidePopup();
    hide();
    m_busy = saved;
}

void GridComboEditor::discard()
{
    if (m_busy) // its own Enter rule moves the current cell; the editor closes after it
        return;
    m_discarding = true;
    close();
    m_discarding = false;
}

} // namespace ui
