#include "platform/ui/combobox.h"

#include "platform/ui/events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {
constexpr int ItemDataRole = Qt::UserRole;

// A key a text box acts on: it types, deletes, moves the caret or the selection, or is one of the
// box's own editing keys (Ctrl+A, the clipboard, undo). Up, Down, PageUp and PageDown are none:
// they move in the list.
bool editsText(const QKeyEvent* ke)
{
    switch (ke->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true; // with any modifiers: Shift selects, Ctrl goes by words
    default:
        break;
    }
    if (!ke->text().isEmpty() && ke->text().at(0).isPrint())
        return true;
    for (const QKeySequence::StandardKey k :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (ke->matches(k))
            return true;
    return false;
}
} // namespace

ComboBox::ComboBox(QWidget* parent, Style style)
    : QComboBox(parent)
{
    setStyle(style);
    setMaxVisibleItems(8);
    view()->installEventFilter(this);
    // The open list takes every mouse event, on it or not: the list window, its items.
    view()->window()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit clicked();
    });
}

void ComboBox::setStyle(Style style)
{
    setEditable(style == DropDown);
    if (lineEdit()) {
        setInsertPolicy(QComboBox::NoInsert);
        setDuplicatesEnabled(true); // Enter keeps the text as typed, even one that matches an item
        setCompleter(nullptr);      // the text is what was typed; no completion of its own
        lineEdit()->installEventFilter(this);
    }
}

int ComboBox::addItem(const QString& text, qint64 data)
{
    // Adding an item selects nothing and leaves the text alone (Qt would select a first item).
    const int before = currentIndex();
    const QString typed = currentText();
    const bool blocked = blockSignals(true);
    QComboBox::addItem(text, QVariant(data));
    if (currentIndex() != before) {
        setCurrentIndex(before);
        if (isEditable())
            setEditText(typed);
    }
    blockSignals(blocked);
    return count() - 1;
}

qint64 ComboBox::itemData(int index) const
{
    return QComboBox::itemData(index, ItemDataRole).toLongLong();
}

void ComboBox::setItemData(int index, qint64 data)
{
    QComboBox::setItemData(index, QVariant(data), ItemDataRole);
}

int ComboBox::findItemData(qint64 data) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i) == data)
            return i;
    }
    return -1;
}

int ComboBox::nameIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    auto same = [&](int i) { return itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0; };
    if (currentIndex() >= 0 && same(currentIndex()))
        return currentIndex();
    for (int i = 0; i < count(); ++i)
        if (same(i))
            return i;
    return -1;
}

int ComboBox::listIndex() const
{
    const int i = currentIndex();
    if (i < 0)
        return -1;
    if (isEditable() && itemText(i) != currentText())
        return -1;
    return i;
}

void ComboBox::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(QString());
        return;
    }
    if (index == currentIndex() && isEditable() && itemText(index) != currentText())
        setEditText(itemText(index)); // re-selecting the item puts its text back
    setCurrentIndex(index);
}

bool ComboBox::setText(const QString& text)
{
    if (isEditable()) {
        setEditText(text);
        return true;
    }
    const int i = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

void ComboBox::showPopup()
{
    const bool wasOpen = view()->isVisible();
    QComboBox::showPopup();
    // Dropped down while a press on the box is held (its own on the arrow, or the F4 sent when the
    // press gave the box the focus): that press's release is no click away from the list.
    if (!wasOpen && view()->isVisible() && m_pressHeld && (QGuiApplication::mouseButtons() & Qt::LeftButton))
        m_keepOpen = true;
    if (isEditable())
        highlightMatch();
}

// The list follows the text: the first item that starts with it, or no item.
void ComboBox::highlightMatch()
{
    const QString t = currentText();
    int row = -1;
    if (!t.isEmpty()) {
        const int cur = currentIndex();
        if (cur >= 0 && itemText(cur).compare(t, Qt::CaseInsensitive) == 0)
            row = cur;
        else
            row = findText(t, Qt::MatchStartsWith);
    }
    QAbstractItemView* v = view();
    if (row >= 0) {
        v->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
    } else {
        v->selectionModel()->clearSelection();
        v->setCurrentIndex(QModelIndex());
    }
}

void ComboBox::takeHighlighted()
{
    const QModelIndex idx = view()->currentIndex();
    const QString typed = currentText();
    hidePopup();
    if (idx.isValid()) {
        setCurrentIndex(idx.row());
        // The item's name typed in other capitals stays as typed.
        if (isEditable())
            setEditText(itemText(idx.row()).compare(typed, Qt::CaseInsensitive) == 0 ? typed : itemText(idx.row()));
    } else if (isEditable()) {
        setEditText(typed); // what was typed stays as typed
    }
}

bool ComboBox::mouseEvent(QObject* watched, QEvent* event)
{
    const bool onList = watched == view()->window() || watched == view() || watched == view()->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!onList && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_pressHeld = true;
            m_pressAt = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        }
        break;
    case QEvent::MouseMove:
        // Dragged, as Qt counts it for a press on the arrow: Qt's rules take the release (away
        // from the list, it closes it).
        if (onList && m_keepOpen
            && (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_pressAt).manhattanLength()
                   >= QApplication::startDragDistance())
            m_keepOpen = false;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        m_pressHeld = false;
        if (onList && m_keepOpen) {
            m_keepOpen = false;
            return true;
        }
        break;
    case QEvent::Hide:
        if (watched == view()->window())
            m_keepOpen = false;
        break;
    default:
        break;
    }
    return false;
}

bool ComboBox::altLetter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (!isAltLetter(ke) || (watched != view() && watched != lineEdit()))
        return false;
    // An Alt+letter closes the list and goes on from the box, as with the list closed: the open
    // list would keep it from the window's access keys and the menu bar's, and type it.
    const bool open = view()->isVisible();
    if (open)
        hidePopup();
    QWidget* box = QApplication::focusWidget();
    if (!box || box == view() || (!open && watched != view()))
        return false;
    QCoreApplication::sendEvent(box, event);
    return true;
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (mouseEvent(watched, event))
        return true;
    if (altLetter(watched, event))
        return true;
    // The open list takes Enter at the shortcut stage and would choose its highlighted item; ask
    // for the key as a key press instead, where the rules below apply.
    if (watched == view() && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeHighlighted();
            // The Enter goes on to the handlers as if the closed combo had it.
            QKeyEvent enter(QEvent::KeyPress, key, ke->modifiers(), QStringLiteral("\r"));
            QCoreApplication::sendEvent(this, &enter);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            takeHighlighted();
            focusNextControl(this, key == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (key == Qt::Key_F4) {
            hidePopup();
            return true;
        }
        // The keys that edit the box's text do so with the list open, however it was opened; the
        // list keeps the keys that move in it.
        if (isEditable() && lineEdit() && editsText(ke)) {
            const bool typing = key == Qt::Key_Backspace || key == Qt::Key_Delete
                || (!ke->text().isEmpty() && ke->text().at(0).isPrint());
            const QString before = currentText();
            // The form's and the combo's key handlers see these keys here too.
            QKeyEvent copy(QEvent::KeyPress, key, ke->modifiers(), ke->text());
            QPointer<ComboBox> self(this);
            QCoreApplication::sendEvent(this, &copy);
            if (self && (typing || currentText() != before))
                highlightMatch();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace ui
