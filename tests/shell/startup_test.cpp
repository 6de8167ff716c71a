// Start-up, company selection, login, log out, the company editor and the menu tree, driven
// through the main window as a user would.

#include "app/wiring.h"
#include "shell/MDIInv.h"
#include "core/forms/frmCompInfo.h"
#include "core/forms/frmLoginInv.h"
#include "core/forms/frmSelAccInv.h"
#include "core/globals.h"
#include "core/session.h"
#include "platform/db/password.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/treeview.h"
#include "platform/ui/ui_test_util.h"
#include "support/fixture.h"
#include "support/modal.h"
#include "support/workstations.h"
#include "suite-library/leftovers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>
#include "platform/db/filebytes.h"
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QByteArray bytes;
    return db::readFileBytes(path, &bytes) ? bytes : QByteArray();
}

// Truncate makes an empty array produce a zero-byte file, which is how the "is empty" cases are
// made. A failed open fails the test through ASSERT_TRUE, which returns only from this helper, not
// from the test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Seeded with the fixed value 11, so every call with the same n returns the same bytes and a
// failing case repeats exactly.
QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator rnd(11);
    for (auto& c : b)
        c = char(rnd.bounded(256));
    return b;
}

// Replaces the file with a valid SQLite database that holds only an unrelated table and
// user_version 1. It opens as SQLite but lacks every table the program's files carry.
void makeForeign(const QString& path)
{
    // The old file is removed first so sqlite3_open creates a new database instead of adding the
    // table to the existing one.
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
    // Looks up the table's root page in sqlite_schema. Only that one page is overwritten below, so
    // any further pages of a larger table keep their bytes.
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int page = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    // The handle is closed before the raw write, so SQLite holds no cache or lock over the bytes
    // changed behind its back.
    sqlite3_close(h);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are taken as 4096 bytes and numbered from 1: root page 3 starts at 2 × 4096 = 8192.
    // Page 1 holds the file header and sqlite_schema itself, and a table's root is never page 1,
    // so both stay readable.
    f.seek(qint64(page - 1) * 4096);
    f.write(randomBytes(4096));
}


// Each test gets a fresh installation from testsupport::Installation and at most one main window
// at a time. Tests that start the program twice reset main between runs.
class StartupTest : public ::testing::Test {
protected:
    testsupport::Installation inst;
    std::unique_ptr<MDIInv> main;

    void SetUp() override
    {
        // Setup stops with the installation's own error text if it could not be built. gAppPath is
        // set between ResetGlobals and InitGlobals, the order the link test and the damaged-file
        // test repeat when they point the program at another folder.
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        ResetGlobals();
        gAppPath = inst.folder();
        InitGlobals();
    }
    void TearDown() override
    {
        // The window is destroyed before the globals are reset. A test that has already reset main
        // leaves nothing to destroy here.
        main.reset();
        ResetGlobals();
    }
    // Builds and shows the main window at 1000 × 700 and runs its start-up. settle lets queued
    // events run so the first form is loaded before the test looks. It returns startUp's own
    // result, which is false when start-up ends the program.
    bool start()
    {
        wireApplication();
        main = std::make_unique<MDIInv>();
        main->resize(1000, 700);
        main->show();
        const bool ok = main->startUp();
        uitest::settle();
        return ok;
    }
    // qobject_cast yields null when no form of that name is loaded, so the tests use these two as
    // checks of which window is up.
    frmSelAccInv* selection() const { return qobject_cast<frmSelAccInv*>(main->loadedForm(QStringLiteral("frmSelAccInv"))); }
    frmLoginInv* login() const { return qobject_cast<frmLoginInv*>(main->loadedForm(QStringLiteral("frmLoginInv"))); }
    // By the expectations below, panel 1 is non-empty once a company is open, panel 2 shows the
    // year's date range and panel 3 the user.
    QString panel(int i) const { return main->statusBar2()->panelText(i); }

