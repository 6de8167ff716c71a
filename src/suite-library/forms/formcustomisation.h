#pragma once
// A company's customisation applied to an open entry form, and the name-list fillers of combos.
// Controls are found by object name without regard to case.

#include "core/books.h"
#include "suite-library/customisation.h"
#include "suite-library/rowset.h"

class QComboBox;
class QWidget;

// Hides the grid columns and shows or hides the controls that the company's switches of the kind
// name; a form the company has no switches for stays as it is.
void ApplyFormCustomisation(QWidget* form, const Books& books, int docId);
// The same over switches already read.
void ApplyFormCustomisation(QWidget* form, const QList<FormCustomisation>& switches);

// Shows or hides the form's header fields by the company's entry-form definition of the kind;
// controls the form does not have are skipped.
void SetEntryFormFields(QWidget* form, const Books& books, int docId);

// From the row set's current row on, up to 10 names added to the combo (which is not cleared);
// the set is left on the row after the last one added.
void FillPrdNameList(QComboBox* combo, RowSet& rs);
void FillUnitNameList(QComboBox* combo, RowSet& rs);
void FillActNameList(QComboBox* combo, RowSet& rs);
