/*
 * Four independent helpers: one checks the settings file for a chosen entry form, one loads a menu
 * flag into the global gHideMenu, one gives a month's length and one shows a godown id. They share
 * no state apart from that global, and no call order is needed.
 */
#include "suite-library/leftovers.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"

#include <QDate>

bool ShowForms(const Books& books, const QString& menuName)
{
    db::Error e;
    const QVariant form = books.settings.scalar(
        QStringLiteral("SELECT FormName FROM FormDef WHERE NewID = ? AND OldId = ? AND MenuName = ? LIMIT 1"),
        {books.newId, books.oldId, menuName}, &e);
    if (e) {
        ShowMessage(QStringLiteral("Vantrel library detected following error.\n\n%1 %2\n\n").arg(e.number).arg(e.description)
                        + SupportClosingText(),
                    MsgCritical, QStringLiteral("Vantrel internal error (ShowForms)"));
        return false;
    }
    // Only whether the read gave a value is tested, not the FormName text itself, so any matching
    // row means the form is set.
    if (form.isValid())
        return true;
    ShowMessage(QStringLiteral("You have not defined which entry form you want to work on.Please go to menu "
                               "'Utilities\\Entry Form Setting' then start working."),
                MsgInformation, QStringLiteral("Informative message"));
    return false;
}

void LoadHideMenuFlag(const db::Connection& cn)
{
    // Any nonzero number turns the flag on; an empty or non-numeric value converts to 0 and leaves
    // it off.
    gHideMenu = GetValue(cn, QStringLiteral("SELECT hidemenu FROM CompPref1 ORDER BY rowid LIMIT 1")).toInt() != 0;
}

int MonthLength(int month, int year)
{
    // An out-of-range month returns 0 before any date is built; for example, month 13 never
    // reaches QDate.
    if (month < 1 || month > 12)
        return 0;
    // QDate applies the leap-year rule, so month 2 gives 29 in a leap year and 28 otherwise.
    return QDate(year, month, 1).daysInMonth();
}

void ShowGodownId(int gdnId)
{
    if (gdnId > 0)
        ShowMessage(QStringLiteral("VT_GdnId : %1").arg(gdnId));
}
