#pragma once
// A combo box as forms use it: items with a whole-number item data, ListIndex (-1 for no item),
// the editable kind (a text box with a list) and the drop-down list kind, and a click handler that
// runs as the selection changes.
//
// While the list is dropped down in the editable kind, however it was, the keys that edit a text
// box's text edit the combo's (typing, Ctrl+A, Home, End, the arrows Left and Right with Shift or
// Ctrl, Ctrl+Backspace, the clipboard's, undo) and the list follows the first item that starts with
// it; Up, Down, PageUp and PageDown move in the list. An Alt+letter closes the list (of either kind)
// and goes to the window's access key or the menu bar as with the list closed. Enter on an open
// list takes the item it highlights (the one following the typed text, or one moved to with the
// arrow keys; an item's whole name typed in other capitals stays as typed); a text that no item
// starts with stays as typed. Enter then closes the list and reaches the form's and the combo's
// key handlers as Enter.
//
// A list that drops down while a press on the box is held (its own press on the arrow, or the F4 a
// form sends when the press gives the box the focus) stays open through that press's release, however
// long the press; a press dragged away from where it began is left to the list's own rules.

#include <QComboBox>

namespace ui {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    enum Style { DropDown, DropDownList };

    explicit ComboBox(QWidget* parent = nullptr, Style style = DropDown);

    Style style() const { return isEditable() ? DropDown : DropDownList; }
    void setStyle(Style style);

    // Adds an item at the end with its item data; returns its index (NewIndex).
    int addItem(const QString& text, qint64 itemData = 0);
    qint64 itemData(int index) const;
    void setItemData(int index, qint64 data);
    // The first item with this item data; -1 when none has it.
    int findItemData(qint64 data) const;

    // The item whose text, trimmed, equals `name` trimmed in any capitals (the current item
    // first); -1 when none has it.
    int nameIndex(const QString& name) const;

    // The selected item: -1 when none is, or when the editable kind's text is not that item's.
    int listIndex() const;
    void setListIndex(int index);

    QString text() const { return currentText(); }
    // The editable kind takes any text; the list kind only an item's text (false otherwise).
    bool setText(const QString& text);

    void showPopup() override;

signals:
    // The selection changed to an item, by the user or by code (the combo's Click).
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlightMatch();
    void takeHighlighted();
    // Watches the presses on the box and its text, and the open list's mouse events.
    bool mouseEvent(QObject* watched, QEvent* event);
    // An Alt+letter on the open list, or on its way after the list closed for it.
    bool altLetter(QObject* watched, QEvent* event);

    bool m_pressHeld = false; // a left press on the box or its text, until its release
    QPoint m_pressAt;         // where it began, on the screen
    bool m_keepOpen = false;  // the list dropped down during that press: its release does not close it
};

} // namespace ui
