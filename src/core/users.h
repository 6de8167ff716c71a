#pragma once
// The company's users (UserMst of its users file) and their menu rights (UserRights), and the
// passwords of users and of the super user: saves over plain records, each run inside its caller's
// transaction (see saves.h).

#include "core/saves.h"

#include <QList>
#include <QString>
#include <QStringList>

// A user as the user entry holds it.
struct UserRecord {
    qint64 id = 0; // 0 for a new user; set by the save
    int companyId = 0;
    QString name;
    QString shortName;
    QString code;
    QString password; // empty keeps the stored one (a new user must have one)
    QString confirmPassword;
    RowAsRead asRead; // the row as the entry read it (empty for a new user)
};

// Whether a user other than `exceptId` has this value in the column (UserName, UserCode,
// UserSName), compared trimmed and without regard to case. A failed query sets `error`.
bool UserValueTaken(const db::Connection& cn, const QString& column, const QString& value, qint64 exceptId,
                    db::Error* error);

// Reads a user for the entry; an empty record (id 0) when there is none.
UserRecord ReadUser(const db::Connection& cn, qint64 userId);

// Every user of the users file in the order they were made (the rights editor's list), or the
// company's users by name (the user master's list): id, name and short name. A failed read sets
// `error` and answers none.
QList<UserRecord> AllUsers(const db::Connection& cn, db::Error* error);
QList<UserRecord> UsersOfCompany(const db::Connection& cn, int companyId, db::Error* error);

// The menu items a user holds in one section of the rights, as stored.
QStringList UserMenuRights(const db::Connection& cn, qint64 userId, const QString& section, int companyId,
                           db::Error* error);

// Checks the record inside the transaction (a name, no other user with the same name, code or
// short name, compared trimmed and without regard to case, the password confirmed, a password for
// a new user, the row as read) and writes it. Refused names the column at fault.
SaveResult SaveUser(const db::Connection& cn, UserRecord& user);

// Deletes the user and his rights (a later user given the same id must not inherit them).
SaveResult DeleteUser(const db::Connection& cn, qint64 userId);

// One user's rights in one section, as the rights editor holds them.
struct UserRightsRecord {
    qint64 userId = 0;
    int companyId = 0;
    QString section;
    QList<QString> menuNames; // the ticked menu items, in tree order
    QString password;         // a new password for the user; empty keeps it
    QString confirmPassword;
};

// Replaces the user's rows of the section with one per ticked item and writes the password when
// one is given (the confirmation is checked first: Refused on "UserPass").
SaveResult SaveUserRights(const db::Connection& cn, const UserRightsRecord& rights);

// A password change as the Change Password window holds it: the user's own (userId > 0) or the
// super user's (userId == -1, kept in the system file's VTCompSettings).
struct PasswordChange {
    int userId = 0;
    QString oldPassword;
    QString newPassword;
    QString confirmPassword;
};

// Checks the old password against the stored one, the new one against its confirmation and that
// it is not empty, and stores its hash. Refused names "OldPass" or "NewPass".
SaveResult ChangePassword(const db::Connection& cn, const PasswordChange& change);
