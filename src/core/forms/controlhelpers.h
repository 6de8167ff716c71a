#pragma once
// Whole-form control routines, default dates, combo selection, Enter as Tab, and the report window
// preset.

#include "core/books.h"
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

// The box selects its whole text whenever it gets the focus, by a click too.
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

// Every date picker of the form: the last saved document's date, else today, else the books' year's
// nearer end.
void SetDefaultDates(QWidget* form, const Books& books);

// Selects the item whose text (trimmed, upper case) is `text`, passing over each item in turn; with
// no text, the item with `itemData` (or no item for a negative one).
void SelectComboItem(ui::ComboBox* combo, qint64 itemData, const QString& text);

// Presets the report's preview window: every button shown, the window maximised.
void SetupReportWindow(report::ReportControl& report);
