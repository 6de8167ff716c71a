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
// Runs the save in one transaction on the masters file; on a refusal the box of the column at
// fault takes the focus (boxes by column name).
SaveResult save(const db::Connection& masters, const std::function<SaveResult()>& save, const QString& errorPrefix,
          const QList<std::pair<QString, QWidget*>>& boxes);
// Writes blnAddOk and closes the dialog.
void close(QDialog* dlg, bool saved);

} // namespace groupdialogs
