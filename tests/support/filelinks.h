#pragma once
// Other ways to a database file a connection holds, as a clerk reaches them: its folder through a
// link, a link to the file, a link named x.pdf to its log, a link to its index and a second (hard)
// name of its index.

#include <QList>
#include <QString>

namespace testsupport {

struct LinkedFile {
    QString what; // for a failure's message
    QString path; // the name given
    QString file; // the file it leads to
};

// Makes the links in the folder `dir` (made when missing; on the file's own disk, for the hard
// link) to `file`, whose log and index must lie beside it; a link that cannot be made fails the test.
QList<LinkedFile> linksToHeldFile(const QString& file, const QString& dir);

// What a file is, to compare before and after: its inode and size, and its bytes read through
// SQLite's file layer, but for an index (never opened outside SQLite).
QString fileState(const QString& file);

} // namespace testsupport
