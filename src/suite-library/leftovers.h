#pragma once
// Small routines of the main window, the rights, date and finance modules that nothing calls.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QString>

// Whether the books' company and year have an entry form chosen for the menu (FormDef of the
// settings file); without one the user is told where to choose it. A failed read is reported in the
// library's error box and counts as none.
bool ShowForms(const Books& books, const QString& menuName);

// gHideMenu from the first row of CompPref1 on the connection; false when the table has no row.
void LoadHideMenuFlag(const db::Connection& cn);

// Days of the month by number (February by the calendar's leap years); 0 for another number.
int MonthLength(int month, int year);

// Shows "VT_GdnId : " and the godown when it is above 0.
void ShowGodownId(int gdnId);
