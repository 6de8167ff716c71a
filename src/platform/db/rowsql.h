#pragma once
// The statements that write a row of named columns, shared by insertRow/updateRow and RowWriter
// (which keeps them prepared by their text).

#include "platform/db/columns.h"

#include <QString>

namespace db {

// INSERT INTO table (names) VALUES (?, ...): the row's values bind in order.
QString insertStatement(const QString& table, const Columns& row);
// UPDATE table SET name = ?, ... WHERE keyColumn = ?: the row's values, then the key.
QString updateStatement(const QString& table, const Columns& row, const QString& keyColumn);

} // namespace db
