// Two workstations on one installation, each a process of its own started up as the program starts:
// neither ever loses what the other saved, whichever starts, saves and exits first.

#include "support/fixture.h"
#include "support/workstations.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using testsupport::Workstation;

// The files the steps write: one note table in each, made before any workstation starts.
const QStringList kNoted = {QStringLiteral("system"), QStringLiteral("year"), QStringLiteral("work"), QStringLiteral("masters")};

class SharedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        for (const db::Connection* cn : {&inst.system, &inst.year, &inst.work, &inst.masters}) {
            db::Error e;
            cn->exec(QStringLiteral("CREATE TABLE ProbeNote (Seq INTEGER PRIMARY KEY, Txt TEXT)"), {}, &e);
            ASSERT_FALSE(e) << e.description.toStdString();
        }
        // Only the workstations hold the files from here on.
        inst.closeAll();
    }

    // The files a process holds open that show up deleted in its descriptor table.
    static QStringList deletedOpenFiles(qint64 pid)
    {
        QStringList out;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
            if (target.endsWith(QStringLiteral(" (deleted)")))
                out << target;
        }
        return out;
    }

    testsupport::Installation inst;
};

TEST_F(SharedFilesTest, EveryFileAWorkstationHoldsCarriesSQLitesLock)
{
    Workstation a(inst);
    ASSERT_TRUE(a.ready()) << a.startOutput().toStdString();
    const QStringList files = a.ask(QStringLiteral("files")).split(u'|');
    ASSERT_EQ(files.size(), 8) << files.join(u' ').toStdString(); // system, definitions, masters, year, and the rest
    EXPECT_EQ(testsupport::filesWithoutLock(a.pid(), files), QStringList());
    EXPECT_EQ(a.exit(), 0);
}

TEST_F(SharedFilesTest, TwoWorkstationsKeepEachOthersSavesWhoeverExitsFirst)
{
    Workstation a(inst);
    ASSERT_TRUE(a.ready()) << a.startOutput().toStdString();
    const QStringList files = a.ask(QStringLiteral("files")).split(u'|');

    // B starts and exits while A works on: A's logs stay where A has them.
    {
        Workstation b(inst);
        ASSERT_TRUE(b.ready()) << b.startOutput().toStdString();
        EXPECT_EQ(b.exit(), 0);
    }
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral("-wal"))) << QFileInfo(f).fileName().toStdString();
    EXPECT_EQ(deletedOpenFiles(a.pid()), QStringList());

    EXPECT_EQ(a.ask(QStringLiteral("group A GROUP")), QStringLiteral("saved"));
    for (const QString& file : kNoted)
        EXPECT_EQ(a.ask(QStringLiteral("note %1 from A").arg(file)), QStringLiteral("saved")) << file.toStdString();

    // B starts again, sees what A saved, saves its own and exits before A.
    {
        Workstation b(inst);
        ASSERT_TRUE(b.ready()) << b.startOutput().toStdString();
        EXPECT_TRUE(b.ask(QStringLiteral("groups")).endsWith(QStringLiteral("A GROUP")));
        for (const QString& file : kNoted)
            EXPECT_EQ(b.ask(QStringLiteral("notes ") + file), QStringLiteral("from A")) << file.toStdString();
        EXPECT_EQ(b.ask(QStringLiteral("group B GROUP")), QStringLiteral("saved"));
        for (const QString& file : kNoted)
            EXPECT_EQ(b.ask(QStringLiteral("note %1 from B").arg(file)), QStringLiteral("saved")) << file.toStdString();
        EXPECT_EQ(b.exit(), 0);
    }
    EXPECT_TRUE(a.ask(QStringLiteral("groups")).endsWith(QStringLiteral("A GROUP|B GROUP")));
    EXPECT_EQ(a.exit(), 0);

    // Every save of both, in the order they were committed.
    ASSERT_TRUE(inst.reopen()) << inst.error().toStdString();
    const std::pair<QString, const db::Connection*> noted[] = {
        {QStringLiteral("system"), &inst.system}, {QStringLiteral("year"), &inst.year},
        {QStringLiteral("work"), &inst.work}, {QStringLiteral("masters"), &inst.masters}};
    for (const auto& [name, cn] : noted) {
        QStringList texts;
        for (const db::Row& r : cn->all(QStringLiteral("SELECT Txt FROM ProbeNote ORDER BY Seq")))
            texts << r.text(QStringLiteral("Txt"));
        EXPECT_EQ(texts, (QStringList{QStringLiteral("from A"), QStringLiteral("from B")})) << name.toStdString();
        EXPECT_EQ(cn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << name.toStdString();
    }
    QStringList groups;
    for (const db::Row& r : inst.masters.all(QStringLiteral("SELECT PrdGrpMnName FROM PrdGrpMn ORDER BY PrdGrpMnId")))
        groups << r.text(QStringLiteral("PrdGrpMnName"));
    EXPECT_TRUE(groups.join(u'|').endsWith(QStringLiteral("A GROUP|B GROUP"))) << groups.join(u'|').toStdString();
}

} // namespace
