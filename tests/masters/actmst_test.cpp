// Accounts: ids, checks, the save with its record check, and the delete with its use check.

#include "core/globals.h"
#include "masters/actmst.h"
#include "masters/producttree.h"
#include "masters/productrows.h"
#include "mastersfixture.h"
#include "setup/installation.h"

#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace {

using AccountsTest = MastersFixture;

// Sets only the fields that the checks and the save read; the group defaults to 4 and the code to
// empty.
AccountRecord account(qint64 id, const QString& name, qint64 grp = 4, const QString& code = {})
{
    AccountRecord r;
    r.actId = id;
    r.actName = name;
    r.grpId = grp;
    r.actCode = code;
    return r;
}

// Points freshly opened books at the given connection and runs SaveAccount inside
// SaveInTransaction, returning only the outcome. On add, SaveAccount may write a different id back
// into r.
SaveResult::Outcome save(const db::Connection& cn, AccountRecord& r, bool add)
{
    Books books = OpenBooks();
    books.masters = cn;
    return SaveInTransaction(cn, [&] { return SaveAccount(books, r, add); }, QStringLiteral("(Saving) ")).outcome;
}

// DeleteWithYearFilesLocked locks the year files and hands the locks to DeleteAccount. Its boxes
// reach whichever MessageCollector is alive at the call.
SaveResult::Outcome remove(qint64 actId)
{
    const Books books = OpenBooks();
    return DeleteWithYearFilesLocked(
               books, [&](const YearFileLocks& years) { return DeleteAccount(books, actId, years); },
               QStringLiteral("(Deleting) "))
        .outcome;
}

// The floor of 31 holds on an empty table too. Above the floor, the next id is the highest plus
// one: 57 gives 58.
TEST_F(AccountsTest, NextIdIsNeverBelow31)
{
    // The installation holds the reserved accounts only.
    EXPECT_EQ(NextAccountId(cnMaster), 31);
    // Even with the reserved accounts gone, the next id stays at 31.
    s().masters.exec(QStringLiteral("DELETE FROM ActMst"));
    EXPECT_EQ(NextAccountId(cnMaster), 31);
    addAccount(57, QStringLiteral("KAPIL TRADERS"));
    EXPECT_EQ(NextAccountId(cnMaster), 58);
}

TEST_F(AccountsTest, ChecksRefuseWithTheirMessages)
{
    // Account 90 has NewID 2, a different company, so its name and code must not clash with
    // company 1's accounts.
    addAccount(31, QStringLiteral("KAPIL TRADERS"), 4, QStringLiteral("K1"));
    addAccount(32, QStringLiteral("OTHER FIRM"), 4, QString());
    s().masters.exec(QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                                    "VALUES (90, 2, 'ELSEWHERE', 4, 'E1')"));
    struct Case {
        AccountRecord r;
        QString refusedField; // empty: passes
        QString message;
    };
    // Names clash regardless of case ("kapil traders" against "KAPIL TRADERS"), and so do codes
    // ("k1" against "K1").
    const Case cases[] = {
        {account(40, QString()), "ActName", QStringLiteral("Please enter Account name")},
        {account(40, QStringLiteral("NEW"), 0), "ActGrpId", QStringLiteral("Please select account group.")},
        {account(40, QStringLiteral("kapil traders")), "ActName", QStringLiteral("This account name already exists.")},
        {account(40, QStringLiteral("NEW"), 4, QStringLiteral("k1")), "ActUsrCode1",
         QStringLiteral("This code already exists.")},
        // A trailing blank makes another name; an empty code may repeat; the account itself and
        // other companies' accounts do not count.
        {account(40, QStringLiteral("KAPIL TRADERS ")), {}, {}},
        {account(40, QStringLiteral("NEW")), {}, {}},
        {account(31, QStringLiteral("KAPIL TRADERS"), 4, QStringLiteral("K1")), {}, {}},
        {account(40, QStringLiteral("ELSEWHERE"), 4, QStringLiteral("E1")), {}, {}},
    };
    for (const Case& c : cases) {
        // Scoped to one case. A refused check shows exactly one information box titled "Validation
        // message"; a passing check shows none.
        MessageCollector boxes;
        // r.field names the column the refusal points at, and is empty when the checks pass.
        const SaveResult r = ValidateAccount(OpenBooks(), c.r);
        EXPECT_EQ(r.saved(), c.refusedField.isEmpty()) << c.r.actName.toStdString();
        EXPECT_EQ(r.field, c.refusedField) << c.r.actName.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.messages().isEmpty());
        } else {
            ASSERT_EQ(boxes.messages().size(), 1);
            EXPECT_EQ(boxes.messages()[0], (Message{c.message, MsgInformation, QStringLiteral("Validation message")}));
        }
    }
}

