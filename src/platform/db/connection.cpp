#include "platform/db/connection.h"
#include "platform/db/filebytes.h"
#include "platform/db/statement.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QUrl>
#include <sqlite3.h>

#include <mutex>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace db {

namespace {
QAtomicInteger<quint64> g_counter;

// Every connection still open, so that closeAll() can end them while Qt's SQL registry exists.
// Never freed: global connections are destroyed after every other static.
struct Live {
    QMutex mutex;
    QSet<Connection::Impl*> impls;
    bool routineAdded = false;
};
Live& live()
{
    static Live* l = new Live;
    return *l;
}
} // namespace

namespace {

// The files of one connection SQLite keeps its lock on while they are open (see
// lockedByThisProcess), added to `out` once each.
void addLockedFiles(sqlite3* handle, QStringList& out)
{
    auto add = [&out](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && !out.contains(canonical))
            out << canonical;
    };
    for (int n = 0; const char* schema = sqlite3_db_name(handle, n); ++n) {
        const char* file = sqlite3_db_filename(handle, schema);
        if (!file || !*file || sqlite3_uri_boolean(file, "immutable", 0))
            continue;
        // In WAL mode the log stays open, and the file's shared lock held, until the connection
        // closes; a file in another mode is locked only inside a transaction (its journal open).
        sqlite3_file* journal = nullptr;
        if (sqlite3_file_control(handle, schema, SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal
            || !journal->pMethods)
            continue;
        const QString path = QString::fromUtf8(file);
        add(path);
        if (QFileInfo::exists(path + QStringLiteral("-shm")))
            add(path + QStringLiteral("-shm"));
    }
}

ClosingHook& closingHook()
{
    static ClosingHook hook;
    return hook;
}

} // namespace

