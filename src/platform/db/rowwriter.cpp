/*
 * Allocates keys as a column's maximum plus one, and runs a save's writes through one connection,
 * stopping at the first failure. KeyAllocator reads MAX once per table and column, then counts on
 * in memory. NextKey uses a throwaway allocator for a single key. insert() and update() build
 * their statement text, and run() prepares each distinct text once, binds each value by its type
 * and steps it. Every public RowWriter call checks ok() first, so after a failure nothing more
 * reaches the database.
 */
#include "platform/db/rowwriter.h"
#include "platform/db/rowsql.h"

#include <algorithm>

namespace db {

qint64 KeyAllocator::next(const QString& table, const QString& keyColumn, Error* error, qint64 first)
{
    // By table and column: a table may number two columns (a key and a running number).
    const QString counter = table + u'.' + keyColumn;
    // Only the first request for a table and column reads the database; later ones count on from
    // the remembered value.
    auto it = m_last.find(counter);
    if (it == m_last.end()) {
        Error e;
        // Both names go into the SQL text unquoted, so they must be usable as written; a schema
        // prefix such as "main.TrnTmp" passes through as is.
        const QVariant max = m_cn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table), {}, &e);
        if (e) {
            if (error)
                *error = e;
            return 0;
        }
        // An empty table gives NULL, counted as 0. Example: stored maximum 41 with first 1 gives
        // 42, then 43. With first 1000 the next key is 1000, and counting goes on from there.
        it = m_last.insert(counter, max.isNull() || !max.isValid() ? 0 : max.toLongLong());
    }
    *it = std::max(*it + 1, first);
    return *it;
}

qint64 NextKey(const Connection& cn, const QString& table, const QString& keyColumn, Error* error, qint64 first)
{
    Error e;
    // A fresh allocator per call rereads MAX each time, so two calls with no insert between them
    // return the same key.
    const qint64 key = KeyAllocator(cn).next(table, keyColumn, &e, first);
    if (error)
        *error = e;
    return key;
}

void RowWriter::exec(const QString& sql, const Params& params)
{
    if (ok())
        m_cn.exec(sql, params, &m_error);
}

namespace {

// A value bound as the SQL driver binds it: null, a null text or date as NULL, whole numbers and
// truth values as integers, other numbers as reals, the rest as its text.
void bindValue(Statement& st, int i, const QVariant& v)
{
    // An invalid QVariant and a null one both bind NULL.
    if (!v.isValid() || v.isNull()) {
        st.bindNull(i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        st.bind(i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        st.bind(i, v.toDouble());
        return;
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(v.constData());
        // A null QString binds NULL while an empty one binds '', so the two stay apart in the row.
        if (text->isNull())
            st.bindNull(i);
        else
            st.bind(i, *text);
        return;
    }
    default:
        // Dates and any other types bind as their QVariant text.
        st.bind(i, v.toString());
    }
}

} // namespace

void RowWriter::run(const QString& sql, const Params& params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<Statement>(m_cn, sql.toUtf8().constData())).first;
    Statement& st = *it->second;
    // Values count from 0, SQLite parameters from 1.
    for (int i = 0; i < params.size(); ++i)
        bindValue(st, i + 1, params.at(i));
    st.step();
    // run() is reached only while ok(), so the error kept here is the save's first.
    if (!st.ok())
        m_error = st.error();
    // reset() clears the bindings and the statement's own error, so the cached statement is ready
    // for the next row of the same shape; its error was already copied above.
    st.reset();
}

void RowWriter::insert(const QString& table, const Columns& row)
{
    if (!ok())
        return;
    run(insertStatement(table, row), row.values());
}

void RowWriter::update(const QString& table, const Columns& row, const QString& keyColumn, qint64 key)
{
    if (!ok())
        return;
    Params values = row.values();
    // The key binds last, matching the WHERE placeholder that follows the SET list.
    values << key;
    run(updateStatement(table, row, keyColumn), values);
}

qint64 RowWriter::key(const QString& table, const QString& keyColumn)
{
    if (!ok())
        return 0;
    const qint64 k = m_keys.next(table, keyColumn, &m_error);
    // A key of 0 or below with no read error still fails the save, so such a key is never written.
    if (k <= 0 && !m_error.isSet())
        m_error = {-1, QStringLiteral("No key could be taken for %1.").arg(table)};
    return k;
}

QVariant RowWriter::scalar(const QString& sql, const Params& params)
{
    if (!ok())
        return {};
    return m_cn.scalar(sql, params, &m_error);
}

void RowWriter::fail(const Error& e)
{
    // A later failure never replaces the first.
    if (ok())
        m_error = e;
}

} // namespace db
