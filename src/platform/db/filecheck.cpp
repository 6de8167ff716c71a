#include "platform/db/filecheck.h"
#include "platform/db/filebytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace db {

namespace {

FileCheck fault(FileFault f, const QString& text)
{
    return {f, text};
}

quint32 be32(const QByteArray& h, int at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(h.constData()) + at);
}

// Whether a write-ahead log with pages in it lies beside the file (more than its 32-byte header).
// Until SQLite replays it, the file may be shorter than its header says: a checkpoint cut off by a
// kill, or files closed on a full disk, leave it so.
bool walHoldsPages(const QString& path)
{
    return QFileInfo(followLinks(path) + QStringLiteral("-wal")).size() > 32;
}

// Opens the file as SQLite would, so that it replays the log, and reads the schema. The log is
// never folded back in here: a file refused is left with its log as it was.
Error readAfterReplay(const QString& path, int busyTimeoutMs)
{
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(h, busyTimeoutMs);
        rc = sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    const Error e = rc == SQLITE_OK ? Error{} : Error{h ? sqlite3_extended_errcode(h) : rc,
                                                       QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc))};
    sqlite3_close(h);
    return e;
}

// The file, or the journal, log or index SQLite opens beside the file it leads to, when it is a named
// pipe, a socket, a device or a folder: SQLite's open waits on a pipe for good. Asked of a file this
// process holds too, whose second connection opens the journal as the first did.
FileCheck notRegularCheck(const QString& path)
{
    QString odd;
    const QString why = notRegularDatabase(path, &odd);
    if (why.isEmpty())
        return {};
    const QString name = QFileInfo(path).fileName();
    return fault(FileFault::CannotOpen, odd == path ? QStringLiteral("The database file \"%1\" cannot be read: %2.").arg(name, why)
                                                    : QStringLiteral("The database file \"%1\" cannot be read: \"%2\" beside it: %3.")
                                                          .arg(name, QFileInfo(odd).fileName(), why));
}

FileCheck olderVersion(const QString& name, int version)
{
    return fault(FileFault::OlderVersion,
                 QStringLiteral("The database file \"%1\" is of an older version (%2) than this program reads (%3).")
                     .arg(name)
                     .arg(version)
                     .arg(kSchemaVersion));
}

SchemaUpgrade& schemaUpgrade()
{
    static SchemaUpgrade upgrade;
    return upgrade;
}

UpgradeWatcher& upgradeWatcher()
{
    static UpgradeWatcher watcher;
    return watcher;
}

// The watcher told of one upgrade: started now, working from SQLite's progress handler (every so
// many of its steps, at most ten times a second), finished when this goes.
class WatchedUpgrade {
public:
    WatchedUpgrade(const Connection& cn, const QString& name, int fromVersion) : m_cn(cn)
    {
        const UpgradeWatcher& w = upgradeWatcher();
        if (w.started)
            w.started(name, fromVersion);
        if (w.working) {
            m_clock.start();
            sqlite3_progress_handler(m_cn.handle(), 20000, &WatchedUpgrade::tick, this);
        }
    }
    ~WatchedUpgrade()
    {
        if (upgradeWatcher().working)
            sqlite3_progress_handler(m_cn.handle(), 0, nullptr, nullptr);
        if (upgradeWatcher().finished)
            upgradeWatcher().finished(m_upgraded);
    }
    WatchedUpgrade(const WatchedUpgrade&) = delete;
    WatchedUpgrade& operator=(const WatchedUpgrade&) = delete;
    void upgraded() { m_upgraded = true; }

private:
    static int tick(void* self)
    {
        auto* u = static_cast<WatchedUpgrade*>(self);
        if (u->m_clock.elapsed() >= 100 && upgradeWatcher().working) {
            upgradeWatcher().working();
            u->m_clock.restart();
        }
        return 0;
    }

    const Connection& m_cn;
    QElapsedTimer m_clock;
    bool m_upgraded = false;
};

bool upgradable(const FileCheck& c)
{
    return c.fault == FileFault::OlderVersion && c.version >= kOldestUpgradable;
}

