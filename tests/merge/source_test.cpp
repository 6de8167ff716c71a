// Opening another installation as the source of a merge: read-only, checked, and never trusting a
// file name from its rows.

#include "mergefixture.h"
#include "rulesfixture.h"

#include "platform/db/filebytes.h"
#include "setup/installation.h"
#include "support/filelinks.h"
#include "support/namedpipe.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

// Where a zeroed page damages `object` in the file of `cn`: its root page and the page size.
struct Page {
    qint64 root = 0, size = 0;
};
Page rootPageOf(const db::Connection& cn, const QString& object)
{
    return {cn.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?"), {object}).toLongLong(),
            cn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong()};
}

// Writes zeros over that page of the closed file at `path`.
void zeroPage(const QString& path, const Page& page)
{
    ASSERT_GT(page.root, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((page.root - 1) * page.size));
    ASSERT_EQ(f.write(QByteArray(page.size, '\0')), page.size);
}

} // namespace

TEST_F(MergeRulesTest, ASourceIsLabelledAndItsCompaniesListedWithTheirYears)
{
    QString error;
    const int second = setup::addCompany(src.folder(), alpha(), &error);
    ASSERT_GT(second, 0) << error.toStdString();
    ASSERT_GT(setup::addYear(src.folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error), 0) << error.toStdString();

    const merge::Source s = openSource();
    EXPECT_EQ(s.label(), QStringLiteral("My Company  \n (From 01-Apr-2024  To 31-Mar-2025)"));
    EXPECT_EQ(s.masterFile, src.path(QStringLiteral("M1.sdb")));

    db::Error e;
    const std::optional<QList<merge::SourceCompany>> list = merge::ListSourceCompanies(s.system, &e);
    ASSERT_TRUE(list) << e.description.toStdString();
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[0].name, QStringLiteral("Alpha Traders"));
    EXPECT_TRUE((*list)[0].years.isEmpty());
    ASSERT_EQ((*list)[1].years.size(), 2);
    EXPECT_EQ((*list)[1].years[1].from, QDate(2025, 4, 1));
    EXPECT_EQ(merge::YearNodeText((*list)[1].years[0].from, (*list)[1].years[0].to),
              QStringLiteral("From   01/Apr/2024  To  31/Mar/2025"));
}

// A damaged or foreign source file is refused with its name, and nothing is written anywhere.
TEST_F(MergeRulesTest, ADamagedSourceIsRefusedAndTheDestinationStaysByteForByte)
{
    const struct {
        QString file;
        const char* damage;
        const char* says;
    } cases[] = {
        {QStringLiteral("M1.sdb"), "cut", "is damaged"},
        {QStringLiteral("M1.sdb"), "foreign", "another program"},
        {QStringLiteral("VTSYSDB.MDB"), "cut", "is damaged"},
        {QStringLiteral("M1.sdb"), "missing", "is missing"},
        // Named pipes, which an open waits on for good: refused at once.
        {QStringLiteral("M1.sdb"), "pipe", "Is a named pipe"},
        {QStringLiteral("VTSYSDB.MDB"), "pipe journal", "Is a named pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.damage);
        testsupport::Installation source;
        ASSERT_TRUE(source.ok());
        const QString path = source.path(c.file);
        source.closeAll();
        if (QByteArray(c.damage) == "cut") {
            QFile f(path);
            ASSERT_TRUE(f.resize(f.size() - 4096));
        } else if (QByteArray(c.damage) == "foreign") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(68); // the application id
            f.write(QByteArray(4, '\x7f'));
        } else if (QByteArray(c.damage) == "pipe journal") {
            ASSERT_TRUE(testsupport::makeNamedPipe(path + QStringLiteral("-journal")));
        } else {
            ASSERT_TRUE(QFile::remove(path));
            if (QByteArray(c.damage) == "pipe") {
                ASSERT_TRUE(testsupport::makeNamedPipe(path));
            }
        }
        const QString pipe = QByteArray(c.damage) == "pipe journal" ? path + QStringLiteral("-journal") : path;
        const auto sourceBefore = testsupport::fingerprint(source.folder());
        dst.closeAll();
        const auto destinationBefore = testsupport::fingerprint(dst.folder());
        ASSERT_TRUE(dst.reopen());

        QString message;
        EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] {
            EXPECT_FALSE(merge::OpenSource(source.folder(), 1, 1, &message).has_value());
        })) << "the pipe was opened";
        EXPECT_TRUE(message.contains(u'"' + c.file + u'"')) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();

        dst.closeAll();
        EXPECT_EQ(changedFiles(destinationBefore, testsupport::fingerprint(dst.folder())), QStringList());
        EXPECT_EQ(changedFiles(sourceBefore, testsupport::fingerprint(source.folder())), QStringList());
        ASSERT_TRUE(dst.reopen());
    }
}

