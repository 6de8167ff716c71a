/*
 * Provides the floating editors an EntryGrid opens over its current cell: a line edit, a combo and
 * a date picker. Each one is set up by GridEditor::makeFloating. That call keeps it hidden,
 * registers it with the grid and exempts it from validation. It also sends Enter, Escape, Validate
 * and focus loss back to the grid. Each open() reads the current cell and refuses Backspace on an
 * empty cell. It then places itself over cellRect and seeds its text from the key that opened it.
 * The grid reads the result back through editText, editIndex or editData, or drops it with
 * abandonEdit.
 */
#include "platform/ui/grideditors.h"

#include "platform/text/keys.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/gridmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace ui {

namespace {

// The text an editor starts with, from the key that opened it.
QString seedText(const QString& cell, int ascii, bool numeric)
{
    // Example, with cell "125": Space keeps "125", Backspace gives "12", and '7' gives "7". In a
    // numeric editor 'a' gives an empty text.
    if (ascii == text::key::Space)
        return cell;
    if (ascii == text::key::Backspace)
        return cell.left(qMax(0, cell.size() - 1));
    // A swallowed key (0) opens the editor empty. An apostrophe never seeds it.
    if (ascii <= 0 || ascii == text::key::Apostrophe)
        return QString();
    // Numeric editors seed only '+' through '9': the signs, comma, point, slash and the digits.
    if (numeric && (ascii < '+' || ascii > '9'))
        return QString();
    return QString(QChar(ascii));
}

// Filters a key typed in an editor; true when it passes.
bool takesKey(EditorKeys keys, int ascii)
{
    if (ascii == text::key::Apostrophe)
        return false;
    if (ascii == text::key::Backspace || keys == EditorKeys::Text)
        return true;
    // A signed number accepts '+' through '9'. Any other numeric kind accepts '.' through '9',
    // which are the point, slash and digits.
    const int low = keys == EditorKeys::SignedNumber ? '+' : '.';
    return ascii >= low && ascii <= '9';
}

QWidget* editorParent(QWidget* parent, QWidget* grid)
{
    if (parent)
        return parent;
    // The grid's parent is where cellRect coordinates apply. The grid itself is used only when it
    // has no parent.
    return grid->parentWidget() ? grid->parentWidget() : grid;
}

void placeOver(QWidget* editor, const QRect& cell, bool ownHeight)
{
    // Combos and the date picker keep their own height, so only the row height the grid allows
    // makes them cover the cell.
    if (ownHeight)
        editor->setGeometry(cell.x(), cell.y(), cell.width(), editor->sizeHint().height());
    else
        editor->setGeometry(cell);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
}

} // namespace

void GridEditor::makeFloating(QWidget* self)
{
    setTag(self, QLatin1String(NoEnter));
    // Focus moving into an editor must not run the grid's Validate handler.
    setCausesValidation(self, false);
    setTabOwner(self, m_grid);
    self->hide();
    ignoreWheel(self); // an editor's value never changes under the wheel
    m_grid->addEditor(self);
    // Enter and Escape are the editor's, before any default or cancel button of the form.
    onKeyDown(self, [this, self](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A zero key is swallowed, so no default or cancel button of the form sees it.
            key = 0;
            m_grid->editorEnter();
        } else if (key == Qt::Key_Escape) {
            key = 0;
            m_grid->abandonEdit();
        } else if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // A closed list opens again (following the text) rather than stepping through the items.
            if (auto* combo = qobject_cast<QComboBox*>(self)) {
                key = 0;
                combo->showPopup();
            }
        }
    });
    onValidate(self, [this](bool& cancel) { m_grid->editorLeaving(cancel); });
    onLostFocus(self, [this, self] {
        // Nothing is done while the grid reports itself busy, or when the editor was hidden
        // already.
        if (m_grid->editorBusy() || !self->isVisible())
            return;
        // Gone to another cell or box: hide (what was left has been committed or dropped); the
        // grid takes the focus only when nothing else did.
        if (m_grid->openEditor() == this)
            m_grid->abandonEdit();
        else
            close();
        if (!QApplication::focusWidget() && m_grid->isEnabled())
            m_grid->setFocus();
    });
}

void GridEditor::discard()
{
    // This uses the same routing as a focus loss, but never moves the focus.
    if (m_grid->editorBusy())
        return;
    if (m_grid->openEditor() == this)
        m_grid->abandonEdit();
    else
        close();
}

