#pragma once
// What the two group dialogs share: their boxes, their Save/Cancel row, the save's transaction and
// how they hand the outcome back.

#include "masters/productgroups.h"

#include <functional>

class QDialog;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui {
class FormDialog;
}

namespace groupdialogs {

// The name box: no apostrophe, whole text selected on entry; maxLength 0 leaves it unbounded.
QLineEdit* nameBox(QWidget* parent, int maxLength);
// The code box: generated, read-only.
QLineEdit* codeBox(QWidget* parent);
// Lays out the boxes with Save and Cancel under them; Cancel writes blnAddOk = false and closes
// without validating the box being left.
void addButtons(ui::FormDialog* dlg, QFormLayout* form, QPushButton*& save, QPushButton*& cancel);
// Runs a save inside one transaction on the masters file; committed only when it returns true.
bool saveInTransaction(const std::function<bool()>& save);
void focusField(GroupField field, QWidget* name, QWidget* code, QWidget* mainGroup);
// Writes blnAddOk and closes the dialog.
void close(QDialog* dlg, bool saved);

} // namespace groupdialogs
