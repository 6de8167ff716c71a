/*
 * Keeps the user master and its menu rights: reading users, checking that a name, code or short
 * name is free, saving, deleting, granting rights and changing a password. Each write routine
 * refuses to run outside a transaction and reports refusals and database errors through
 * SaveResult. An existing user is read with ReadUser before SaveUser, which compares the row's
 * as-read copy before writing. Passwords are written only as db::password hashes.
 */
#include "core/users.h"

#include "core/messages.h"
#include "core/queries.h"
#include "platform/db/password.h"
#include "platform/text/values.h"

namespace {
const QString kUserError = QStringLiteral("(Saving user) ");
const QString kRightsError = QStringLiteral("(Saving rights) ");
} // namespace

// The error is copied to `error` whatever the rows, so a false means free only when that error is
// clear. `column` goes into the SQL text, so it must be a fixed column name. An `exceptId` of 0, a
// new user, compares against every user whose id is not 0.
bool UserValueTaken(const db::Connection& cn, const QString& column, const QString& value, qint64 exceptId,
                    db::Error* error)
{
    // Compared in code, so letters beyond ASCII count too.
    db::Error e;
    const QList<db::Row> rows =
        cn.all(QStringLiteral("SELECT %1 FROM UserMst WHERE UserId <> ?").arg(column), {exceptId}, &e);
    if (error)
        *error = e;
    for (const db::Row& r : rows)
        if (text::sameText(r.text(column), value))
            return true;
    return false;
}

UserRecord ReadUser(const db::Connection& cn, qint64 userId)
{
    UserRecord user;
    // This copy is what SaveUser's CheckRowAsRead compares before an edit is written; when no row
    // has this id, the fields below keep their defaults.
    user.asRead = ReadRowAsRead(cn, QStringLiteral("UserMst"), QStringLiteral("UserId"), userId);
    if (const auto row = cn.one(QStringLiteral("SELECT * FROM UserMst WHERE UserId = ?"), {userId})) {
        user.id = userId;
        user.companyId = int(row->toInt(QStringLiteral("NewID")));
        user.code = row->text(QStringLiteral("UserCode"));
        user.name = row->text(QStringLiteral("UserName"));
        user.shortName = row->text(QStringLiteral("UserSName"));
    }
    return user;
}

namespace {

// Fills only id, name and short name, the columns both list queries select; code and company stay
// default.
QList<UserRecord> userList(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* error)
{
    QList<UserRecord> users;
    for (const db::Row& r : cn.all(sql, params, error)) {
        UserRecord user;
        user.id = r.toInt(QStringLiteral("UserId"));
        user.name = r.text(QStringLiteral("UserName"));
        user.shortName = r.text(QStringLiteral("UserSName"));
        users.append(user);
    }
    return users;
}

} // namespace

QList<UserRecord> AllUsers(const db::Connection& cn, db::Error* error)
{
    return userList(cn, QStringLiteral("SELECT UserId, UserName, UserSName FROM UserMst ORDER BY rowid"), {}, error);
}

QList<UserRecord> UsersOfCompany(const db::Connection& cn, int companyId, db::Error* error)
{
    return userList(cn, QStringLiteral("SELECT UserId, UserName, UserSName FROM UserMst WHERE NewId = ? ORDER BY UserName"),
                    {companyId}, error);
}

// The same user, section and company triple that SaveUserRights replaces.
QStringList UserMenuRights(const db::Connection& cn, qint64 userId, const QString& section, int companyId,
                           db::Error* error)
{
    QStringList names;
    for (const db::Row& r : cn.all(QStringLiteral("SELECT MenuName FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ?"),
                                   {userId, section, companyId}, error))
        names << r.text(QStringLiteral("MenuName"));
    return names;
}

