// The writers of named files (a report's file, Replace and InPlace, and a byte copy of a file) write
// the file the system opens for the name, links and all, and refuse it when it is a database file:
// never the file a link's text names once cleaned, which after a linked folder and ".." is another.
#include "platform/db/filebytes.h"
#include "platform/report/outputfile.h"
#include "support/filelinks.h"
#include "support/fixture.h"
#include "support/namedpipe.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Written {
    bool ok;
    QString error;
};

struct Writer {
    const char* what;
    std::function<Written(const QString& path, const QByteArray& bytes)> write;
    const char* refusal; // %1: the name as given
};

QByteArray readPlain(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        year = QFileInfo(inst.path(inst.yearFile())).canonicalFilePath();
        held = db::lockedByThisProcess();
        ASSERT_TRUE(held.contains(year)) << held.join(u' ').toStdString();
    }

    // The writers under test; a copy's source is a plain file of `dir`.
    QList<Writer> writers(const QString& dir) const
    {
        auto report = [](report::WriteMode mode) {
            return [mode](const QString& path, const QByteArray& bytes) {
                QString error;
                const bool ok = report::writeOutputFile(path, bytes, &error, mode);
                return Written{ok, error};
            };
        };
        const QString source = dir + QStringLiteral("/source.txt");
        return {
            {"a report's file replaced", report(report::WriteMode::Replace), "The file %1 is a database file and can not be replaced."},
            {"a report's file written in place", report(report::WriteMode::InPlace), "The file %1 is a database file and can not be replaced."},
            {"a byte copy",
             [source](const QString& path, const QByteArray& bytes) {
                 writePlain(source, bytes);
                 db::Error e;
                 const bool ok = db::copyFileBytes(source, path, &e);
                 return Written{ok, e.description};
             },
             "Cannot write %1: it is a database file"},
        };
    }

    void expectYearKept(const QString& before) const
    {
        EXPECT_EQ(testsupport::fileState(year).toStdString(), before.toStdString());
        EXPECT_EQ(testsupport::filesWithoutLock(QCoreApplication::applicationPid(), held).join(u' ').toStdString(), "")
            << "the locks stay";
    }

    testsupport::Installation inst;
    QString year;
    QStringList held;
};

// A link whose text, cleaned, names the held year through a linked folder and "..", while the system
// follows it to another file (there, or not yet there), or to the year itself. In base:
//   inst -> the installation's folder, sub -> far/deep, far/inst (a folder, or -> the installation)
//   report.pdf -> sub/../inst/<year>                        one link
//   out.pdf -> sub/x.pdf, far/deep/x.pdf -> ../inst/<year>  two relative links
// The system opens far/inst/<year> for both; cleaned as text both are inst/<year>, the held year.
TEST_F(OutputFileTest, ALinkIsFollowedAsTheSystemFollowsItNeverByItsText)
{
    const QString yearName = QFileInfo(year).fileName();
    enum class Far { Harmless, Absent, Installation };
    const struct {
        const char* what;
        const char* name;
        Far far;
    } cases[] = {
        {"one link, a harmless file there", "report.pdf", Far::Harmless},
        {"one link, no file there yet", "report.pdf", Far::Absent},
        {"one link, the held year there", "report.pdf", Far::Installation},
        {"two links, a harmless file there", "out.pdf", Far::Harmless},
        {"two links, no file there yet", "out.pdf", Far::Absent},
        {"two links, the held year there", "out.pdf", Far::Installation},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString base = QDir(dir.path()).canonicalPath();
        for (const Writer& w : writers(base)) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.what), QString::fromLatin1(w.what)).toStdString());
            // Made anew for each writer.
            QDir(base).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/far/deep")));
            ASSERT_TRUE(QFile::link(inst.folder(), base + QStringLiteral("/inst")));
            ASSERT_TRUE(QFile::link(QStringLiteral("far/deep"), base + QStringLiteral("/sub")));
            ASSERT_TRUE(QFile::link(QStringLiteral("sub/../inst/") + yearName, base + QStringLiteral("/report.pdf")));
            ASSERT_TRUE(QFile::link(QStringLiteral("sub/x.pdf"), base + QStringLiteral("/out.pdf")));
            ASSERT_TRUE(QFile::link(QStringLiteral("../inst/") + yearName, base + QStringLiteral("/far/deep/x.pdf")));
            const QString far = base + QStringLiteral("/far/inst/") + yearName;
            if (c.far == Far::Installation) {
                ASSERT_TRUE(QFile::link(inst.folder(), base + QStringLiteral("/far/inst")));
            } else {
                ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/far/inst")));
                if (c.far == Far::Harmless)
                    writePlain(far, "harmless");
            }
            const QString name = base + u'/' + QString::fromLatin1(c.name);
            // Each link followed by its text, cleaned, ends at the held year.
            QFileInfo byText(name);
            while (byText.isSymLink())
                byText.setFile(byText.symLinkTarget());
            ASSERT_EQ(byText.canonicalFilePath(), year);
            const QString before = testsupport::fileState(year);

            const Written r = w.write(name, "written");
            if (c.far == Far::Installation) {
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.error.toStdString(), QString::fromLatin1(w.refusal).arg(QString::fromLatin1(c.name)).toStdString());
            } else {
                EXPECT_TRUE(r.ok) << r.error.toStdString();
                EXPECT_EQ(readPlain(far), QByteArray("written"));
                EXPECT_TRUE(QFileInfo(name).isSymLink()) << "the link stays";
            }
            expectYearKept(before);
        }
    }
}