struct Connection::Impl {
    QString name;
    QString path;
    Error lastError;
    int depth = 0;        // open Transaction objects
    quint64 savepoints = 0;
    Error undoFailed;     // a savepoint's work that could not be undone: the transaction must not commit
    Error ended;          // SQLite ended the open transaction by itself: nothing more of it is written
    bool committing = false; // the outermost Transaction's own COMMIT is running
    QHash<QString, QString> attached; // alias -> the URI attached, for a reopen
    sqlite3* handle = nullptr;
    // Statements kept prepared between calls, by their text; finalized before the file closes.
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        bool lent = false;
    };
    QHash<QByteArray, Kept> kept;
    QSet<Statement*> statements; // alive on the connection
    Impl()
    {
        QMutexLocker lock(&live().mutex);
        live().impls.insert(this);
    }
    ~Impl()
    {
        {
            QMutexLocker lock(&live().mutex);
            live().impls.remove(this);
        }
        release();
    }
    // Every statement of the connection finalized, before the file closes: SQLite closes no
    // connection with a statement left, and the handle Qt's driver drops then keeps its
    // transaction, and the file's lock, until the program ends. A Statement still alive ends with
    // an error of its own (a kept one lent to it included).
    void dropKept()
    {
        // What was set on the handle goes with it: a handle SQLite keeps open past this (a statement
        // prepared past this layer) must call no hook or handler of whoever set it.
        if (handle) {
            sqlite3_commit_hook(handle, nullptr, nullptr);
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        }
        const QString file = QFileInfo(path).fileName();
        for (Statement* st : std::as_const(statements))
            st->closed(file);
        for (const Kept& k : std::as_const(kept))
            if (!k.lent)
                sqlite3_finalize(k.stmt);
        kept.clear();
        handle = nullptr;
    }
    // SQLite ends a transaction by itself after some failures (a full disk, an I/O error, no
    // memory, an interrupted write). A Transaction still open then sees autocommit: whatever runs
    // next would be committed on its own, and a savepoint would begin a transaction of its own.
    // `cause` is the failure just met, which may be the one that ended it.
    bool endedBySqlite(const Error& cause = {})
    {
        if (depth == 0)
            return false;
        if (!ended && handle && sqlite3_get_autocommit(handle)) {
            const QString file = QFileInfo(path).fileName();
            ended = cause && cause.number != SQLITE_CONSTRAINT_COMMITHOOK
                ? Error{cause.number, QStringLiteral("The transaction on the database file \"%1\" was rolled back by "
                                                     "SQLite (%2); nothing of it is kept.")
                                          .arg(file, cause.description)}
                : Error{SQLITE_ABORT_ROLLBACK, QStringLiteral("The transaction on the database file \"%1\" was rolled "
                                                              "back by SQLite; nothing of it is kept.")
                                                   .arg(file)};
        }
        return ended.isSet();
    }
    // Every commit on the connection passes here, whichever door its statement came through: none
    // but the outermost Transaction's own while one is open. A write run after SQLite ended the
    // transaction is refused so, and SQLite rolls it back.
    static int refuseCommit(void* arg)
    {
        auto* impl = static_cast<Impl*>(arg);
        if (impl->depth == 0 || impl->committing)
            return 0;
        impl->endedBySqlite();
        return 1;
    }
    void guardCommits()
    {
        if (handle)
            sqlite3_commit_hook(handle, &Impl::refuseCommit, this);
    }
    // A failure as its caller is told it: a write refused because SQLite had ended the
    // transaction says so; a damaged file is named.
    Error failure(const Error& e)
    {
        if (e && endedBySqlite(e) && e.number == SQLITE_CONSTRAINT_COMMITHOOK)
            return ended;
        return namingDamagedFile(e, path);
    }
    // The test hook, told the files whose locks must still be held, before they are closed.
    void beforeClosing() const
    {
        if (closingHook() && handle) {
            QStringList files;
            addLockedFiles(handle, files);
            closingHook()(files);
        }
    }
    void release()
    {
        if (name.isEmpty())
            return;
        if (!QSqlDatabase::contains(name))
            handle = nullptr; // Qt has closed it already: the handle is freed
        beforeClosing();
        dropKept();
        {
            QSqlDatabase d = QSqlDatabase::database(name, false);
            if (d.isValid())
                d.close();
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
};

void Connection::closeAll()
{
    QList<Impl*> impls;
    {
        QMutexLocker lock(&live().mutex);
        impls = live().impls.values();
    }
    for (Impl* i : impls)
        i->release();
}

bool heldByThisProcess(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    QMutexLocker lock(&live().mutex);
    for (Connection::Impl* i : std::as_const(live().impls)) {
        if (i->name.isEmpty() || !i->handle)
            continue;
        // The file SQLite itself has open: a URI or a second name of the file is seen through.
        const char* file = sqlite3_db_filename(i->handle, "main");
        if (file && *file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath() == wanted)
            return true;
    }
    return false;
}

bool holdsFile(const QString& path)
{
    // stat() follows every link on the way, as SQLite's file layer does when it opens a name; a
    // second (hard) name of a file is the same device and inode.
    struct stat wanted {};
    if (::stat(QFile::encodeName(path).constData(), &wanted) != 0)
        return false;
    auto same = [&](const QByteArray& name) {
        struct stat st {};
        return ::stat(name.constData(), &st) == 0 && st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino;
    };
    QMutexLocker lock(&live().mutex);
    for (Connection::Impl* i : std::as_const(live().impls)) {
        if (i->name.isEmpty() || !i->handle)
            continue;
        for (int n = 0; const char* schema = sqlite3_db_name(i->handle, n); ++n) {
            const char* file = sqlite3_db_filename(i->handle, schema);
            if (!file || !*file)
                continue;
            const QByteArray main(file);
            if (same(main) || same(sqlite3_filename_wal(file)) || same(sqlite3_filename_journal(file))
                || same(main + "-shm"))
                return true;
        }
    }
    return false;
}

QStringList lockedByThisProcess()
{
    QStringList out;
    QMutexLocker lock(&live().mutex);
    for (Connection::Impl* i : std::as_const(live().impls))
        if (!i->name.isEmpty() && i->handle)
            addLockedFiles(i->handle, out);
    return out;
}

void setClosingHook(ClosingHook hook)
{
    closingHook() = std::move(hook);
}

bool Error::isBusy() const
{
    const int primary = number & 0xff;
    return number > 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

bool Error::isConstraint() const
{
    return number > 0 && (number & 0xff) == SQLITE_CONSTRAINT;
}

Error errorOf(const QSqlError& e)
{
    if (e.type() == QSqlError::NoError)
        return {};
    bool ok = false;
    int n = e.nativeErrorCode().toInt(&ok);
    if (!ok || n == 0)
        n = -1;
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    return {n, text};
}

Error namingDamagedFile(const Error& e, const QString& path)
{
    const int primary = e.number & 0xff;
    if (e.number <= 0 || (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) || path.isEmpty())
        return e;
    const QString named = QStringLiteral("The database file \"%1\" is damaged: ").arg(QFileInfo(path).fileName());
    return e.description.startsWith(named) ? e : Error{e.number, named + e.description};
}

QVariant Row::value(const QString& column) const
{
    const int i = m_record.indexOf(column); // QSqlRecord matches names without regard to case
    return i < 0 ? QVariant() : m_record.value(i);
}

bool Cursor::next()
{
    if (!m_query || m_error.isSet())
        return false;
    if (m_query->next())
        return true;
    if (m_query->lastError().type() != QSqlError::NoError)
        m_error = static_cast<Connection::Impl*>(m_owner.get())->failure(errorOf(m_query->lastError()));
    return false;
}

Row Cursor::row() const
{
    return m_query ? Row(m_query->record()) : Row();
}

namespace {

// SQLite builds a small in-memory table for every IN list a statement runs and frees it when the
// statement ends (about 87 KB). glibc gives the top of its heap back to the system on that free and
// takes it again at the next statement: with the other processors busy each round trip costs
// milliseconds (a statement of a quarter millisecond took 3.5 ms). Keeping up to 16 MB of free heap
// ends the round trips.
void keepFreedHeap()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024); });
#endif
}

