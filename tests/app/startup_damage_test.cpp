// Damaged files met at start-up and at company selection: one message naming the file and what is
// wrong, never "no company" or "install the software once more", and the file left as it was.

#include "core/MDIInv.h"
#include "core/frmSelAccInv.h"
#include "core/globals.h"
#include "platform/ui/treeview.h"
#include "platform/ui/ui_test_util.h"
#include "support/fixture.h"
#include "support/modal.h"

#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Reads a whole file so it can be compared before and after start-up; a file that cannot be opened
// gives an empty array, so it compares equal to a zero-byte file.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate comes first, so writing an empty array leaves a zero-byte file, which is the "zero
// bytes" case below.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The generator's seed is fixed at 11, so each call with the same n gives the same bytes and every
// run damages a file the same way.
QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator rnd(11);
    for (auto& c : b)
        c = char(rnd.bounded(256));
    return b;
}

// Replaces the file with a valid SQLite database that holds only a one-column NewMst table and
// user_version 1. It opens as a database, but the cases using it expect the message to call it a
// database of another program.
void makeForeign(const QString& path)
{
    QFile::remove(path);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    sqlite3_exec(h, "CREATE TABLE NewMst (NewId INTEGER); PRAGMA user_version = 1;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// Overwrites the pages of one table with garbage, leaving the header and the schema readable.
void damageTable(const QString& path, const char* table)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // rootpage is the 1-based number of the table's root page, so with 4096-byte pages page N
    // starts at byte (N-1)*4096; for example, rootpage 3 gives offset 8192. Only that one page is
    // overwritten.
    const int page = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(h);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(page - 1) * 4096);
    f.write(randomBytes(4096));
}

// inst is a fresh installation whose folder the globals point at. start() builds, shows and starts
// the main window, so each test decides when start-up runs.
class StartupDamageTest : public ::testing::Test {
protected:
    testsupport::Installation inst;
    std::unique_ptr<MDIInv> main;

    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        // The installation's own handles are closed before the globals are rebuilt from its
        // folder, so the program under test opens the files itself.
        inst.closeAll();
        ResetGlobals();
        gAppPath = inst.folder();
        InitGlobals();
    }
    void TearDown() override
    {
        // The window is destroyed before the globals it was built against are reset.
        main.reset();
        ResetGlobals();
    }
    bool start()
    {
        main = std::make_unique<MDIInv>();
        main->resize(1000, 700);
        main->show();
        // Returns startUp's own result. settle() runs pending events first, so the caller sees
        // their effects.
        const bool ok = main->startUp();
        uitest::settle();
        return ok;
    }
};

} // namespace

TEST_F(StartupDamageTest, DamagedStartupFileEndsTheProgramWithOneMessageNamingIt)
{
    // Each case gives a file, a label for the trace, the damage to apply and a phrase the single
    // message must contain.
    struct Case {
        const char* file;
        const char* damage;
        std::function<void(const QString&)> apply;
        const char* says;
    };
    const Case cases[] = {
        {"VTSYSDB.MDB", "zero bytes", [](const QString& p) { writeBytes(p, {}); }, "is empty"},
        {"VTSYSDB.MDB", "foreign", makeForeign, "another program"},
        {"VTSYSDB.MDB", "random", [](const QString& p) { writeBytes(p, randomBytes(20000)); }, "is not a database"},
        {"VTSYSDB.MDB", "NewMst pages", [](const QString& p) { damageTable(p, "NewMst"); }, "could not be read"},
        {"Settings.mdb", "foreign", makeForeign, "another program"},
        {"Settings.mdb", "Files pages", [](const QString& p) { damageTable(p, "Files"); }, "could not be read"},
        {"VTDATSet1.mdb", "zero bytes", [](const QString& p) { writeBytes(p, {}); }, "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.damage);
        // Each case gets its own installation and rebuilt globals, so damage from one case never
        // carries into the next.
        testsupport::Installation fresh;
        ASSERT_TRUE(fresh.ok());
        fresh.closeAll();
        ResetGlobals();
        gAppPath = fresh.folder();
        InitGlobals();
        const QString path = fresh.path(QString::fromLatin1(c.file));
        c.apply(path);
        // The snapshot is taken after the damage, so the final check shows that start-up neither
        // repaired, rewrote nor removed the damaged file.
        const QByteArray before = bytesOf(path);
        {
            ModalAnswerer boxes;
            // Only one Ok answer is queued, which matches the check that exactly one box is seen.
            boxes.answer(ui::Answer::Ok);
            EXPECT_FALSE(start());
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Critical message"));
            // The file name must appear inside double quotes, for example "VTSYSDB.MDB" with its
            // quotes.
            EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.file))))
                << boxes.seen()[0].text.toStdString();
            EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromLatin1(c.says))) << boxes.seen()[0].text.toStdString();
        }
        // A failed start must not have gone on to load the company information form.
        EXPECT_FALSE(main->loadedForm(QStringLiteral("frmCompInfo")));
        main.reset();
        ResetGlobals();
        EXPECT_EQ(bytesOf(path), before);
    }
}

// Start-up succeeds first. Then M1.sdb is made foreign, and choosing the old year in the selection
// tree and pressing OK must show one message, select no company and leave the file untouched.
TEST_F(StartupDamageTest, DamagedCompanyFileKeepsTheEarlierStateAndNamesIt)
{
    ASSERT_TRUE(start());
    const QString path = inst.path(QStringLiteral("M1.sdb"));
    makeForeign(path);
    const QByteArray before = bytesOf(path);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    auto* s = qobject_cast<frmSelAccInv*>(main->loadedForm(QStringLiteral("frmSelAccInv")));
    ASSERT_TRUE(s);
    // Tree node keys are "O" followed by the old id; an oldId of 1 gives "O1".
    QTreeWidgetItem* year = s->TvwNewOld->node(QStringLiteral("O%1").arg(inst.oldId()));
    ASSERT_TRUE(year);
    // The item is scrolled into view so that its rectangle's centre lies inside the viewport when
    // the click is sent there.
    s->TvwNewOld->scrollToItem(year);
    uitest::click(s->TvwNewOld->viewport(), s->TvwNewOld->visualItemRect(year).center());
    uitest::click(s->cmdOk);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("The file \"M1.sdb\" is a database of another program."));
    // gNewId staying 0 and cnMaster staying closed are the earlier state: the failed selection
    // opened no company.
    EXPECT_EQ(gNewId, 0);
    EXPECT_FALSE(cnMaster.isOpen());
    EXPECT_EQ(bytesOf(path), before);
}
