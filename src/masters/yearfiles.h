#pragma once
// The company's year files (OldMst rows of the system file), for checks that must look at every
// year before a master row may go.

#include "core/books.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <functional>
#include <memory>
#include <vector>

// Calls `visit` with a connection to each year file of the books' company (their system file's
// OldMst rows, files in their program folder) and the year's OldId, oldest first, until it returns
// false (then this returns false too). The books' own year is visited on their year connection.
// A year whose file is missing or cannot be opened stops the walk with "File <name> not found" in
// `error` (number -1); a failed read of the years stops it with the read's error.
bool ForEachYearFile(const Books& books,
                     const std::function<bool(const db::Connection& year, int oldId)>& visit,
                     db::Error* error = nullptr);

// The box of a year file that could not be opened, as the delete checks show it.
void ReportYearFileNotFound(const db::Error& e);

// The write lock of every year file of the company, held by a master's delete from its use check
// until the masters file has committed. A document save takes its year file's lock before it reads
// the masters, so a save either committed before the check looked (and the check sees it) or reads
// the masters after the delete committed (and refuses the record that is gone).
class YearFileLocks {
public:
    YearFileLocks() = default;
    YearFileLocks(const YearFileLocks&) = delete;
    YearFileLocks& operator=(const YearFileLocks&) = delete;
    ~YearFileLocks(); // nothing is written through them: released by a rollback

    // Takes the lock of each year file (the books' own year's on their year connection). False with `error` when a file
    // is missing ("File <name> not found", number -1) or stays locked past the busy timeout; none
    // is held then.
    bool take(const Books& books, db::Error* error = nullptr);
    bool held() const { return m_held; }
    // Lets every lock go, in the reverse of the order they were taken. A year file whose ROLLBACK
    // fails is closed and opened again (so no lock stays), and false comes back with the first
    // such failure in `error`, told as a lock that would not let go.
    bool release(db::Error* error = nullptr);

private:
    struct Lock {
        QString file; // the year file's name, for the message of a lock that would not let go
        std::unique_ptr<db::Transaction> t;
    };
    std::vector<Lock> m_locks;
    bool m_held = false;
};

// Runs a master's delete in a transaction on the books' masters file with every year file of the
// company locked first and released only after the masters file committed (see YearFileLocks).
SaveResult DeleteWithYearFilesLocked(const Books& books,
                                     const std::function<SaveResult(const YearFileLocks&)>& remove,
                                     const QString& errorPrefix);
