// The installation fixture that later tests start from.

#include "platform/db/password.h"
#include "support/fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using testsupport::Installation;

// Checks what the default Installation opens: company 1 with year 1, each per-company file built
// from that company number, and the year file that the system file names for the year.
TEST(Fixture, OpensCompanyOneAndItsYearOnEveryFile)
{
    Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    EXPECT_EQ(inst.newId(), 1);
    EXPECT_EQ(inst.oldId(), 1);
    EXPECT_EQ(inst.yearFile(), QStringLiteral("FY012024.sdb"));
    // Ties the fixture's own year file name to the dbName that OldMst stores for its OldId, so the
    // year connection follows what the system file records.
    EXPECT_EQ(inst.system.scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE OldId = ?"), {inst.oldId()}).toString(),
              inst.yearFile());
    EXPECT_EQ(inst.year.path(), inst.path(inst.yearFile()));
    EXPECT_EQ(inst.masters.path(), inst.path(QStringLiteral("M1.sdb")));
    EXPECT_EQ(inst.settings.path(), inst.path(QStringLiteral("X1.sdb")));
    EXPECT_EQ(inst.users.path(), inst.path(QStringLiteral("S1.sdb")));
    EXPECT_EQ(inst.fourth.path(), inst.path(QStringLiteral("F1.sdb")));
    EXPECT_TRUE(inst.docDef.one(QStringLiteral("SELECT 1 FROM DocIdDef WHERE DocId = 166")));
    EXPECT_TRUE(inst.work.one(QStringLiteral("SELECT COUNT(*) FROM WTRateTmp")));
    // The fixture keeps the plain super-user password, and the system file holds only a value that
    // db::password::verify accepts for it.
    EXPECT_TRUE(db::password::verify(inst.superUserPassword(),
                                     inst.system.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString()));
}

// Each fixture is a copy of its own: what one test writes, the next never sees.
TEST(Fixture, InstallationsAreIndependentCopies)
{
    Installation a;
    Installation b;
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.folder(), b.folder());
    // A positive result from exec is taken as success; the row is written into a's masters file
    // only.
    ASSERT_GT(a.masters.exec(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (50, 'Dozen', 'Dz')")),
              0);
    EXPECT_FALSE(b.masters.one(QStringLiteral("SELECT 1 FROM UnitMst WHERE UnitId = 50")));

    {
        Installation c;
        ASSERT_TRUE(c.ok());
        EXPECT_FALSE(c.masters.one(QStringLiteral("SELECT 1 FROM UnitMst WHERE UnitId = 50")));
    }
    EXPECT_TRUE(QFile::exists(a.path(QStringLiteral("VTSYSDB.MDB"))));
}

TEST(Fixture, DemoInstallationCarriesTheDemoFirm)
{
    // Demo data is checked with lower bounds, not exact counts. ActId above 30 counts only the
    // demo's own accounts, because a plain installation fills ids 1 to 30 and goes no higher.
    Installation inst({.demo = true});
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    EXPECT_GE(inst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst WHERE NewId = 1")).toInt(), 30);
    EXPECT_GE(inst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId > 30")).toInt(), 8);
    // After reopen the year connection must still answer queries on SP.
    EXPECT_TRUE(inst.reopen());
    EXPECT_TRUE(inst.year.one(QStringLiteral("SELECT COUNT(*) FROM SP")));
}