// The file, or the journal, log or index beside it, that is a folder, a named pipe, a socket or a
// device: SQLite's open would wait on a pipe for good.
Error notRegularRefused(const QString& path)
{
    QString which;
    const QString why = notRegularDatabase(path, &which);
    return why.isEmpty() ? Error{} : Error{-1, QStringLiteral("The file %1 cannot be read: %2").arg(which, why)};
}

} // namespace

Connection Connection::open(const QString& path, Error* error, OpenMode mode, int busyTimeoutMs)
{
    keepFreedHeap();
    Connection c;
    auto impl = std::make_shared<Impl>();
    impl->name = QStringLiteral("palmor-%1").arg(++g_counter);
    impl->path = path;
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), impl->name);
    {
        // Added after Qt's own clean-up of its connections, which the first addDatabase adds, so
        // that it runs before it (the last added runs first): Qt closes every handle then.
        QMutexLocker lock(&live().mutex);
        if (!live().routineAdded) {
            qAddPostRoutine(&Connection::closeAll);
            live().routineAdded = true;
        }
    }
    d.setDatabaseName(path);
    QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs),
                        QStringLiteral("QSQLITE_OPEN_URI")};
    if (mode == OpenMode::ReadOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    d.setConnectOptions(options.join(u';'));
    if (!d.open()) {
        Error e = errorOf(d.lastError());
        if (!e.isSet())
            e = {-1, QStringLiteral("Cannot open %1").arg(path)};
        if (error)
            *error = e;
        return c;
    }
    c.m_impl = impl;
    impl->handle = c.handle();
    impl->guardCommits();
    if (mode == OpenMode::ReadWrite) {
        Error e;
        c.scalar(QStringLiteral("PRAGMA journal_mode=WAL"), Params{}, &e);
        // A save of a few thousand rows (a receipt whose bill explodes over five levels) dirties
        // more index pages than the default 2 MB cache holds, and spilling them to the log in the
        // middle of the save doubles its time.
        if (!e.isSet())
            c.exec(QStringLiteral("PRAGMA cache_size = -16384"), Params{}, &e);
        if (e.isSet()) {
            if (error)
                *error = e;
            c.close();
            return Connection();
        }
    }
    if (error)
        *error = {};
    return c;
}

Connection Connection::openExisting(const QString& path, Error* error, OpenMode mode, int busyTimeoutMs)
{
    if (const Error e = notRegularRefused(path); e.isSet()) {
        if (error)
            *error = e;
        return Connection();
    }
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = {-1, QStringLiteral("The file %1 does not exist.").arg(path)};
        return Connection();
    }
    return open(path, error, mode, busyTimeoutMs);
}

bool Connection::isOpen() const
{
    return m_impl && !m_impl->name.isEmpty() && database().isOpen();
}

int Connection::transactionDepth() const
{
    return m_impl ? m_impl->depth : 0;
}

QString Connection::path() const
{
    return m_impl ? m_impl->path : QString();
}

QString Connection::connectionName() const
{
    return m_impl ? m_impl->name : QString();
}

QSqlDatabase Connection::database() const
{
    return m_impl && !m_impl->name.isEmpty() ? QSqlDatabase::database(m_impl->name, false) : QSqlDatabase();
}

