#include "platform/ui/combobox.h"

#include "platform/ui/events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {
constexpr int ItemDataRole = Qt::UserRole;
}

ComboBox::ComboBox(QWidget* parent, Style style)
    : QComboBox(parent)
{
    setStyle(style);
    setMaxVisibleItems(8);
    view()->installEventFilter(this);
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
    QComboBox::showPopup();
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

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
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
        if (isEditable() && lineEdit()) {
            const bool typing = key == Qt::Key_Backspace || key == Qt::Key_Delete
                || (!ke->text().isEmpty() && ke->text().at(0).isPrint());
            if (typing || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) {
                // The form's and the combo's key handlers see typed keys here too.
                QKeyEvent copy(QEvent::KeyPress, key, ke->modifiers(), ke->text());
                QCoreApplication::sendEvent(this, &copy);
                if (typing)
                    highlightMatch();
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace ui