// The source's year file name comes from its rows: a plain name of a file in the source folder.
TEST_F(MergeRulesTest, TheSourceYearFileMustLieInsideTheSourceFolder)
{
    const merge::Source s = openSource();
    QString message;
    EXPECT_EQ(merge::SourceYearFile(s, &message), src.path(src.yearFile())) << message.toStdString();

    QTemporaryDir outside;
    QFile::copy(src.path(src.yearFile()), outside.filePath(QStringLiteral("FY.sdb")));
    QFile::link(outside.filePath(QStringLiteral("FY.sdb")), src.path(QStringLiteral("LINK.sdb")));
    QDir(src.folder()).mkdir(QStringLiteral("sub"));
    QFile::copy(src.path(src.yearFile()), src.path(QStringLiteral("sub/FY.sdb")));
    const QString hostile[] = {QStringLiteral("../FY.sdb"), outside.filePath(QStringLiteral("FY.sdb")), QStringLiteral("sub/FY.sdb"),
                               QStringLiteral("sub\\FY.sdb"), QStringLiteral(".."), QStringLiteral(""), QStringLiteral("LINK.sdb"),
                               QStringLiteral("NOFILE.sdb")};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        // Written by hand into a copy of the source's system file, as another installation could be.
        db::Connection sys = db::Connection::openExisting(src.path(QStringLiteral("VTSYSDB.MDB")));
        ASSERT_EQ(sys.exec(QStringLiteral("UPDATE OldMst SET dbName = ? WHERE OldId = 1"), {name}), 1);
        message.clear();
        EXPECT_TRUE(merge::SourceYearFile(openSource(), &message).isEmpty());
        EXPECT_FALSE(message.isEmpty());
    }
}

// A source year that is damaged, of another program, missing or named outside the source folder
// refuses the run before its first step: the masters the run would merge first are not merged,
// no log is written, and neither folder changes.
TEST_F(MergeRulesTest, AnUnreadableSourceYearRefusesTheRunBeforeAnythingIsWritten)
{
    addSource("UnitMst", {{"UnitId", 7}, {"UnitName", "DRUMS"}});
    const struct {
        const char* damage;
        const char* says;
    } cases[] = {{"cut", "is damaged"}, {"foreign", "another program"}, {"missing", "is missing"},
                 {"outside", "not a plain file name"}, {"link", "not a plain file name"},
                 // Named pipes, which an open waits on for good, and a folder: refused at once.
                 {"pipe", "Is a named pipe"}, {"pipe journal", "Is a named pipe"}, {"link to a pipe", "Is a named pipe"},
                 {"folder", "is a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        testsupport::Installation source;
        ASSERT_TRUE(source.ok());
        db::Error e;
        ASSERT_EQ(db::insertRow(source.masters, QStringLiteral("UnitMst"), {{"UnitId", 7}, {"UnitName", "DRUMS"}}, &e), 1);
        const QString year = source.yearFile();
        const QString path = source.path(year);
        QTemporaryDir outside;
        source.closeAll();
        const QByteArray damage(c.damage);
        if (damage == "cut") {
            QFile f(path);
            ASSERT_TRUE(f.resize(f.size() - 4096));
        } else if (damage == "foreign") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(68); // the application id
            f.write(QByteArray(4, '\x7f'));
        } else if (damage == "missing") {
            ASSERT_TRUE(QFile::remove(path));
        } else if (damage == "pipe" || damage == "folder") {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(damage == "pipe" ? testsupport::makeNamedPipe(path) : QDir().mkdir(path));
        } else if (damage == "pipe journal") {
            ASSERT_TRUE(testsupport::makeNamedPipe(path + QStringLiteral("-journal")));
        } else if (damage == "link to a pipe") {
            ASSERT_TRUE(testsupport::makeNamedPipe(source.path(QStringLiteral("PIPE"))));
            ASSERT_TRUE(QFile::link(QStringLiteral("PIPE"), source.path(QStringLiteral("LINK.sdb"))));
            db::Connection sys = db::Connection::openExisting(source.path(QStringLiteral("VTSYSDB.MDB")));
            ASSERT_EQ(sys.exec(QStringLiteral("UPDATE OldMst SET dbName = 'LINK.sdb' WHERE OldId = 1")), 1);
        } else {
            ASSERT_TRUE(QFile::rename(path, outside.filePath(QStringLiteral("FY.sdb"))));
            const QString name = damage == "link" ? QStringLiteral("LINK.sdb") : QStringLiteral("../FY.sdb");
            if (damage == "link") {
                ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("FY.sdb")), source.path(name)));
            }
            db::Connection sys = db::Connection::openExisting(source.path(QStringLiteral("VTSYSDB.MDB")));
            ASSERT_EQ(sys.exec(QStringLiteral("UPDATE OldMst SET dbName = ? WHERE OldId = 1"), {name}), 1);
        }
        const QString pipe = damage == "link to a pipe" ? source.path(QStringLiteral("PIPE"))
                             : damage == "pipe journal" ? path + QStringLiteral("-journal")
                                                        : path;
        merge::RunOutcome out;
        EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { out = refusedRun(source, {"ChDC"}); })) << "the pipe was opened";
        EXPECT_FALSE(out.completed);
        EXPECT_EQ(out.failedStep, QStringLiteral("MergeTransactions"));
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(c.says))) << out.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{out.message});
    }
}