// Upgrades the file on its open connection in one write transaction. The version is read again
// inside it: another workstation may have upgraded the file since its header was read.
FileCheck upgrade(const Connection& cn, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    Error e;
    Transaction t(cn);
    e = t.error();
    int version = kSchemaVersion;
    if (!e)
        version = cn.scalar(QStringLiteral("PRAGMA user_version"), Params{}, &e).toInt();
    if (!e && version < kSchemaVersion) {
        if (version < kOldestUpgradable || !schemaUpgrade())
            return olderVersion(name, version);
        // Said before it starts and until it ends, its commit included: a large year takes minutes.
        WatchedUpgrade watched(cn, name, version);
        if (schemaUpgrade()(cn, version, &e) && !e)
            cn.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion), Params{}, &e);
        if (!e && !t.commit())
            e = t.error();
        if (!e)
            watched.upgraded();
        else if (!t.rollback()) // undone before the watcher is told it has ended
            e.description += u' ' + t.error().description;
    }
    if (!e && t.active() && !t.commit())
        e = t.error();
    if (!e)
        return {};
    if (e.isBusy())
        return openErrorCheck(path, e);
    return fault(FileFault::CannotOpen,
                 QStringLiteral("The database file \"%1\" could not be brought up to this program's version (%2): %3")
                     .arg(name)
                     .arg(kSchemaVersion)
                     .arg(e.description));
}

bool writable(const QFileInfo& info)
{
    // Permission bits count even for an administrator, who would otherwise write through them.
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

// Whether this process may make a file in the folder by its permissions alone: only the permissions
// that apply to it (the owner's, the group's or the others') count, never an administrator's power
// to write anywhere; a folder the system refuses is not writable either.
bool userWrites(const QFileInfo& folder)
{
    QFileDevice::Permission bit = QFileDevice::WriteOther;
    if (folder.ownerId() == uint(geteuid())) {
        bit = QFileDevice::WriteOwner;
    } else {
        QList<gid_t> groups(qMax(0, getgroups(0, nullptr)));
        groups.resize(qMax(0, getgroups(int(groups.size()), groups.data())));
        if (folder.groupId() == uint(getegid()) || groups.contains(gid_t(folder.groupId())))
            bit = QFileDevice::WriteGroup;
    }
    return folder.permissions().testFlag(bit) && folder.isWritable();
}

// SQLite's own file layer, but a log or journal is opened only as it lies, never made, and no file
// is deleted: a read-only connection through it cannot make or remove a file beside the one it
// reads, whoever runs the program. (Its index is kept from being made by readonly_shm.)
const char* makesNothingVfs()
{
    static const char* const name = [] {
        static sqlite3_vfs vfs;
        if (sqlite3_initialize() != SQLITE_OK)
            return static_cast<const char*>(nullptr);
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return static_cast<const char*>(nullptr);
        vfs = *base;
        vfs.pNext = nullptr;
        vfs.zName = "palmor-makes-nothing";
        vfs.pAppData = base;
        vfs.xOpen = [](sqlite3_vfs* self, sqlite3_filename file, sqlite3_file* into, int flags, int* outFlags) {
            auto* under = static_cast<sqlite3_vfs*>(self->pAppData);
            if (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL))
                flags = (flags & ~(SQLITE_OPEN_CREATE | SQLITE_OPEN_READWRITE)) | SQLITE_OPEN_READONLY;
            return under->xOpen(under, file, into, flags, outFlags);
        };
        vfs.xDelete = [](sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; };
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : static_cast<const char*>(nullptr);
    }();
    return name;
}

QString fileUri(const QString& path, const QString& query)
{
    return QStringLiteral("file:%1?%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(absoluteAsOpened(path), "/")), query);
}

// The scratch folders of the copies read in place of files, each with its copy: a folder goes once
// no connection has its copy open (at the next copy, or at the program's end).
struct Scratch {
    std::unique_ptr<QTemporaryDir> folder;
    QString copy;
};
std::vector<Scratch>& scratchFolders()
{
    static std::vector<Scratch> folders;
    return folders;
}

// A copy of the file (and of the log left beside it) made while nobody has it open; empty with
// `error` set when it cannot be made, empty without it when a workstation opened the file meanwhile.
QString readableCopy(const QString& path, const ReadSite& site, int busyTimeoutMs, Error* error)
{
    std::erase_if(scratchFolders(), [](const Scratch& s) { return !heldByThisProcess(s.copy); });
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        *error = {-1, QStringLiteral("No scratch folder can be made for a copy of %1: %2")
                          .arg(QFileInfo(path).fileName(), folder->errorString())};
        return {};
    }
    const QString copy = folder->filePath(QFileInfo(path).fileName());
    bool stoodStill = false;
    if (!copyDatabaseFile(path, copy, site.log, busyTimeoutMs, &stoodStill, error) || !stoodStill)
        return {};
    scratchFolders().push_back({std::move(folder), copy});
    return copy;
}

