/*
 * Runs the extra-field grid, with one row per field holding its name, its value, and two hidden
 * columns for the field id and the validation code. Each row's code decides whether the value cell
 * opens and which keys its editor takes. SaveExtraCell checks a typed value against that code
 * before it is stored. setFields fills the rows, and fields() reads every row back, since there is
 * no separate entry row.
 */
#include "documents/form/extragrid.h"

#include "documents/store/gridrules.h"

ExtraGrid::ExtraGrid(QWidget* parent)
    : ui::EntryGrid(parent)
{
    setObjectName(QStringLiteral("fgExtra"));
    textEditor()->setObjectName(QStringLiteral("TxtExtra"));
    SetupGrid();
}

void ExtraGrid::SetupGrid()
{
    // Keys are chosen per row from its validation code: number codes get number or signed-number
    // keys, and every other code gets text keys.
    auto keys = [this](int row) {
        switch (ExtraFieldInputOf(textMatrix(row, ColValid))) {
        case ExtraFieldInput::Number:
            return ui::EditorKeys::Number;
        case ExtraFieldInput::SignedNumber:
            return ui::EditorKeys::SignedNumber;
        default:
            return ui::EditorKeys::Text;
        }
    };
    // The name column takes Enter (to the value and back) but never opens the box.
    setColumns(QStringLiteral("Sr."), {
        {.caption = QStringLiteral("Field Name") + QString(29, u' '), .editor = ui::ColumnEditor::Text},
        {.caption = QStringLiteral("Field Value") + QString(36, u' '), .editor = ui::ColumnEditor::Text,
         .rowKeys = keys, .emptyTextCommits = true,
         .commit = [this](ui::GridCommit& c) { return SaveExtraCell(c); }},
        {.caption = QStringLiteral("Field Id"), .hidden = true},
        {.caption = QStringLiteral("Valid"), .hidden = true},
    });
    // Without an entry row, the rows are exactly the fields.
    setEntryRow(false);
    setEditableHook([this](int row, int col) {
        return col == ColValue && ExtraFieldInputOf(textMatrix(row, ColValid)) != ExtraFieldInput::None;
    });
    // Rows are made at least as tall as the floating editor so it fits over a cell.
    setRowHeightMin(qMax(rowHeightMin(), textEditor()->sizeHint().height()));
    setCurrentCellColor(ui::CurrentCellColor);
    setFields({});
}

QList<ExtraFieldValue> ExtraGrid::fields() const
{
    QList<ExtraFieldValue> out;
    for (int r = 1; r < rows(); ++r)
        out << ExtraFieldValue{.fieldId = textMatrix(r, ColFieldId).toLongLong(), .name = textMatrix(r, ColName),
                               .value = textMatrix(r, ColValue), .valid = textMatrix(r, ColValid)};
    return out;
}

void ExtraGrid::setFields(const QList<ExtraFieldValue>& fields)
{
    abandonEdit();
    setRows(1); // a kind without fields shows the header alone
    setRows(fields.size() + 1);
    for (int i = 0; i < fields.size(); ++i) {
        const int r = i + 1;
        setTextMatrix(r, 0, QString::number(r));
        setTextMatrix(r, ColName, fields[i].name);
        setTextMatrix(r, ColValue, fields[i].value);
        setTextMatrix(r, ColFieldId, QString::number(fields[i].fieldId));
        setTextMatrix(r, ColValid, fields[i].valid);
    }
    // The cursor starts on the first field's name whenever there is a field.
    if (!fields.isEmpty())
        ui::EntryGrid::setCurrentCell(1, ColName);
}

bool ExtraGrid::SaveExtraCell(ui::GridCommit& c)
{
    if (!::SaveExtraCell(textMatrix(c.row, ColValid), c.text))
        return false;
    // Any other commit is left to the grid. Enter writes the value itself and drops the editor, so
    // the cursor does not move on.
    if (c.reason == ui::CommitReason::Enter) {
        // Stored as typed; the cursor stays on the value (the next field is reached with the arrows).
        setTextMatrix(c.row, ColValue, c.text);
        abandonEdit();
    }
    return true;
}