// A page zeroed inside a source file, where the check at its opening does not look: an index and a
// table of the year, a table of the masters. The run is refused before its first step with the
// file's name: no master is merged, no log is written, and neither folder changes.
TEST_F(MergeRulesTest, APageZeroedInsideASourceFileRefusesTheRunBeforeAnythingIsWritten)
{
    const struct {
        bool year;
        const char* object;
    } cases[] = {{true, "SF2_Stock"}, {true, "SF2"}, {false, "PrdMst"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        testsupport::Installation source;
        ASSERT_TRUE(source.ok());
        db::Error e;
        ASSERT_EQ(db::insertRow(source.masters, QStringLiteral("UnitMst"), {{"UnitId", 7}, {"UnitName", "DRUMS"}}, &e), 1);
        const Page page = rootPageOf(c.year ? source.year : source.masters, QString::fromLatin1(c.object));
        const QString name = c.year ? source.yearFile() : QStringLiteral("M1.sdb");
        source.closeAll();
        ASSERT_NO_FATAL_FAILURE(zeroPage(source.path(name), page));
        const merge::RunOutcome out = refusedRun(source, {"ChGRN", "ChExStk"});
        EXPECT_FALSE(out.completed);
        EXPECT_TRUE(out.message.contains(QStringLiteral("The database file \"%1\" is damaged").arg(name))) << out.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{out.message});
    }
}

// The year file is read only by a family, the masters file only by a master step or a family: a
// file no chosen step reads, damaged or missing, is not checked and refuses nothing.
TEST_F(MergeRulesTest, ADamagedFileNoChosenStepReadsRefusesNoRun)
{
    const struct {
        bool year;
        const char* damage;
        merge::RunChoice choice;
    } cases[] = {{true, "cut", {.masters = true}},
                 {true, "zeroed", {.masters = true}},
                 {true, "missing", {.masters = true}},
                 {false, "zeroed", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.year ? "year " : "masters ") + c.damage);
        testsupport::Installation source;
        ASSERT_TRUE(source.ok());
        db::Error e;
        ASSERT_EQ(db::insertRow(source.masters, QStringLiteral("UnitMst"), {{"UnitId", 7}, {"UnitName", "DRUMS"}}, &e), 1);
        const Page page = rootPageOf(c.year ? source.year : source.masters,
                                     c.year ? QStringLiteral("SF2") : QStringLiteral("PrdMst"));
        const QString path = source.path(c.year ? source.yearFile() : QStringLiteral("M1.sdb"));
        source.closeAll();
        QFile f(path);
        const QByteArray damage(c.damage);
        if (damage == "cut") {
            ASSERT_TRUE(f.resize(f.size() - 4096));
        } else if (damage == "missing") {
            ASSERT_TRUE(f.remove());
        } else {
            ASSERT_NO_FATAL_FAILURE(zeroPage(path, page));
        }
        QString message;
        const std::optional<merge::Source> s = merge::OpenSource(source.folder(), 1, 1, &message);
        ASSERT_TRUE(s) << message.toStdString();
        messages.clear();
        const merge::RunOutcome out =
            merge::RunMerge(books, *s, c.choice, merge::MasterSteps(), {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
        EXPECT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList());
        const QStringList log = logLines(books);
        EXPECT_EQ(log.filter(QStringLiteral("Units Merged : ")).size(), c.choice.masters ? 1 : 0);
        // The year's row is in the system file: the transactions write their lines.
        EXPECT_EQ(log.mid(log.size() - 2), QStringList({"", "Accounts"}));
    }
    EXPECT_EQ(column(QStringLiteral("SELECT UnitName FROM UnitMst WHERE UnitId > 1")), QStringList{"DRUMS"});
}

