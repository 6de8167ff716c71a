#include "platform/db/filecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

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

bool writable(const QFileInfo& info)
{
    // Permission bits count even for an administrator, who would otherwise write through them.
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

FileCheck checkDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isDir())
        return fault(FileFault::Folder, QStringLiteral("\"%1\" is a folder, not a database file.").arg(name));
    if (!info.exists())
        return fault(FileFault::Missing, QStringLiteral("The database file \"%1\" is missing.").arg(name));
    if (info.size() == 0)
        return fault(FileFault::Empty, QStringLiteral("The database file \"%1\" is empty (0 bytes).").arg(name));

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fault(FileFault::Damaged, QStringLiteral("The database file \"%1\" cannot be read: %2.").arg(name, f.errorString()));
    const QByteArray h = f.read(100);
    f.close();
    if (h.size() < 100 || !h.startsWith(QByteArray("SQLite format 3\0", 16)))
        return fault(FileFault::NotDatabase, QStringLiteral("The file \"%1\" is not a database.").arg(name));

    quint32 pageSize = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(h.constData()) + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = be32(h, 24), pages = be32(h, 28), validFor = be32(h, 92);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return fault(FileFault::Damaged, QStringLiteral("The database file \"%1\" is damaged (its header is not valid).").arg(name));
    if (info.size() % pageSize != 0 || (validFor == changeCounter && qint64(pages) * pageSize > info.size()))
        return fault(FileFault::Damaged, QStringLiteral("The database file \"%1\" is damaged (it has been cut short).").arg(name));

    const qint32 appId = qint32(be32(h, 68));
    const int version = int(be32(h, 60));
    if (appId != kApplicationId)
        return fault(FileFault::Foreign, QStringLiteral("The file \"%1\" is a database of another program.").arg(name));
    if (version < kSchemaVersion)
        return fault(FileFault::OlderVersion,
                     QStringLiteral("The database file \"%1\" is of an older version (%2) than this program reads (%3).")
                         .arg(name)
                         .arg(version)
                         .arg(kSchemaVersion));
    if (version > kSchemaVersion)
        return fault(FileFault::NewerVersion,
                     QStringLiteral("The database file \"%1\" is of a newer version (%2) than this program reads (%3).")
                         .arg(name)
                         .arg(version)
                         .arg(kSchemaVersion));

    const QFileInfo folder(info.absolutePath());
    if (!writable(folder))
        return fault(FileFault::ReadOnlyFolder,
                     QStringLiteral("The program folder \"%1\" is read-only.").arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    if (!writable(info))
        return fault(FileFault::ReadOnlyFile, QStringLiteral("The database file \"%1\" is read-only.").arg(name));
    return {};
}

Connection openChecked(const QString& path, FileCheck* check, int busyTimeoutMs)
{
    FileCheck c = checkDatabaseFile(path);
    Connection cn;
    if (c.ok()) {
        Error e;
        cn = Connection::open(path, &e, OpenMode::ReadWrite, busyTimeoutMs);
        if (!e)
            cn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), Params{}, &e);
        if (e) {
            const QString name = QFileInfo(path).fileName();
            c = e.isBusy() ? fault(FileFault::Locked, QStringLiteral("The database file \"%1\" is locked by another program.").arg(name))
                           : fault(FileFault::Damaged,
                                   QStringLiteral("The database file \"%1\" is damaged: %2").arg(name, e.description));
            cn.close();
            cn = Connection();
        }
    }
    if (check)
        *check = c;
    return cn;
}

} // namespace db