SaveResult SaveUser(const db::Connection& cn, UserRecord& user)
{
    if (!InTransaction(cn))
        return NoTransaction(kUserError);
    // A blank name is refused before the uniqueness checks, which skip blank values; the refusal
    // carries the column name.
    if (user.name.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Enter User Name."), MsgOkOnly, QStringLiteral("Validation Message"));
        return SaveResult::refused(QStringLiteral("UserName"));
    }
    db::Error e;
    // Checked in this order, stopping at the first taken value: a user whose name and code both
    // clash hears only about the name. Blank values are skipped, so several users may share an
    // empty code or short name.
    const struct { const char* column; const QString& value; const char* message; int flags; const char* title; } unique[] = {
        {"UserName", user.name, "User Name already exist", MsgInformation, "Validation Message"},
        {"UserCode", user.code, "User Code already exist", MsgOkOnly, ""},
        {"UserSName", user.shortName, "User Short Name already exist", MsgOkOnly, ""},
    };
    for (const auto& u : unique) {
        if (u.value.trimmed().isEmpty())
            continue;
        const QString column = QString::fromLatin1(u.column);
        // The user's own id is excluded, so an edit never clashes with its own row; `e` is
        // overwritten by each call and holds only this check's error.
        const bool isTaken = UserValueTaken(cn, column, u.value, user.id, &e);
        if (e)
            return ReportSaveError(kUserError, e);
        if (isTaken) {
            ShowMessage(QString::fromLatin1(u.message), u.flags, QString::fromLatin1(u.title));
            return SaveResult::refused(column);
        }
    }
    if (user.password != user.confirmPassword) {
        ShowMessage(QStringLiteral("The Passward does not match the Confirm Passward, please reenter."), MsgOkOnly,
                    QStringLiteral("Validation message"));
        return SaveResult::refused(QStringLiteral("UserPass"));
    }
    const bool isNew = user.id == 0;
    // A user without a password could never log in; an edit with empty boxes keeps the old one.
    if (isNew && user.password.isEmpty()) {
        ShowMessage(QStringLiteral("Enter a password for the new user."), MsgOkOnly, QStringLiteral("Validation message"));
        return SaveResult::refused(QStringLiteral("UserPass"));
    }
    if (!isNew) {
        const SaveResult same = CheckRowAsRead(cn, user.asRead, kUserError);
        if (!same.saved())
            return same;
    }

    qint64 id = user.id;
    qint64 n = 0;
    if (isNew) {
        id = NextKeyShown(cn, QStringLiteral("UserMst"), QStringLiteral("UserId"), QStringLiteral("Add/Edit User Entry"));
        if (id == 0)
            return SaveResult::failed({-1, QStringLiteral("No next user id.")}); // NextKeyShown has said why
        // UserWinName is written empty on insert and on update alike.
        n = cn.exec(QStringLiteral("INSERT INTO UserMst (UserId, UserCode, NewID, UserName, UserSName, UserWinName, UserPass) "
                                   "VALUES (?, ?, ?, ?, ?, '', ?)"),
                    {id, user.code, user.companyId, user.name, user.shortName, db::password::hash(user.password)}, &e);
    } else {
        n = cn.exec(QStringLiteral("UPDATE UserMst SET UserCode = ?, NewID = ?, UserName = ?, UserSName = ?, "
                                   "UserWinName = '' WHERE UserId = ?"),
                    {user.code, user.companyId, user.name, user.shortName, id}, &e);
        // The password changes only when a new one was typed and the update found the row; this
        // update's own count is not checked.
        if (!e && n == 1 && !user.password.isEmpty())
            cn.exec(QStringLiteral("UPDATE UserMst SET UserPass = ? WHERE UserId = ?"),
                    {db::password::hash(user.password), id}, &e);
    }
    // One row is expected either way; zero on an edit means the user was deleted meanwhile,
    // reported like a database error.
    if (!e && n != 1)
        e = {-1, QStringLiteral("The user is no longer in the user master.")};
    if (e)
        return ReportSaveError(kUserError, e);
    // The id is handed back only after a clean save, so a failed insert leaves the record new.
    user.id = id;
    return {};
}

SaveResult DeleteUser(const db::Connection& cn, qint64 userId)
{
    const QString prefix = QStringLiteral("(Deleting user) ");
    if (!InTransaction(cn))
        return NoTransaction(prefix);
    db::Error e;
    // Rights go first, then the user; a negative count marks failure, while an id with no rows
    // deletes nothing and still succeeds.
    if (cn.exec(QStringLiteral("DELETE FROM UserRights WHERE UserId = ?"), {userId}, &e) < 0
        || cn.exec(QStringLiteral("DELETE FROM UserMst WHERE UserId = ?"), {userId}, &e) < 0)
        return ReportSaveError(prefix, e);
    return {};
}

