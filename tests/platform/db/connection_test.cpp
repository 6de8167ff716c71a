/*
 * Exercises the SQLite wrapper in the db namespace through gtest cases, opening files only inside
 * the fixture's temporary directory. Connection is driven through exec, scalar, one, all and
 * query, and Transaction through nesting by savepoints and through rollbacks that are refused or
 * that SQLite made itself. Statement is checked for binding, stepping, kept preparation and error
 * reporting, and attach for reading other files. The closing hook is checked at close and at
 * program exit. Many tests reach past the wrapper to the raw sqlite3 handle to deny statements,
 * force failures or count prepared statements. They then check what the wrapper leaves behind,
 * often through a second connection on the same file.
 */
#include "platform/db/connection.h"
#include "platform/db/filebytes.h"
#include "platform/db/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace db;

namespace {
// gtest builds a new fixture for every test, so each test gets its own QTemporaryDir. File names
// can therefore repeat across tests ("n.sdb", "s.sdb", "k.sdb" and "h.sdb" are each used twice)
// without sharing data.
struct DbTest : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
    // Opens or creates the file with the default mode. A failure is only a non-fatal expectation
    // and the connection is returned anyway, so later calls in the test fail rather than the test
    // stopping here.
    Connection make(const QString& name)
    {
        Error e;
        Connection c = Connection::open(file(name), &e);
        // Error converts to bool, true when something failed; its description is streamed so the
        // failure message names the cause.
        EXPECT_FALSE(e) << e.description.toStdString();
        return c;
    }
};
} // namespace

