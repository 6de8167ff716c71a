#pragma once
// A row written column by column, for the small documents and rates the tests lay out.

#include "platform/db/connection.h"

#include <QStringList>
#include <QVariantMap>

namespace suitetest {

inline void addRow(const db::Connection& cn, const QString& table, const QVariantMap& columns)
{
    QStringList marks(columns.size(), QStringLiteral("?"));
    db::Error e;
    cn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.keys().join(u','), marks.join(u',')),
            columns.values(), &e);
    if (e)
        qFatal("%s", qPrintable(table + QStringLiteral(": ") + e.description));
}

} // namespace suitetest