    // Chooses the first year of company 1 and confirms.
    void selectYear()
    {
        frmSelAccInv* s = selection();
        ASSERT_TRUE(s);
        // Year nodes are keyed "O" followed by the year id, and company nodes "N" followed by the
        // company id. The item is scrolled into view first so its visual rectangle lies inside the
        // viewport and the click lands on it.
        QTreeWidgetItem* year = s->TvwNewOld->node(QStringLiteral("O%1").arg(inst.oldId()));
        ASSERT_TRUE(year);
        s->TvwNewOld->scrollToItem(year);
        uitest::click(s->TvwNewOld->viewport(), s->TvwNewOld->visualItemRect(year).center());
        uitest::click(s->cmdOk);
    }
    // Fills both boxes and clicks OK. Message boxes raised by the click are answered by the
    // caller's ModalAnswerer, which must be in scope around the call.
    void logIn(const QString& name, const QString& password, ModalAnswerer& boxes)
    {
        frmLoginInv* l = login();
        ASSERT_TRUE(l);
        l->txtUserName->setText(name);
        l->txtPassword->setText(password);
        uitest::click(l->cmdOK);
        (void)boxes;
    }
    // Collects, in menu order, the names of the rights-controlled items that are usable now,
    // meaning both enabled and visible. An empty list means no controlled item can be reached.
    QStringList enabledControlled() const
    {
        QStringList out;
        for (QAction* a : main->menuActionsInOrder())
            if (IsRightsControlled(a->objectName(), true) && a->isEnabled() && a->isVisible())
                out << a->objectName();
        return out;
    }
};

TEST_F(StartupTest, FirstWindowIsTheSelectionOrTheCompanyEditor)
{
    ASSERT_TRUE(start());
    // With a company in NewMst, start-up shows the selection and not the editor. This text has no
    // full stop, unlike the one expected after log out.
    EXPECT_TRUE(selection());
    EXPECT_FALSE(main->loadedForm(QStringLiteral("frmCompInfo")));
    EXPECT_EQ(panel(3), QStringLiteral("User: Not log in"));
    EXPECT_TRUE(enabledControlled().isEmpty());
    // The tree: one company node, its year under it.
    frmSelAccInv* s = selection();
    // The company node has exactly one child, its year. The caption's runs of three and two blanks
    // are part of the exact text.
    QTreeWidgetItem* company = s->TvwNewOld->node(QStringLiteral("N%1").arg(inst.newId()));
    ASSERT_TRUE(company);
    ASSERT_EQ(company->childCount(), 1);
    EXPECT_EQ(company->child(0)->text(0), QStringLiteral("From   01/Apr/2024  To  31/Mar/2025"));
    // The window is reset so the second start builds a new one. Emptying NewMst then leaves no
    // company, and start-up opens frmCompInfo instead of the selection.
    main.reset();

    inst.system.exec(QStringLiteral("DELETE FROM NewMst"));
    ASSERT_TRUE(start());
    EXPECT_FALSE(selection());
    EXPECT_TRUE(qobject_cast<frmCompInfo*>(main->loadedForm(QStringLiteral("frmCompInfo"))));
}

TEST_F(StartupTest, StartupListWithoutThisProgramEndsTheProgram)
{
    // Pointing every Files row at module 17 leaves the start-up list without an entry for this
    // program. start() must then return false after exactly one critical box.
    inst.startup.exec(QStringLiteral("UPDATE Files SET MdlId = 17"));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Critical message"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Software has encountered a sever error of settings!\n"
                                                   "Either you install the software once more or contact the vendor of software."));
}