TEST_F(AccountsTest, SaveWritesBothRowsAndReplacesATakenId)
{
    AccountRecord r = account(31, QStringLiteral("KAPIL TRADERS"), 4, QStringLiteral("K1"));
    r.details.insert(QStringLiteral("MCity"), QStringLiteral("Pune"));
    // The details map supplies ActDet columns by name.
    r.details.insert(QStringLiteral("MPin"), QStringLiteral("411001-EXTRA-LONG")); // cut to 10
    r.mType = 3;
    EXPECT_EQ(save(cnMaster, r, true), SaveResult::Saved);
    // Only ids above 30 are read, which leaves out the reserved accounts; the new row carries
    // NewID and OldId 1.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActId, ActName, ActGrpId, NewID, OldId, ActUsrCode1 FROM ActMst "
                                               "WHERE ActId > 30")),
              QStringList{"31|KAPIL TRADERS|4|1|1|K1"});
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT MCity, MPin, MType, MAdd1 FROM ActDet WHERE ActId = 31")),
              QStringList{"Pune|411001-EXT|3|"});

    // Another workstation took 32 since New showed it: the next free id is used.
    addAccount(32, QStringLiteral("TAKEN MEANWHILE"));
    // New showed 32, but 32 is now taken. The save moves the account to 33 and writes that id back
    // into the record.
    AccountRecord second = account(32, QStringLiteral("SECOND"));
    EXPECT_EQ(save(cnMaster, second, true), SaveResult::Saved);
    EXPECT_EQ(second.actId, 33);
    // No type chosen: the column keeps what it had.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = 33")), QStringList{"SECOND"});
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT MType FROM ActDet WHERE ActId = 33")), QStringList{"4"});
}