TEST_F(DbTest, RolledBackTransactionLeavesFileUnchanged)
{
    Connection c = make(QStringLiteral("a.sdb"));
    // exec returns the count of rows changed, or -1 on failure; CREATE changes none, so only a
    // non-negative result is required.
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(20) COLLATE NOCASE)")), 0);
    ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (1, 'one')")), 1);
    {
        // The transaction begins on construction; active() tells whether that begin succeeded.
        Transaction t(c);
        ASSERT_TRUE(t.active());
        EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (2, 'two')")), 1);
        Error e;
        // An empty list binds nothing, and the Error pointer receives the failure. The duplicate
        // key yields -1 and a constraint error, not a busy one.
        EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (1, 'dup')"), {}, &e), -1);
        EXPECT_TRUE(e.isConstraint());
        EXPECT_FALSE(e.isBusy());
        EXPECT_FALSE(e.description.isEmpty());
        // no commit: leaving the scope rolls back
    }
    // Only row 1 remains: the scope's end undid row 2 even though its insert succeeded.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    // A second connection on the same file shows the undo reached the file, not only this
    // connection's view.
    Connection other = make(QStringLiteral("a.sdb"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);

    // This time the commit makes row 2 visible to the other connection at once.
    Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO T VALUES (2, 'two')"));
    EXPECT_TRUE(t.commit());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

TEST_F(DbTest, ImmediateTransactionBlocksSecondWriterFromDuplicateKey)
{
    Connection a = make(QStringLiteral("k.sdb"));
    a.exec(QStringLiteral("CREATE TABLE K (KId INTEGER PRIMARY KEY)"));
    a.exec(QStringLiteral("INSERT INTO K VALUES (41)"));
    Error e;
    Connection b = Connection::open(file(QStringLiteral("k.sdb")), &e, OpenMode::ReadWrite, 100);
    ASSERT_TRUE(b.isOpen());

    // a holds the write lock from its begin, before it writes anything. b's begin is refused
    // below, so b cannot read the same MAX and pick the same key.
    Transaction ta(a);
    ASSERT_TRUE(ta.active());
    // Computed inside a's transaction: MAX is 41, so next is 42.
    const qint64 next = a.scalar(QStringLiteral("SELECT IFNULL(MAX(KId),0)+1 FROM K")).toLongLong();
    EXPECT_EQ(next, 42);
    {
        Transaction tb(b);
        // The begin itself is refused as busy, not as a constraint failure, and commit on an
        // inactive transaction returns false.
        EXPECT_FALSE(tb.active());
        EXPECT_TRUE(tb.error().isBusy());
        EXPECT_FALSE(tb.error().isConstraint());
        EXPECT_FALSE(tb.commit());
    }
    a.exec(QStringLiteral("INSERT INTO K VALUES (?)"), {next});
    ASSERT_TRUE(ta.commit());

    // Once a has committed, b begins and sees 42, so its next key is 43.
    Transaction tb(b);
    ASSERT_TRUE(tb.active());
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT IFNULL(MAX(KId),0)+1 FROM K")).toLongLong(), 43);
}

TEST_F(DbTest, NullEmptyAndZeroStayDistinct)
{
    Connection c = make(QStringLiteral("n.sdb"));
    c.exec(QStringLiteral("CREATE TABLE N (Id INTEGER PRIMARY KEY, V VARCHAR(10), Q REAL)"));
    // An empty QVariant binds as SQL NULL for both the text and the real column.
    c.exec(QStringLiteral("INSERT INTO N VALUES (?, ?, ?)"), {1, QVariant(), QVariant()});
    // Row 2 stores an empty string and 0.0, which must read back as values, not as NULL.
    c.exec(QStringLiteral("INSERT INTO N VALUES (?, ?, ?)"), {2, QString(""), 0.0});
    auto r1 = c.one(QStringLiteral("SELECT * FROM N WHERE Id = ?"), {1});
    // NamedParams binds by name; the key is given without the leading colon.
    auto r2 = c.one(QStringLiteral("SELECT * FROM N WHERE Id = :id"), NamedParams({{QStringLiteral("id"), 2}}));
    ASSERT_TRUE(r1 && r2);
    EXPECT_TRUE(r1->isNull(QStringLiteral("V")));
    EXPECT_TRUE(r1->isNull(QStringLiteral("Q")));
    EXPECT_FALSE(r2->isNull(QStringLiteral("V")));
    EXPECT_EQ(r2->text(QStringLiteral("V")), QString(""));
    EXPECT_FALSE(r2->isNull(QStringLiteral("Q")));
    EXPECT_EQ(r2->toDouble(QStringLiteral("Q")), 0.0);
    // no row: invalid; Null: valid but null
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT V FROM N WHERE Id = 9")).isValid());
    const QVariant nullV = c.scalar(QStringLiteral("SELECT V FROM N WHERE Id = 1"));
    EXPECT_TRUE(nullV.isNull());
    // one returns an empty optional when no row matches.
    EXPECT_FALSE(c.one(QStringLiteral("SELECT * FROM N WHERE Id = 9")).has_value());
}

TEST_F(DbTest, ColumnNamesIgnoreCaseAndValuesAreBound)
{
    Connection c = make(QStringLiteral("c.sdb"));
    c.exec(QStringLiteral("CREATE TABLE PrdMst (PrdId INTEGER PRIMARY KEY, PrdName VARCHAR(50) COLLATE NOCASE)"));
    // The apostrophes travel as a bound value, never as SQL text, so no quoting is needed.
    c.exec(QStringLiteral("INSERT INTO PrdMst VALUES (?, ?)"), {1, QStringLiteral("O'Brien's Bolt")});
    // The match comes from the column's COLLATE NOCASE. The selected names are written in another
    // case than the table's, yet the lookups below find them by any case.
    auto r = c.one(QStringLiteral("SELECT prdid, PRDNAME FROM PrdMst WHERE PrdName = ?"), {QStringLiteral("o'brien's bolt")});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->toInt(QStringLiteral("PrdId")), 1);
    EXPECT_EQ(r->text(QStringLiteral("prdname")), QStringLiteral("O'Brien's Bolt"));
    // An unknown column name gives an invalid QVariant rather than an error.
    EXPECT_FALSE(r->value(QStringLiteral("Missing")).isValid());

    // Cursor::next steps one row at a time; ok() afterwards tells a normal end from a failure.
    Cursor cur = c.query(QStringLiteral("SELECT * FROM PrdMst ORDER BY PrdId"));
    int n = 0;
    while (cur.next())
        ++n;
    EXPECT_TRUE(cur.ok());
    EXPECT_EQ(n, 1);

    // A query whose table does not exist still yields a Cursor: next returns false at once, and
    // the error carries SQLite's message naming the table.
    Cursor bad = c.query(QStringLiteral("SELECT * FROM Nowhere"));
    EXPECT_FALSE(bad.next());
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().number, 0);
    EXPECT_TRUE(bad.error().description.contains(QStringLiteral("Nowhere")));
}