// What SQLite is to open for a file only read, as chooseReadOpen() says; empty with `error` set when
// it cannot be read.
QString readTarget(const QString& path, int busyTimeoutMs, Error* error)
{
    // A workstation that opens the file while it is copied makes the copy useless, and its log and
    // index then lie beside the file: the file is read through them.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ReadSite site = readSiteOf(path);
        switch (chooseReadOpen(site)) {
        case ReadOpen::InPlace:
            return path;
        case ReadOpen::ThroughLog:
            if (!makesNothingVfs()) {
                *error = {SQLITE_ERROR, QStringLiteral("SQLite's file layer cannot be set up for reading it.")};
                return {};
            }
            return fileUri(path, QStringLiteral("mode=ro&readonly_shm=1&vfs=%1").arg(QLatin1String(makesNothingVfs())));
        case ReadOpen::Immutable:
            return fileUri(path, QStringLiteral("immutable=1"));
        case ReadOpen::Copy: {
            const QString copy = readableCopy(path, site, busyTimeoutMs, error);
            if (!copy.isEmpty() || error->isSet())
                return copy;
            break;
        }
        }
    }
    *error = {SQLITE_BUSY, QStringLiteral("other workstations open and close it while it is read")};
    return {};
}

} // namespace

void setSchemaUpgrade(SchemaUpgrade upgrade)
{
    schemaUpgrade() = std::move(upgrade);
}

void setUpgradeWatcher(UpgradeWatcher watcher)
{
    upgradeWatcher() = std::move(watcher);
}

FileCheck checkDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isDir())
        return fault(FileFault::Folder, QStringLiteral("\"%1\" is a folder, not a database file.").arg(name));
    if (!info.exists())
        return fault(FileFault::Missing, QStringLiteral("The database file \"%1\" is missing.").arg(name));
    if (FileCheck c = notRegularCheck(path); !c.ok())
        return c;
    if (info.size() == 0)
        return fault(FileFault::Empty, QStringLiteral("The database file \"%1\" is empty (0 bytes).").arg(name));

    // Through SQLite's file layer: a descriptor of our own closed here would drop the locks of a
    // connection that has the file open.
    QByteArray h;
    Error readError;
    if (!readFileBytes(path, &h, &readError, 100))
        return fault(FileFault::Damaged,
                     QStringLiteral("The database file \"%1\" cannot be read: %2.").arg(name, readError.description));
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16)))
        return fault(FileFault::NotDatabase, QStringLiteral("The file \"%1\" is not a database.").arg(name));

    quint32 pageSize = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(h.constData()) + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = be32(h, 24), pages = be32(h, 28), validFor = be32(h, 92);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return fault(FileFault::Damaged, QStringLiteral("The database file \"%1\" is damaged (its header is not valid).").arg(name));
    // With a log holding pages beside it, only SQLite can tell: openChecked() asks it.
    if (!walHoldsPages(path)
        && (info.size() % pageSize != 0 || (validFor == changeCounter && qint64(pages) * pageSize > info.size())))
        return fault(FileFault::Damaged, QStringLiteral("The database file \"%1\" is damaged (it has been cut short).").arg(name));

    const qint32 appId = qint32(be32(h, 68));
    const int version = int(be32(h, 60));
    auto versioned = [version](FileCheck c) {
        c.version = version;
        return c;
    };
    if (appId != kApplicationId)
        return fault(FileFault::Foreign, QStringLiteral("The file \"%1\" is a database of another program.").arg(name));
    // An upgradable file is named older only once it could be written.
    if (version < kOldestUpgradable)
        return versioned(olderVersion(name, version));
    if (version > kSchemaVersion)
        return versioned(fault(FileFault::NewerVersion,
                               QStringLiteral("The database file \"%1\" is of a newer version (%2) than this program reads (%3).")
                                   .arg(name)
                                   .arg(version)
                                   .arg(kSchemaVersion)));

    // SQLite makes the log beside the file a link leads to.
    const QFileInfo folder(QFileInfo(followLinks(path)).absolutePath());
    if (!writable(folder))
        return versioned(fault(FileFault::ReadOnlyFolder, QStringLiteral("The program folder \"%1\" is read-only.")
                                                              .arg(QDir::toNativeSeparators(folder.absoluteFilePath()))));
    if (!writable(info))
        return versioned(fault(FileFault::ReadOnlyFile, QStringLiteral("The database file \"%1\" is read-only.").arg(name)));
    if (version < kSchemaVersion)
        return versioned(olderVersion(name, version));
    return versioned({});
}

