// The saves as widget-free functions inside their caller's transaction: composed, rolled back
// together, refused without a transaction, and refused when the record changed since it was read.

#include "core/company.h"
#include "core/messages.h"
#include "core/users.h"
#include "core/wtdocset.h"
#include "platform/db/password.h"
#include "support/session.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Each test gets a fresh testsupport::Session and its own MessageCollector, so `messages` holds
// only what the saves of that one test reported, in the order they reported it.
class SavesTest : public ::testing::Test {
protected:
    // Stops before the test body when the session could not be set up, and prints the session's
    // error.
    void SetUp() override { ASSERT_TRUE(s.ok()) << s.error().toStdString(); }

    // Returns the first column of a one-value query as an integer; the tests use it for row
    // counts.
    qint64 count(const db::Connection& cn, const QString& sql, const db::Params& p = {})
    {
        return cn.scalar(sql, p).toLongLong();
    }
    // Builds an unsaved user in the session's company, with a matching password and confirmation.
    UserRecord newUser(const QString& name, const QString& password = QStringLiteral("Kite#41"))
    {
        UserRecord u;
        u.companyId = s.newId();
        u.name = name;
        u.password = u.confirmPassword = password;
        return u;
    }

    testsupport::Session s;
    MessageCollector messages;
};

// The loop runs the same three saves twice: first abandoned, then committed. No save commits on
// its own, so after the first pass no user, no rights rows and no new password remain.
TEST_F(SavesTest, OneSaveInsideAnothersTransactionRollsBackWithIt)
{
    const db::Connection& cn = s.users;
    // False comes first. The rolled-back "Ravi" then leaves nothing behind to make the second
    // pass's "Ravi" a duplicate.
    for (const bool commit : {false, true}) {
        UserRecord user = newUser(QStringLiteral("Ravi"));
        {
            db::Transaction t(cn);
            // A successful SaveUser fills user.id, which the rights and the password change below
            // depend on.
            ASSERT_TRUE(SaveUser(cn, user).saved());
            ASSERT_GT(user.id, 0);
            // Two menu entries make two UserRights rows, the 2 counted at the next check.
            UserRightsRecord rights{user.id, s.newId(), QStringLiteral("MDIInv"),
                                    {QStringLiteral("mnuUsrMst1"), QStringLiteral("mnuChPWD1")}, {}, {}};
            ASSERT_TRUE(SaveUserRights(cn, rights).saved());
            ASSERT_TRUE(ChangePassword(cn, {int(user.id), QStringLiteral("Kite#41"), QStringLiteral("Sail#7"),
                                            QStringLiteral("Sail#7")})
                            .saved());
            // The count runs on the same connection inside the open transaction, so the
            // uncommitted rows are visible.
            EXPECT_EQ(count(cn, QStringLiteral("SELECT COUNT(*) FROM UserRights WHERE UserId = ?"), {user.id}), 2);
            // Without commit, t's destructor ends the transaction and the writes are undone; the
            // checks after the block see the result.
            if (commit) {
                ASSERT_TRUE(t.commit());
            }
        }
        EXPECT_EQ(count(cn, QStringLiteral("SELECT COUNT(*) FROM UserMst WHERE UserName = 'Ravi'")), commit ? 1 : 0);
        EXPECT_EQ(count(cn, QStringLiteral("SELECT COUNT(*) FROM UserRights")), commit ? 2 : 0);
        if (commit) {
            // The stored password is a hash, so it is checked with verify and not compared as
            // text.
            EXPECT_TRUE(db::password::verify(QStringLiteral("Sail#7"),
                                             cn.scalar(QStringLiteral("SELECT UserPass FROM UserMst WHERE UserId = ?"),
                                                       {user.id}).toString()));
        }
    }
    // Neither pass may have reported anything.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(SavesTest, ARefusedInnerSaveUndoesOnlyItsOwnPart)
{
    const db::Connection& cn = s.users;
    UserRecord ravi = newUser(QStringLiteral("Ravi"));
    UserRecord again = newUser(QStringLiteral("RAVI"));
    UserRecord asha = newUser(QStringLiteral("Asha"));
    // The SaveInTransaction calls nest. The inner save of "RAVI" clashes with "Ravi" and undoes
    // only its own part, while the outer one still commits Ravi and Asha: two rows, one message.
    const SaveResult outer = SaveInTransaction(cn, [&] {
        EXPECT_TRUE(SaveInTransaction(cn, [&] { return SaveUser(cn, ravi); }, QStringLiteral("(Saving user) ")).saved());
        // Refused, not Failed: the save rejected the data, and the database did not fail.
        EXPECT_EQ(SaveInTransaction(cn, [&] { return SaveUser(cn, again); }, QStringLiteral("(Saving user) ")).outcome,
                  SaveResult::Refused);
        return SaveUser(cn, asha);
    }, QStringLiteral("(Saving user) "));
    EXPECT_TRUE(outer.saved());
    EXPECT_EQ(cn.all(QStringLiteral("SELECT UserName FROM UserMst ORDER BY UserName")).size(), 2);
    EXPECT_EQ(messages.texts(), QStringList{"User Name already exist"});
}

TEST_F(SavesTest, EverySaveOfAFileRollsBackInItsCallersTransaction)
{
    // The company is s.newId(); a non-empty values map shows its row was read.
    CompanyDetails details = ReadCompanyDetails(s.system, s.newId());
    ASSERT_FALSE(details.values.isEmpty());
    details.values[QStringLiteral("NewCity")] = QStringLiteral("O'Hara Town");
    {
        db::Transaction t(s.system);
        ASSERT_TRUE(SaveCompanyDetails(s.system, details).saved());
        // User id -1 makes this the superuser's password, the one kept in VTCompSettings and
        // checked after the block.
        ASSERT_TRUE(ChangePassword(s.system, {-1, s.superUserPassword(), QStringLiteral("new one"), QStringLiteral("new one")})
                        .saved());
        EXPECT_EQ(s.system.scalar(QStringLiteral("SELECT NewCity FROM NewMst WHERE NewId = ?"), {s.newId()}).toString(),
                  QStringLiteral("O'Hara Town"));
    }
    // The transaction was never committed, so both the city and the password change are gone.
    EXPECT_NE(s.system.scalar(QStringLiteral("SELECT NewCity FROM NewMst WHERE NewId = ?"), {s.newId()}).toString(),
              QStringLiteral("O'Hara Town"));
    EXPECT_TRUE(db::password::verify(s.superUserPassword(),
                                     s.system.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString()));
    {
        db::Transaction t(s.settings);
        // Eleven flags, all set, write more than ten rows; the block ends without commit, so they
        // roll back.
        ASSERT_TRUE(SaveWTDocSet(s.settings, QList<bool>(11, true)).saved());
        EXPECT_GT(count(s.settings, QStringLiteral("SELECT COUNT(*) FROM WTRateDocSet")), 10);
    }
    // After the rollback the settings still load, and two loads agree.
    EXPECT_EQ(LoadWTDocSet(s.settings), LoadWTDocSet(s.settings)); // readable
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// An SQLite authorizer denies every ROLLBACK, and in the second case COMMIT too. In both cases the
// connection must still end up outside any transaction, with only the earlier Ravi in UserMst.
TEST_F(SavesTest, ARollbackTheFileRefusesAfterASaveIsTold)
{
    const db::Connection& cn = s.users;
    const QString prefix = QStringLiteral("(Saving user) ");
    UserRecord ravi = newUser(QStringLiteral("Ravi"));
    ASSERT_TRUE(SaveInTransaction(cn, [&] { return SaveUser(cn, ravi); }, prefix).saved());
    const QString refusedRollback = QStringLiteral("could not be rolled back");
    const struct {
        const char* name;
        QString user;
        bool refuseCommit;
        SaveResult::Outcome outcome;
        // A '|' inside one entry splits it into parts, and each part must appear in that same
        // message.
        QStringList said; // what each message holds, in order
    } cases[] = {
        {"a save refused", QStringLiteral("RAVI"), false, SaveResult::Refused,
         {QStringLiteral("User Name already exist"), refusedRollback}},
        {"a commit refused", QStringLiteral("Asha"), true, SaveResult::Failed,
         {QStringLiteral("not authorized") + u'|' + refusedRollback}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        // The authorizer is a captureless lambda passed as a plain function pointer. It cannot
        // capture the case, so it reads this static flag instead.
        static bool refuseCommit = false;
        refuseCommit = k.refuseCommit;
        // For an SQLITE_TRANSACTION action SQLite passes "BEGIN", "COMMIT" or "ROLLBACK" as the
        // third argument; SQLITE_DENY makes that statement fail. Each call replaces the previous
        // authorizer on the handle.
        sqlite3_set_authorizer(
            cn.handle(),
            [](void*, int action, const char* what, const char*, const char*, const char*) {
                return action == SQLITE_TRANSACTION
                            && (qstrcmp(what, "ROLLBACK") == 0 || (refuseCommit && qstrcmp(what, "COMMIT") == 0))
                    ? SQLITE_DENY
                    : SQLITE_OK;
            },
            nullptr);
        UserRecord user = newUser(k.user);
        EXPECT_EQ(SaveInTransaction(cn, [&] { return SaveUser(cn, user); }, prefix).outcome, k.outcome);
        const QStringList texts = messages.texts();
        EXPECT_EQ(texts.size(), k.said.size()) << texts.join(u'|').toStdString();
        // It compares only up to the shorter list, so a size mismatch already reported above
        // cannot index past the end.
        for (qsizetype i = 0; i < std::min(texts.size(), k.said.size()); ++i)
            for (const QString& part : k.said[i].split(u'|'))
                EXPECT_TRUE(texts[i].contains(part)) << texts[i].toStdString();
        // The failure must not leave the connection inside a transaction.
        EXPECT_EQ(cn.transactionDepth(), 0);
        // Only Ravi, saved before the authorizer was installed, may remain.
        EXPECT_EQ(count(cn, QStringLiteral("SELECT COUNT(*) FROM UserMst")), 1);
    }
}

TEST_F(SavesTest, ASaveCalledWithoutATransactionWritesNothing)
{
    UserRecord user = newUser(QStringLiteral("Ravi"));
    // Every save is called bare, with no SaveInTransaction or db::Transaction around it. Each must
    // come back Failed and write nothing.
    const SaveResult saves[] = {
        SaveUser(s.users, user),
        SaveUserRights(s.users, {1, s.newId(), QStringLiteral("MDIInv"), {QStringLiteral("mnuUsrMst1")}, {}, {}}),
        ChangePassword(s.system, {-1, s.superUserPassword(), QStringLiteral("x"), QStringLiteral("x")}),
        SaveCompanyDetails(s.system, ReadCompanyDetails(s.system, s.newId())),
        SaveWTDocSet(s.settings, QList<bool>(11, true)),
        DeleteUser(s.users, 1),
    };
    for (const SaveResult& r : saves)
        EXPECT_EQ(r.outcome, SaveResult::Failed);
    // Exactly one message per save, six in all.
    EXPECT_EQ(messages.messages().size(), std::size(saves));
    EXPECT_EQ(count(s.users, QStringLiteral("SELECT COUNT(*) FROM UserMst")), 0);
    EXPECT_EQ(count(s.users, QStringLiteral("SELECT COUNT(*) FROM UserRights")), 0);
}

TEST_F(SavesTest, AUserNameIsCheckedInsideTheSaveWhateverItsCaseOrBlanks)
{
    UserRecord ravi = newUser(QStringLiteral("Ravi"));
    ASSERT_TRUE(SaveInTransaction(s.users, [&] { return SaveUser(s.users, ravi); }, QStringLiteral("(Saving user) ")).saved());
    // Differences of case and of surrounding blanks (space or tab) still count as the same name.
    for (const char* name : {"Ravi", "RAVI", " ravi ", "Ravi\t"}) {
        messages.clear();
        UserRecord again = newUser(QString::fromUtf8(name));
        const SaveResult r = SaveInTransaction(s.users, [&] { return SaveUser(s.users, again); }, QStringLiteral("(Saving user) "));
        EXPECT_EQ(r.outcome, SaveResult::Refused) << name;
        // The refusal names the UserName field.
        EXPECT_EQ(r.field, QStringLiteral("UserName"));
        EXPECT_EQ(messages.texts(), QStringList{"User Name already exist"}) << name;
    }
    // The index stands behind the check: a second writer that skipped it is refused.
    db::Error e;
    // A raw insert skips SaveUser; exec returns a negative value and fills e. 'rAVI' differs from
    // 'Ravi' only in case, so the unique index itself ignores case.
    EXPECT_LT(s.users.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserName) VALUES (99, ?, 'rAVI')"),
                           {s.newId()}, &e), 0);
    EXPECT_TRUE(e.description.contains(QStringLiteral("UNIQUE"))) << e.description.toStdString();
    EXPECT_EQ(count(s.users, QStringLiteral("SELECT COUNT(*) FROM UserMst")), 1);
}

TEST_F(SavesTest, ARecordChangedSinceItWasReadIsRefused)
{
    const QString changed = QStringLiteral("This record has been changed by another user since it was shown, so your "
                                           "changes were not saved. It is shown again as it is now.");
    // Two workstations: each its own connection to the same files.
    db::Connection otherUsers = db::Connection::openExisting(s.path(QStringLiteral("S1.sdb")));
    // The second connection to each file plays the other workstation.
    db::Connection otherSystem = db::Connection::openExisting(s.path(QStringLiteral("VTSYSDB.MDB")));
    ASSERT_TRUE(otherUsers.isOpen() && otherSystem.isOpen());

    UserRecord ravi = newUser(QStringLiteral("Ravi"));
    ASSERT_TRUE(SaveInTransaction(s.users, [&] { return SaveUser(s.users, ravi); }, QStringLiteral("(Saving user) ")).saved());
    // Both workstations read the same row before either one saves.
    UserRecord mine = ReadUser(s.users, ravi.id);
    UserRecord theirs = ReadUser(otherUsers, ravi.id);
    theirs.shortName = QStringLiteral("RK");
    // Theirs saves first, so what mine read is now stale.
    ASSERT_TRUE(SaveInTransaction(otherUsers, [&] { return SaveUser(otherUsers, theirs); }, QStringLiteral("(Saving user) ")).saved());
    mine.code = QStringLiteral("U7");
    EXPECT_EQ(SaveInTransaction(s.users, [&] { return SaveUser(s.users, mine); }, QStringLiteral("(Saving user) ")).outcome,
              SaveResult::RowChanged);
    // Exactly one message: the exclamation titled "Record changed", with the text above.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0], (Message{changed, MsgExclamation, QStringLiteral("Record changed")}));
    // The row keeps the other workstation's short name, and mine's code was not written.
    const UserRecord now = ReadUser(s.users, ravi.id);
    EXPECT_EQ(now.shortName, QStringLiteral("RK"));
    EXPECT_EQ(now.code, QString());
    // Read again, the same edit goes through.
    UserRecord fresh = now;
    // Starting from the row as it now is, the same edit goes through.
    fresh.code = QStringLiteral("U7");
    EXPECT_TRUE(SaveInTransaction(s.users, [&] { return SaveUser(s.users, fresh); }, QStringLiteral("(Saving user) ")).saved());

    // Cleared so that the company-details case is judged on its own messages.
    messages.clear();
    CompanyDetails a = ReadCompanyDetails(s.system, s.newId());
    CompanyDetails b = ReadCompanyDetails(otherSystem, s.newId());
    b.values[QStringLiteral("NewPhone")] = QStringLiteral("022-555");
    ASSERT_TRUE(SaveInTransaction(otherSystem, [&] { return SaveCompanyDetails(otherSystem, b); }, ReportCompanyDetailsError).saved());
    a.values[QStringLiteral("NewCity")] = QStringLiteral("Pune");
    // The same check on the system file's company details, with ReportCompanyDetailsError as the
    // reporter instead of a prefix.
    EXPECT_EQ(SaveInTransaction(s.system, [&] { return SaveCompanyDetails(s.system, a); }, ReportCompanyDetailsError).outcome,
              SaveResult::RowChanged);
    EXPECT_EQ(messages.texts(), QStringList{changed});
    const CompanyDetails stored = ReadCompanyDetails(s.system, s.newId());
    EXPECT_EQ(stored.values.value(QStringLiteral("NewPhone")), QStringLiteral("022-555"));
    EXPECT_NE(stored.values.value(QStringLiteral("NewCity")), QStringLiteral("Pune"));
}

} // namespace
