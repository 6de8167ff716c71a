/*
 * Builds the SQL text that inserts or updates one row from a Columns list, then runs it through
 * the connection with the values bound by position. Names and values are held in two parallel
 * lists that always grow together, so the i-th name pairs with the i-th value.
 */
#include "platform/db/columns.h"
#include "platform/db/rowsql.h"

namespace db {

Columns::Columns(std::initializer_list<std::pair<QString, QVariant>> values)
{
    m_names.reserve(qsizetype(values.size()));
    m_values.reserve(qsizetype(values.size()));
    for (const auto& [name, value] : values)
        add(name, value);
}

Columns& Columns::add(const QString& column, const QVariant& value)
{
    m_names << column;
    m_values << value;
    return *this;
}

Columns& Columns::add(const Columns& more)
{
    m_names << more.m_names;
    m_values << more.m_values;
    return *this;
}

QString insertStatement(const QString& table, const Columns& row)
{
    QString marks;
    marks.reserve(row.count() * 2);
    // Three columns give "?,?,?": one mark per value, in the same order as the names.
    for (int i = 0; i < row.count(); ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.names().join(u','), marks);
}

QString updateStatement(const QString& table, const Columns& row, const QString& keyColumn)
{
    QStringList sets;
    sets.reserve(row.count());
    for (const QString& c : row.names())
        sets << c + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(u','), keyColumn);
}

qint64 insertRow(const Connection& cn, const QString& table, const Columns& row, Error* error)
{
    return cn.exec(insertStatement(table, row), row.values(), error);
}

qint64 updateRow(const Connection& cn, const QString& table, const Columns& row, const QString& keyColumn,
                 const QVariant& key, Error* error)
{
    // The key is bound after the SET values because its mark comes last, in the WHERE clause.
    Params values = row.values();
    values << key;
    return cn.exec(updateStatement(table, row, keyColumn), values, error);
}

} // namespace db
