#include "platform/report/outputfile.h"

#include "platform/db/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

bool isDevice(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Opens the file to write in place without waiting (a port whose device does not answer), and takes
// it as it is once open: a regular file, emptied, or a device; whatever came in the name's place
// since it was looked at is refused. Empty when open, else why not.
QString openInPlace(QFile& out, const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
        why = QStringLiteral("Is not a regular file");
    else if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        why = out.errorString();
    else
        return {};
    ::close(fd);
    return why;
}

// Why nothing may be written to `path`, whose write lands on `file` (fileToWrite; empty, with
// `unresolved` saying why, when it lands on none); the message names the file as it was given.
QString refused(const QString& path, const QString& file, const QString& unresolved, WriteMode mode)
{
    const QString name = QFileInfo(path).fileName();
    if (name.contains(u'*') || name.contains(u'?'))
        return QStringLiteral("Please enter correct file name.");
    if (file.isEmpty())
        return QStringLiteral("The file %1 cannot be written: %2").arg(path, unresolved);
    // Asked before anything opens it: an open of a named pipe waits for a reader for good. A
    // printer's device is what a write in place is for.
    if (const QString why = db::notRegularFile(file); !why.isEmpty() && !(mode == WriteMode::InPlace && isDevice(file)))
        return QStringLiteral("The file %1 cannot be written: %2").arg(path, why);
    // A Replace renames a new file over it and an InPlace empties it: a database there, held or
    // not, would be lost.
    if (db::isDatabaseFile(file))
        return QStringLiteral("The file %1 is a database file and can not be replaced.").arg(name);
    return {};
}

} // namespace

QString refusedOutputFile(const QString& path)
{
    QString unresolved;
    const QString file = db::fileToWrite(path, &unresolved);
    return refused(path, file, unresolved, WriteMode::Replace);
}

bool writeOutputFile(const QString& path, const FileFiller& fill, QString* error, WriteMode mode)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Settled once: the refusal and the write take this file, which no link stands in for.
    QString unresolved;
    const QString file = db::fileToWrite(path, &unresolved);
    if (const QString why = refused(path, file, unresolved, mode); !why.isEmpty())
        return fail(why);
    std::unique_ptr<QFileDevice> out;
    QString unopened;
    if (mode == WriteMode::Replace) {
        auto save = std::make_unique<QSaveFile>(file);
        if (!save->open(QIODevice::WriteOnly))
            unopened = save->errorString();
        out = std::move(save);
    } else {
        auto direct = std::make_unique<QFile>();
        unopened = openInPlace(*direct, file);
        out = std::move(direct);
    }
    auto cannot = [&] { return fail(QStringLiteral("The file %1 cannot be written: %2").arg(path, out->errorString())); };
    if (!unopened.isEmpty())
        return fail(QStringLiteral("The file %1 cannot be written: %2").arg(path, unopened));
    QString why;
    const bool filled = fill(*out, &why);
    auto* save = qobject_cast<QSaveFile*>(out.get());
    if (!filled) {
        if (why.isEmpty())
            why = QStringLiteral("The file %1 cannot be written: %2").arg(path, out->errorString());
        if (save)
            save->cancelWriting();
        return fail(why);
    }
    if (save ? !save->commit() : !out->flush())
        return cannot();
    return true;
}

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error, WriteMode mode)
{
    return writeOutputFile(
        path, [&](QFileDevice& out, QString*) { return out.write(bytes) == bytes.size(); }, error, mode);
}

} // namespace report
