/*
 * Checks and adjusts dates against the financial year that Books holds, and tells the user in an
 * information box when a date falls outside it.
 */
#include "core/dates.h"

#include "core/messages.h"
#include "platform/text/values.h"

// A date before start comes back as start and one after end comes back as end, each after a
// message naming that day. Start is tested first, so if start were after end, a date below start
// would still get start.
QDate ClampToYear(const QDate& start, const QDate& end, const QDate& date)
{
    if (date < start) {
        ShowMessage(QStringLiteral("Date is ealier than the selected financial year. ")
                        + text::formatDate(start, QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" will be assigned."),
                    MsgInformation, QStringLiteral("Validation message"));
        return start;
    }
    if (date > end) {
        ShowMessage(QStringLiteral("Date is after the selected financial year. ")
                        + text::formatDate(end, QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" will be assigned."),
                    MsgInformation, QStringLiteral("Validation message"));
        return end;
    }
    return date;
}

bool InFinYear(const Books& books, const QDate& date)
{
    return books.inYear(date);
}

QDate DefaultEndDate(const Books& books, const QDate& date)
{
    return books.inYear(date) ? date : books.yearTo;
}

bool CheckFinYearDate(const Books& books, const QDate& date)
{
    if (books.inYear(date))
        return true;
    ShowMessage(QStringLiteral("Date is out of financial year"), MsgInformation, QStringLiteral("Validation Message"));
    return false;
}
