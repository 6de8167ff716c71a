/*
 * Tests key allocation and the row writer against a new database file in a temporary directory for
 * each test. NextKey reads one column's maximum and adds one, with an optional floor. KeyAllocator
 * reads each column's maximum once and then counts on for that column alone. RowWriter takes keys
 * through the same path and stops at its first failure. It keeps that first error and runs no
 * later statement.
 */
#include "platform/db/rowwriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {
// Each test builds its own fixture, so k.sdb is new and table T starts empty.
struct KeysTest : ::testing::Test {
    QTemporaryDir dir;
    // cn is declared after dir, so it is destroyed first and the connection closes before the
    // temporary directory is removed.
    Connection cn;
    void SetUp() override
    {
        cn = Connection::open(dir.filePath(QStringLiteral("k.sdb")));
        // exec's result is read as a count of affected rows. Anything below zero is a failure, and
        // the insert below expects exactly 1.
        ASSERT_GE(cn.exec(QStringLiteral("CREATE TABLE T (TId INTEGER PRIMARY KEY, SrNo INTEGER, Name TEXT)")), 0);
    }
};
} // namespace

TEST_F(KeysTest, KeysAreTheMaximumPlusOneCountedOnPerColumnAndNeverBelowTheFirst)
{
    Error e;
    // With no rows there is no maximum, so the first key is 1.
    EXPECT_EQ(NextKey(cn, QStringLiteral("T"), QStringLiteral("TId"), &e), 1); // an empty table
    EXPECT_FALSE(e);
    ASSERT_EQ(cn.exec(QStringLiteral("INSERT INTO T VALUES (41, 7, 'x')")), 1);
    EXPECT_EQ(NextKey(cn, QStringLiteral("T"), QStringLiteral("TId"), &e), 42);
    // A schema-qualified table name reads the same column, so it gives the same 42 as "T".
    EXPECT_EQ(NextKey(cn, QStringLiteral("main.T"), QStringLiteral("TId"), &e), 42);
    // The fifth argument is a floor. 100 is above max+1 = 42, so it wins, while 5 is below 42 and
    // changes nothing.
    EXPECT_EQ(NextKey(cn, QStringLiteral("T"), QStringLiteral("TId"), &e, 100), 100);
    EXPECT_EQ(NextKey(cn, QStringLiteral("T"), QStringLiteral("TId"), &e, 5), 42);

    // One allocator reads each column's maximum once and counts on from there, each column apart.
    KeyAllocator keys(cn);
    EXPECT_EQ(keys.next(QStringLiteral("T"), QStringLiteral("TId"), &e), 42);
    // SrNo's maximum is 7, so it starts at 8 and is unaffected by the TId count. Each column then
    // advances by one per call.
    EXPECT_EQ(keys.next(QStringLiteral("T"), QStringLiteral("SrNo"), &e), 8);
    EXPECT_EQ(keys.next(QStringLiteral("T"), QStringLiteral("TId"), &e), 43);
    EXPECT_EQ(keys.next(QStringLiteral("T"), QStringLiteral("SrNo"), &e), 9);
    EXPECT_FALSE(e);
}

TEST_F(KeysTest, AKeyThatCannotBeReadIsZeroWithTheErrorAndStopsTheWriter)
{
    Error e;
    // A table that cannot be read yields key 0 and sets the error.
    EXPECT_EQ(NextKey(cn, QStringLiteral("Nowhere"), QStringLiteral("Id"), &e), 0);
    EXPECT_TRUE(e);
    EXPECT_EQ(NextKey(cn, QStringLiteral("T"), QStringLiteral("TId"), &e), 1);
    // The error argument is overwritten by each call, so a later successful read leaves it empty.
    EXPECT_FALSE(e) << "cleared by a key read";

    RowWriter w(cn);
    w.insert(QStringLiteral("T"), Columns{{QStringLiteral("TId"), w.key(QStringLiteral("T"), QStringLiteral("TId"))},
                                          {QStringLiteral("Name"), QStringLiteral("a")}});
    EXPECT_TRUE(w.ok());
    // A failed key returns 0 and also puts the writer into its failed state.
    EXPECT_EQ(w.key(QStringLiteral("Nowhere"), QStringLiteral("Id")), 0);
    EXPECT_FALSE(w.ok());
    // Nothing runs after the first failure, which is the one kept.
    const Error first = w.error();
    w.insert(QStringLiteral("T"), Columns{{QStringLiteral("TId"), 99}});
    w.exec(QStringLiteral("DELETE FROM T"), {});
    EXPECT_EQ(w.error().description, first.description);
    // Only the first row, TId 1 with Name 'a', is left. This shows that neither the insert of 99
    // nor the DELETE ran after the failure.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT group_concat(TId || Name) FROM T")).toString(), QStringLiteral("1a"));
}
