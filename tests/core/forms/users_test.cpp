// The user master and its entry window, the change-password window and the edit/delete password.

#include "core/forms/editdelete.h"
#include "shell/formregistry.h"
#include "core/forms/frmChangePwd.h"
#include "core/forms/frmEdtDelPass.h"
#include "core/forms/frmUserEntry.h"
#include "core/forms/frmUserMaster.h"
#include "platform/ui/listview.h"
#include "core/forms/usersfixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Opens the User Master window and reads back its list and the UserMst rows to check what the
// window did.
class UserMasterTest : public UsersFixture {
protected:
    frmUserMaster* openMaster()
    {
        main->trigger(QStringLiteral("mnuUsrMst1"));
        flush();
        return qobject_cast<frmUserMaster*>(main->loadedForm(QStringLiteral("frmUserMaster")));
    }

    // Joins the four list columns with |. In the data, the first column is the row number, then
    // come the name and the short name, and the last column, which has zero width, holds the user
    // id.
    QStringList listed(frmUserMaster* f)
    {
        QStringList out;
        for (int r = 0; r < f->lvwTermMst->rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(f->lvwTermMst->text(r, 0), f->lvwTermMst->text(r, 1), f->lvwTermMst->text(r, 2),
                            f->lvwTermMst->text(r, 3));
        return out;
    }

    // Returns an empty optional when no UserMst row has that id.
    std::optional<db::Row> user(qint64 id)
    {
        return s().users.one(QStringLiteral("SELECT * FROM UserMst WHERE UserId = ?"), {id});
    }

    // Stores the hash of the password in NewRes2 of the current company's NewMst row, or a null
    // string when the password is empty. A non-empty password is also added to the secrets that
    // expectNoSecretIn looks for.
    void setEditDeletePassword(const QString& plain)
    {
        s().system.exec(QStringLiteral("UPDATE NewMst SET NewRes2 = ? WHERE NewId = ?"),
                        {plain.isEmpty() ? QString() : db::password::hash(plain), s().newId()});
        if (!plain.isEmpty())
            secrets << plain;
    }
};

// Opens the master once with no users and once with three users, two of them in company 1.
TEST_F(UserMasterTest, ListsTheCompanysUsersByName)
{
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    frmUserMaster* f = openMaster();
    ASSERT_TRUE(f);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("There is no record in the User master"));
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("User Master"));
    // Edit and Delete stay off while the list is empty.
    EXPECT_FALSE(f->Command1(1)->isEnabled());
    EXPECT_FALSE(f->Command1(2)->isEnabled());
    f->Command1(4)->click();
    flush();

    addUser(QStringLiteral("Zed"), QStringLiteral("Zz#1"));
    // Asha is added with company 1, code A1 and short name AS. Bina belongs to company 2 and is
    // left out of the list.
    addUser(QStringLiteral("Asha"), QStringLiteral("Aa#2"), 1, QStringLiteral("A1"), QStringLiteral("AS"));
    addUser(QStringLiteral("Bina"), QStringLiteral("Bb#3"), 2); // another company
    f = openMaster();
    ASSERT_TRUE(f);
    // Names sort alphabetically, so Asha is row 1 even though her id is 2.
    EXPECT_EQ(listed(f), (QStringList{"1|Asha|AS|2", "2|Zed||1"}));
    EXPECT_EQ(f->lvwTermMst->headerItem()->text(1), QStringLiteral("User Name"));
    EXPECT_EQ(f->lvwTermMst->colWidth(3), 0);
    EXPECT_TRUE(f->Command1(1)->isEnabled());
    EXPECT_TRUE(f->Command1(2)->isEnabled());
    // With users in the list, no new box appears.
    EXPECT_EQ(boxes.seen().size(), 1);
}

