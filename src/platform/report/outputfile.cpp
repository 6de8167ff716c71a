#include "platform/report/outputfile.h"

#include "platform/db/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace report {

namespace {

// QSaveFile makes its new file in the folder of the name cleaned as text, which after a link and
// ".." is another folder or none: it is given the folder the system opens for the name instead.
QString savedName(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    return folder.isEmpty() ? path : QDir(folder).filePath(info.fileName());
}

} // namespace

QString refusedOutputFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.contains(u'*') || name.contains(u'?'))
        return QStringLiteral("Please enter correct file name.");
    // A Replace renames a new file over it and an InPlace empties it: a database there, held or
    // not, would be lost.
    if (db::isDatabaseFile(path))
        return QStringLiteral("The file %1 is a database file and can not be replaced.").arg(name);
    return {};
}

bool writeOutputFile(const QString& path, const FileFiller& fill, QString* error, WriteMode mode)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString refused = refusedOutputFile(path);
    if (!refused.isEmpty())
        return fail(refused);
    std::unique_ptr<QFileDevice> file;
    if (mode == WriteMode::Replace)
        file = std::make_unique<QSaveFile>(savedName(path));
    else
        file = std::make_unique<QFile>(path);
    auto cannot = [&] { return fail(QStringLiteral("The file %1 cannot be written: %2").arg(path, file->errorString())); };
    if (!file->open(mode == WriteMode::Replace ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        return cannot();
    QString why;
    const bool filled = fill(*file, &why);
    auto* save = qobject_cast<QSaveFile*>(file.get());
    if (!filled) {
        if (why.isEmpty())
            why = QStringLiteral("The file %1 cannot be written: %2").arg(path, file->errorString());
        if (save)
            save->cancelWriting();
        return fail(why);
    }
    if (save ? !save->commit() : !file->flush())
        return cannot();
    return true;
}

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error, WriteMode mode)
{
    return writeOutputFile(
        path, [&](QFileDevice& out, QString*) { return out.write(bytes) == bytes.size(); }, error, mode);
}

} // namespace report