TEST_F(DbTest, AttachedFileReadInOneQueryAndReadOnly)
{
    Connection m = make(QStringLiteral("M1.sdb"));
    m.exec(QStringLiteral("CREATE TABLE PrdMst (PrdId INTEGER PRIMARY KEY, PrdName TEXT)"));
    m.exec(QStringLiteral("INSERT INTO PrdMst VALUES (7, 'Bolt')"));
    Connection y = make(QStringLiteral("year one.sdb"));
    y.exec(QStringLiteral("CREATE TABLE SF2 (SF2Id INTEGER PRIMARY KEY, PrdId INTEGER, Qty REAL)"));
    y.exec(QStringLiteral("INSERT INTO SF2 VALUES (1, 7, 2.5)"));

    // report.sdb only hosts the query; the join reads both attached files through their schema
    // names f1 and f2 in one statement.
    Connection r = make(QStringLiteral("report.sdb"));
    Error e;
    ASSERT_TRUE(r.attach(file(QStringLiteral("M1.sdb")), QStringLiteral("f1"), &e)) << e.description.toStdString();
    ASSERT_TRUE(r.attach(file(QStringLiteral("year one.sdb")), QStringLiteral("f2"), &e)) << e.description.toStdString();
    auto row = r.one(QStringLiteral("SELECT p.PrdName, s.Qty FROM f2.SF2 s JOIN f1.PrdMst p ON p.PrdId = s.PrdId"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("PrdName")), QStringLiteral("Bolt"));
    EXPECT_DOUBLE_EQ(row->toDouble(QStringLiteral("Qty")), 2.5);
    // Attached files are read-only here, so the DELETE through f1 fails with -1.
    EXPECT_EQ(r.exec(QStringLiteral("DELETE FROM f1.PrdMst")), -1);
    // attach refuses a file that does not exist, and below a schema name holding a semicolon.
    EXPECT_FALSE(r.attach(file(QStringLiteral("missing.sdb")), QStringLiteral("f3"), &e));
    EXPECT_FALSE(r.attach(file(QStringLiteral("M1.sdb")), QStringLiteral("x;DROP"), &e));

    // Named through a link and "..": the file attached is the one checked, as the system opens the
    // name, not the name cleaned as text (here another file).
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("w"))));
    // w/deep is a link to the temporary directory itself, so the file system resolves w/deep/.. to
    // that directory's parent.
    ASSERT_TRUE(QFile::link(dir.path(), file(QStringLiteral("w/deep"))));
    const QString base = QFileInfo(dir.path()).fileName();
    // A directory named like the temporary one is made inside w. Cleaning w/deep/../base as text
    // gives w/base, where the decoy M1.sdb sits.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("w/") + base)));
    Connection decoy = make(QStringLiteral("w/%1/M1.sdb").arg(base));
    decoy.exec(QStringLiteral("CREATE TABLE PrdMst (PrdId INTEGER PRIMARY KEY, PrdName TEXT)"));
    decoy.exec(QStringLiteral("INSERT INTO PrdMst VALUES (7, 'Decoy')"));
    // The system resolves the path to the real M1.sdb, so the read through f4 must give Bolt, not
    // Decoy.
    ASSERT_TRUE(r.attach(file(QStringLiteral("w/deep/../%1/M1.sdb").arg(base)), QStringLiteral("f4"), &e))
        << e.description.toStdString();
    EXPECT_EQ(r.scalar(QStringLiteral("SELECT PrdName FROM f4.PrdMst")).toString(), QStringLiteral("Bolt"));
}

TEST_F(DbTest, SharedConnectionAndRawHandle)
{
    Connection a = make(QStringLiteral("s.sdb"));
    Connection b = a; // one connection, two names
    // Copies compare equal because both name the same connection.
    EXPECT_TRUE(a == b);
    a.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)"));
    // A transaction begun through a covers statements run through b, so its rollback undoes b's
    // insert.
    Transaction t(a);
    b.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_TRUE(t.rollback());
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    ASSERT_NE(a.handle(), nullptr);
    // After the rollback the raw handle is back in autocommit mode.
    EXPECT_EQ(sqlite3_get_autocommit(a.handle()), 1);
    // The wrapper opens files in WAL journal mode.
    EXPECT_EQ(a.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // Closing through either copy closes the shared connection, and later calls through the other
    // copy fail with -1 and an error.
    b.close();
    EXPECT_FALSE(a.isOpen());
    Error e;
    EXPECT_EQ(a.exec(QStringLiteral("SELECT 1"), {}, &e), -1);
    EXPECT_TRUE(e);
    // openExisting does not create a missing file, unlike open, which created every file used
    // above.
    Connection missing = Connection::openExisting(file(QStringLiteral("none.sdb")), &e);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(e);
}

// A save calls another inside its transaction: the inner part commits into the outer one, an inner
// rollback undoes only the inner part, and the outer transaction decides for both.
TEST_F(DbTest, TransactionsNestThroughSavepoints)
{
    Connection c = make(QStringLiteral("n.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)")), 0);
    // Reads through the same connection, so rows of a still-open transaction are included.
    auto ids = [&] {
        QList<qint64> out;
        for (const Row& r : c.all(QStringLiteral("SELECT Id FROM T ORDER BY Id")))
            out << r.toInt(QStringLiteral("Id"));
        return out;
    };
    // Stands for a save routine with its own Transaction; called inside another it nests. It
    // returns true only when keep is set and the commit succeeds.
    auto save = [&](qint64 id, bool keep) {
        Transaction t(c);
        EXPECT_TRUE(t.active());
        c.exec(QStringLiteral("INSERT INTO T VALUES (?)"), {id});
        return keep && t.commit();
    };
    {
        Transaction outer(c);
        // A transaction begun at depth 0 is not nested.
        EXPECT_FALSE(outer.nested());
        c.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
        EXPECT_TRUE(save(2, true));
        {
            Transaction inner(c);
            EXPECT_TRUE(inner.nested());
            // transactionDepth counts the open Transactions on the connection: outer and inner
            // make 2.
            EXPECT_EQ(c.transactionDepth(), 2);
            c.exec(QStringLiteral("INSERT INTO T VALUES (3)"));
            EXPECT_TRUE(save(4, true));
            EXPECT_TRUE(inner.rollback()); // takes 3 and its own inner 4 with it
        }
        // save(5, false) leaves its scope without committing, so only row 5 is undone.
        EXPECT_FALSE(save(5, false));
        // Rows 3 and 4 went with the inner rollback and row 5 with its own scope, leaving 1 and 2.
        EXPECT_EQ(ids(), (QList<qint64>{1, 2}));
        EXPECT_EQ(c.transactionDepth(), 1);
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_EQ(ids(), (QList<qint64>{1, 2}));

    // The outer rollback undoes what the inner one committed.
    {
        Transaction outer(c);
        // save(6) commits into outer, but outer then leaves its scope without committing, so row 6
        // is gone.
        EXPECT_TRUE(save(6, true));
    }
    EXPECT_EQ(ids(), (QList<qint64>{1, 2}));
    // An inner failure does not end the outer transaction.
    {
        Transaction outer(c);
        {
            // The failed insert inside inner is undone with inner's scope, while outer goes on to
            // insert 7 and commit.
            Transaction inner(c);
            Error e;
            EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (1)"), {}, &e), -1);
            EXPECT_TRUE(e.isConstraint());
        }
        c.exec(QStringLiteral("INSERT INTO T VALUES (7)"));
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 7}));
}

