#pragma once
// Reading and copying files that may be database files, without ever dropping SQLite's locks.
//
// On POSIX, closing any descriptor of a file drops every lock the process holds on that file,
// SQLite's included: a QFile opened and closed on a database this process has open lets another
// workstation believe it is the last user, fold the log in and delete it under us. SQLite's own
// file layer keeps such a descriptor open until its locks are released, so every read of a file
// that may be a database goes through it. A `-shm` index is never opened outside SQLite at all.

#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// Reads the file from its start: the first `maxBytes` bytes (all of it when negative). False with
// `error` set when it cannot be opened or read, or is no regular file (notRegularFile: never opened);
// a file shorter than asked gives what it holds.
bool readFileBytes(const QString& path, QByteArray* out, Error* error = nullptr, qint64 maxBytes = -1);

// Copies the file byte for byte to `to` (written whole or not at all), the file fileToWrite names;
// a database file or journal there is never replaced, nor anything that is no regular file
// (notRegularFile). The copy of a database in use is the file as it stands, without what its log
// holds.
bool copyFileBytes(const QString& from, const QString& to, Error* error = nullptr);

// Copies a database file that no connection has open, with its log when `withLog` (a log left
// beside it, to `to` + "-wal"), holding SQLite's shared lock on the file from before the copy to
// after it (waiting up to `busyTimeoutMs` while another workstation holds it whole). A workstation
// that opens the file meanwhile cannot fold its log into it nor delete the log and index it makes:
// they stay beside the file, and `stoodStill` is false (the copy is not to be read). True when the
// copy was made or found unusable that way; false with `error` set when it failed.
bool copyDatabaseFile(const QString& from, const QString& to, bool withLog, int busyTimeoutMs, bool* stoodStill,
                      Error* error = nullptr);

// Whether the file is an SQLite database or one of its journals, so that nothing but SQLite writes
// over it: by its name's ending (as named or as a link leads to it), by being a file this process
// holds (holdsFile) or by its header, read only of a regular file.
bool isDatabaseFile(const QString& path);

// Why `path` is not to be opened as a file: it is there (links followed) and is no regular file but
// a folder, a named pipe, a socket or a device, in the system's words ("Is a directory", "Is a named
// pipe"); empty for a regular file or nothing there. Only stat is asked: an open of a named pipe
// waits for its other end for good, and one of a device may wait too.
QString notRegularFile(const QString& path);

// notRegularFile for a database file and for the journal, log and index SQLite opens beside the file
// it leads to: a named pipe there stops SQLite's open for good. Empty when none is refused; else why,
// and `which` is the name refused.
QString notRegularDatabase(const QString& path, QString* which = nullptr);

// `path` made absolute as the system opens it: a relative name after the current folder, nothing
// else changed. Never cleaned as text, which would name another file: in "w/link/../x" the ".."
// leaves the folder the link leads to, not w.
QString absoluteAsOpened(const QString& path);

// The file a write to `path` lands on, resolved as the system resolves the name when it opens it to
// write: the folder with every link followed, then a last part that is a link read and followed from
// the folder the link lies in (a link leading nowhere to the file its target names, which the write
// would make), up to 40 links. The result has no link left to follow: a writer that replaces a file
// by renaming over it (QSaveFile follows a link by its text, cleaned) and a check by device and inode
// then take the same file. Empty, with `why` set, when nothing can be written there (no such folder,
// a name that is a folder, too many links).
QString fileToWrite(const QString& path, QString* why = nullptr);

// The file SQLite opens for `path`, every link on the way followed as its file layer follows them:
// its log and index lie beside that file. `path` itself when there is no such file.
QString followLinks(const QString& path);

// Whether a connection of this process has the file open (the same file, whatever name it was
// opened by).
bool heldByThisProcess(const QString& path);

// Whether the file is one this process holds through its connections: a database file (attached
// ones too) or the log, index or journal beside one. Known by device and inode, whatever link or
// second name leads to it; nothing is opened to tell.
bool holdsFile(const QString& path);

// The files this process's connections hold that SQLite keeps its lock on for as long as they are
// open (every file of a connection in WAL mode, attached ones too; a file read as immutable holds
// none), each with its -shm index where one lies beside it; canonical paths. A descriptor of ours
// closed on any of them would have dropped that lock: tests check the process's locks against this.
QStringList lockedByThisProcess();

// For tests: called with a connection's files as lockedByThisProcess lists them just before the
// connection closes them (while their locks must still be held). None by default.
using ClosingHook = std::function<void(const QStringList& files)>;
void setClosingHook(ClosingHook hook);

} // namespace db