// A plain relative link is written through to its file and stays; a link into a folder that is not
// there writes nothing; a held year, or its log or index, is refused by any name that leads to it.
TEST_F(OutputFileTest, APlainLinkIsWrittenThroughAndAHeldYearIsRefusedByAnyName)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).canonicalPath();
    const QList<testsupport::LinkedFile> toYear = testsupport::linksToHeldFile(year, base + QStringLiteral("/links"));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/files")));
    ASSERT_TRUE(QFile::link(QStringLiteral("files/target.txt"), base + QStringLiteral("/plain.txt")));
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere/target.txt"), base + QStringLiteral("/lost.txt")));
    const QString target = base + QStringLiteral("/files/target.txt");
    for (const Writer& w : writers(base)) {
        SCOPED_TRACE(w.what);
        const QString before = testsupport::fileState(year);
        writePlain(target, "old");
        Written r = w.write(base + QStringLiteral("/plain.txt"), "new");
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(readPlain(target), QByteArray("new"));
        EXPECT_TRUE(QFileInfo(base + QStringLiteral("/plain.txt")).isSymLink());

        r = w.write(base + QStringLiteral("/lost.txt"), "new");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("No such file or directory"))) << r.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/nowhere")));

        QStringList names{year};
        for (const testsupport::LinkedFile& l : toYear)
            names << l.path;
        for (const QString& name : std::as_const(names)) {
            r = w.write(name, "new");
            EXPECT_FALSE(r.ok) << name.toStdString();
            EXPECT_EQ(r.error.toStdString(), QString::fromLatin1(w.refusal).arg(QFileInfo(name).fileName()).toStdString());
        }
        expectYearKept(before);
    }
}

} // namespace

// A name that is no regular file (a named pipe, a folder, or a link to one) is refused by every writer
// and by the question asked first (refusedOutputFile) before anything opens it: an open of a pipe
// waits for a reader for good.
TEST_F(OutputFileTest, ANameThatIsNoRegularFileIsRefusedBeforeAnythingOpensIt)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).canonicalPath();
    const QString pipe = base + QStringLiteral("/pipe.pdf"), folder = base + QStringLiteral("/folder.pdf");
    ASSERT_TRUE(testsupport::makeNamedPipe(pipe));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(pipe, base + QStringLiteral("/to-pipe.pdf")));
    ASSERT_TRUE(QFile::link(QStringLiteral("folder.pdf"), base + QStringLiteral("/to-folder.pdf")));
    const struct {
        QString name;
        const char* says;
    } cases[] = {
        {pipe, "Is a named pipe"},
        {base + QStringLiteral("/to-pipe.pdf"), "Is a named pipe"},
        {folder, "Is a directory"},
        {base + QStringLiteral("/to-folder.pdf"), "Is a directory"},
        {base + QStringLiteral("/folder.pdf/.."), "Is a directory"},
    };
    QList<Writer> all = writers(base);
    all.append({"the question asked first",
                [](const QString& path, const QByteArray&) {
                    const QString refused = report::refusedOutputFile(path);
                    return Written{refused.isEmpty(), refused};
                },
                nullptr});
    for (const auto& c : cases) {
        for (const Writer& w : std::as_const(all)) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(c.name, QString::fromLatin1(w.what)).toStdString());
            const QString before = testsupport::fileState(year);
            Written r{};
            EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { r = w.write(c.name, "written"); })) << "the pipe was opened";
            EXPECT_FALSE(r.ok);
            const QString says = QByteArray(w.what) == "a byte copy" ? QStringLiteral("Cannot write %1: %2").arg(QFileInfo(c.name).fileName())
                                                                     : QStringLiteral("The file %1 cannot be written: %2").arg(c.name);
            EXPECT_EQ(r.error.toStdString(), says.arg(QString::fromLatin1(c.says)).toStdString());
            expectYearKept(before);
        }
    }
    EXPECT_FALSE(QFileInfo(pipe).isFile()) << "the pipe is left in place";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A character device (a printer's port) is written in place, opened without waiting; every other
// writer refuses it. The device is the test's own: a writer that renamed over the system's null
// device would replace it.
TEST_F(OutputFileTest, OnlyAWriteInPlaceTakesADevice)
{
    QTemporaryDir dir;
    const QString device = QDir(dir.path()).canonicalPath() + QStringLiteral("/LPT1");
    if (!testsupport::makeNullDevice(device))
        GTEST_SKIP() << "making a device needs an administrator";
    const QString before = testsupport::fileState(year);
    for (const Writer& w : writers(dir.path())) {
        SCOPED_TRACE(w.what);
        const Written r = w.write(device, "written");
        if (QByteArray(w.what) == "a report's file written in place") {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.endsWith(QStringLiteral(": Is a device"))) << r.error.toStdString();
        }
        EXPECT_FALSE(QFileInfo(device).isFile()) << "the device is left in place";
    }
    EXPECT_EQ(report::refusedOutputFile(device).toStdString(), QStringLiteral("The file %1 cannot be written: Is a device").arg(device).toStdString());
    expectYearKept(before);
}