// A ROLLBACK the connection refuses: the file is closed and opened again (its attachments with
// it), so no transaction stays open and nothing of it is kept; a savepoint whose undo is refused
// takes the whole transaction with it.
TEST_F(DbTest, ARefusedRollbackLeavesNoTransactionOpen)
{
    Connection c = make(QStringLiteral("r.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)")), 0);
    ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (1)")), 1);
    // x.sdb is made through a temporary connection, then attached to c as schema x.
    ASSERT_GE(make(QStringLiteral("x.sdb")).exec(QStringLiteral("CREATE TABLE X (Id INTEGER)")), 0);
    ASSERT_TRUE(c.attach(file(QStringLiteral("x.sdb")), QStringLiteral("x")));
    Error opened;
    // other is a second writer on r.sdb, used to prove that no write lock is left behind.
    const Connection other = Connection::open(file(QStringLiteral("r.sdb")), &opened, OpenMode::ReadWrite, 200);
    ASSERT_FALSE(opened);
    auto refuseRollbacks = [&] {
        // Installs an authorizer on c's current handle that denies ROLLBACK, both the transaction
        // form and the savepoint form, so the wrapper's undo is refused.
        sqlite3_set_authorizer(
            c.handle(),
            [](void*, int action, const char* what, const char*, const char*, const char*) {
                return (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT) && qstrcmp(what, "ROLLBACK") == 0
                    ? SQLITE_DENY
                    : SQLITE_OK;
            },
            nullptr);
    };
    auto ids = [&] {
        QList<qint64> out;
        for (const Row& r : c.all(QStringLiteral("SELECT Id FROM T ORDER BY Id")))
            out << r.toInt(QStringLiteral("Id"));
        return out;
    };
    // Checks the state after each case: open, depth 0, autocommit on, only row 1, the attachment
    // readable again, and no write lock held.
    auto noneOpen = [&] {
        EXPECT_TRUE(c.isOpen());
        EXPECT_EQ(c.transactionDepth(), 0);
        EXPECT_NE(sqlite3_get_autocommit(c.handle()), 0);
        EXPECT_EQ(ids(), QList<qint64>{1});
        Error e;
        // Reading x.X shows that the handle opened again carries the attachment too.
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM x.X"), {}, &e);
        EXPECT_FALSE(e) << e.description.toStdString();
        // The write lock went with it: another connection writes at once.
        Transaction write(other);
        EXPECT_TRUE(write.active()) << write.error().description.toStdString();
    };

    refuseRollbacks();
    {
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO T VALUES (2)"));
        // The refused rollback returns false and leaves the transaction inactive; the error names
        // the file in quotes.
        EXPECT_FALSE(t.rollback());
        EXPECT_FALSE(t.active());
        EXPECT_TRUE(t.error().description.contains(QStringLiteral("\"r.sdb\""))) << t.error().description.toStdString();
    }
    noneOpen();

    refuseRollbacks(); // the handle opened again has no authorizer
    {
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO T VALUES (3)"));
    } // rolled back as it goes
    noneOpen();

    refuseRollbacks();
    {
        Transaction outer(c);
        c.exec(QStringLiteral("INSERT INTO T VALUES (4)"));
        {
            Transaction inner(c);
            c.exec(QStringLiteral("INSERT INTO T VALUES (5)"));
            // The savepoint's undo is refused, so inner.rollback fails, yet the depth stays 1
            // until outer ends.
            EXPECT_FALSE(inner.rollback());
        }
        EXPECT_EQ(c.transactionDepth(), 1);
        // outer's commit fails because the refused savepoint undo took the whole transaction with
        // it.
        EXPECT_FALSE(outer.commit());
        EXPECT_FALSE(outer.error().description.isEmpty());
    }
    noneOpen();

    // A ROLLBACK with no transaction left to end (SQLite ended it itself) does no harm.
    {
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO T VALUES (6)"));
        // No authorizer is on the handle opened last, so this raw ROLLBACK runs and ends the
        // transaction without the wrapper. t.rollback then finds none left and still returns true.
        c.exec(QStringLiteral("ROLLBACK"));
        EXPECT_TRUE(t.rollback());
    }
    noneOpen();
}

