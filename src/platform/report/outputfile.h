#pragma once
// The one place where a report, a print to a file or a text bill is written to a file.
//
// It never writes a database file or one of its journals: that would replace a company's data, and
// even opening and closing such a file outside SQLite drops every lock this process holds on it
// (platform/db/filebytes.h). Whether a file is one is read through SQLite's own file layer, which
// keeps the locks. Nor does it write a name with a wildcard (* or ?): typed for a pattern, never
// meant as a file, nor a name that is no regular file (a folder, a named pipe, a socket, a device),
// which is refused before anything opens it: an open of a named pipe waits for a reader for good.

#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;

namespace report {

// Why nothing may be written to `path`, empty when it may: "The file <name> is a database file and
// can not be replaced.", "The file <path> cannot be written: Is a named pipe" (db::notRegularFile) or
// "Please enter correct file name.". The file looked at is the one a write lands on (db::fileToWrite:
// every link followed as the system follows it), the one writeOutputFile writes. Opens nothing
// outside SQLite's file layer, and only a regular file there, so a window that would open the file
// itself (Qt's print dialog) asks it first.
QString refusedOutputFile(const QString& path);

enum class WriteMode {
    Replace, // a new file renamed over the old one: the file appears whole or not at all
    InPlace, // the file itself, emptied first: a printer's device, which cannot be renamed over
             // (a character device; opened without waiting for it)
};

// Fills the open file; false to give up, with `error` set when it knows why (a cancelled run),
// else the file's own error is told.
using FileFiller = std::function<bool(QFileDevice& out, QString* error)>;

// Writes the file `path` with what `fill` puts in it: the file db::fileToWrite settles for the name,
// refused or written, so a link under the name is written through to the file the system would open
// and the link stays. False, with `error` set, when the file is refused (refusedOutputFile: nothing
// is opened), cannot be written, or `fill` gave up; a Replace that fails leaves the old file as it
// was.
bool writeOutputFile(const QString& path, const FileFiller& fill, QString* error, WriteMode mode = WriteMode::Replace);
bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error, WriteMode mode = WriteMode::Replace);

} // namespace report