sqlite3* Connection::handle() const
{
    if (!m_impl)
        return nullptr;
    if (m_impl->handle)
        return m_impl->handle;
    const QVariant v = database().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

void Connection::close()
{
    if (!m_impl)
        return;
    m_impl->beforeClosing();
    m_impl->dropKept();
    {
        QSqlDatabase d = database();
        if (d.isValid())
            d.close();
    }
    m_impl.reset();
}

sqlite3_stmt* Connection::borrowKept(const QByteArray& sql, int* rc) const
{
    sqlite3* h = handle();
    if (!h) {
        *rc = SQLITE_MISUSE;
        return nullptr;
    }
    auto it = m_impl->kept.find(sql);
    if (it != m_impl->kept.end() && !it->lent) {
        it->lent = true;
        *rc = SQLITE_OK;
        return it->stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v3(h, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (*rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (it == m_impl->kept.end())
        m_impl->kept.insert(sql, {stmt, true});
    return stmt; // the text's kept one is lent already: this one is the borrower's own
}

void Connection::enlist(Statement* st) const
{
    if (m_impl)
        m_impl->statements.insert(st);
}

void Connection::delist(Statement* st) const
{
    if (m_impl)
        m_impl->statements.remove(st);
}

void Connection::returnKept(const QByteArray& sql, sqlite3_stmt* stmt) const
{
    if (!stmt)
        return;
    if (m_impl) {
        auto it = m_impl->kept.find(sql);
        if (it != m_impl->kept.end() && it->stmt == stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            it->lent = false;
            return;
        }
    }
    sqlite3_finalize(stmt);
}

const Error& Connection::lastError() const
{
    static const Error none;
    return m_impl ? m_impl->lastError : none;
}

Error Connection::failure(const Error& e) const
{
    return m_impl ? m_impl->failure(e) : e;
}

void Connection::setError(const Error& error, Error* out) const
{
    const Error e = failure(error);
    if (m_impl)
        m_impl->lastError = e;
    if (out)
        *out = e;
}

bool Connection::prepare(QSqlQuery& q, const QString& sql, Error* error) const
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        setError(errorOf(q.lastError()), error);
        return false;
    }
    return true;
}

bool Connection::run(QSqlQuery& q, Error* error) const
{
    if (!q.exec()) {
        setError(errorOf(q.lastError()), error);
        return false;
    }
    setError({}, error);
    return true;
}

namespace {
void bind(QSqlQuery& q, const Params& params)
{
    for (const QVariant& v : params)
        q.addBindValue(v);
}
void bind(QSqlQuery& q, const NamedParams& params)
{
    for (auto it = params.map.cbegin(); it != params.map.cend(); ++it)
        q.bindValue(it.key().startsWith(u':') ? it.key() : u':' + it.key(), it.value());
}
const Error kClosed{-1, QStringLiteral("The database connection is not open.")};
} // namespace

template <class P>
QVariant Connection::scalarImpl(const QString& sql, const P& params, Error* error) const
{
    if (!isOpen()) {
        setError(kClosed, error);
        return {};
    }
    QSqlQuery q(database());
    if (!prepare(q, sql, error))
        return {};
    bind(q, params);
    if (!run(q, error))
        return {};
    QVariant v;
    if (q.next())
        v = q.value(0);
    else if (q.lastError().type() != QSqlError::NoError)
        setError(errorOf(q.lastError()), error);
    q.finish();
    return v;
}

template <class P>
std::optional<Row> Connection::oneImpl(const QString& sql, const P& params, Error* error) const
{
    if (!isOpen()) {
        setError(kClosed, error);
        return std::nullopt;
    }
    QSqlQuery q(database());
    if (!prepare(q, sql, error))
        return std::nullopt;
    bind(q, params);
    if (!run(q, error))
        return std::nullopt;
    std::optional<Row> r;
    if (q.next())
        r = Row(q.record());
    else if (q.lastError().type() != QSqlError::NoError)
        setError(errorOf(q.lastError()), error);
    q.finish();
    return r;
}

template <class P>
Cursor Connection::queryImpl(const QString& sql, const P& params) const
{
    Cursor c;
    if (!isOpen()) {
        c.m_error = kClosed;
        setError(kClosed, nullptr);
        return c;
    }
    c.m_owner = m_impl;
    c.m_query = std::make_unique<QSqlQuery>(database());
    if (!prepare(*c.m_query, sql, &c.m_error))
        return c;
    bind(*c.m_query, params);
    run(*c.m_query, &c.m_error);
    return c;
}

template <class P>
qint64 Connection::execImpl(const QString& sql, const P& params, Error* error) const
{
    if (!isOpen()) {
        setError(kClosed, error);
        return -1;
    }
    QSqlQuery q(database());
    if (!prepare(q, sql, error))
        return -1;
    bind(q, params);
    if (!run(q, error))
        return -1;
    const qint64 n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

QVariant Connection::scalar(const QString& sql, const Params& params, Error* error) const
{
    return scalarImpl(sql, params, error);
}
QVariant Connection::scalar(const QString& sql, const NamedParams& params, Error* error) const
{
    return scalarImpl(sql, params, error);
}
std::optional<Row> Connection::one(const QString& sql, const Params& params, Error* error) const
{
    return oneImpl(sql, params, error);
}
std::optional<Row> Connection::one(const QString& sql, const NamedParams& params, Error* error) const
{
    return oneImpl(sql, params, error);
}
Cursor Connection::query(const QString& sql, const Params& params) const
{
    return queryImpl(sql, params);
}
Cursor Connection::query(const QString& sql, const NamedParams& params) const
{
    return queryImpl(sql, params);
}
qint64 Connection::exec(const QString& sql, const Params& params, Error* error) const
{
    return execImpl(sql, params, error);
}
qint64 Connection::exec(const QString& sql, const NamedParams& params, Error* error) const
{
    return execImpl(sql, params, error);
}

QList<Row> Connection::all(const QString& sql, const Params& params, Error* error) const
{
    QList<Row> rows;
    Cursor c = query(sql, params);
    while (c.next())
        rows.append(c.row());
    if (error)
        *error = c.error();
    return rows;
}

bool Connection::execScript(const QString& script, Error* error) const
{
    sqlite3* h = handle();
    if (!h) {
        setError(kClosed, error);
        return false;
    }
    char* msg = nullptr;
    const QByteArray utf8 = script.toUtf8();
    const int rc = sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        setError({rc, QString::fromUtf8(msg ? msg : sqlite3_errstr(rc))}, error);
        sqlite3_free(msg);
        return false;
    }
    setError({}, error);
    return true;
}

bool Connection::attach(const QString& path, const QString& alias, Error* error) const
{
    // Only plain identifiers as aliases: they cannot be bound.
    for (QChar c : alias) {
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127) {
            setError({-1, QStringLiteral("Invalid database alias %1").arg(alias)}, error);
            return false;
        }
    }
    if (const Error e = notRegularRefused(path); e.isSet()) {
        setError(e, error);
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        setError({-1, QStringLiteral("The file %1 does not exist.").arg(path)}, error);
        return false;
    }
    QString uri = QUrl::fromLocalFile(absoluteAsOpened(path)).toString(QUrl::FullyEncoded);
    uri += QStringLiteral("?mode=ro");
    if (exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), Params{uri}, error) < 0)
        return false;
    m_impl->attached.insert(alias, uri);
    return true;
}

