/*
 * Wraps one sqlite3_stmt: it prepares, binds, steps and reads columns, and keeps the first failure
 * with SQLite's message. Each statement enlists with its Connection when built and delists when
 * destroyed. This lets the connection call closed() when its file goes, and the statement then
 * fails for good. A kept statement is borrowed from the connection by its text and handed back on
 * destruction instead of finalized. m_rc holds the last result; ok() accepts OK, ROW and DONE, and
 * reset() returns to OK.
 */
#include "platform/db/statement.h"

#include <cstring>
#include <sqlite3.h>

namespace db {

Statement::Statement(const Connection& connection, const char* sql) : m_connection(connection), m_db(connection.handle())
{
    m_connection.enlist(this);
    // A connection with no handle counts as SQLITE_MISUSE, which fail() reports as a connection
    // that is not open.
    const int rc = m_db ? sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) : SQLITE_MISUSE;
    if (rc != SQLITE_OK)
        fail(rc);
}

Statement::Statement(const Connection& connection, const QByteArray& sql, KeepPrepared)
    : m_connection(connection), m_db(connection.handle()), m_keptSql(sql)
{
    m_connection.enlist(this);
    int rc = SQLITE_OK;
    // borrowKept reports its result through rc; any failure goes through fail() like a failed
    // prepare.
    m_stmt = m_connection.borrowKept(sql, &rc);
    if (rc != SQLITE_OK)
        fail(rc);
}

Statement::~Statement()
{
    m_connection.delist(this);
    // A null m_keptSql means the statement was prepared for itself. closed() clears it after
    // finalizing, so the destructor then finalizes a null pointer, which SQLite treats as doing
    // nothing.
    if (m_keptSql.isNull())
        sqlite3_finalize(m_stmt);
    else
        m_connection.returnKept(m_keptSql, m_stmt);
}

bool Statement::ok() const
{
    return m_rc == SQLITE_OK || m_rc == SQLITE_ROW || m_rc == SQLITE_DONE;
}

Error Statement::error() const
{
    return ok() ? Error{} : m_error;
}

void Statement::fail(int rc)
{
    m_rc = rc;
    if (!m_db) {
        m_error = {-1, QStringLiteral("The database connection is not open.")};
        return;
    }
    // SQLite's message is the connection's, of its last call: this call's own only while its code
    // is the one this call returned.
    const int code = sqlite3_extended_errcode(m_db);
    // Primary codes are compared by the low byte: SQLITE_CONSTRAINT_UNIQUE (2067) has primary code
    // 19, SQLITE_CONSTRAINT, so it matches a returned 19 and the extended code and message are
    // kept.
    const bool own = (code & 0xff) == (rc & 0xff);
    m_error = m_connection.failure({own ? code : rc, QString::fromUtf8(own ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc))});
}

void Statement::closed(const QString& file)
{
    sqlite3_finalize(m_stmt); // a kept one lent to this statement too: the connection drops its own entry
    m_stmt = nullptr;
    m_db = nullptr;
    m_keptSql.clear();
    // A statement already failed keeps its own first failure rather than the closing message.
    if (ok()) {
        m_rc = SQLITE_ABORT;
        m_error = {-1, QStringLiteral("The database file \"%1\" was closed while a statement on it was open.").arg(file)};
    }
}

void Statement::check(int rc)
{
    // Only the first failure is recorded; later binds still reach SQLite but cannot overwrite it.
    if (rc != SQLITE_OK && ok())
        fail(rc);
}

void Statement::bind(int i, qint64 v)
{
    check(sqlite3_bind_int64(m_stmt, i, v));
}

void Statement::bind(int i, double v)
{
    check(sqlite3_bind_double(m_stmt, i, v));
}

void Statement::bind(int i, const QByteArray& utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporary UTF-8 array from
    // bind(QString) may go right after the call.
    check(sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bindNull(int i)
{
    check(sqlite3_bind_null(m_stmt, i));
}

bool Statement::step()
{
    // Once failed, step() returns false until reset(), so a `while (st.step())` loop ends without
    // touching SQLite again.
    if (!ok() || !m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        m_rc = rc;
    else
        fail(rc);
    return m_rc == SQLITE_ROW;
}

void Statement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    // The failure is cleared along with the bindings, so a statement reused after an error starts
    // clean; sqlite3_reset's own result is not kept.
    m_rc = SQLITE_OK;
    m_error = {};
}

bool Statement::isNull(int c) const
{
    return sqlite3_column_type(m_stmt, c) == SQLITE_NULL;
}

bool Statement::isText(int c) const
{
    return sqlite3_column_type(m_stmt, c) == SQLITE_TEXT;
}

qint64 Statement::int64(int c) const
{
    return sqlite3_column_int64(m_stmt, c);
}

double Statement::real(int c) const
{
    return sqlite3_column_double(m_stmt, c);
}

QByteArray Statement::text(int c) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
    // A NULL column gives a null QByteArray, while empty text gives a non-null empty one.
    return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, c)) : QByteArray();
}

bool Statement::textEquals(int c, const QByteArray& t) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
    const int n = sqlite3_column_bytes(m_stmt, c);
    // A NULL column never matches, not even an empty t.
    return p && n == t.size() && std::memcmp(p, t.constData(), size_t(n)) == 0;
}

QByteArrayView Statement::textView(int c) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
    // The view points into SQLite's memory and does not own it.
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, c)) : QByteArrayView();
}

} // namespace db