// Tries each validation in the entry window in turn, then saves a valid new user.
TEST_F(UserMasterTest, NewUserIsCheckedAndSavedWithAHashedPassword)
{
    addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"), 1, QStringLiteral("R1"), QStringLiteral("RV"));
    secrets << QStringLiteral("Lamp 7");
    frmUserMaster* f = openMaster();
    ASSERT_TRUE(f);

    ModalAnswerer boxes;
    QString title;
    // The handler runs when the entry window opens as a modal, and it types and saves repeatedly
    // inside it.
    boxes.answer([&](QWidget* w) {
        auto* e = qobject_cast<frmUserEntry*>(w);
        ASSERT_TRUE(e);
        title = e->windowTitle();
        EXPECT_TRUE(e->lblTerm1Id->text().isEmpty());
        EXPECT_EQ(uitest::focused(), e->txtName);
        auto save = [&] { uitest::click(e->Command1(0)); };
        save(); // no name
        typeInto(e->txtName, QStringLiteral(" ravi "));
        // " ravi " is taken by Ravi, because the check ignores case and the surrounding spaces.
        // The name box is then cleared.
        save(); // taken, in other letters and spaces
        EXPECT_TRUE(e->txtName->text().isEmpty());
        typeInto(e->txtName, QStringLiteral("Mee'na"));
        // The apostrophe is dropped as it is typed.
        EXPECT_EQ(e->txtName->text(), QStringLiteral("Meena"));
        // " r1" matches Ravi's code R1, so the code box is cleared and gets focus.
        typeInto(e->txtCode, QStringLiteral(" r1"));
        save();
        EXPECT_TRUE(e->txtCode->text().isEmpty());
        EXPECT_EQ(uitest::focused(), e->txtCode);
        typeInto(e->txtSName, QStringLiteral("rv "));
        save();
        EXPECT_TRUE(e->txtSName->text().isEmpty());
        typeInto(e->txtPass, QStringLiteral("Lamp 7"));
        // The confirmation lacks the space, so the save is refused with focus on the password.
        typeInto(e->txtConfirmPass, QStringLiteral("Lamp7"));
        save();
        EXPECT_EQ(uitest::focused(), e->txtPass);
        typeInto(e->txtPass, QString());
        typeInto(e->txtConfirmPass, QString());
        save(); // a new user needs a password
        typeInto(e->txtPass, QStringLiteral("Lamp 7"));
        typeInto(e->txtConfirmPass, QStringLiteral("Lamp 7"));
        save();
    });
    // Seven Ok answers are queued, one for each box the handler triggers.
    for (int i = 0; i < 7; ++i)
        boxes.answer(ui::Answer::Ok);
    uitest::click(f->Command1(0));
    flush();

    EXPECT_EQ(title, QStringLiteral("Add/Edit User Entry"));
    const struct {
        const char* text;
        const char* title;
        int icon;
    } expected[] = {
        {"Enter User Name.", "Validation Message", 0},
        {"User Name already exist", "Validation Message", ui::Information},
        {"User Code already exist", "", 0},
        {"User Short Name already exist", "", 0},
        {"The Passward does not match the Confirm Passward, please reenter.", "Validation message", 0},
        {"Enter a password for the new user.", "Validation message", 0},
        {"User Entry Saved.", "", ui::Information},
    };
    // seen() also records the entry window itself, so its seven boxes start at index 1.
    ASSERT_EQ(boxes.seen().size(), 8); // the entry window and its boxes
    for (int i = 0; i < 7; ++i) {
        const SeenModal& m = boxes.seen()[i + 1];
        EXPECT_EQ(m.text, QString::fromLatin1(expected[i].text));
        // An empty title in the table stands for the main caption.
        EXPECT_EQ(m.title, *expected[i].title ? QString::fromLatin1(expected[i].title) : MainCaption()) << expected[i].text;
        EXPECT_EQ(m.icon, expected[i].icon) << expected[i].text;
    }
    // Meena takes id 2, after Ravi's id 1. Her code and short name were cleared and then left
    // empty.
    const auto row = user(2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("UserName")), QStringLiteral("Meena"));
    EXPECT_EQ(row->toInt(QStringLiteral("NewID")), 1);
    EXPECT_EQ(row->text(QStringLiteral("UserCode")), QString());
    EXPECT_EQ(row->text(QStringLiteral("UserWinName")), QString());
    EXPECT_TRUE(row->text(QStringLiteral("UserPass")).startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Meena"), QStringLiteral("Lamp 7")), 2);
    // The list is sorted by name: Meena comes first, then Ravi with his id 1.
    EXPECT_EQ(listed(f), (QStringList{"1|Meena||2", "2|Ravi|RV|1"}));
    expectNoSecretIn(boxes);

    // Codes and short names left empty are not compared: a second user may have none either.
    boxes.answer([&](QWidget* w) {
        auto* e = static_cast<frmUserEntry*>(w);
        typeInto(e->txtName, QStringLiteral("Nila"));
        typeInto(e->txtPass, QStringLiteral("Lamp 7"));
        typeInto(e->txtConfirmPass, QStringLiteral("Lamp 7"));
        uitest::click(e->Command1(0));
    });
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->Command1(0));
    flush();
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("User Entry Saved."));
    EXPECT_TRUE(user(3).has_value());
}

