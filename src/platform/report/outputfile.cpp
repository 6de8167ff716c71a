#include "platform/report/outputfile.h"

#include "platform/db/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace report {

namespace {

// Why nothing may be written to `path`, whose write lands on `file` (fileToWrite); the message names
// the file as it was given.
QString refused(const QString& path, const QString& file)
{
    const QString name = QFileInfo(path).fileName();
    if (name.contains(u'*') || name.contains(u'?'))
        return QStringLiteral("Please enter correct file name.");
    // A Replace renames a new file over it and an InPlace empties it: a database there, held or
    // not, would be lost.
    if (!file.isEmpty() && db::isDatabaseFile(file))
        return QStringLiteral("The file %1 is a database file and can not be replaced.").arg(name);
    return {};
}

} // namespace

QString refusedOutputFile(const QString& path)
{
    return refused(path, db::fileToWrite(path));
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
    if (const QString why = refused(path, file); !why.isEmpty())
        return fail(why);
    if (file.isEmpty())
        return fail(QStringLiteral("The file %1 cannot be written: %2").arg(path, unresolved));
    std::unique_ptr<QFileDevice> out;
    if (mode == WriteMode::Replace)
        out = std::make_unique<QSaveFile>(file);
    else
        out = std::make_unique<QFile>(file);
    auto cannot = [&] { return fail(QStringLiteral("The file %1 cannot be written: %2").arg(path, out->errorString())); };
    if (!out->open(mode == WriteMode::Replace ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        return cannot();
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