// A ROLLBACK refused while the caller still holds statements on the connection: they end with it,
// so the file closes, its transaction and write lock go, and the connection works on; the
// statements held fail from then on and go quietly.
TEST_F(DbTest, ARefusedRollbackWithStatementsHeldLeavesNoLock)
{
    Connection c = make(QStringLiteral("h.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)")), 0);
    ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (1), (2)")), 2);
    Error opened;
    const Connection other = Connection::open(file(QStringLiteral("h.sdb")), &opened, OpenMode::ReadWrite, 200);
    ASSERT_FALSE(opened);
    // One text shared by the kept statements and by again below, so the kept copy is in play.
    const QByteArray kept = "SELECT Id FROM T WHERE Id >= ?1";
    // Holds statements past the rollback, so they are still alive when the file is closed under
    // them.
    struct Held {
        std::unique_ptr<Statement> plain, keptOne, keptTwice;
        std::optional<Cursor> cursor;
    };
    const struct {
        const char* name;
        std::function<void(Held&)> hold;
    } cases[] = {
        {"a statement", [&](Held& h) { h.plain = std::make_unique<Statement>(c, "INSERT INTO T VALUES (?1)"); }},
        {"a kept statement, stepped",
         [&](Held& h) {
             h.keptOne = std::make_unique<Statement>(c, kept, Statement::keepPrepared);
             h.keptOne->bind(1, 1);
             EXPECT_TRUE(h.keptOne->step());
         }},
        {"two of one text, and a cursor",
         [&](Held& h) {
             h.keptOne = std::make_unique<Statement>(c, kept, Statement::keepPrepared);
             h.keptTwice = std::make_unique<Statement>(c, kept, Statement::keepPrepared);
             h.cursor = c.query(QStringLiteral("SELECT Id FROM T"));
             EXPECT_TRUE(h.cursor->next());
         }},
    };
    // All three cases run on the same c, which survives every refused rollback. Row 3 is undone
    // each time, so the count stays 2.
    for (const auto& hold : cases) {
        SCOPED_TRACE(hold.name);
        Held held;
        {
            Transaction t(c);
            ASSERT_TRUE(t.active());
            ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (3)")), 1);
            hold.hold(held);
            // Installed only after the statements are taken, so their preparation is not affected;
            // only the transaction ROLLBACK is denied.
            sqlite3_set_authorizer(
                c.handle(),
                [](void*, int action, const char* what, const char*, const char*, const char*) {
                    return action == SQLITE_TRANSACTION && qstrcmp(what, "ROLLBACK") == 0 ? SQLITE_DENY : SQLITE_OK;
                },
                nullptr);
            EXPECT_FALSE(t.rollback());
            // reopened() reports that the file was closed and opened again; refusal() keeps the
            // code SQLite gave for the denied ROLLBACK.
            EXPECT_TRUE(t.reopened());
            EXPECT_EQ(t.refusal().number, SQLITE_AUTH);
            EXPECT_TRUE(t.error().description.contains(QStringLiteral("closed and opened again")))
                << t.error().description.toStdString();
        }
        // Another connection takes the write lock at once.
        {
            Transaction write(other);
            EXPECT_TRUE(write.active()) << write.error().description.toStdString();
        }
        // This one works on, its transaction undone.
        ASSERT_TRUE(c.isOpen());
        EXPECT_EQ(c.transactionDepth(), 0);
        EXPECT_NE(sqlite3_get_autocommit(c.handle()), 0);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
        {
            // A kept statement of the same text works on the reopened handle and finds row 2,
            // unlike the held ones.
            Statement again(c, kept, Statement::keepPrepared);
            again.bind(1, 2);
            EXPECT_TRUE(again.step()) << again.error().description.toStdString();
            EXPECT_EQ(again.int64(0), 2);
        }
        // The statements held fail, saying why, and stay failed.
        for (Statement* st : {held.plain.get(), held.keptOne.get(), held.keptTwice.get()}) {
            if (!st)
                continue;
            st->reset();
            st->bind(1, 9);
            EXPECT_FALSE(st->step());
            EXPECT_FALSE(st->ok());
            EXPECT_TRUE(st->error().description.contains(QStringLiteral("\"h.sdb\" was closed")))
                << st->error().description.toStdString();
        }
        // The held cursor ends quietly with no further row.
        if (held.cursor) {
            EXPECT_FALSE(held.cursor->next());
        }
    }
    // After all three cases only rows 1 and 2 exist.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