TEST_F(StartupTest, SelectionNeedsAYearThenOpensTheCompanyAndShowsTheLogin)
{
    ASSERT_TRUE(start());
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        // OK is clicked with nothing chosen in the tree.
        uitest::click(selection()->cmdOk);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Please select year."));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Validation Message"));
        EXPECT_EQ(boxes.seen()[0].icon, int(ui::Information));
    }
    {
        // A company node clicked last is no year either.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        frmSelAccInv* s = selection();
        QTreeWidgetItem* company = s->TvwNewOld->node(QStringLiteral("N1"));
        uitest::click(s->TvwNewOld->viewport(), s->TvwNewOld->visualItemRect(company).center());
        uitest::click(s->cmdOk);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Please select year.")});
    }
    // Once a year is confirmed, the selection closes, the login opens, and the globals carry the
    // chosen company, year and start date.
    selectYear();
    EXPECT_FALSE(selection());
    EXPECT_TRUE(login());
    EXPECT_EQ(gNewId, inst.newId());
    EXPECT_EQ(gOldId, inst.oldId());
    EXPECT_EQ(gFrDt, QDate(2024, 4, 1));
    EXPECT_EQ(panel(2), QStringLiteral("01-Apr-2024 - 31-Mar-2025"));
    EXPECT_FALSE(panel(1).isEmpty());
    EXPECT_TRUE(cnYear.isOpen() && cnMaster.isOpen() && cnSettings.isOpen() && cnSecureDb.isOpen() && cnWork.isOpen());
    // cnYear2 compares equal to cnYear, while cnMaster2 compares different from cnMaster.
    EXPECT_TRUE(cnYear == cnYear2);
    EXPECT_FALSE(cnMaster == cnMaster2);
}

// An installation folder reached through a link opens as the folder itself does: its files are
// checked and read, the company and year opened, and this process holds SQLite's lock on each.
TEST_F(StartupTest, AnInstallationFolderReachedThroughALinkOpens)
{
    // The link sits in a temporary directory and points at the installation's canonical path, so
    // the link is the only indirection.
    QTemporaryDir links;
    const QString linked = links.filePath(QStringLiteral("Palmor"));
    ASSERT_TRUE(QFile::link(QDir(inst.folder()).canonicalPath(), linked));
    inst.closeAll(); // nothing of it open before the program starts
    ResetGlobals();
    // The globals are rebuilt around the linked path, so every file is reached through the link.
    gAppPath = linked;
    InitGlobals();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok); // should a refusal come
    // allowUnused is set because the expected run raises no box. The queued Ok only answers one if
    // it comes, and the texts are printed on failure.
    boxes.allowUnused();
    ASSERT_TRUE(start()) << boxes.texts().join(u'|').toStdString();
    selectYear();
    EXPECT_TRUE(login()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(cnYear.isOpen() && cnMaster.isOpen() && cnSettings.isOpen() && cnSecureDb.isOpen() && cnWork.isOpen());
    // Locks are listed by canonical path, so the year file opened through the link must appear
    // under its real path. The second check expects testsupport::filesWithoutLock to report
    // nothing for this process and that list.
    const QStringList held = db::lockedByThisProcess();
    EXPECT_TRUE(held.contains(QFileInfo(inst.path(inst.yearFile())).canonicalFilePath())) << held.join(u' ').toStdString();
    EXPECT_EQ(testsupport::filesWithoutLock(QCoreApplication::applicationPid(), held), QStringList());
}

TEST_F(StartupTest, OptionStringDefaults)
{
    // Each case gives NewRes1 before start (text or NULL) and its value after a year is selected.
    // Both "" and NULL become "00", "1" is padded to "10", and "10101", already longer than two
    // characters, is kept.
    const struct { const char* before; bool null; const char* after; } cases[] = {
        {"", false, "00"}, {"", true, "00"}, {"1", false, "10"}, {"10101", false, "10101"},
    };
    for (const auto& c : cases) {
        inst.system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = ?"),
                         {c.null ? QVariant() : QVariant(QString::fromUtf8(c.before))});
        // Start-up and selection run anew on every pass. main is reset at the end so the next pass
        // builds a fresh window from the updated row.
        ASSERT_TRUE(start());
        selectYear();
        EXPECT_EQ(inst.system.scalar(QStringLiteral("SELECT NewRes1 FROM NewMst")).toString(), QString::fromUtf8(c.after))
            << c.before;
        main.reset();
    }
    // The helper called directly gives the same "00" for an empty string.
    EXPECT_EQ(NewRes1Defaults(QStringLiteral("")), QStringLiteral("00"));
}

