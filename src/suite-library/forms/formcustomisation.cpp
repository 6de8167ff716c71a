/*
 * Applies a company's control switches and entry-form field states to an open form, finding its
 * widgets by object name through controlsNamed, and fills combos from a row set. Switches of type
 * FG hide a column of the grid Fg by setting its width to 0; other switches show or hide every
 * control named by their three names.
 */
#include "suite-library/forms/formcustomisation.h"

#include "core/messages.h"
#include "platform/text/values.h"
#include "platform/ui/flexgrid.h"

#include <QComboBox>
#include <QWidget>

namespace {

QList<QWidget*> controlsNamed(QWidget* form, const QString& name)
{
    QList<QWidget*> out;
    // An empty name returns nothing, since it would otherwise match every widget whose object name
    // is empty.
    if (name.isEmpty())
        return out;
    // findChildren searches all descendants, so nested controls are found, and every match is
    // returned, not just the first.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            out.append(w);
    return out;
}

void fillNames(QComboBox* combo, RowSet& rs, const QString& column)
{
    // Stops after 10 names or at the end of the set, whichever comes first; each name added moves
    // the set on one row.
    for (int added = 0; added < 10 && !rs.eof(); ++added) {
        combo->addItem(rs.current().text(column));
        rs.moveNext();
    }
}

} // namespace

void ApplyFormCustomisation(QWidget* form, const Books& books, int docId)
{
    ApplyFormCustomisation(form, ReadFormCustomisation(books.settings, books.newId, docId));
}

void ApplyFormCustomisation(QWidget* form, const QList<FormCustomisation>& switches)
{
    for (const FormCustomisation& s : switches) {
        if (s.ctrlType == QLatin1String("FG")) {
            // Only switches with required 0 touch the grid; otherwise the column is left as it is,
            // so one already hidden is not widened again.
            if (s.required != 0)
                continue;
            auto* grid = form->findChild<ui::FlexGrid*>(QStringLiteral("Fg"));
            // The column index is read from the text of ctrlName2; a missing grid or an index
            // outside 0 to cols() - 1 is reported with the form's name and the switch is skipped.
            const int col = int(text::val(s.ctrlName2));
            if (!grid || col < 0 || col >= grid->cols()) {
                ShowMessage(QStringLiteral("Update customisation settings: ")
                                + (grid ? QStringLiteral("Subscript out of range9") : QStringLiteral("Method or data member not found461"))
                                + form->objectName(),
                            MsgExclamation, QStringLiteral("Informative message"));
                continue;
            }
            grid->setColWidth(col, 0);
            continue;
        }
        for (const QString& name : {s.ctrlName, s.ctrlLblName, s.ctrlName2})
            for (QWidget* w : controlsNamed(form, name))
                w->setVisible(s.required != 0);
    }
}

void SetEntryFormFields(QWidget* form, const Books& books, int docId)
{
    for (const EntryFieldState& f : EntryFormFieldStates(books.settings, books.newId, docId))
        for (QWidget* w : controlsNamed(form, f.control))
            w->setVisible(f.visible);
}

void FillPrdNameList(QComboBox* combo, RowSet& rs) { fillNames(combo, rs, QStringLiteral("PrdName")); }
void FillUnitNameList(QComboBox* combo, RowSet& rs) { fillNames(combo, rs, QStringLiteral("UnitsName")); }
void FillActNameList(QComboBox* combo, RowSet& rs) { fillNames(combo, rs, QStringLiteral("ActName")); }