// SQLite rolls a whole transaction back by itself after some failures (a full disk, an I/O error,
// an interrupted write). Nothing written on the connection after that is kept, whichever door it
// comes through; a savepoint begins no transaction of its own, and neither commit says it kept.
TEST_F(DbTest, NothingWrittenAfterSqliteEndedTheTransactionIsKept)
{
    const struct {
        const char* name;
        std::function<Error(const Connection&)> fail;
    } failures[] = {
        {"a write over the file's largest size",
         [](const Connection& c) {
             // Caps the file at its current page count so the 200000-byte blob cannot fit, then
             // sets the cap again before checking the error.
             c.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
             Error e;
             c.exec(QStringLiteral("INSERT INTO T (Id, B) VALUES (90, zeroblob(200000))"), {}, &e);
             c.exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
             // An extended result code keeps its primary code in the low byte, so masking with
             // 0xff compares against SQLITE_FULL.
             EXPECT_EQ(e.number & 0xff, SQLITE_FULL) << e.description.toStdString();
             return e;
         }},
        {"an interrupted write",
         [](const Connection& c) {
             // A progress handler that returns nonzero, called every step of the virtual machine,
             // makes the insert stop with SQLITE_INTERRUPT.
             sqlite3_progress_handler(c.handle(), 1, [](void*) { return 1; }, nullptr);
             Error e;
             c.exec(QStringLiteral("INSERT INTO T (Id, B) VALUES (90, 'x')"), {}, &e);
             sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
             EXPECT_EQ(e.number & 0xff, SQLITE_INTERRUPT) << e.description.toStdString();
             return e;
         }},
    };
    // round gives each of the four runs, two failures times two endings, its own file end1 to
    // end4.
    int round = 0;
    for (const auto& failure : failures) {
        for (const bool commit : {true, false}) {
            SCOPED_TRACE(std::string(failure.name) + (commit ? ", committed" : ", rolled back"));
            const QString name = QStringLiteral("end%1.sdb").arg(++round);
            Connection c = make(name);
            ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, B BLOB)")), 0);
            ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T (Id) VALUES (1)")), 1);
            // other reads the file from outside, so it sees only what was committed.
            const Connection other = make(name);
            auto ids = [&] {
                QList<qint64> out;
                for (const Row& r : other.all(QStringLiteral("SELECT Id FROM T ORDER BY Id")))
                    out << r.toInt(QStringLiteral("Id"));
                return out;
            };
            auto saysEnded = [](const Error& e) {
                return e.description.contains(QStringLiteral("was rolled back by SQLite"));
            };
            {
                Transaction outer(c);
                ASSERT_TRUE(outer.active());
                ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T (Id) VALUES (2)")), 1);
                // before is a nested Transaction held in an optional, so it can be ended by reset
                // before after begins.
                std::optional<Transaction> before(std::in_place, c);
                ASSERT_TRUE(before->active());
                const Error cause = failure.fail(c);
                // The case only shows something if SQLite itself ended the transaction, seen as
                // the handle back in autocommit.
                ASSERT_NE(sqlite3_get_autocommit(c.handle()), 0) << "SQLite kept the transaction: nothing to show";

                Error e;
                // Every route to the connection fails from here on: exec, carrying the cause's
                // code, a Statement, execScript, and sqlite3_exec on the raw handle.
                EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T (Id) VALUES (3)"), {}, &e), -1);
                EXPECT_TRUE(saysEnded(e)) << e.description.toStdString();
                EXPECT_EQ(e.number, cause.number);
                Statement st(c, "INSERT INTO T (Id) VALUES (4)");
                EXPECT_FALSE(st.step());
                EXPECT_TRUE(saysEnded(st.error())) << st.error().description.toStdString();
                EXPECT_FALSE(c.execScript(QStringLiteral("INSERT INTO T (Id) VALUES (5);"), &e));
                EXPECT_TRUE(saysEnded(e)) << e.description.toStdString();
                EXPECT_NE(sqlite3_exec(c.handle(), "INSERT INTO T (Id) VALUES (6)", nullptr, nullptr, nullptr), SQLITE_OK);
                EXPECT_FALSE(before->commit());
                EXPECT_TRUE(saysEnded(before->error())) << before->error().description.toStdString();
                before.reset();
                {
                    // A Transaction begun now is refused and the handle stays in autocommit, so no
                    // fresh transaction opens under outer.
                    Transaction after(c);
                    EXPECT_FALSE(after.active());
                    EXPECT_TRUE(saysEnded(after.error())) << after.error().description.toStdString();
                    EXPECT_NE(sqlite3_get_autocommit(c.handle()), 0);
                    EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T (Id) VALUES (7)")), -1);
                    EXPECT_FALSE(after.commit());
                }
                if (commit) {
                    // Commit reports the original cause's code rather than success.
                    EXPECT_FALSE(outer.commit());
                    EXPECT_TRUE(saysEnded(outer.error())) << outer.error().description.toStdString();
                    EXPECT_EQ(outer.error().number, cause.number);
                } else {
                    EXPECT_TRUE(outer.rollback()); // nothing of it, or after it, is kept
                }
            }
            // Either way the depth is 0 and other sees only row 1.
            EXPECT_EQ(c.transactionDepth(), 0);
            EXPECT_EQ(ids(), QList<qint64>{1});
            // The next transaction on the connection writes and commits as ever.
            {
                // With outer gone, the connection writes and commits normally.
                Transaction t(c);
                ASSERT_TRUE(t.active());
                EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T (Id) VALUES (8)")), 1);
                EXPECT_TRUE(t.commit()) << t.error().description.toStdString();
            }
            EXPECT_EQ(ids(), (QList<qint64>{1, 8}));
        }
    }
}

