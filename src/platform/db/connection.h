#pragma once
// Connections to the installation's SQLite database files, with bound
// queries, explicit transactions and errors carried as number + description.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The one error type of the database layer (see README.md for how a routine reports failure).
struct Error {
    int number = 0;          // SQLite's (extended) result code, or -1 when the failure is our own
    QString description;
    bool isSet() const { return number != 0 || !description.isEmpty(); }
    explicit operator bool() const { return isSet(); }
    // Another connection holds the lock past the busy timeout: worth telling the user to retry.
    bool isBusy() const;
    // A UNIQUE, NOT NULL, CHECK or foreign-key rule refused the write.
    bool isConstraint() const;
};

// A failure kept for the caller that asked for it (`into` may be null), the first one only: a later
// failure is a consequence of the first.
inline void keepFirst(Error* into, const Error& e)
{
    if (e && into && !into->isSet())
        *into = e;
}

// Positional ("?") parameters as a list, named (":name") as a map.
using Params = QVariantList;
// Named parameters are a type of their own so that an empty `{}` always means "no parameters".
struct NamedParams {
    explicit NamedParams(QVariantMap values) : map(std::move(values)) {}
    QVariantMap map;
};

// One row of a result, its columns looked up by name without regard to case.
class Row {
public:
    Row() = default;
    explicit Row(const QSqlRecord& record) : m_record(record) {}
    int count() const { return m_record.count(); }
    bool has(const QString& column) const { return m_record.indexOf(column) >= 0; }
    QVariant value(int index) const { return m_record.value(index); }
    QVariant value(const QString& column) const; // invalid QVariant when there is no such column
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const { return value(column).toString(); }
    qint64 toInt(const QString& column) const { return value(column).toLongLong(); }
    double toDouble(const QString& column) const { return value(column).toDouble(); }
    QString columnName(int index) const { return m_record.fieldName(index); }
    const QSqlRecord& record() const { return m_record; }

private:
    QSqlRecord m_record;
};

class Connection;
class Statement;

// A forward-only stream of rows: while (c.next()) { c.row()... }.
class Cursor {
public:
    bool next();
    Row row() const;
    QVariant value(const QString& column) const { return row().value(column); }
    const Error& error() const { return m_error; }
    bool ok() const { return !m_error.isSet(); }

private:
    friend class Connection;
    std::shared_ptr<void> m_owner; // the connection's Impl, kept alive while the stream is read
    std::unique_ptr<QSqlQuery> m_query;
    Error m_error;
};

enum class OpenMode { ReadWrite, ReadOnly };

// A connection to one file. Copies refer to the same connection (as cnYear2 = cnYear); the
// connection closes when the last copy goes.
class Connection {
public:
    Connection() = default;

    static Connection open(const QString& path, Error* error = nullptr, OpenMode mode = OpenMode::ReadWrite,
                           int busyTimeoutMs = 5000);
    // Opens a file that must already exist (SQLite would otherwise make an empty one).
    static Connection openExisting(const QString& path, Error* error = nullptr, OpenMode mode = OpenMode::ReadWrite,
                                   int busyTimeoutMs = 5000);

    bool isOpen() const;
    QString path() const;
    QString connectionName() const;
    QSqlDatabase database() const;
    sqlite3* handle() const;
    void close(); // closes for every copy
    bool operator==(const Connection& o) const { return m_impl == o.m_impl; }

    // First field of the first row: an invalid QVariant when there is no row, a null one for Null.
    QVariant scalar(const QString& sql, const Params& params = {}, Error* error = nullptr) const;
    QVariant scalar(const QString& sql, const NamedParams& params, Error* error = nullptr) const;
    std::optional<Row> one(const QString& sql, const Params& params = {}, Error* error = nullptr) const;
    std::optional<Row> one(const QString& sql, const NamedParams& params, Error* error = nullptr) const;
    QList<Row> all(const QString& sql, const Params& params = {}, Error* error = nullptr) const;
    Cursor query(const QString& sql, const Params& params = {}) const;
    Cursor query(const QString& sql, const NamedParams& params) const;
    // Runs a statement; the rows it changed, or -1 on failure.
    qint64 exec(const QString& sql, const Params& params = {}, Error* error = nullptr) const;
    qint64 exec(const QString& sql, const NamedParams& params, Error* error = nullptr) const;
    // Runs several statements separated by semicolons (schema scripts); no parameters.
    bool execScript(const QString& script, Error* error = nullptr) const;

    // Attaches another file read-only under an alias, for queries across files.
    bool attach(const QString& path, const QString& alias, Error* error = nullptr) const;
    bool detach(const QString& alias, Error* error = nullptr) const;

    const Error& lastError() const;

    // How many Transaction objects are open on this connection (0: none; 2: one savepoint inside
    // a transaction). A routine that must run inside its caller's transaction checks it is > 0.
    int transactionDepth() const;