bool Connection::detach(const QString& alias, Error* error) const
{
    if (exec(QStringLiteral("DETACH DATABASE %1").arg(alias), Params{}, error) < 0)
        return false;
    m_impl->attached.remove(alias);
    return true;
}

bool Connection::reopen(Error* error) const
{
    if (!m_impl || m_impl->name.isEmpty()) {
        setError(kClosed, error);
        return false;
    }
    const QVariant cacheSize = scalar(QStringLiteral("PRAGMA cache_size"));
    sqlite3* const old = handle();
    m_impl->dropKept();
    QSqlDatabase d = database();
    d.close();
    const Error closing = errorOf(d.lastError());
    if (closing.isSet()) {
        // A statement prepared past this layer keeps the file open, and Qt's driver has let go of
        // the handle: it closes, its lock with it, when that statement is finalized.
        sqlite3_close_v2(old);
        setError(closing, error);
        return false;
    }
    if (!d.open()) {
        setError(errorOf(d.lastError()), error);
        d.close();
        return false;
    }
    m_impl->handle = handle();
    m_impl->guardCommits();
    Error e;
    if (cacheSize.isValid())
        exec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize.toLongLong()), Params{}, &e);
    for (auto it = m_impl->attached.cbegin(); it != m_impl->attached.cend() && !e; ++it)
        exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(it.key()), Params{it.value()}, &e);
    setError(e, error);
    return !e;
}