// A statement's error is the one SQLite gave at the call that failed, whatever ran on the
// connection since: preparing, binding and stepping.
TEST_F(DbTest, AStatementsErrorIsTheFailingCallsOwn)
{
    Connection c = make(QStringLiteral("e.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)")), 0);
    ASSERT_EQ(c.exec(QStringLiteral("INSERT INTO T VALUES (1)")), 1);
    const struct {
        const char* name;
        std::function<std::unique_ptr<Statement>()> fail;
        int code;
        QString text;
    } cases[] = {
        {"prepare", [&] { return std::make_unique<Statement>(c, "SELECT Missing FROM T"); }, SQLITE_ERROR,
         QStringLiteral("no such column: Missing")},
        {"bind",
         [&] {
             auto st = std::make_unique<Statement>(c, "SELECT Id FROM T WHERE Id = ?1");
             // Index 2 on a statement that has one parameter.
             st->bind(2, 1);
             return st;
         },
         SQLITE_RANGE, QStringLiteral("column index out of range")},
        {"step",
         [&] {
             // Id 1 already exists, so the step breaks the primary key, and the extended code is
             // the one expected.
             auto st = std::make_unique<Statement>(c, QByteArray("INSERT INTO T VALUES (?1)"), Statement::keepPrepared);
             st->bind(1, 1);
             st->step();
             return st;
         },
         SQLITE_CONSTRAINT_PRIMARYKEY, QStringLiteral("UNIQUE constraint failed: T.Id")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::unique_ptr<Statement> st = k.fail();
        ASSERT_FALSE(st->ok());
        // Calls that succeed since, on the connection and on another statement, stepped to its end.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
        Statement read(c, "SELECT Id FROM T");
        while (read.step()) {
        }
        EXPECT_TRUE(read.ok());
        // Stepping the failed statement again returns false, and its code and message match the
        // first failure exactly.
        EXPECT_FALSE(st->step());
        EXPECT_EQ(st->error().number, k.code);
        EXPECT_EQ(st->error().description.toStdString(), k.text.toStdString());
    }
}

TEST_F(DbTest, StatementBindsStepsAndReportsFailure)
{
    Connection c = make(QStringLiteral("s.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, Qty REAL)")), 0);
    {
        Statement ins(c, "INSERT INTO T VALUES (?1, ?2, ?3)");
        for (int i = 1; i <= 3; ++i) {
            ins.bind(i, i);
            ins.bind(2, QStringLiteral("O'Neil %1").arg(i));
            ins.bind(3, i * 0.5);
            // An INSERT yields no row, so step returns false even on success; ok() tells success
            // from failure.
            EXPECT_FALSE(ins.step());
            EXPECT_TRUE(ins.ok()) << ins.error().description.toStdString();
            ins.reset();
        }
        // Id 1 is taken, so this step fails as a constraint, which only ok() and the error show,
        // since step is false either way.
        ins.bind(1, 1);
        ins.bindNull(2);
        EXPECT_FALSE(ins.step());
        EXPECT_FALSE(ins.ok());
        EXPECT_TRUE(ins.error().isConstraint());
    }
    Statement sel(c, "SELECT Id, Name, Qty FROM T WHERE Id >= ?1 ORDER BY Id");
    sel.bind(1, 2);
    QStringList names;
    double qty = 0;
    while (sel.step()) {
        // text returns UTF-8 bytes, decoded here.
        names << QString::fromUtf8(sel.text(1));
        qty += sel.real(2);
        EXPECT_TRUE(sel.textEquals(1, sel.text(1)));
    }
    EXPECT_TRUE(sel.ok());
    EXPECT_EQ(names, (QStringList{QStringLiteral("O'Neil 2"), QStringLiteral("O'Neil 3")}));
    // Rows 2 and 3 hold 1.0 and 1.5, so the sum is 2.5.
    EXPECT_DOUBLE_EQ(qty, 2.5);

    Statement bad(c, "SELECT Nothing FROM T");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.step());
    EXPECT_TRUE(bad.error().description.contains(QStringLiteral("Nothing")));
}

namespace {
// How many statements prepared on the connection have this text.
int preparedWith(const Connection& c, const QByteArray& sql)
{
    int n = 0;
    // Walks every statement prepared on the handle with sqlite3_next_stmt and counts those whose
    // SQL text equals sql byte for byte.
    for (sqlite3_stmt* s = sqlite3_next_stmt(c.handle(), nullptr); s; s = sqlite3_next_stmt(c.handle(), s))
        n += sql == sqlite3_sql(s);
    return n;
}
} // namespace

