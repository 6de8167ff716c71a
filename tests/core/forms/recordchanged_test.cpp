// An edit window whose record another workstation saved meanwhile refuses the save and shows the
// record as it now is.

#include "core/forms/frmCompInfo.h"
#include "core/forms/frmUserEntry.h"
#include "core/users.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"
#include "support/session.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The exact text every edit window here shows when it refuses a save because the stored record
// changed after it was shown.
const QString kChanged = QStringLiteral("This record has been changed by another user since it was shown, so your "
                                        "changes were not saved. It is shown again as it is now.");

TEST(RecordChanged, CompanyInformationShowsTheCompanyAsItNowIs)
{
    testsupport::Session s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    frmCompInfo form;
    ASSERT_TRUE(uitest::showActive(&form));
    // A second connection to the same file changes the phone after the form has shown the record,
    // so the form's copy is out of date when the city edit is saved.
    db::Connection other = db::Connection::openExisting(s.path(QStringLiteral("VTSYSDB.MDB")));
    ASSERT_GE(other.exec(QStringLiteral("UPDATE NewMst SET NewPhone = '022-555' WHERE NewId = 1")), 1);

    form.box(QStringLiteral("txtcity"))->setText(QStringLiteral("Pune"));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form.cmdsave);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, kChanged);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Record changed"));
    EXPECT_EQ(boxes.seen()[0].icon, ui::Exclamation);
    EXPECT_EQ(form.box(QStringLiteral("txtphone"))->text(), QStringLiteral("022-555"));
    // The refused save reloads the record: the other connection's phone appears and the typed city
    // is gone.
    EXPECT_NE(form.box(QStringLiteral("txtcity"))->text(), QStringLiteral("Pune"));

    // As it now is, the edit saves.
    form.box(QStringLiteral("txtcity"))->setText(QStringLiteral("Pune"));
    boxes.answer(ui::Answer::Ok);
    uitest::click(form.cmdsave);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Record Saved"));
    EXPECT_EQ(s.system.scalar(QStringLiteral("SELECT NewCity || '/' || NewPhone FROM NewMst WHERE NewId = 1")).toString(),
              QStringLiteral("Pune/022-555"));
}

// The user's short name is changed through a second connection after the entry window has shown
// it. The save is then refused, and the window reloads RKu, clears the typed code, stays open and
// leaves the stored code empty.
TEST(RecordChanged, TheUserEntryShowsTheUserAsHeNowIs)
{
    testsupport::Session s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    ASSERT_GE(s.users.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserName, UserSName) VALUES (1, 1, 'Ravi', 'RK')")), 1);
    frmUserEntry entry(s.users, s.newId(), QStringLiteral("1"));
    ASSERT_TRUE(uitest::showActive(&entry));
    db::Connection other = db::Connection::openExisting(s.path(QStringLiteral("S1.sdb")));
    ASSERT_GE(other.exec(QStringLiteral("UPDATE UserMst SET UserSName = 'RKu' WHERE UserId = 1")), 1);

    entry.txtCode->setText(QStringLiteral("U7"));
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // Clicking Command1(0) attempts the save, which must bring up the single changed-record box.
    uitest::click(entry.Command1(0));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, kChanged);
    EXPECT_EQ(entry.txtSName->text(), QStringLiteral("RKu"));
    EXPECT_EQ(entry.txtCode->text(), QString());
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(ReadUser(s.users, 1).code, QString());
}

} // namespace
