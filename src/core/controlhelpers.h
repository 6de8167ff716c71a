#pragma once
// Whole-form control routines, default dates, combo selection, Enter as Tab, the BOM quantity and
// the report window preset.

#include "platform/db/connection.h"

#include <QVariant>

class QLineEdit;
class QWidget;
namespace ui {
class ComboBox;
}
namespace report {
class ReportControl;
}

// The box selects its whole text whenever it gets the focus.
void SelectAllText(QLineEdit* box);

// Enter as Tab from a form's KeyPress (any control but one tagged NOENTER) and KeyDown (date
// pickers only). The key is left as it is.
void EnterAsTabPress(QWidget* active, int keyAscii);
void EnterAsTabDown(QWidget* active, int keyCode);

// Empties every control of the form: boxes, lists (no selection), date pickers (today), check and
// option boxes, grids (the heading and one empty line) and labels tagged "val".
void ClearAllControls(QWidget* form);
// Empties the boxes, lists, pickers and check boxes and disables every control but lines, labels
// and the report control.
void ClearAndDisableControls(QWidget* form);
// Enables every control but lines, shapes and the report control.
void EnableAllControls(QWidget* form);

// Every date picker of the form: the last saved document's date, else today, else the year's
// nearer end.
void SetDefaultDates(QWidget* form);

// Selects the item whose text (trimmed, upper case) is `text`, passing over each item in turn; with
// no text, the item with `itemData` (or no item for a negative one).
void SelectComboItem(ui::ComboBox* combo, qint64 itemData, const QString& text);

// Kind 1: the BOM's output quantity; kind 2: the input quantity of the product in it; 0 when no row
// is found; an invalid QVariant for any other kind and after a failed query (`failed` tells which).
QVariant GetBomQty(const db::Connection& cn, qint64 bomId, qint64 productId, int kind, bool* failed = nullptr);

// Presets the report's preview window: every button shown, the window maximised.
void SetupReportWindow(report::ReportControl& report);