// Checks editing a user: the password never shows, empty boxes keep it, a typed one replaces it,
// and Cancel writes nothing.
TEST_F(UserMasterTest, EditingNeverShowsThePasswordAndEmptyBoxesKeepIt)
{
    const qint64 ravi = addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"), 1, QStringLiteral("R1"));
    const qint64 meena = addUser(QStringLiteral("Meena"), QStringLiteral("Lamp 7"));
    secrets << QStringLiteral("Lamp 8");
    frmUserMaster* f = openMaster();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;

    // Row 0 is Meena because the list is sorted by name.
    f->lvwTermMst->setCurrentRow(0); // Meena
    boxes.answer([&](QWidget* w) {
        auto* e = static_cast<frmUserEntry*>(w);
        EXPECT_EQ(e->lblTerm1Id->text(), QString::number(meena));
        EXPECT_EQ(e->txtName->text(), QStringLiteral("Meena"));
        EXPECT_TRUE(e->txtPass->text().isEmpty());
        EXPECT_TRUE(e->txtConfirmPass->text().isEmpty());
        expectNoSecretIn(e);
        typeInto(e->txtSName, QStringLiteral("MN"));
        uitest::click(e->Command1(0)); // her own name is not "taken"
    });
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->Command1(1));
    flush();
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("User Entry Saved."));
    EXPECT_EQ(user(meena)->text(QStringLiteral("UserSName")), QStringLiteral("MN"));
    // Saving with empty password boxes leaves her password working.
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Meena"), QStringLiteral("Lamp 7")), meena);

    // Editing another user keeps his id; a typed password replaces the old one.
    f->lvwTermMst->setCurrentRow(1); // Ravi
    boxes.answer([&](QWidget* w) {
        auto* e = static_cast<frmUserEntry*>(w);
        EXPECT_EQ(e->txtCode->text(), QStringLiteral("R1"));
        typeInto(e->txtPass, QStringLiteral("Lamp 8"));
        typeInto(e->txtConfirmPass, QStringLiteral("Lamp 8"));
        uitest::click(e->Command1(0));
    });
    boxes.answer(ui::Answer::Ok);
    uitest::click(f->Command1(1));
    flush();
    // Still two rows, so the edit updated Ravi rather than adding a user.
    EXPECT_EQ(s().users.scalar(QStringLiteral("SELECT COUNT(*) FROM UserMst")).toInt(), 2);
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Lamp 8")), ravi);
    EXPECT_EQ(FindLoginUser(OpenBooks(), QStringLiteral("Ravi"), QStringLiteral("Kite#41")), 0);

    // Cancel writes nothing.
    boxes.answer([&](QWidget* w) {
        auto* e = static_cast<frmUserEntry*>(w);
        typeInto(e->txtName, QStringLiteral("Changed"));
        uitest::click(e->Command1(1));
    });
    uitest::click(f->Command1(1));
    flush();
    EXPECT_EQ(user(ravi)->text(QStringLiteral("UserName")), QStringLiteral("Ravi"));
    expectNoSecretIn(boxes);
}