TEST_F(StartupTest, MissingYearFileKeepsTheEarlierState)
{
    ASSERT_TRUE(start());
    // The test's own handles are closed so the year file can be removed and nothing keeps it open.
    inst.closeAll();
    QFile::remove(inst.path(inst.yearFile()));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    selectYear();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.contains(inst.yearFile()));
    // The earlier state is kept: no company, the year connection closed and the selection still
    // shown.
    EXPECT_EQ(gNewId, 0);
    EXPECT_FALSE(cnYear.isOpen());
    EXPECT_TRUE(selection());
}

TEST_F(StartupTest, SuperUserAndUsersLogIn)
{
    ASSERT_TRUE(start());
    selectYear();
    {
        ModalAnswerer boxes;
        // Two answers are queued because the wrong-case attempt raises two boxes in a row.
        boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        logIn(QStringLiteral("SU"), QStringLiteral("super"), boxes); // case matters: not the super user
        EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Not even a single user been defined yet now.!"),
                                              QStringLiteral("User name or Password is not correct..!")}));
        EXPECT_EQ(gUserId, 0);
        EXPECT_TRUE(login());
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        // Blanks around the name and password still let the super user in. The welcome text and
        // status panel keep the name as typed, blanks included. The super user's id is -1, and
        // mnuStkVal2 is enabled for it.
        logIn(QStringLiteral(" su "), QStringLiteral("super "), boxes);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Welcome  su ")});
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Login success."));
        EXPECT_EQ(gUserId, -1);
        EXPECT_TRUE(gLoggedIn);
        EXPECT_EQ(panel(3), QStringLiteral("User:  su "));
        EXPECT_FALSE(login());
        EXPECT_TRUE(main->menuAction(QStringLiteral("mnuStkVal2"))->isEnabled());
    }

    // A user with two rights rows gets exactly those items; a row with "0" hides its item.
    cnSecureDb.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserName, UserPass) VALUES (1, ?, 'clerk', ?)"),
                    {gNewId, db::password::hash(QStringLiteral("Pass1"))});
    // Rights rows are numbered from 1. Each row uses MainCaption() for both SecCd and MdlName.
    // mnuEnt0 has a "1" row yet is absent from the expected list below, and mnuGRN1's "0" row
    // hides it.
    int id = 1;
    for (const auto& [menu, right] : {std::pair{"mnuEnt0", "1"}, {"mnuDC1", "1"}, {"mnuGDNRet2", "1"}, {"mnuGRN1", "0"}})
        cnSecureDb.exec(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                       "VALUES (?, ?, 1, ?, ?, ?, ?)"),
                        {id++, gNewId, MainCaption(), MainCaption(), QString::fromLatin1(menu), QString::fromLatin1(right)});
    // The login form was closed by the super user's log in, so showLogin brings it back.
    main->showLogin();
    uitest::settle();
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        logIn(QStringLiteral("clerk "), QStringLiteral("Pass1"), boxes); // a trailing blank is another name
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("User name or Password is not correct..!")});
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        logIn(QStringLiteral("clerk"), QStringLiteral("Pass1"), boxes);
        EXPECT_EQ(gUserId, 1);
        // Only the two controlled items with a "1" row are usable. mnuStkVal2, with no row at all,
        // stays visible, and the tool bar is disabled for this user.
        EXPECT_EQ(enabledControlled(), (QStringList{QStringLiteral("mnuDC1"), QStringLiteral("mnuGDNRet2")}));
        EXPECT_FALSE(main->menuAction(QStringLiteral("mnuGRN1"))->isVisible());
        EXPECT_TRUE(main->menuAction(QStringLiteral("mnuStkVal2"))->isVisible());
        EXPECT_FALSE(main->toolbar()->isEnabled());
    }
}

