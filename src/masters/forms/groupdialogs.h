#pragma once
// What the two group dialogs share: their name and code boxes, their Save/Cancel row, the save's
// transaction and how they hand the outcome back.

#include "masters/productgroups.h"

#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui {
class FormDialog;
}

namespace groupdialogs {

// The name box drops the apostrophe and the code box (generated) is read-only; both select their
// text on entry. Cancel writes blnAddOk = false and closes without validating the box being left.
void setUp(ui::FormDialog* dlg, QLineEdit* name, QLineEdit* code, QPushButton* cancel);
// Runs a save inside one transaction on the masters file; committed only when it returns true.
bool saveInTransaction(const std::function<bool()>& save);
void focusField(GroupField field, QWidget* name, QWidget* code, QWidget* mainGroup);
// Writes blnAddOk and closes the dialog.
void close(QDialog* dlg, bool saved);

} // namespace groupdialogs