// One key of the receipt's line changed in the index of the lines by document, every page of the
// file still well formed: the index disagrees with its table, and the merge would find the receipt
// without its line. The run is refused before its first step, naming the file.
TEST_F(MergeRulesTest, AnIndexThatDisagreesWithItsTableRefusesTheRunBeforeAnythingIsWritten)
{
    testsupport::Installation source;
    ASSERT_TRUE(source.ok());
    db::Error e;
    ASSERT_EQ(db::insertRow(source.masters, QStringLiteral("UnitMst"), {{"UnitId", 7}, {"UnitName", "DRUMS"}}, &e), 1);
    // A receipt of one line whose document key (three bytes, 5A 5A 5A) is found once in the index.
    constexpr qint64 kSpId = 0x5A5A5A;
    for (const char* sql : {"INSERT INTO SP (SPId, DocPref, DocPrefKey, DocNo, NewID, OldId, DocId, DocDate, SttsId) "
                            "VALUES (5921370, 'RP', 'RP', 1, 1, 1, 125, '2024-05-02', '1')",
                            "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate) VALUES (1, 5921370, 1, 1, 5, 1, 10)"})
        ASSERT_GE(source.year.exec(QString::fromLatin1(sql), {}, &e), 0) << e.description.toStdString();
    ASSERT_EQ(source.year.scalar(QStringLiteral("SELECT SPId FROM SPDet")).toLongLong(), kSpId);
    const qint64 root = source.year.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'SPDet_SPId'")).toLongLong();
    const qint64 pageSize = source.year.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    ASSERT_GT(root, 1);
    const QString name = source.yearFile();
    source.closeAll();
    {
        QFile f(source.path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * pageSize));
        QByteArray page = f.read(pageSize);
        const qsizetype at = page.indexOf(QByteArray("\x5a\x5a\x5a", 3));
        ASSERT_GE(at, 0);
        ASSERT_EQ(page.indexOf(QByteArray("\x5a\x5a\x5a", 3), at + 1), -1);
        page[at + 2] = '\x5b';
        ASSERT_TRUE(f.seek((root - 1) * pageSize));
        ASSERT_EQ(f.write(page), pageSize);
    }
    {
        // Well formed: the quick check finds nothing wrong.
        db::Connection probe = db::Connection::openExisting(source.path(name), &e, db::OpenMode::ReadOnly);
        ASSERT_EQ(probe.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }
    const merge::RunOutcome out = refusedRun(source, {"ChGRN"});
    EXPECT_FALSE(out.completed);
    EXPECT_TRUE(out.message.contains(QStringLiteral("The database file \"%1\" is damaged").arg(name))) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(QStringLiteral("SPDet_SPId"))) << out.message.toStdString();
    EXPECT_EQ(messages.texts(), QStringList{out.message});
}

// A source file that is a second (hard) name of one of this installation's own live files, its log
// beside the other name: refused as this installation's own file before anything opens it, whether
// it is the source's system, masters or year file. Nothing is made beside the second name, no lock
// of this process is dropped, and the destination stays as it was.
TEST_F(MergeRulesTest, ASourceFileThatIsASecondNameOfAnOwnFileIsRefusedAsSuch)
{
    const struct {
        const char* what;
        QString name;     // in the source folder
        QString destFile; // the destination's live file it names
    } cases[] = {
        {"system file", QStringLiteral("VTSYSDB.MDB"), dst.path(QStringLiteral("VTSYSDB.MDB"))},
        {"masters file", QStringLiteral("M1.sdb"), dst.path(QStringLiteral("M1.sdb"))},
        {"year file", src.yearFile(), dst.path(dst.yearFile())},
    };
    addDestination(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", "India"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Installation source;
        ASSERT_TRUE(source.ok());
        db::Error e;
        ASSERT_EQ(db::insertRow(source.masters, QStringLiteral("UnitMst"), {{"UnitId", 7}, {"UnitName", "DRUMS"}}, &e), 1);
        source.closeAll();
        const QString name = c.name == src.yearFile() ? source.yearFile() : c.name;
        const QString path = source.path(name);
        ASSERT_TRUE(QFile::exists(c.destFile + QStringLiteral("-wal"))) << "the destination's file is not live";
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::link(QFile::encodeName(c.destFile).constData(), QFile::encodeName(path).constData()), 0);
        const QString destBefore = testsupport::fileState(c.destFile);

        messages.clear();
        QString message;
        std::optional<merge::Source> s = merge::OpenSource(source.folder(), 1, 1, &message);
        if (s) {
            const merge::RunOutcome out = merge::RunMerge(books, *s, {.masters = true, .transactions = true, .families = {"ChGRN"}},
                                                          merge::MasterSteps(), {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
            EXPECT_FALSE(out.completed);
            EXPECT_EQ(messages.texts(), QStringList{out.message});
            message = out.message;
            s.reset();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("The database file \"%1\" is this installation's own file").arg(name)))
            << message.toStdString();
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
        EXPECT_EQ(testsupport::filesWithoutLock(QCoreApplication::applicationPid(), db::lockedByThisProcess()), QStringList());
        EXPECT_EQ(column(QStringLiteral("SELECT UnitName FROM UnitMst WHERE UnitId > 1")), QStringList());
        EXPECT_EQ(testsupport::fileState(c.destFile), destBefore);
    }
}
