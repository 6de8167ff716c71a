#pragma once
// A row to write as its columns with their values, in the order given, so a column and its value
// stand together:
//
//   db::Columns row{{"SPId", spId}, {"DocNo", number}};
//   row.add("DocDate", date);
//   db::insertRow(cn, "SP", row, &error);

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace db {

class Columns {
public:
    Columns() = default;
    Columns(std::initializer_list<std::pair<QString, QVariant>> values);
    Columns& add(const QString& column, const QVariant& value);
    // Another row's columns after these.
    Columns& add(const Columns& more);
    int count() const { return int(m_names.size()); }
    const QStringList& names() const { return m_names; }
    const Params& values() const { return m_values; }

private:
    QStringList m_names;
    Params m_values;
};

// "INSERT INTO table (a, b) VALUES (?, ?)" with the row's values bound; the rows written, or -1.
qint64 insertRow(const Connection& cn, const QString& table, const Columns& row, Error* error = nullptr);
// "UPDATE table SET a = ?, b = ? WHERE keyColumn = ?" with the row's values and the key bound.
qint64 updateRow(const Connection& cn, const QString& table, const Columns& row, const QString& keyColumn,
                 const QVariant& key, Error* error = nullptr);

} // namespace db