TEST_F(StartupTest, HideMenuPreferenceHidesTheItemsWithoutRights)
{
    ASSERT_TRUE(start());
    selectYear();
    cnSecureDb.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserName, UserPass) VALUES (1, ?, 'clerk', ?)"),
                    {gNewId, db::password::hash(QStringLiteral("Pass1"))});
    int id = 1;
    for (const auto& [menu, right] : {std::pair{"mnuDC1", "1"}, {"mnuGRN1", "0"}})
        cnSecureDb.exec(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                       "VALUES (?, ?, 1, ?, ?, ?, ?)"),
                        {id++, gNewId, MainCaption(), MainCaption(), QString::fromLatin1(menu), QString::fromLatin1(right)});
    // Reopens the login only when it is not already shown, then logs the clerk in. The ASSERT
    // inside the lambda returns only from the lambda, so a failed log in is reported and the test
    // goes on.
    const auto logInClerk = [&] {
        if (!login())
            main->showLogin();
        uitest::settle();
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        logIn(QStringLiteral("clerk"), QStringLiteral("Pass1"), boxes);
        ASSERT_EQ(gUserId, 1);
    };

    LoadHideMenuFlag(cnSettings); // no preference yet: shown, disabled
    EXPECT_FALSE(gHideMenu);
    cnSettings.exec(QStringLiteral("INSERT INTO CompPref1 (hidemenu) VALUES (1)"));
    cnSettings.exec(QStringLiteral("INSERT INTO CompPref1 (hidemenu) VALUES (0)")); // only the first row counts
    // With rows 1 and 0 present, the flag now comes out set.
    LoadHideMenuFlag(cnSettings);
    EXPECT_TRUE(gHideMenu);
    logInClerk();
    // The clerk has no rights row for mnuStkVal2. With the flag set it is hidden as well as
    // disabled. The pointer is kept to check the same action after the flag changes.
    QAction* noRow = main->menuAction(QStringLiteral("mnuStkVal2"));
    EXPECT_FALSE(noRow->isVisible());
    EXPECT_FALSE(noRow->isEnabled());
    EXPECT_TRUE(main->menuAction(QStringLiteral("mnuDC1"))->isVisible());
    EXPECT_TRUE(main->menuAction(QStringLiteral("mnuDC1"))->isEnabled());
    EXPECT_FALSE(main->menuAction(QStringLiteral("mnuGRN1"))->isVisible());
    EXPECT_EQ(enabledControlled(), QStringList{QStringLiteral("mnuDC1")});

    // The UPDATE sets both rows to 0. The flag is reloaded into gHideMenu before the second log
    // in.
    cnSettings.exec(QStringLiteral("UPDATE CompPref1 SET hidemenu = 0"));
    LoadHideMenuFlag(cnSettings);
    EXPECT_FALSE(gHideMenu);
    logInClerk();
    EXPECT_TRUE(noRow->isVisible());
    EXPECT_FALSE(noRow->isEnabled());
    EXPECT_FALSE(main->menuAction(QStringLiteral("mnuGRN1"))->isVisible()); // its row still says no

    // The consumption register by product group opens for issues to production, as its menu item does.
    gRptDocId = 0;
    main->ShowWIPGroupRegister();
    uitest::settle();
    QWidget* reg = main->loadedForm(QStringLiteral("RptWIPPrdGrpWse"));
    ASSERT_TRUE(reg);
    EXPECT_EQ(gRptDocId, 179);
    EXPECT_TRUE(reg->isVisible());
    EXPECT_EQ(reg->windowTitle(), QStringLiteral("Product Wise Report"));
    main->ShowWIPGroupRegister(); // the one window again
    // A second call brings up the same window, not a second copy.
    EXPECT_EQ(main->loadedWindows().count(reg), 1);
}