// Deleting a user asks for the edit/delete password, then for a confirmation, and removes that
// user's rights rows too.
TEST_F(UserMasterTest, DeleteAsksTheEditDeletePasswordAndTakesTheRightsAlong)
{
    setEditDeletePassword(QStringLiteral("Del 15"));
    const qint64 ravi = addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    const qint64 uma = addUser(QStringLiteral("Uma"), QStringLiteral("Uma#77"));
    // Each user gets one rights row, whose UserRightsId equals the user id.
    for (qint64 u : {ravi, uma})
        s().users.exec(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                      "VALUES (?, 1, ?, ?, ?, 'mnuMR1', '1')"),
                       {u, u, MainCaption(), MainCaption()});
    frmUserMaster* f = openMaster();
    ASSERT_TRUE(f);
    ModalAnswerer boxes;
    // Queues a handler for the password dialog that types the given text and presses OK.
    auto answerPassword = [&](const QString& typed) {
        boxes.answer([typed](QWidget* w) {
            auto* d = static_cast<frmEdtDelPass*>(w);
            typeInto(d->txtPassword, typed);
            uitest::click(d->cmdOK);
        });
    };

    // The Delete key in the list, with a wrong password.
    answerPassword(QStringLiteral("del 15"));
    boxes.answer(ui::Answer::Ok);
    f->lvwTermMst->setFocus();
    f->lvwTermMst->setCurrentRow(0);
    // The Delete key in the list starts the same password check.
    uitest::key(Qt::Key_Delete);
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Sorry your passward for Edit / Delete is not correct!"));

    // The right password, then No.
    answerPassword(QStringLiteral("Del 15"));
    // The right password is followed by No at the confirmation, so nothing is deleted.
    boxes.answer(ui::Answer::No);
    uitest::click(f->Command1(2));
    const SeenModal& ask = boxes.seen().last();
    EXPECT_EQ(ask.text, QStringLiteral("Are you sure to delete the entry?"));
    EXPECT_EQ(ask.title, QStringLiteral("Confirmation Message"));
    EXPECT_EQ(ask.icon, ui::Question);
    EXPECT_EQ(ask.defaultButton, QStringLiteral("No"));
    EXPECT_EQ(s().users.scalar(QStringLiteral("SELECT COUNT(*) FROM UserMst")).toInt(), 2);

    answerPassword(QStringLiteral("Del 15"));
    boxes.answer(ui::Answer::Yes);
    // Row 0 is Ravi, who sorts before Uma.
    f->lvwTermMst->setCurrentRow(0);
    uitest::click(f->Command1(2));
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("1|Uma||%1").arg(uma)});
    EXPECT_FALSE(user(ravi).has_value());
    // Only Ravi's rights row goes; Uma's stays.
    EXPECT_EQ(s().users.scalar(QStringLiteral("SELECT COUNT(*) FROM UserRights WHERE UserId = ?"), {ravi}).toInt(), 0);
    EXPECT_EQ(s().users.scalar(QStringLiteral("SELECT COUNT(*) FROM UserRights WHERE UserId = ?"), {uma}).toInt(), 1);
    expectNoSecretIn(boxes);
}

// Print opens the RptTermMst report dialog, and writing to a file produces a list without
// passwords.
TEST_F(UserMasterTest, PrintShowsTheUserListReport)
{
    addUser(QStringLiteral("Ravi"), QStringLiteral("Kite#41"));
    frmUserMaster* f = openMaster();
    ASSERT_TRUE(f);
    // The report sets gRptDocId to 3, so it starts at 0 to show the change.
    gRptDocId = 0;
    ASSERT_TRUE(hasForm(QStringLiteral("RptTermMst")));

    // The clerk prints the list to a file and closes the dialog.
    ModalAnswerer boxes;
    // The handler picks file output with a file name, presses OK, and then closes the dialog.
    boxes.answer([](QWidget* w) {
        w->findChild<QAbstractButton*>(QStringLiteral("optFile"))->setChecked(true);
        w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QStringLiteral("users.txt"));
        w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    });
    boxes.answer(ui::Answer::Ok); // where the file went
    uitest::click(f->Command1(3));
    EXPECT_EQ(gRptDocId, 3);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].objectName, QStringLiteral("RptTermMst"));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("User Master Report"));
    // The file is written under gAppPath.
    QFile list(QDir(gAppPath).filePath(QStringLiteral("users.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(list.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Ravi"))) << text.toStdString();
    // The printed list must not contain the password.
    EXPECT_FALSE(text.contains(QStringLiteral("Kite#41")));
}

