#pragma once
// What the weighted-average files share: the ledger's dates and its box for a failed update.

#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"

#include <QDate>
#include <QString>

// The ledger's primary key (company, product, key) as SQLite names it, for INDEXED BY.
#define WTRATE_KEY "sqlite_autoindex_WTRate_1"

namespace wtratedetail {

inline QString iso(const QDate& d)
{
    return text::toIso(d);
}

inline void reportUpdate(const db::Error& e, const QString& source = QStringLiteral("SQLite"))
{
    ShowMessage(stockdetail::errorText(QStringLiteral("(Updating rates) "), e, source), MsgInformation,
                QStringLiteral("Informative message"));
}

} // namespace wtratedetail