TEST_F(StartupTest, LogOutAsksAndRefusesWhileAFormIsOpen)
{
    ASSERT_TRUE(start());
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        // Before any company or user, log out only reports that nobody is logged in.
        main->trigger(QStringLiteral("mnuLogOut"));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Nobody is logged in")});
    }
    selectYear();
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        logIn(QStringLiteral("su"), QStringLiteral("super"), boxes);
    }
    // mnuWTSet1 opens one window, so log out has a form to refuse over.
    main->trigger(QStringLiteral("mnuWTSet1"));
    uitest::settle();
    ASSERT_EQ(main->loadedWindows().size(), 1);
    {
        ModalAnswerer boxes;
        // Yes answers the confirmation, whose default is No, and Ok answers the box listing the
        // open forms. That box's text starts with the window's caption and a blank line. The user
        // stays logged in (-1) and panel 2 keeps the year.
        boxes.answer(ui::Answer::Yes).answer(ui::Answer::Ok);
        main->trigger(QStringLiteral("mnuLogOut"));
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Are you sure you want to log out?"));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Confirmation message."));
        EXPECT_EQ(boxes.seen()[0].defaultButton, QStringLiteral("No"));
        EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Some forms are opened."));
        EXPECT_TRUE(boxes.seen()[1].text.startsWith(QStringLiteral("Document Setting for WT Averate Rate\n\nVantrel Detector")));
        EXPECT_EQ(gUserId, -1);
        EXPECT_FALSE(panel(2).isEmpty());
    }
    {
        // Select Company is refused too while the company's window is open.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        main->trigger(QStringLiteral("mnuSelComp"));
        EXPECT_EQ(boxes.seen().size(), 1);
        EXPECT_FALSE(selection());
    }
    // Each sub-window is closed, then the deferred deletes are delivered so the closed forms are
    // gone from loadedWindows before log out is tried again.
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        sub->close();
    uitest::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        ModalAnswerer boxes;
        // Only Yes is queued: with no form open, the confirmation is the only box. Log out clears
        // the user, the company, panel 1 and every controlled item.
        boxes.answer(ui::Answer::Yes);
        main->trigger(QStringLiteral("mnuLogOut"));
        EXPECT_EQ(gUserId, 0);
        EXPECT_EQ(gNewId, 0);
        EXPECT_EQ(panel(3), QStringLiteral("User: Not log in."));
        EXPECT_TRUE(panel(1).isEmpty());
        EXPECT_TRUE(enabledControlled().isEmpty());
    }
}

TEST_F(StartupTest, TheCompanyCannotChangeUnderAnOpenCompanyWindow)
{
    ASSERT_GE(inst.users.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserName) VALUES (1, 1, 'Ravi')")), 1);
    ASSERT_TRUE(start());
    selectYear();
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        logIn(QStringLiteral("su"), QStringLiteral("super"), boxes);
    }
    // Select Company first, then a company window, then the selection confirmed.
    for (const char* companyWindow : {"mnuUsrMst1", "mnuUsrRights1"}) {
        main->trigger(QStringLiteral("mnuSelComp"));
        uitest::settle();
        ASSERT_TRUE(selection());
        main->trigger(QString::fromLatin1(companyWindow));
        uitest::settle();
        // Windows are counted after the company window has opened, so the check below shows the
        // refusal closed none of them.
        const int windows = main->loadedWindows().size();
        gNewId = 0; // the confirmation must not open the year again
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Ok);
            selectYear();
            ASSERT_EQ(boxes.seen().size(), 1) << companyWindow;
            EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Some forms are opened."));
        }
        // gNewId still 0 shows the year was not opened again. The selection stays up and no login
        // appears.
        EXPECT_EQ(gNewId, 0) << companyWindow;
        EXPECT_EQ(main->loadedWindows().size(), windows);
        EXPECT_TRUE(selection());
        EXPECT_FALSE(login());
        // The real company id is restored before the windows close, so the next pass and the final
        // checks start from it.
        gNewId = inst.newId();
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            sub->close();
        uitest::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // About and Change Password are not the company's windows.
    main->trigger(QStringLiteral("mnuAbt"));
    main->trigger(QStringLiteral("mnuChPWD1"));
    uitest::settle();
    // At least two windows are open, neither belonging to the company.
    ASSERT_GE(main->loadedWindows().size(), 2);
    {
        ModalAnswerer boxes;
        // No answers are queued. seen() is expected to stay empty through Select Company and the
        // year's confirmation.
        main->trigger(QStringLiteral("mnuSelComp"));
        uitest::settle();
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join(u'|').toStdString();
        selectYear();
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
    // The selection goes through: the login appears and the company id is back.
    EXPECT_TRUE(login());
    EXPECT_EQ(gNewId, inst.newId());
}

