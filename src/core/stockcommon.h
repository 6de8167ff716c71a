#pragma once
// Small helpers shared by the stock, rate and weighted-average routines.

#include "platform/db/connection.h"

#include <QList>
#include <QString>

namespace stockdetail {

// The local handlers' box text: tag, description, number and source (the database's errors come
// from SQLite, the routines' own from the program).
QString errorText(const QString& tag, const db::Error& e, const QString& source = QStringLiteral("SQLite"));
inline const QString kOwnSource = QStringLiteral("Palmor");

// An IN (...) list of kinds.
QString kindList(const QList<int>& kinds);

// "1, 6,8" -> {1, 6, 8}; pieces that are not whole numbers are left out.
QList<int> parseKinds(const QString& list);

// `?, ?, ?` for n bound values.
QString placeholders(int n);

} // namespace stockdetail
