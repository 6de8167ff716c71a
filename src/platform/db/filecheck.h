#pragma once
// Checks that a file is one of this program's databases, at a schema version it knows, before
// anything writes to it: a damaged, foreign or missing file is named with what is wrong instead
// of reading as an empty one, and is left byte for byte as it was.

#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace db {

// Every database file the installation maker writes carries these in its header
// (PRAGMA application_id and user_version).
constexpr qint32 kApplicationId = 0x504C4D52;
constexpr int kSchemaVersion = 3;
// Files from this version on are brought up to kSchemaVersion when the program opens them to write,
// and read as they are when only read (another installation's year, say).
constexpr int kOldestUpgradable = 2;

// Brings an open file of an older version (its user_version given) up to kSchemaVersion, inside a
// transaction the caller holds; the program sets it once, knowing its kinds of file.
using SchemaUpgrade = std::function<bool(const Connection& file, int fromVersion, Error* error)>;
void setSchemaUpgrade(SchemaUpgrade upgrade);

// Told while a file is brought up to kSchemaVersion, which takes minutes for a large year, so that
// the shell can say so: `started` (the file's name and version) before the upgrade changes anything,
// `working` now and then while it runs (on the same thread, a few times a second), `finished` once
// it is committed or has failed. Any of them may be empty.
struct UpgradeWatcher {
    std::function<void(const QString& fileName, int fromVersion)> started;
    std::function<void()> working;
    std::function<void(bool upgraded)> finished;
};
void setUpgradeWatcher(UpgradeWatcher watcher);

enum class FileFault {
    None,
    Missing,
    Folder,          // the name is a folder
    Empty,           // zero bytes
    NotDatabase,     // not an SQLite file at all
    Foreign,         // an SQLite file of another program
    OlderVersion,
    NewerVersion,
    Damaged,         // cut short, or its pages cannot be read
    ReadOnlyFile,
    ReadOnlyFolder,  // the folder cannot take the journal files
    Locked,          // another program holds it
    DiskFull,        // its disk has no room for the journal files
    CannotOpen,      // the system refused it (permissions, too many files, an I/O error)
    OwnFile,         // a second name of a file this process holds
};

struct FileCheck {
    FileFault fault = FileFault::None;
    QString message; // one sentence naming the file (its name, or the folder's path) and what is wrong
    int version = 0; // the file's schema version, once its header has been read
    bool ok() const { return fault == FileFault::None; }
};

// Reads only the file's header and its folder's state; never opens it for writing.
FileCheck checkDatabaseFile(const QString& path);

// What an open that failed after the file checks passed says: locked, the disk full, damaged only
// for damage (a user may restore an old copy over a file called damaged), else that it cannot be
// opened, each with the file named.
FileCheck openErrorCheck(const QString& path, const Error& e);

// checkDatabaseFile(), then opens the file read-write (switching on WAL only now) and reads its
// schema, so that a damaged or locked file is reported here rather than by the first query. A file
// of an older version that can be upgraded is upgraded here, all or nothing.
// On failure the connection is closed and `check` says why.
Connection openChecked(const QString& path, FileCheck* check, int busyTimeoutMs = 5000);

// The same check for a file that is only read (another installation's, say): a read-only file or
// folder is no fault here, nor an older version that could be upgraded (the caller reads only what
// every such version holds). Opened read-only, its schema read; nothing is ever written to it, and
// nothing is made beside it in a folder this user may not write. It is read the way
// chooseReadOpen() says, holding the strongest lock its place allows: a reader whose run must see
// one state of a file another workstation writes holds a ReadSnapshot over the run. A second name
// of a file this process holds is refused (OwnFile) before anything opens it.
Connection openCheckedReadOnly(const QString& path, FileCheck* check, int busyTimeoutMs = 5000);

// What decides how a file that is only read is opened: its medium, who may write its folder, and
// what lies beside it.
struct ReadSite {
    bool readOnlyMedium = false;    // nothing can be written on its medium
    bool anyoneWritesFolder = true; // some write permission of the folder is set
    // This user's own permissions (as the folder's owner, of its group, or other) let it make a
    // file in the folder. An administrator's power to write anywhere does not count: a folder of
    // another user or installation is not made this user's by it.
    bool userWritesFolder = true;
    bool log = false;   // a -wal lies beside the file
    bool index = false; // a -shm lies beside it
};
ReadSite readSiteOf(const QString& path);

enum class ReadOpen {
    // By its name: SQLite makes the log and index beside it where none lie, and holds its shared
    // lock on them, so that no workstation folds its log in or deletes it under the reader.
    InPlace,
    // By its name, through the log and index another workstation has beside it, neither made nor
    // written by the reader (who still takes SQLite's read lock on them).
    ThroughLog,
    // As it stands, without a lock: nothing can write it.
    Immutable,
    // From a copy in a scratch folder of this program's, made while SQLite's shared lock is held on
    // the file and read only if nobody opened the file meanwhile: a log left beside a file nobody
    // has open (only SQLite's recovery, which makes an index beside it, would read it in place), or
    // a file nobody has open in a folder this user may not write but another may.
    Copy,
};
ReadOpen chooseReadOpen(const ReadSite& site);

} // namespace db