TEST_F(StartupTest, CompanyEditorSavesTheCurrentCompanyAndRefusesWithoutOne)
{
    ASSERT_TRUE(start());
    {
        // No company selected yet: nothing to save.
        auto* editor = new frmCompInfo;
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        // The editor is made before any company is chosen and is never shown in the main window.
        // The test checks only that the box is not "Record Saved". No parent owns the editor, so
        // it is deleted by hand.
        editor->box(QStringLiteral("txtname"))->setText(QStringLiteral("X"));
        uitest::click(editor->cmdsave);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_NE(boxes.seen()[0].text, QStringLiteral("Record Saved"));
        delete editor;
    }
    selectYear();
    // After a year is chosen, the editor is shown as a child and its fields are filled from the
    // open company.
    auto* editor = new frmCompInfo;
    main->showChild(editor);
    uitest::settle();
    EXPECT_EQ(editor->box(QStringLiteral("txtname"))->text(), gCompName);
    editor->box(QStringLiteral("txtname"))->clear();
    // An empty name disables save.
    EXPECT_FALSE(editor->cmdsave->isEnabled());
    editor->box(QStringLiteral("txtname"))->setText(QStringLiteral("Kaveri Castings"));
    editor->box(QStringLiteral("txtcity"))->setText(QStringLiteral("Nashik"));
    editor->box(QStringLiteral("txtAddr2"))->setText(QStringLiteral("Plot 7"));
    // clear() runs after three fields are filled. The saved row below shows that the name and the
    // second address line survive it while the city is emptied, and txtmstno, set afterwards, is
    // saved as SSTNo.
    editor->clear();
    editor->box(QStringLiteral("txtmstno"))->setText(QStringLiteral("LST/1"));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(editor->cmdsave);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Record Saved")});
    const auto row = inst.system.one(QStringLiteral("SELECT * FROM NewMst WHERE NewId = ?"), {inst.newId()});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("NewName")), QStringLiteral("Kaveri Castings"));
    EXPECT_EQ(row->text(QStringLiteral("NewCity")), QString());
    EXPECT_EQ(row->text(QStringLiteral("NewAdd2")), QStringLiteral("Plot 7"));
    EXPECT_EQ(row->text(QStringLiteral("SSTNo")), QStringLiteral("LST/1"));
}

TEST(MenuTree, NamesCaptionsAndShortcuts)
{
    // The window is built without start-up, so the menu tree is checked as construction leaves it.
    MDIInv main;
    // Captions are compared exactly as written, spelling and trailing blanks included. An empty
    // shortcut string gives an empty QKeySequence, so those items must have no shortcut.
    const struct { const char* name; const char* caption; const char* shortcut; } items[] = {
        {"mnuMain0", "&Main  ", ""}, {"mnuLogIn", "Log &In", "Ctrl+I"}, {"mnuLogOut", "Log &Out", "Ctrl+O"},
        {"mnuChPWD1", "&Change Password", ""}, {"mnuUsrMst1", "&User Master", ""}, {"mnuUsrRights1", "User &Rights", ""},
        {"mnuSelComp", "&Select Company", ""}, {"mnuPrdMst1", "&Product Master", ""}, {"mnuExit", "E&xit", "Ctrl+Q"},
        {"mnuEnt0", "&Entries", ""}, {"mnuGDNPrRet2", "GDN - Pr&ocess Retrun", ""}, {"mnuGDNChr2", "GDN - &Chargable", ""},
        {"mnuGRN1NonRet2", "GRN - &Non Returnable", ""}, {"mnuRecProd1", "&Recieve From Production", ""},
        {"mnuExStk1", "&Excess f stock", ""}, {"mnuOpStkPrty1", "O&pening Stock Party", ""},
        {"mnuRpt0", "&Reports", ""}, {"mnuPendRpt2", "&Pending Reports", ""}, {"mnuExRpts2", "&Executed/Adjusted Reports", ""},
        {"mnu2Sum3", "&Suammary", ""}, {"mnu8Sum3", "&Summaryt Wise", ""}, {"nmuGRN7Sum3", "&Summary", ""},
        {"mnuConsRptN3", "&Consumption Report ", ""}, {"mnuStkVal2", "Stock &Valuation Report", ""},
        {"mnuWind", "&Window", ""}, {"mnuUtil0", "&Utilities", ""}, {"mnuWTSet1", "Setting for &WT Averate Rate", ""},
        {"mnuMerge1", "&Merge Data", ""}, {"mnuAbout", "A&bout", ""}, {"mnuAbt", "&About", ""},
    };
    for (const auto& i : items) {
        QAction* a = main.menuAction(QString::fromLatin1(i.name));
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(i.caption)) << i.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut))) << i.name;
    }
    // Every item of the table is there, in order, and only the digit-named ones are controlled.
    const QList<QAction*> actions = main.menuActionsInOrder();
    // The window has 180 actions in table order, starting at mnuMain0 and ending at mnuAbt.
    EXPECT_EQ(actions.size(), 180);
    EXPECT_EQ(actions.first()->objectName(), QStringLiteral("mnuMain0"));
    EXPECT_EQ(actions.last()->objectName(), QStringLiteral("mnuAbt"));
    int controlled = 0;
    for (QAction* a : actions)
        controlled += IsRightsControlled(a->objectName(), true);
    // 180 − 7 − 4 = 169 actions must report as rights-controlled.
    EXPECT_EQ(controlled, 180 - 7 - 4);
}

} // namespace