using EditDeletePasswordTest = UserMasterTest;

// CheckEditDeletePassword returns true only for an exact match to the stored password, and only
// when one is stored.
TEST_F(EditDeletePasswordTest, OnlyTheStoredPasswordAsTypedIsAccepted)
{
    const QString refused = QStringLiteral("Sorry your passward for Edit / Delete is not correct!");
    const struct {
        const char* stored; // "" none
        const char* typed;
        bool cancel;
        bool result;
    } cases[] = {
        {"Del 15", "Del 15", false, true},
        {"Del 15", "del 15", false, false},
        {"Del 15", "Del 15 ", false, false},
        {"Del 15", "", false, false},
        {"Del 15", "Del 15", true, false},
        {"", "", false, false}, // no password set: nobody may edit or delete
        {"", "x", false, false},
    };
    for (const auto& c : cases) {
        // Labels every failure with the stored value, the typed value and whether the case
        // cancels.
        SCOPED_TRACE(std::string(c.stored) + "/" + c.typed + (c.cancel ? "/cancel" : ""));
        // Each case stores its own password, or none.
        setEditDeletePassword(QString::fromLatin1(c.stored));
        ModalAnswerer boxes;
        SeenModal dialog;
        QString echo;
        boxes.answer([&](QWidget* w) {
            auto* d = qobject_cast<frmEdtDelPass*>(w);
            ASSERT_TRUE(d);
            // Records whether the box masks the input, before typing into it.
            echo = d->txtPassword->echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString();
            typeInto(d->txtPassword, QString::fromLatin1(c.typed));
            if (c.cancel) {
                uitest::key(Qt::Key_Escape);
            } else {
                // The first Return moves focus to OK, and the second presses it.
                uitest::key(Qt::Key_Return); // to OK
                EXPECT_EQ(uitest::focused(), d->cmdOK);
                uitest::key(Qt::Key_Return);
            }
        });
        // A refusal box appears only when the check fails without Escape. A cancel returns false
        // silently.
        const bool wrongShown = !c.result && !c.cancel;
        if (wrongShown)
            boxes.answer(ui::Answer::Ok);
        // windowBooks() gives the books the check reads the stored password from.
        EXPECT_EQ(CheckEditDeletePassword(s().windowBooks()), c.result);
        ASSERT_EQ(boxes.seen().size(), wrongShown ? 2 : 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Edit / Delete Passward"));
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("&Password for edit / delete?"));
        EXPECT_EQ(echo, QStringLiteral("*"));
        if (wrongShown) {
            EXPECT_EQ(boxes.seen()[1].text, refused);
            EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Pass ward not correct."));
            EXPECT_EQ(boxes.seen()[1].icon, ui::Critical);
        }
        expectNoSecretIn(boxes);
    }
}

// Opens the Change Password window from the menu for the logged-in user, and fills its three
// boxes.
class ChangePasswordTest : public UsersFixture {
protected:
    frmChangePwd* openWindow()
    {
        main->trigger(QStringLiteral("mnuChPWD1"));
        flush();
        auto* f = qobject_cast<frmChangePwd*>(main->loadedForm(QStringLiteral("frmChangePwd")));
        if (f) {
            // The window must be shown and active once it opens.
            EXPECT_TRUE(uitest::showActive(f));
        }
        return f;
    }

    void fill(frmChangePwd* f, const QString& oldPass, const QString& newPass, const QString& confirm)
    {
        typeInto(f->txtOldPass, oldPass);
        typeInto(f->txtNewPass, newPass);
        typeInto(f->txtConPass, confirm);
    }
};

// With no user id set, the menu action shows only the box and loads no window.
TEST_F(ChangePasswordTest, NobodyLoggedInOpensNothing)
{
    gUserId = 0;
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    main->trigger(QStringLiteral("mnuChPWD1"));
    flush();
    EXPECT_EQ(main->loadedForm(QStringLiteral("frmChangePwd")), nullptr);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("No user has been log on currently."));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
}