GridTextEditor::GridTextEditor(EntryGrid* grid, QWidget* parent)
    : QLineEdit(editorParent(parent, grid))
    , GridEditor(grid)
{
    setObjectName(QStringLiteral("txtGrid"));
    setFrame(false);
    makeFloating(this);
    onKeyPress(this, [this](int& ascii) {
        if (!takesKey(m_keys, ascii))
            ascii = 0;
    });
}

bool GridTextEditor::open(int ascii, EditorKeys keys, Qt::Alignment alignment)
{
    const QString cell = m_grid->textMatrix(m_grid->row(), m_grid->col());
    // Returning false tells the caller nothing was opened.
    if (ascii == text::key::Backspace && cell.isEmpty())
        return false;
    m_keys = keys;
    setAlignment(alignment | Qt::AlignVCenter);
    setFont(m_grid->font());
    placeOver(this, m_grid->cellRect(m_grid->row(), m_grid->col()), false);
    setText(seedText(cell, ascii, keys != EditorKeys::Text));
    if (ascii == text::key::Space)
        selectAll();
    else
        end(false);
    return true;
}

void GridTextEditor::close()
{
    hide();
    clear();
}

GridComboEditor::GridComboEditor(EntryGrid* grid, QWidget* parent, Style style)
    : ComboBox(editorParent(parent, grid), style)
    , GridEditor(grid)
{
    makeFloating(this);
    onKeyPress(this, [this](int& ascii) {
        if (!takesKey(m_keys, ascii))
            ascii = 0;
    });
}

bool GridComboEditor::open(int ascii, EditorKeys keys, qint64 selectedData)
{
    const QString cell = m_grid->textMatrix(m_grid->row(), m_grid->col());
    if (ascii == text::key::Backspace && cell.isEmpty())
        return false;
    m_keys = keys;
    // A positive data value selects the item carrying it. Zero or less leaves no item selected.
    setListIndex(selectedData > 0 ? findItemData(selectedData) : -1);
    placeOver(this, m_grid->cellRect(m_grid->row(), m_grid->col()), true);
    const QString seed = seedText(cell, ascii, keys != EditorKeys::Text);
    if (isEditable()) {
        // An editable combo takes the seed as its text when it differs. A fixed list instead
        // selects the first item starting with the seed.
        if (seed != currentText())
            setEditText(seed);
    } else if (!seed.isEmpty()) {
        const int i = findText(seed, Qt::MatchStartsWith);
        if (i >= 0)
            setCurrentIndex(i);
    }
    showPopup(); // the list drops down
    if (isEditable()) {
        if (ascii == text::key::Space)
            lineEdit()->selectAll(); // typing replaces the cell's text
        else
            lineEdit()->end(false);
    }
    return true;
}

int GridComboEditor::editIndex() const
{
    const int i = listIndex();
    // Without a list index, the trimmed typed text is matched against the items regardless of
    // case, so " kg " finds "KG". No match gives -1.
    return i >= 0 ? i : findText(currentText().trimmed(), Qt::MatchFixedString);
}

void GridComboEditor::selectText()
{
    if (lineEdit())
        lineEdit()->selectAll();
}

qint64 GridComboEditor::editData() const
{
    const int i = editIndex();
    // 0 when neither the list nor the typed text names an item.
    return i >= 0 ? itemData(i) : 0;
}

void GridComboEditor::close()
{
    hidePopup();
    hide();
}

bool GridComboEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Escape on the open list abandons the edit, not only the list.
    if (watched == view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hidePopup();
        m_grid->abandonEdit();
        return true;
    }
    return ComboBox::eventFilter(watched, event);
}

GridDateEditor::GridDateEditor(EntryGrid* grid, const QString& format, QWidget* parent)
    : DatePicker(editorParent(parent, grid), format)
    , GridEditor(grid)
{
    setAllowEmpty(true);
    makeFloating(this);
}

bool GridDateEditor::open(int ascii)
{
    const QString cell = m_grid->textMatrix(m_grid->row(), m_grid->col());
    if (ascii == text::key::Backspace && cell.isEmpty())
        return false;
    // The cell is parsed with the picker's own format. An empty or unparsable cell opens on
    // today's date.
    const QDate d = QDate::fromString(cell, customFormat());
    setValue(d.isValid() ? d : QDate::currentDate());
    placeOver(this, m_grid->cellRect(m_grid->row(), m_grid->col()), true);
    return true;
}

QString GridDateEditor::editText() const
{
    const QDate d = value();
    // An empty value gives empty text, so the cell is cleared.
    return d.isValid() ? d.toString(customFormat()) : QString();
}

void GridDateEditor::close()
{
    hide();
}

} // namespace ui