// Damaged files met at start-up and at company selection: one message naming the file and what is
// wrong, never "no company" or "install the software once more", and the file left as it was.
TEST_F(StartupTest, DamagedStartupFileEndsTheProgramWithOneMessageNamingIt)
{
    // Each case names a file, the damage done, a function that applies it, and a phrase the
    // message must contain.
    struct Case {
        const char* file;
        const char* damage;
        std::function<void(const QString&)> apply;
        const char* says;
    };
    // The cases cover three files, damaged by a zero-byte write, makeForeign, 20000 random bytes,
    // or damageTable on one table.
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
        // The file and damage are named on any failure inside this pass.
        SCOPED_TRACE(std::string(c.file) + ": " + c.damage);
        main.reset();
        // A fresh installation per case keeps one case's damage from reaching the next. It is
        // closed so the test holds no handle on the files the program then opens itself.
        testsupport::Installation fresh;
        ASSERT_TRUE(fresh.ok());
        fresh.closeAll();
        ResetGlobals();
        gAppPath = fresh.folder();
        InitGlobals();
        const QString path = fresh.path(QString::fromLatin1(c.file));
        c.apply(path);
        // The snapshot is taken after the damage, so the later comparison shows start-up wrote
        // nothing into the damaged file.
        const QByteArray before = bytesOf(path);
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Ok);
            EXPECT_FALSE(start());
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Critical message"));
            // The message must carry the file's name in double quotes as well as the phrase.
            EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.file))))
                << boxes.seen()[0].text.toStdString();
            EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromLatin1(c.says))) << boxes.seen()[0].text.toStdString();
        }
        // No company editor appears either, so the damage is not treated as a missing company.
        EXPECT_FALSE(main->loadedForm(QStringLiteral("frmCompInfo")));
        // The window and globals are torn down before the file is read again, so the program's
        // handles are closed.
        main.reset();
        ResetGlobals();
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST_F(StartupTest, DamagedCompanyFileKeepsTheEarlierStateAndNamesIt)
{
    ASSERT_TRUE(start());
    // The test's handles are closed before makeForeign removes and recreates the company file.
    inst.closeAll();
    const QString path = inst.path(QStringLiteral("M1.sdb"));
    makeForeign(path);
    const QByteArray before = bytesOf(path);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    selectYear();
    ASSERT_EQ(boxes.seen().size(), 1);
    // Only this exact message is shown. The company stays unselected, the master connection closed
    // and the file untouched.
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("The file \"M1.sdb\" is a database of another program."));
    EXPECT_EQ(gNewId, 0);
    EXPECT_FALSE(cnMaster.isOpen());
    EXPECT_EQ(bytesOf(path), before);
}