// Changes the super user's password: wrong old passwords, mismatches and blanks are refused, then
// a new password is saved and used at the next login.
TEST_F(ChangePasswordTest, TheSuperUsersNewPasswordWorksAtTheNextLogin)
{
    secrets << QStringLiteral("super") << QStringLiteral("N3w pw");
    ModalAnswerer boxes;
    frmChangePwd* f = openWindow();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isWindow());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Change Password"));
    // The name box shows su and cannot be edited.
    EXPECT_EQ(f->txtUsrName->text(), QStringLiteral("su"));
    EXPECT_TRUE(f->txtUsrName->isReadOnly());
    for (QLineEdit* b : {f->txtOldPass, f->txtNewPass, f->txtConPass}) {
        EXPECT_EQ(b->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(b->text().isEmpty());
    }

    // Three Ok answers are queued for the three refusals below.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    // "Super" differs in case, so the old password is refused and focus goes back to its box.
    fill(f, QStringLiteral("Super"), QStringLiteral("N3w pw"), QStringLiteral("N3w pw"));
    uitest::click(f->cmdSave);
    EXPECT_EQ(uitest::focused(), f->txtOldPass);
    // " super " passes the old-password check, because the next refusal is the mismatch. Focus
    // goes to the new password box with the cursor at the end.
    fill(f, QStringLiteral(" super "), QStringLiteral("N3w pw"), QStringLiteral("N3w px"));
    uitest::click(f->cmdSave);
    EXPECT_EQ(uitest::focused(), f->txtNewPass);
    EXPECT_EQ(f->txtNewPass->cursorPosition(), f->txtNewPass->text().size());
    // Two spaces count as an empty new password.
    fill(f, QStringLiteral("super"), QStringLiteral("  "), QStringLiteral(""));
    uitest::click(f->cmdSave);
    EXPECT_EQ(boxes.texts(), (QStringList{"Old password is incorrect.\nPasswords are case sensitive.",
                                          "New Password and Confirm New Password are not same.",
                                          "The new password can not be empty."}));
    EXPECT_EQ(boxes.seen()[0].title, MainCaption());
    EXPECT_EQ(boxes.seen()[0].icon, 0);
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Change Password"));
    EXPECT_EQ(boxes.seen()[1].icon, ui::Critical);
    // None of the refused attempts changed the password.
    EXPECT_TRUE(CheckSuperUserPassword(cnSys, QStringLiteral("super")));

    // Spaces around the new password do not count, as at the login.
    QPointer<frmChangePwd> window = f;
    boxes.answer(ui::Answer::Ok);
    // "  N3w pw " matches "N3w pw" once both are trimmed.
    fill(f, QStringLiteral("super"), QStringLiteral("  N3w pw "), QStringLiteral("N3w pw"));
    uitest::click(f->cmdSave);
    flush();
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Your password has been changed."));
    EXPECT_EQ(boxes.seen().last().title, QStringLiteral("Change Password"));
    EXPECT_EQ(boxes.seen().last().icon, ui::Information);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(s().system.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString().startsWith(
        QStringLiteral("pbkdf2-sha256$")));

    gUserId = 0;
    // The old password is refused after the change.
    EXPECT_FALSE(login(QStringLiteral("su"), QStringLiteral("super"), boxes));
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("User name or Password is not correct..!"));
    // The trailing space is trimmed, as in the window. The super user's id is -1.
    EXPECT_TRUE(login(QStringLiteral("su"), QStringLiteral("N3w pw "), boxes));
    EXPECT_EQ(gUserId, -1);
    expectNoSecretIn(boxes);
}

