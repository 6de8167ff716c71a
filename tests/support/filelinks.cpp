/*
 * Gives tests other ways to reach a database file that a connection holds, and a text that tells
 * whether a file changed. linksToHeldFile makes symbolic links and one hard link in a folder, and
 * returns only the links it could make. fileState joins a file's inode and size with a SHA-256 of
 * its bytes, which are read through the database layer.
 */
#include "support/filelinks.h"

#include "platform/db/filebytes.h"
#include "support/workstations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

QList<LinkedFile> linksToHeldFile(const QString& file, const QString& dir)
{
    const QFileInfo info(file);
    // The canonical path resolves links, so each new link and the names of the -wal and -shm files
    // start from the real file.
    const QString real = info.canonicalFilePath(), log = real + QStringLiteral("-wal"), index = real + QStringLiteral("-shm");
    EXPECT_TRUE(QFileInfo::exists(log) && QFileInfo::exists(index)) << real.toStdString() << " has no log and index beside it";
    EXPECT_TRUE(QDir().mkpath(dir)) << dir.toStdString();
    const QDir links(dir);
    QList<LinkedFile> out;
    auto add = [&](const char* what, const QString& name, const QString& to, bool hard = false) {
        const QString made = links.filePath(name);
        // A hard link uses POSIX link(), which fails across file systems; the others use
        // QFile::link, which makes a symbolic link.
        const bool ok = hard ? ::link(QFile::encodeName(to).constData(), QFile::encodeName(made).constData()) == 0
                             : QFile::link(to, made);
        EXPECT_TRUE(ok) << what << ": " << made.toStdString();
        if (ok)
            out.append({QString::fromLatin1(what), made, to});
        return ok;
    };
    // The folder link's entry is rewritten to go through instlink to the file's own name, and to
    // lead to the real file rather than to the folder.
    if (add("the folder through a link", QStringLiteral("instlink"), info.canonicalPath()))
        out.last() = {out.last().what, out.last().path + u'/' + info.fileName(), real};
    add("a link to the file", QStringLiteral("report.pdf"), real);
    add("a link named x.pdf to its log", QStringLiteral("x.pdf"), log);
    add("a link to its index", QStringLiteral("index.pdf"), index);
    add("a second name of its index", QStringLiteral("stock.txt"), index, true);
    return out;
}

QString fileState(const QString& file)
{
    QString state = QStringLiteral("inode %1, %2 bytes").arg(inodeOf(file)).arg(QFileInfo(file).size());
    // A -shm index is described only by its inode and size; its bytes are never read.
    if (!file.endsWith(QStringLiteral("-shm"))) {
        QByteArray bytes;
        if (!db::readFileBytes(file, &bytes))
            return state + QStringLiteral(", unreadable");
        state += QStringLiteral(", ") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    return state;
}

} // namespace testsupport