Transaction::Transaction(const Connection& connection, Mode mode) : m_connection(connection)
{
    if (!m_connection.isOpen()) {
        m_error = kClosed;
        return;
    }
    Connection::Impl& impl = *m_connection.m_impl;
    if (impl.depth > 0) {
        if (impl.endedBySqlite()) { // a savepoint now would begin a transaction of its own
            m_error = impl.ended;
            return;
        }
        m_savepoint = QStringLiteral("palmor_sp%1").arg(++impl.savepoints);
        m_active = m_connection.exec(QStringLiteral("SAVEPOINT ") + m_savepoint, Params{}, &m_error) >= 0;
    } else {
        m_active = m_connection.exec(mode == Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"),
                                     Params{}, &m_error) >= 0;
    }
    if (m_active && ++impl.depth == 1) {
        impl.undoFailed = {};
        impl.ended = {};
    }
}

Transaction::~Transaction()
{
    // Whoever must tell a refused rollback calls rollback() itself; here it still leaves no
    // transaction behind.
    if (m_active)
        static_cast<void>(rollback());
}

ReadSnapshot::ReadSnapshot(const Connection& connection) : m_read(connection, Transaction::Deferred)
{
    if (!m_read.active())
        m_error = m_read.error();
    else // a deferred transaction takes its snapshot at its first read
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), Params{}, &m_error);
}

bool Transaction::commit()
{
    if (!m_active) {
        if (!m_error.isSet())
            m_error = {-1, QStringLiteral("No transaction is active.")};
        return false;
    }
    Connection::Impl& impl = *m_connection.m_impl;
    if (impl.endedBySqlite()) {
        m_error = impl.ended;
        return false;
    }
    if (!nested() && impl.undoFailed) {
        m_error = impl.undoFailed;
        return false; // the destructor rolls it back
    }
    const QString sql = nested() ? QStringLiteral("RELEASE ") + m_savepoint : QStringLiteral("COMMIT");
    impl.committing = !nested();
    const bool committed = m_connection.exec(sql, Params{}, &m_error) >= 0;
    impl.committing = false;
    if (!committed)
        return false; // still active: the destructor rolls it back
    m_active = false;
    --impl.depth;
    return true;
}

bool Transaction::rollback()
{
    if (!m_active)
        return true;
    m_active = false;
    Connection::Impl* impl = m_connection.m_impl.get();
    const bool ended = impl && impl->endedBySqlite();
    if (impl)
        --impl->depth;
    const QString file = QFileInfo(m_connection.path()).fileName();
    Error e;
    if (nested()) {
        if (ended)
            return true; // its work went with the whole transaction
        // Undoes the savepoint's work and removes it; the outer transaction goes on. A RELEASE that
        // fails after the undo leaves an empty savepoint, which the outer transaction's end removes.
        if (m_connection.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint, Params{}, &e) >= 0) {
            m_connection.exec(QStringLiteral("RELEASE ") + m_savepoint);
            return true;
        }
        m_error = {e.number, QStringLiteral("A part of the transaction on the database file \"%1\" could not be "
                                            "undone (%2); nothing of it is kept.")
                                 .arg(file, e.description)};
        if (impl && !impl->undoFailed)
            impl->undoFailed = m_error;
        return false;
    }
    if (m_connection.exec(QStringLiteral("ROLLBACK"), Params{}, &e) >= 0)
        return true;
    // SQLite may have ended the transaction itself (an I/O error or a full disk rolls it back), and
    // then the failed ROLLBACK does no harm. One it keeps open ends when the file closes.
    sqlite3* h = m_connection.handle();
    if (!h || sqlite3_get_autocommit(h))
        return true;
    m_refusal = e;
    Error reopened;
    m_reopened = m_connection.reopen(&reopened);
    if (m_reopened)
        m_error = {e.number, QStringLiteral("The transaction on the database file \"%1\" could not be rolled back (%2); "
                                            "the file was closed and opened again, and nothing of the transaction is kept.")
                                 .arg(file, e.description)};
    else
        m_error = {e.number, QStringLiteral("The transaction on the database file \"%1\" could not be rolled back (%2), "
                                            "and the file could not be opened again: %3")
                                 .arg(file, e.description, reopened.description)};
    return false;
}

QString idList(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.isEmpty() ? QStringLiteral("NULL") : parts.join(u',');
}

ScopedCacheSize::ScopedCacheSize(const Connection& connection, qint64 size) : m_connection(connection)
{
    m_previous = m_connection.scalar(QStringLiteral("PRAGMA cache_size"));
    m_connection.exec(QStringLiteral("PRAGMA cache_size = %1").arg(size));
}

ScopedCacheSize::~ScopedCacheSize()
{
    if (m_previous.isValid())
        m_connection.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()));
}

} // namespace db
