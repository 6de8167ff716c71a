#pragma once
// What the weighted-average files share: the ledger's dates, its guard on the rates it takes, and
// its box for a failed update.

#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"

#include <QDate>
#include <QString>
#include <cmath>

// The ledger's primary key (company, product, key) as SQLite names it, for INDEXED BY.
#define WTRATE_KEY "sqlite_autoindex_WTRate_1"

namespace wtratedetail {

inline QString iso(const QDate& d)
{
    return text::toIso(d);
}

// The ledger takes no rate that is not a number, from wherever it comes (an order, the opening
// stock, a line, a row written by other means): such a rate counts as no rate at all.
inline double takenRate(double rate)
{
    return std::isfinite(rate) ? rate : 0.0;
}

// A rate worked out of figures too large to hold is none either: the rate before it stands.
inline double workedRate(double worked, double before)
{
    return std::isfinite(worked) ? worked : before;
}

inline void reportUpdate(const db::Error& e, const QString& source = QStringLiteral("SQLite"))
{
    ShowMessage(stockdetail::errorText(QStringLiteral("(Updating rates) "), e, source), MsgInformation,
                QStringLiteral("Informative message"));
}

} // namespace wtratedetail
