#include "platform/db/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

Error vfsError(int rc, const QString& path, const char* what, const QString& why = {})
{
    return {rc, QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), QFileInfo(path).fileName(),
                                                 why.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : why)};
}

// A file opened read-only through SQLite's default file layer, closed the way SQLite closes it.
class VfsFile {
public:
    explicit VfsFile(const QString& path)
    {
        m_rc = sqlite3_initialize();
        if (m_rc != SQLITE_OK)
            return;
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs) {
            m_rc = SQLITE_ERROR;
            return;
        }
        QByteArray full(vfs->mxPathname + 1, '\0');
        m_rc = vfs->xFullPathname(vfs, QFile::encodeName(path).constData(), int(full.size()), full.data());
        // The path went through a link: `full` is the file it leads to, which SQLite opens too.
        if (m_rc == SQLITE_OK_SYMLINK)
            m_rc = SQLITE_OK;
        if (m_rc != SQLITE_OK)
            return;
        // The layer reads parameters after a main database's name: give it a name made for that.
        m_name = sqlite3_create_filename(full.constData(), "", "", 0, nullptr);
        if (!m_name) {
            m_rc = SQLITE_NOMEM;
            return;
        }
        // SQLite's layer opens without O_NONBLOCK: a named pipe would hold it until a writer comes.
        m_why = notRegularFile(QFile::decodeName(full.constData()));
        if (!m_why.isEmpty()) {
            m_rc = SQLITE_CANTOPEN;
            return;
        }
        m_memory = std::make_unique<char[]>(size_t(vfs->szOsFile));
        std::fill_n(m_memory.get(), vfs->szOsFile, 0);
        m_file = reinterpret_cast<sqlite3_file*>(m_memory.get());
        int outFlags = 0;
        m_rc = vfs->xOpen(vfs, m_name, m_file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &outFlags);
    }
    ~VfsFile()
    {
        if (m_file && m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        if (m_name)
            sqlite3_free_filename(m_name);
    }
    VfsFile(const VfsFile&) = delete;
    VfsFile& operator=(const VfsFile&) = delete;

    int rc() const { return m_rc; }
    const QString& why() const { return m_why; } // why it was not opened, when SQLite was not asked
    sqlite3_file* file() const { return m_file; }
    // Takes SQLite's shared lock on the file, as a reader of it would, waiting while a writer holds
    // it whole; it goes when the file is closed.
    int lockShared(int busyTimeoutMs)
    {
        int rc = m_file->pMethods->xLock(m_file, SQLITE_LOCK_SHARED);
        for (int waited = 0; rc == SQLITE_BUSY && waited < busyTimeoutMs; waited += 10) {
            sqlite3_sleep(10);
            rc = m_file->pMethods->xLock(m_file, SQLITE_LOCK_SHARED);
        }
        return rc;
    }

private:
    int m_rc = SQLITE_OK;
    QString m_why;
    sqlite3_filename m_name = nullptr;
    std::unique_ptr<char[]> m_memory;
    sqlite3_file* m_file = nullptr;
};

} // namespace

bool readFileBytes(const QString& path, QByteArray* out, Error* error, qint64 maxBytes)
{
    out->clear();
    VfsFile f(path);
    if (f.rc() != SQLITE_OK) {
        if (error)
            *error = vfsError(f.rc(), path, "Cannot open", f.why());
        return false;
    }
    sqlite3_int64 size = 0;
    int rc = f.file()->pMethods->xFileSize(f.file(), &size);
    const qint64 want = maxBytes < 0 ? qint64(size) : qMin<qint64>(maxBytes, size);
    constexpr qint64 kChunk = 1 << 20;
    QByteArray bytes;
    if (rc == SQLITE_OK)
        bytes.resize(want);
    for (qint64 at = 0; rc == SQLITE_OK && at < want; at += kChunk) {
        const int n = int(qMin(kChunk, want - at));
        rc = f.file()->pMethods->xRead(f.file(), bytes.data() + at, n, at);
        if (rc == SQLITE_IOERR_SHORT_READ) { // the file shrank while read: what it still holds
            bytes.truncate(at);
            rc = SQLITE_OK;
            break;
        }
    }
    if (rc != SQLITE_OK) {
        if (error)
            *error = vfsError(rc, path, "Cannot read");
        return false;
    }
    *out = bytes;
    if (error)
        *error = {};
    return true;
}

QString absoluteAsOpened(const QString& path)
{
    return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
}

