#pragma once
// A prepared statement run straight on SQLite, for the hot loops of rebuilds, reports and the
// merge: prepared once, bound and stepped many times, no QVariant per value. Everything else
// goes through Connection.
//
//     db::Statement st(cn, "SELECT PrdId, Qty FROM SF2 WHERE SF1Id = ?1");
//     st.bind(1, id);
//     while (st.step()) use(st.int64(0), st.real(1));
//     if (!st.ok()) return fail(st.error());

#include "platform/db/connection.h"

#include <QByteArray>
#include <QByteArrayView>

struct sqlite3_stmt;

namespace db {

class Statement {
public:
    Statement(const Connection& connection, const char* sql);
    // For a routine called thousands of times with the same text (one product's stock, posting a
    // rate): the statement stays prepared on its connection between calls, since preparing and
    // freeing a long statement costs as much as running it. Borrowed from the connection (prepared
    // on first use), given back reset when this object goes, finalized when the connection closes.
    // Two of the same text open at once: the second is prepared for itself.
    struct KeepPrepared {};
    static constexpr KeepPrepared keepPrepared{};
    Statement(const Connection& connection, const QByteArray& sql, KeepPrepared);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False from the first failure (preparing, binding or stepping) until reset(). A statement
    // whose connection closed under it (a refused rollback closes and opens the file again) stays
    // failed.
    bool ok() const;
    // That first failure, as SQLite told it at the call that failed.
    Error error() const;

    // Parameters count from 1, as SQLite's ?1, ?2 ...
    void bind(int i, qint64 v);
    void bind(int i, int v) { bind(i, qint64(v)); }
    void bind(int i, double v);
    void bind(int i, const QByteArray& utf8);
    void bind(int i, const QString& v) { bind(i, v.toUtf8()); }
    void bindNull(int i);

    // True while there is a row; check ok() afterwards.
    bool step();
    // Ready to run again, its bindings cleared.
    void reset();

    // Columns count from 0.
    bool isNull(int c) const;
    // Stored as text (a number read from it as a QVariant would read it: see Connection's rows).
    bool isText(int c) const;
    qint64 int64(int c) const;
    double real(int c) const;
    QByteArray text(int c) const;
    // Compares column c with a text without copying it.
    bool textEquals(int c, const QByteArray& t) const;
    // Column c's text, valid until the next step or reset.
    QByteArrayView textView(int c) const;

private:
    friend struct Connection::Impl;
    void check(int rc);
    // Keeps the failure `rc` of the call just made, in SQLite's words of that call.
    void fail(int rc);
    // The connection closes the file `file`: the statement is finalized and fails from now on.
    void closed(const QString& file);
    Connection m_connection; // kept open while the statement lives
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = 0;
    Error m_error;
    QByteArray m_keptSql; // set when borrowed from the connection
};

} // namespace db