    // Closes every connection still open: the program calls it before Qt's SQL registry goes, so
    // global connections never outlive it. Runs by itself when the application object is destroyed.
    static void closeAll();

    struct Impl;

private:
    friend class Transaction;
    friend class Statement;
    std::shared_ptr<Impl> m_impl;
    // Closes the file and opens it again with the same settings and attachments (the way out of a
    // transaction SQLite keeps open after a failed ROLLBACK); false with `error` when it cannot.
    bool reopen(Error* error) const;
    // The Statements alive on the connection: each is finalized before the file closes, since
    // SQLite refuses to close a connection with a statement left, and the handle it keeps open
    // then holds its transaction's lock until the program ends.
    void enlist(Statement* st) const;
    void delist(Statement* st) const;
    // The connection's kept statements (Statement's keepPrepared): one prepared statement per
    // text, lent to one Statement at a time; `rc` is SQLite's result of preparing it.
    sqlite3_stmt* borrowKept(const QByteArray& sql, int* rc) const;
    void returnKept(const QByteArray& sql, sqlite3_stmt* stmt) const;
    bool prepare(QSqlQuery& q, const QString& sql, Error* error) const;
    bool run(QSqlQuery& q, Error* error) const;
    // A failure of a statement on the connection as its caller is told it.
    Error failure(const Error& e) const;
    void setError(const Error& e, Error* out) const;
    template <class P> QVariant scalarImpl(const QString& sql, const P& params, Error* error) const;
    template <class P> std::optional<Row> oneImpl(const QString& sql, const P& params, Error* error) const;
    template <class P> Cursor queryImpl(const QString& sql, const P& params) const;
    template <class P> qint64 execImpl(const QString& sql, const P& params, Error* error) const;
};

// A transaction on one connection: begins at construction, commits only when told, rolls back
// when it goes out of scope uncommitted. Made while another is open on the same connection it is a
// savepoint inside it: its commit keeps its work for the outer one to decide, its rollback undoes
// only its own part. The mode counts only for the outermost. Once SQLite has rolled the
// transaction back by itself (a full disk, an I/O error, an interrupted write) nothing more is
// committed on the connection until the outermost ends: writes fail, commit() fails, and a nested
// Transaction does not begin, each with an error saying so.
class Transaction {
public:
    enum Mode { Immediate, Deferred };
    explicit Transaction(const Connection& connection, Mode mode = Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return m_active; }
    bool nested() const { return !m_savepoint.isEmpty(); }
    const Error& error() const { return m_error; }
    bool commit();
    // True when the transaction ended (or the savepoint's work was undone). A ROLLBACK that fails
    // with the transaction still open leaves no transaction behind all the same: the connection is
    // closed (SQLite rolls back as it closes; the Statements still open on it end first) and opened
    // again, and this returns false with `error()` saying so, for the caller to tell. A savepoint
    // whose work could not be undone dooms the transaction around it: the outermost commit refuses
    // and rolls back.
    [[nodiscard]] bool rollback();
    // After a refused rollback: SQLite's own refusal, and whether the file is open again, for a
    // caller that words the outcome itself (a transaction that only held the file's lock).
    const Error& refusal() const { return m_refusal; }
    bool reopened() const { return m_reopened; }

private:
    Connection m_connection;
    QString m_savepoint; // empty for the outermost transaction
    bool m_active = false;
    Error m_error;
    Error m_refusal;
    bool m_reopened = false;
};

// A read transaction held for as long as this lives: every read of the connection sees the file as
// it stood at the first one, and SQLite's shared lock stays on it, so a file another workstation
// writes (and folds its log into) meanwhile reads the same from the first statement of a run to its
// last. Rolled back when it goes: it only reads.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const Connection& connection);
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    const Error& error() const { return m_error; }

private:
    Transaction m_read;
    Error m_error;
};

// The connection's page cache set for a while (PRAGMA cache_size: pages, or KiB when negative),
// the earlier size put back when it goes out of scope.
class ScopedCacheSize {
public:
    ScopedCacheSize(const Connection& connection, qint64 size);
    ~ScopedCacheSize();
    ScopedCacheSize(const ScopedCacheSize&) = delete;
    ScopedCacheSize& operator=(const ScopedCacheSize&) = delete;

private:
    Connection m_connection;
    QVariant m_previous;
};

Error errorOf(const QSqlError& e);

// A file SQLite finds damaged (its pages cannot be read) is named in the error, as the check at
// open names it: "The database file "X" is damaged: database disk image is malformed". Other
// errors come back as they are.
Error namingDamagedFile(const Error& e, const QString& path);

// Text for an IN (...) list built from whole numbers only.
QString idList(const QList<qint64>& ids);

} // namespace db
