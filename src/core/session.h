#pragma once
// Start-up and company selection without their windows: the start-up file list, the system
// connections, the company's option string, opening a company and year, the company details, and
// the login checks.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

// The main window's caption, also the section code of the menu rights.
QString MainCaption();

// A file name from a database row must name a file inside the program folder: no folder part,
// no "..", no drive.
bool IsPlainFileName(const QString& name);

// Copies the start-up files listed for this program whose copies are missing. False when the
// program must end (no row for it: the critical message has been shown).
bool CopyStartupFiles();

// True when NewMst has no row. When the file or the query fails, its message has been shown,
// `failed` is set and false is returned: a failure never reads as "no company".
bool NoCompanyDefined(bool* failed = nullptr);

// The message for a query on a database file that failed, naming the file.
void ShowReadError(const QString& path, const db::Error& e);

// Opens the system database (cnSys = cnSys2) and the document definitions (cnDocDef), each
// checked first (this program's file, a known version, writable, not locked): what is wrong is
// named in one message and false is returned, the file left as it was.
bool OpenStartupConnections();

// The company option string with its first two positions defaulted: "" -> "00", "1" -> "10".
QString NewRes1Defaults(const QString& current);

// The page cache of a year file's connection.
void SizeYearCache(const db::Connection& year);

// Steps of the company selection after the node was chosen: the option-string defaults
// (committed first), the year's dates, the file names and the connections. The caller then
// writes the status bar and loads the company details. On a failure the message has been shown
// and the earlier company stays selected.
// `cnSel` is the selection window's own connection to the system database.
bool OpenCompanyYear(int newId, int oldId, const db::Connection& cnSel);

// Reads the company row into the company globals; a missing row shows its message and leaves
// them as they were.
bool LoadCompanyInfo(int newId, const db::Connection& cn);

// The super user's login: the trimmed password against the hash stored in the system file. Fails
// closed.
bool CheckSuperUserPassword(const db::Connection& system, const QString& typed);

// A company user's login: the first row of the company whose UserName is exactly `name` and whose
// password matches. The user's id, 0 when none matches, -2 when the company has no user at all,
// -3 when the users could not be read.
// The users are the books' company's, in their users file.
int FindLoginUser(const Books& books, const QString& name, const QString& password);

// The rights rows of a user for this program's section and the current company: menu name to its
// Rights value ("1" shows and enables, anything else hides and disables), later rows winning.
struct RightsRow {
    QString menuName;
    QString rights;
};
QList<RightsRow> ReadUserRights(int newId, int userId, const QString& section, const db::Connection& cn, bool* failed = nullptr);

// Text of the open-forms refusal for these window captions (in load order).
QString OpenFormsMessage(const QStringList& captions);