QString fileToWrite(const QString& path, QString* why)
{
    auto fail = [&](int code) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(code));
        return QString();
    };
    if (path.isEmpty())
        return fail(ENOENT);
    QByteArray name = QFile::encodeName(absoluteAsOpened(path));
    // The system follows at most 40 links for one name.
    for (int links = 0; links <= 40; ++links) {
        const qsizetype cut = name.lastIndexOf('/');
        const QByteArray last = name.mid(cut + 1);
        if (last.isEmpty() || last == "." || last == "..")
            return fail(EISDIR);
        char real[PATH_MAX];
        if (!::realpath(cut == 0 ? "/" : name.left(cut).constData(), real))
            return fail(errno);
        const QByteArray folder(real);
        const QByteArray file = (folder == "/" ? folder : folder + '/') + last;
        struct stat st {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return QFile::decodeName(file);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(file.constData(), target, sizeof target);
        if (n < 0)
            return fail(errno);
        if (n == 0 || size_t(n) >= sizeof target)
            return fail(n == 0 ? ENOENT : ENAMETOOLONG);
        const QByteArray to(target, n);
        // A relative target is read from the folder the link lies in.
        name = to.startsWith('/') ? to : folder + '/' + to;
    }
    return fail(ELOOP);
}

QString notRegularFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("Is a named pipe");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("Is a socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("Is a device");
    return QStringLiteral("Is not a regular file");
}

QString notRegularDatabase(const QString& path, QString* which)
{
    const QString file = followLinks(path); // SQLite's journals lie beside the file a link leads to
    for (const QString& name : {path, file + QStringLiteral("-journal"), file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
        const QString why = notRegularFile(name);
        if (!why.isEmpty()) {
            if (which)
                *which = name;
            return why;
        }
    }
    return {};
}

QString followLinks(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

bool isDatabaseFile(const QString& path)
{
    for (const QString& name : {path, followLinks(path)})
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
                return true;
    // Asked before anything opens it: an index has no header to read, and a descriptor of ours
    // closed on it would drop its locks.
    if (holdsFile(path))
        return true;
    QByteArray head;
    return readFileBytes(path, &head, nullptr, 16) && head == QByteArray("SQLite format 3", 16);
}

namespace {

// Copies an open file to `to` a megabyte at a time (a year file may be larger than the memory
// spared for it), written whole or not at all.
bool copyOpenFile(const VfsFile& f, const QString& from, const QString& to, Error* error)
{
    auto cannot = [&](const QString& why) {
        if (error)
            *error = {-1, QStringLiteral("Cannot write %1: %2").arg(QFileInfo(to).fileName(), why)};
        return false;
    };
    // The name settled once: the check and the write take the same file, never one behind a link.
    QString why;
    const QString file = fileToWrite(to, &why);
    if (file.isEmpty())
        return cannot(why);
    if (why = notRegularFile(file); !why.isEmpty())
        return cannot(why);
    if (QFileInfo::exists(file) && isDatabaseFile(file))
        return cannot(QStringLiteral("it is a database file"));
    sqlite3_int64 size = 0;
    int rc = f.file()->pMethods->xFileSize(f.file(), &size);
    QSaveFile target(file);
    const bool opened = rc == SQLITE_OK && target.open(QIODevice::WriteOnly);
    constexpr qint64 kChunk = 1 << 20;
    QByteArray bytes;
    bool written = opened;
    for (qint64 at = 0; written && rc == SQLITE_OK && at < size; at += kChunk) {
        const int n = int(qMin(kChunk, qint64(size) - at));
        bytes.resize(n);
        rc = f.file()->pMethods->xRead(f.file(), bytes.data(), n, at);
        if (rc == SQLITE_IOERR_SHORT_READ) // the file shrank while read: what it still holds
            break;
        written = rc != SQLITE_OK || target.write(bytes) == n;
    }
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) {
        if (error)
            *error = vfsError(rc, from, "Cannot read");
        return false;
    }
    if (!written || !target.commit())
        return cannot(target.errorString());
    return true;
}

} // namespace

bool copyFileBytes(const QString& from, const QString& to, Error* error)
{
    VfsFile f(from);
    if (f.rc() != SQLITE_OK) {
        if (error)
            *error = vfsError(f.rc(), from, "Cannot open", f.why());
        return false;
    }
    if (!copyOpenFile(f, from, to, error))
        return false;
    if (error)
        *error = {};
    return true;
}

bool copyDatabaseFile(const QString& from, const QString& to, bool withLog, int busyTimeoutMs, bool* stoodStill, Error* error)
{
    *stoodStill = false;
    VfsFile f(from);
    int rc = f.rc();
    if (rc == SQLITE_OK)
        rc = f.lockShared(busyTimeoutMs);
    if (rc != SQLITE_OK) {
        if (error)
            *error = vfsError(rc, from, "Cannot lock", f.why());
        return false;
    }
    // Nobody has the file open while no index lies beside it; whoever opens it now makes one, and
    // cannot remove it while the lock is held.
    const QString file = followLinks(from);
    const QString log = file + QStringLiteral("-wal"), index = file + QStringLiteral("-shm");
    auto unchanged = [&] { return !QFileInfo::exists(index) && QFileInfo::exists(log) == withLog; };
    if (unchanged()) {
        if (!copyOpenFile(f, from, to, error) || (withLog && !copyFileBytes(log, to + QStringLiteral("-wal"), error)))
            return false;
        *stoodStill = unchanged();
    }
    if (error)
        *error = {};
    return true;
}

} // namespace db