SaveResult SaveUserRights(const db::Connection& cn, const UserRightsRecord& rights)
{
    if (!InTransaction(cn))
        return NoTransaction(kRightsError);
    // Unlike SaveUser, two empty boxes pass, and the password is then left as it is.
    if (rights.password != rights.confirmPassword) {
        ShowMessage(QStringLiteral("Password not Confirmed"));
        return SaveResult::refused(QStringLiteral("UserPass"));
    }
    db::Error e;
    // Written exactly as typed, as the login compares it.
    if (!rights.password.isEmpty()) {
        const qint64 n = cn.exec(QStringLiteral("UPDATE UserMst SET UserPass = ? WHERE UserId = ?"),
                                 {db::password::hash(rights.password), rights.userId}, &e);
        if (!e && n != 1)
            e = {-1, QStringLiteral("The user is no longer in the user master.")};
        if (e)
            return ReportSaveError(kRightsError, e);
    }
    // The rights of this user, section and company are replaced wholesale, so an empty menu list
    // revokes the whole section.
    if (cn.exec(QStringLiteral("DELETE FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ?"),
                {rights.userId, rights.section, rights.companyId}, &e) < 0)
        return ReportSaveError(kRightsError, e);
    if (rights.menuNames.isEmpty())
        return {};
    // Ids run consecutively from this key, one per menu name; the section fills both SecCd and
    // MdlName, and every row gets Rights '1'.
    qint64 nextId = NextKeyShown(cn, QStringLiteral("UserRights"), QStringLiteral("UserRightsId"), QStringLiteral("User Rights"));
    if (nextId == 0)
        return SaveResult::failed({-1, QStringLiteral("No next rights id.")}); // NextKeyShown has said why
    for (const QString& menu : rights.menuNames)
        if (cn.exec(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                   "VALUES (?, ?, ?, ?, ?, ?, '1')"),
                    {nextId++, rights.companyId, rights.userId, rights.section, rights.section, menu.trimmed()}, &e) < 0)
            return ReportSaveError(kRightsError, e);
    return {};
}

SaveResult ChangePassword(const db::Connection& cn, const PasswordChange& change)
{
    const QString title = QStringLiteral("Change Password");
    auto errorLine = [](const db::Error& e) { return QString::number(e.number) + u' ' + e.description; };
    if (!InTransaction(cn))
        return NoTransaction(QStringLiteral("(Saving password) "));
    // The super user's login compares the trimmed text, a user's login the text as typed; the old
    // password is checked and the new one stored the same way, so it works at the next login.
    const bool su = change.userId == -1;
    auto asLoginReads = [su](const QString& typed) { return su ? typed.trimmed() : typed; };

    db::Error e;
    const QVariant stored = su
        ? cn.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings ORDER BY rowid"), {}, &e)
        : cn.scalar(QStringLiteral("SELECT UserPass FROM UserMst WHERE UserId = ?"), {change.userId}, &e);
    if (e) {
        ShowMessage(errorLine(e), MsgOkOnly, QStringLiteral("Validation error"));
        return SaveResult::failed(e);
    }
    // the old password is taken with or without its outer blanks
    const QString& old = change.oldPassword;
    // Example: a user whose password is "abc" and who types " abc " fails the first check but
    // passes the second, the trimmed text matching.
    if (!db::password::verify(asLoginReads(old), stored.toString())
        && !db::password::verify(old.trimmed(), stored.toString())) {
        const QString text = QStringLiteral("Old password is incorrect.") + u'\n' + QStringLiteral("Passwords are case sensitive.");
        if (su)
            ShowMessage(text);
        else
            ShowMessage(text, MsgCritical, title);
        return SaveResult::refused(QStringLiteral("OldPass"));
    }
    const QString newPass = asLoginReads(change.newPassword);
    // Both boxes go through the login's form, so for the super user " x" and "x " are equal, while
    // for a user they differ.
    if (newPass != asLoginReads(change.confirmPassword)) {
        ShowMessage(QStringLiteral("New Password and Confirm New Password are not same."), MsgCritical, title);
        return SaveResult::refused(QStringLiteral("NewPass"));
    }
    // An empty password would admit nobody, locking the user out.
    if (newPass.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("The new password can not be empty."), MsgCritical, title);
        return SaveResult::refused(QStringLiteral("NewPass"));
    }
    const QString hash = db::password::hash(newPass);
    const qint64 n = su
        ? cn.exec(QStringLiteral("UPDATE VTCompSettings SET usPass = ? WHERE rowid = (SELECT MIN(rowid) FROM VTCompSettings)"),
                  {hash}, &e)
        : cn.exec(QStringLiteral("UPDATE UserMst SET UserPass = ? WHERE UserId = ?"), {hash, change.userId}, &e);
    if (!e && n != 1)
        e = {-1, QStringLiteral("The password row is missing.")};
    if (e) {
        ShowMessage(errorLine(e), MsgOkOnly, QStringLiteral("Save Error"));
        return SaveResult::failed(e);
    }
    return {};
}
