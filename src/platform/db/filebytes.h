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

namespace db {

// Reads the file from its start: the first `maxBytes` bytes (all of it when negative). False with
// `error` set when it cannot be opened or read; a file shorter than asked gives what it holds.
bool readFileBytes(const QString& path, QByteArray* out, Error* error = nullptr, qint64 maxBytes = -1);

// Copies the file byte for byte to `to` (written whole or not at all). The copy of a database in
// use is the file as it stands, without what its log holds.
bool copyFileBytes(const QString& from, const QString& to, Error* error = nullptr);

// Whether the file is an SQLite database or one of its journals (by its name's ending or its header),
// so that nothing but SQLite writes over it.
bool isDatabaseFile(const QString& path);

// Whether a connection of this process has the file open (the same file, whatever name it was
// opened by).
bool heldByThisProcess(const QString& path);

} // namespace db