TEST_F(AccountsTest, EditRefusesAnAccountChangedOrDeletedElsewhere)
{
    AccountRecord r = account(31, QStringLiteral("KAPIL TRADERS"));
    r.mType = 1;
    ASSERT_EQ(save(cnMaster, r, true), SaveResult::Saved);
    // The loaded record is the snapshot that a later edit is compared against; the optional is
    // empty when the row is missing.
    const std::optional<AccountRecord> shown = LoadAccount(cnMaster, 31);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mType, 1);

    // Unchanged elsewhere: the edit goes in.
    AccountRecord edit = *shown;
    edit.actName = QStringLiteral("KAPIL TRADERS PVT");
    EXPECT_EQ(save(cnMaster, edit, false), SaveResult::Saved);

    // Changed elsewhere since shown: refused, nothing written.
    s().masters.exec(QStringLiteral("UPDATE ActDet SET MCity = 'Nashik' WHERE ActId = 31"));
    const std::optional<AccountRecord> stale = LoadAccount(cnMaster, 31);
    s().masters.exec(QStringLiteral("UPDATE ActMst SET ActUsrCode1 = 'Z9' WHERE ActId = 31"));
    AccountRecord late = *stale;
    late.actName = QStringLiteral("OVERWRITE");
    {
        MessageCollector boxes;
        // Refused with one "Record changed" box, and nothing is written: the name stays as the
        // earlier edit left it, and the code stays Z9.
        EXPECT_EQ(save(cnMaster, late, false), SaveResult::RowChanged);
        ASSERT_EQ(boxes.messages().size(), 1);
        EXPECT_EQ(boxes.messages()[0].title, QStringLiteral("Record changed"));
    }
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT ActName, ActUsrCode1 FROM ActMst WHERE ActId = 31")),
              QStringList{"KAPIL TRADERS PVT|Z9"});

    // Deleted elsewhere: refused as well, and not written back.
    const std::optional<AccountRecord> gone = LoadAccount(cnMaster, 31);
    // The row is deleted after it was loaded. The save is then also RowChanged and does not insert
    // the row again.
    s().masters.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = 31"));
    MessageCollector boxes;
    AccountRecord again = *gone;
    EXPECT_EQ(save(cnMaster, again, false), SaveResult::RowChanged);
    EXPECT_TRUE(rows(s().masters, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 31")).isEmpty());
}

TEST_F(AccountsTest, DeleteLooksAtEveryPlaceAnAccountIsUsed)
{
    // A second year of the company, whose file the check must open too.
    QString err;
    // addYear returns the new year's id, positive on success, or fills err. The year's file name
    // is then read from OldMst so the cases can write into that file.
    const int year2 = setup::addYear(s().folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &err);
    ASSERT_GT(year2, 0) << err.toStdString();
    const QString year2File = s().system.scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE OldId = ?"), {year2}).toString();
    db::Connection y2 = db::Connection::openExisting(s().path(year2File));
    ASSERT_TRUE(y2.isOpen());

    struct Case {
        QString place;
        std::function<void(qint64)> use;
    };
    const Case cases[] = {
        {"document of this year", [&](qint64 a) { s().year.exec("INSERT INTO SP (SPId, NewID, OldId, DocId, Act1Id) VALUES (?, 1, 1, 128, ?)", {a, a}); }},
        {"document of another year", [&](qint64 a) { y2.exec("INSERT INTO SP (SPId, NewID, OldId, DocId, Act1Id) VALUES (?, 1, 2, 128, ?)", {a, a}); }},
        {"order", [&](qint64 a) { y2.exec("INSERT INTO SpOrd (SpOrdId, NewId, OldId, DocId, ActId) VALUES (?, 1, 2, 1, ?)", {a, a}); }},
        {"party opening stock", [&](qint64 a) { s().year.exec("INSERT INTO OpStkPrty (OpStkPrtyId, NewId, OldId, ActId) VALUES (?, 1, 1, ?)", {a, a}); }},
        {"product supplier", [&](qint64 a) { s().masters.exec("INSERT INTO PrdSource (PrdSourceId, PrdId, ActId) VALUES (?, 1, ?)", {a, a}); }},
        {"party rate", [&](qint64 a) { s().masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId) VALUES (?, 1, 1, '2', '2024-04-01', ?)", {a, a}); }},
    };
    // Each case gets its own account, numbered from 41 upward, so a use left by an earlier case
    // cannot block a later one.
    qint64 id = 40;
    for (const Case& c : cases) {
        ++id;
        addAccount(id, QStringLiteral("USED %1").arg(id));
        c.use(id);
        MessageCollector boxes;
        EXPECT_EQ(remove(id), SaveResult::Refused) << c.place.toStdString();
        // The refusal text is matched exactly, leading blank included. Its box carries no title.
        const Message inUse{QStringLiteral(" There are some transactions posted to this account, therefore it can't be "
                                           "delete"),
                            MsgOkOnly, QString()};
        EXPECT_EQ(boxes.messages(), QList<Message>{inUse}) << c.place.toStdString();
    }
    // A party standing only in a stock header's party column may go; its details go with it.
    addAccount(60, QStringLiteral("FREE"));
    // The ActDet row exists so the test can check that it is removed along with the ActMst row.
    s().masters.exec(QStringLiteral("INSERT INTO ActDet (ActId) VALUES (60)"));
    s().year.exec(QStringLiteral("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, PartyId) VALUES (1, 1, 1, 128, 60)"));
    {
        MessageCollector boxes;
        EXPECT_EQ(remove(60), SaveResult::Saved);
        EXPECT_TRUE(boxes.messages().isEmpty());
    }
    EXPECT_TRUE(rows(s().masters, QStringLiteral("SELECT ActId FROM ActMst WHERE ActId = 60 UNION ALL "
                                                 "SELECT ActId FROM ActDet WHERE ActId = 60")).isEmpty());
    // Gone meanwhile.
    {
        MessageCollector boxes;
        // The row is already gone, so a second delete refuses with the "deleted" box rather than
        // succeeding again.
        EXPECT_EQ(remove(60), SaveResult::Refused);
        EXPECT_EQ(boxes.texts(), QStringList{"Some body else has deleted this record.\nPlease search again."});
    }
    // A year file that is missing refuses the delete.
    addAccount(61, QStringLiteral("UNSURE"));
    // The connection is closed before the file is removed. The delete has to open every year file
    // of the company, and a missing file refuses it with its name in the message.
    y2.close();
    QFile::remove(s().path(year2File));
    MessageCollector boxes;
    EXPECT_EQ(remove(61), SaveResult::Refused);
    EXPECT_EQ(boxes.texts(), QStringList{"File " + year2File + " not found"});
}

// The year's lock, whose ROLLBACK the year connection refuses, is let go all the same: the year
// file is opened again, the delete (of an account or a product) stays done with one message that
// says so, and another workstation writes the year at once.
TEST_F(AccountsTest, AYearLockWhoseRollbackIsRefusedIsLetGo)
{
    addAccount(60, QStringLiteral("FREE"));
    const qint64 prd =
        productrows::addProduct(s().masters, productrows::addSub(s().masters, productrows::addMain(s().masters, "Tools", "01"),
                                                                  "Spanners", "0101"),
                                "Ring spanner");
    const Books books = OpenBooks();
    // Both deletes run through the same books. The query in gone counts the rows left, so 0 means
    // the delete stayed done.
    const struct {
        const char* prefix;
        std::function<SaveResult(const YearFileLocks&)> remove;
        QString gone; // counts the row
    } cases[] = {
        {"(Deleting the account) ", [&](const YearFileLocks& y) { return DeleteAccount(books, 60, y); },
         QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId = 60")},
        {"(Deleting product) ", [&](const YearFileLocks& y) { return DeleteProduct(books, prd, y); },
         QStringLiteral("SELECT COUNT(*) FROM PrdMst WHERE PrdId = %1").arg(prd)},
    };
    const db::Connection year = s().year;
    db::Error e;
    // A second read-write connection to the same year file. After each delete it starts a write
    // transaction to show that the lock has been let go.
    const db::Connection other = db::Connection::open(year.path(), &e, db::OpenMode::ReadWrite, 200);
    ASSERT_FALSE(e) << e.description.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Denies every ROLLBACK on the year connection, so releasing the lock by rolling back
        // fails with "not authorized".
        sqlite3_set_authorizer(
            year.handle(),
            [](void*, int action, const char* what, const char*, const char*, const char*) {
                return action == SQLITE_TRANSACTION && qstrcmp(what, "ROLLBACK") == 0 ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
        {
            MessageCollector boxes;
            // The outcome is still Saved: the delete is committed, and exactly one box reports
            // that the file was closed and opened again.
            EXPECT_EQ(DeleteWithYearFilesLocked(books, c.remove, QString::fromLatin1(c.prefix)).outcome, SaveResult::Saved);
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_EQ(boxes.texts().first().toStdString(),
                      (QString::fromLatin1(c.prefix) + "The delete is kept. The lock on the year file \""
                       + QFileInfo(year.path()).fileName()
                       + "\" could not be let go (not authorized); the file was closed and opened again, which let "
                         "it go. 23 SQLite")
                          .toStdString());
        }
        // The authorizer is removed before the checks so that it does not affect them.
        sqlite3_set_authorizer(year.handle(), nullptr, nullptr);
        EXPECT_EQ(s().masters.scalar(c.gone).toInt(), 0);
        EXPECT_TRUE(year.isOpen());
        // After the reopen there is no open or nested transaction; a nonzero
        // sqlite3_get_autocommit confirms that the handle is in autocommit mode.
        EXPECT_EQ(year.transactionDepth(), 0);
        EXPECT_NE(sqlite3_get_autocommit(year.handle()), 0);
        db::Transaction write(other);
        EXPECT_TRUE(write.active()) << write.error().description.toStdString();
    }
}

} // namespace
