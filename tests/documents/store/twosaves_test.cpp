// Two workstations saving receipts of one kind at the same moment: every save commits, each
// under a number of its own, and the year file stays whole.

#include "support/fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(TwoWorkstations, ReceiptsOfOneKindSavedAtOnceGetNumbersOfTheirOwn)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const QString go = inst.path(QStringLiteral("go"));
    constexpr int kEach = 25;
    std::vector<std::unique_ptr<QProcess>> probes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/palmor_docsave_probe"),
                 {inst.folder(), inst.yearFile(), go, QString::number(kEach)});
        ASSERT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        probes.push_back(std::move(p));
    }
    QThread::msleep(150);
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QSet<int> numbers;
    for (auto& p : probes) {
        ASSERT_TRUE(p->waitForFinished(30000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        for (const QString& n : out.section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts))
            numbers.insert(n.toInt());
    }
    EXPECT_EQ(numbers.size(), 2 * kEach);
    EXPECT_EQ(inst.year.scalar(QStringLiteral("SELECT COUNT(DISTINCT DocNo) FROM SP WHERE DocId = 166")).toInt(), 2 * kEach);
    EXPECT_EQ(inst.year.scalar(QStringLiteral("SELECT MAX(DocNo) FROM SP")).toInt(), 2 * kEach);
    EXPECT_EQ(inst.year.scalar(QStringLiteral("SELECT COUNT(*) FROM SPDet")).toInt(), 2 * kEach);
    EXPECT_EQ(inst.year.scalar(QStringLiteral("SELECT COUNT(*) FROM MdlsDefM")).toInt(), 2 * kEach);
    EXPECT_EQ(inst.year.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