FileCheck openErrorCheck(const QString& path, const Error& e)
{
    const QString name = QFileInfo(path).fileName();
    const int primary = e.number & 0xff;
    if (e.isBusy())
        return fault(FileFault::Locked, QStringLiteral("The database file \"%1\" is locked by another program.").arg(name));
    // A full disk often shows as an I/O error on the journal files.
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && disk.isValid() && disk.bytesAvailable() < 65536))
        return fault(FileFault::DiskFull, QStringLiteral("The disk holding the database file \"%1\" is full.").arg(name));
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        const QString named = QStringLiteral("The database file \"%1\" is damaged: ").arg(name);
        return fault(FileFault::Damaged, e.description.startsWith(named) ? e.description : named + e.description);
    }
    return fault(FileFault::CannotOpen,
                 QStringLiteral("The database file \"%1\" cannot be opened: %2").arg(name, e.description));
}

Connection openChecked(const QString& path, FileCheck* check, int busyTimeoutMs)
{
    // A file this process already has open was checked when it was first opened, but for what may
    // have come beside it since.
    const bool held = heldByThisProcess(path);
    FileCheck c = held ? notRegularCheck(path) : checkDatabaseFile(path);
    const bool older = upgradable(c) && schemaUpgrade();
    Connection cn;
    if (c.ok() || older) {
        Error e;
        if (!held && walHoldsPages(path))
            e = readAfterReplay(path, busyTimeoutMs);
        if (!e)
            cn = Connection::open(path, &e, OpenMode::ReadWrite, busyTimeoutMs);
        if (!e)
            cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), Params{}, &e);
        if (e)
            c = openErrorCheck(path, e);
        else if (older)
            c = upgrade(cn, path);
        if (!c.ok()) {
            cn.close();
            cn = Connection();
        }
    }
    if (check)
        *check = c;
    return cn;
}

ReadSite readSiteOf(const QString& linked)
{
    const QString path = followLinks(linked); // where SQLite looks for the log and index
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    ReadSite site;
    site.readOnlyMedium = QStorageInfo(folder.absoluteFilePath()).isReadOnly();
    site.anyoneWritesFolder = (folder.permissions() & anyWrite) != 0;
    site.userWritesFolder = userWrites(folder);
    site.log = QFileInfo::exists(path + QStringLiteral("-wal"));
    site.index = QFileInfo::exists(path + QStringLiteral("-shm"));
    return site;
}

ReadOpen chooseReadOpen(const ReadSite& site)
{
    const bool mayMake = site.userWritesFolder && !site.readOnlyMedium;
    if (site.log && !site.index) // nobody has it open: its log is read from a copy
        return ReadOpen::Copy;
    if (site.log) // a workstation has it open (or ended without folding its log in)
        return mayMake ? ReadOpen::InPlace : ReadOpen::ThroughLog;
    // Nobody has it open.
    if (site.readOnlyMedium || !site.anyoneWritesFolder) // nor can anyone, to write it
        return ReadOpen::Immutable;
    return mayMake ? ReadOpen::InPlace : ReadOpen::Copy;
}

Connection openCheckedReadOnly(const QString& path, FileCheck* check, int busyTimeoutMs)
{
    const bool held = heldByThisProcess(path);
    // A second name of a file this process holds (or of its log or index): SQLite would look for the
    // log beside that name, read the file without it and make one there.
    const bool secondName = !held && holdsFile(path);
    FileCheck c = held         ? notRegularCheck(path)
                  : secondName ? fault(FileFault::OwnFile,
                                       QStringLiteral("The database file \"%1\" is this installation's own file under another name.")
                                           .arg(QFileInfo(path).fileName()))
                               : checkDatabaseFile(path);
    if (c.fault == FileFault::ReadOnlyFile || c.fault == FileFault::ReadOnlyFolder || upgradable(c))
        c = {};
    Connection cn;
    if (c.ok()) {
        Error e;
        // Decided again for a file this process has open already: a second connection to a file read
        // as it stands must not make a log beside it.
        const QString target = readTarget(path, busyTimeoutMs, &e);
        if (!e)
            cn = Connection::open(target, &e, OpenMode::ReadOnly, busyTimeoutMs);
        if (!e)
            cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), Params{}, &e);
        if (e) {
            c = openErrorCheck(path, e);
            cn.close();
            cn = Connection();
        }
    }
    if (check)
        *check = c;
    return cn;
}

} // namespace db