TEST_F(DbTest, AKeptStatementStaysPreparedUntilTheConnectionCloses)
{
    Connection c = make(QStringLiteral("k.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Qty REAL)")), 0);
    ASSERT_GE(c.exec(QStringLiteral("INSERT INTO T VALUES (1, 1.5), (2, 2.5), (3, 4)")), 0);
    const QByteArray sql = "SELECT SUM(Qty) FROM T WHERE Id >= ?1";
    // Each call builds a keepPrepared Statement and lets it go; the prepared statement stays on
    // the connection for the next call with the same text.
    auto sumFrom = [&](int id, bool bind = true) {
        Statement st(c, sql, Statement::keepPrepared);
        if (bind)
            st.bind(1, id);
        // Unbound, the parameter is NULL, so no row matches, SUM is NULL and the lambda returns
        // -1.
        return st.step() && !st.isNull(0) ? st.real(0) : -1.0;
    };
    // From Id 2: 2.5 + 4 = 6.5; from Id 1 adding 1.5 gives 8.
    EXPECT_EQ(sumFrom(2), 6.5);
    EXPECT_EQ(sumFrom(1), 8);
    EXPECT_EQ(preparedWith(c, sql), 1); // one, reused
    EXPECT_EQ(sumFrom(0, false), -1);   // the last call's value does not stay bound

    // Two of the same text at once: each runs on its own, the second one is not kept.
    {
        // outer holds the kept statement mid-step, so sumFrom's statement of the same text runs
        // apart and is not kept, leaving one prepared.
        Statement outer(c, sql, Statement::keepPrepared);
        outer.bind(1, 3);
        ASSERT_TRUE(outer.step());
        EXPECT_EQ(sumFrom(1), 8);
        // outer's row is untouched by the other run: Id 3 alone sums to 4.
        EXPECT_EQ(outer.real(0), 4);
        EXPECT_EQ(preparedWith(c, sql), 1);
    }

    // A kept statement that fails to prepare reports its error like a plain one.
    Statement bad(c, QByteArray("SELECT Nothing FROM T"), Statement::keepPrepared);
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().description.contains(QStringLiteral("Nothing")));

    // Closing finalizes them: the file closes whole, its -wal taken back.
    ASSERT_EQ(sumFrom(1), 8);
    c.close();
    // SQLite deletes the -wal file only when the last connection closes the database fully, which
    // needs every statement finalized.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("k.sdb-wal"))));
}

// A connection closed by its owner tells the lock guard's hook the files it holds before it lets go
// of them, as one that ends does, so that a lock dropped while it was open is named.
TEST_F(DbTest, ClosingTellsTheHookTheFilesItStillHolds)
{
    QStringList told;
    // The hook is set for the whole process; Restore clears it at scope end even when an assertion
    // returns early.
    setClosingHook([&](const QStringList& files) { told += files; });
    struct Restore {
        ~Restore() { setClosingHook({}); }
    } restore;
    Connection c = make(QStringLiteral("h.sdb"));
    ASSERT_GE(c.exec(QStringLiteral("CREATE TABLE T (x)")), 0);
    // Compared by canonical path, with links resolved, to match the names the lock list gives.
    const QString held = QFileInfo(file(QStringLiteral("h.sdb"))).canonicalFilePath();
    // filter keeps the entries containing held: the database and its -shm file, and no others.
    ASSERT_EQ(lockedByThisProcess().filter(held), (QStringList{held, held + QStringLiteral("-shm")}));
    c.close();
    // The hook got those same two names at close.
    EXPECT_EQ(told, (QStringList{held, held + QStringLiteral("-shm")}));
}

void qt_call_post_routines(); // Qt's own, run as the application object goes

// At the program's end the connections still open are closed before Qt's SQL module closes its own
// handles: closed after, they would reach handles Qt had freed (a crash now and then at exit), and
// the files' locks would already be gone when the lock guard is told them.
TEST_F(DbTest, AtTheEndConnectionsCloseBeforeQtFreesTheirHandles)
{
    // The threadsafe style runs the child in a freshly started copy of the test program, so the
    // exit path happens in a clean process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child answers by exit code: 2 if the table could not be made, 1 if the hook was not told
    // both files, 0 if it was. Running the post routines and then _Exit skips the rest of normal
    // shutdown.
    EXPECT_EXIT(
        {
            QStringList told;
            setClosingHook([&](const QStringList& files) { told += files; });
            static Connection c = make(QStringLiteral("end.sdb")); // open until the end
            if (c.exec(QStringLiteral("CREATE TABLE T (x)")) < 0)
                std::_Exit(2);
            qt_call_post_routines();
            const QString real = QFileInfo(file(QStringLiteral("end.sdb"))).canonicalFilePath();
            std::_Exit(told == QStringList{real, real + QStringLiteral("-shm")} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