// An ordinary user changes his own password, and it is kept exactly as typed, spaces included.
TEST_F(ChangePasswordTest, AUsersNewPasswordIsKeptAsTypedAndWorksAtTheNextLogin)
{
    const qint64 clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("Pen 5"));
    secrets << QStringLiteral("Ink 6");
    // The right to mnuChPWD1 lets the clerk open the window after logging in.
    s().users.exec(QStringLiteral("INSERT INTO UserRights (UserRightsId, NewID, UserId, SecCd, MdlName, MenuName, Rights) "
                                  "VALUES (1, 1, ?, ?, ?, 'mnuChPWD1', '1')"),
                   {clerk, MainCaption(), MainCaption()});
    ModalAnswerer boxes;
    gUserId = 0;
    ASSERT_TRUE(login(QStringLiteral("Clerk"), QStringLiteral("Pen 5"), boxes));
    frmChangePwd* f = openWindow();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtUsrName->text(), QStringLiteral("Clerk"));
    EXPECT_TRUE(f->txtUsrName->isReadOnly());
    // The name box takes at most 25 characters and the new password at most 20.
    EXPECT_EQ(f->txtUsrName->maxLength(), 25);
    EXPECT_EQ(f->txtNewPass->maxLength(), 20);
    expectNoSecretIn(f);

    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    // "pen 5" differs in case, so the old password is refused.
    fill(f, QStringLiteral("pen 5"), QStringLiteral("Ink 6 "), QStringLiteral("Ink 6 "));
    uitest::click(f->cmdSave);
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Old password is incorrect.\nPasswords are case sensitive."));
    EXPECT_EQ(boxes.seen().last().title, QStringLiteral("Change Password"));
    EXPECT_EQ(boxes.seen().last().icon, ui::Critical);
    // A user's login takes the password as typed, so the confirmation must match it exactly.
    fill(f, QStringLiteral("Pen 5"), QStringLiteral("Ink 6 "), QStringLiteral("Ink 6"));
    uitest::click(f->cmdSave);
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("New Password and Confirm New Password are not same."));

    boxes.answer(ui::Answer::Ok);
    // This time the confirmation matches exactly, including the trailing space.
    fill(f, QStringLiteral("Pen 5"), QStringLiteral("Ink 6 "), QStringLiteral("Ink 6 "));
    uitest::click(f->cmdSave);
    flush();
    EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Your password has been changed."));
    EXPECT_TRUE(storedPassword(clerk).startsWith(QStringLiteral("pbkdf2-sha256$")));

    // Only the new password works, with its trailing space.
    EXPECT_FALSE(login(QStringLiteral("Clerk"), QStringLiteral("Pen 5"), boxes));
    EXPECT_TRUE(login(QStringLiteral("Clerk"), QStringLiteral("Ink 6 "), boxes));
    EXPECT_EQ(gUserId, clerk);
    expectNoSecretIn(boxes);
}

} // namespace

// Access keys of the active window come before the menu bar's, and Ctrl+F4 closes the active
// window only when it has a close box.
TEST_F(UserMasterTest, AccessKeysOfTheActiveWindowComeBeforeTheMenuBar)
{
    addUser(QStringLiteral("Meena"), QStringLiteral("Lamp 7"));
    frmUserMaster* f = openMaster();
    ASSERT_TRUE(f);
    // The list needs focus so that User Master is the active window when the keys are pressed.
    f->lvwTermMst->setFocus();
    flush();
    // Alt+E is the Entries menu's letter too: User Master's "&Edit" takes it.
    ModalAnswerer boxes;
    // The handler cancels the entry window that Alt+E opens.
    boxes.answer([](QWidget* w) { uitest::click(static_cast<frmUserEntry*>(w)->Command1(1)); });
    // Alt+E opens the entry window rather than the Entries menu, and no menu pops up.
    uitest::key(Qt::Key_E, Qt::AltModifier);
    flush();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].objectName, QStringLiteral("frmUserEntry"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The login's "&User Name" label takes Alt+U from the Utilities menu.
    main->showLogin();
    flush();
    auto* login = qobject_cast<frmLoginInv*>(main->loadedForm(QStringLiteral("frmLoginInv")));
    ASSERT_TRUE(login);
    login->txtPassword->setFocus();
    flush();
    uitest::key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(uitest::focused(), login->txtUserName);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Ctrl+F4 closes the active window, unless it has no close box (the login).
    uitest::key(Qt::Key_F4, Qt::ControlModifier);
    flush();
    EXPECT_TRUE(main->loadedForm(QStringLiteral("frmLoginInv")));
    QPointer<frmUserMaster> gone = f;
    // User Master is made the active window again, so that Ctrl+F4 closes it and the QPointer
    // turns null.
    ui::showForm(f);
    f->lvwTermMst->setFocus();
    flush();
    uitest::key(Qt::Key_F4, Qt::ControlModifier);
    flush();
    EXPECT_TRUE(gone.isNull());
}
