#pragma once
// A company's customisation of the entry forms: its defaults, the control-level switches of a
// document kind, and the header fields an entry form shows.

#include "core/saves.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

// The 48-character default of the company's option string.
QString DefaultCompanyOptions();

// Writes the defaults inside the caller's transactions on both files: the option string on
// `system`; on `settings` the forms behind three menu items (per year), the header fields of kinds
// 10, 7 and 8 and the print formats of fourteen kinds (per company). A row already there is reset
// to the default, so running it again adds nothing.
SaveResult WriteDefaultCustomisation(const db::Connection& system, const db::Connection& settings, int newId, int oldId);
// The same in its own transactions on both files, all or nothing: the settings commit first, then
// the option string. Says "Default setting has been performed." only when both are in.
SaveResult SetDefaultCustomisation(const db::Connection& system, const db::Connection& settings, int newId, int oldId);

// One control-level switch of a kind. CtrlType "FG" is a column of the entry grid Fg, its index in
// ctrlName2; any other type names controls by ctrlName, ctrlLblName and ctrlName2.
struct FormCustomisation {
    QString ctrlType;
    QString ctrlName;
    QString ctrlLblName;
    QString ctrlName2;
    int required = 1; // 0 hides
};
// The switches of the company's kind, in CtrlType order. A company without the customisation
// tables is told that its settings files are needed; another failure is reported; both give none.
QList<FormCustomisation> ReadFormCustomisation(const db::Connection& settings, int newId, int docId);

// One header control of an entry form and whether it is shown.
struct EntryFieldState {
    QString control;
    bool visible = true;
};
// What the company's entry-form definition of the kind shows and hides; without a definition
// every control is shown but txtTPT, which is left as it is. A failed read counts as no row.
QList<EntryFieldState> EntryFormFieldStates(const db::Connection& settings, int newId, int docId);
