// The small routines of the main window, rights, date and finance modules.

#include "suite-library/leftovers.h"

#include "core/globals.h"
#include "core/messages.h"
#include "rows.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

TEST(Leftovers, ShowFormsAsksForAnEntryFormOnlyWhenNoneIsChosen)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const Books books = inst.books();
    // Clears FormDef so the two rows below are the only choices.
    inst.settings.exec(QStringLiteral("DELETE FROM FormDef"));
    addRow(inst.settings, "FormDef", {{"NewID", books.newId}, {"OldId", books.oldId}, {"MenuName", "mnuSal1"}, {"FormName", "frmSal"}});
    addRow(inst.settings, "FormDef", {{"NewID", books.newId}, {"OldId", books.oldId + 1}, {"MenuName", "mnuPur1"}, {"FormName", "frmPur"}});
    MessageCollector messages;
    EXPECT_TRUE(ShowForms(books, QStringLiteral("mnuSal1")));
    EXPECT_TRUE(messages.messages().isEmpty());
    // mnuPur1 was chosen only under OldId + 1, so it fails here and raises exactly this
    // informative message.
    EXPECT_FALSE(ShowForms(books, QStringLiteral("mnuPur1"))); // another year's choice does not count
    EXPECT_EQ(messages.messages(),
              QList<Message>{(Message{QStringLiteral("You have not defined which entry form you want to work on.Please go to menu "
                                                     "'Utilities\\Entry Form Setting' then start working."),
                                      MsgInformation, QStringLiteral("Informative message")})});
    messages.clear();
    // Without the table the lookup fails: the call returns false and shows one critical message
    // titled with ShowForms, whose text starts with the library error lead-in.
    inst.settings.exec(QStringLiteral("DROP TABLE FormDef"));
    EXPECT_FALSE(ShowForms(books, QStringLiteral("mnuSal1")));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Vantrel internal error (ShowForms)"));
    EXPECT_EQ(messages.messages()[0].icon(), MsgCritical);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Vantrel library detected following error.\n\n")));
}

TEST(Leftovers, HideMenuFlagFromTheFirstRow)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    // The flag is set first so that the no-row case proves the call clears it.
    gHideMenu = true;
    LoadHideMenuFlag(inst.settings); // no row: items are shown
    EXPECT_FALSE(gHideMenu);
    addRow(inst.settings, "CompPref1", {{"hidemenu", 1}});
    addRow(inst.settings, "CompPref1", {{"hidemenu", 0}});
    // Two rows now exist; only the first, with hidemenu 1, decides, so the flag turns on.
    LoadHideMenuFlag(inst.settings);
    EXPECT_TRUE(gHideMenu);
    // gHideMenu is global, so it is reset to keep later tests from seeing it on.
    gHideMenu = false;
}

TEST(Leftovers, MonthLengthAndGodownId)
{
    // 2004 and 2000 are leap years but 1900 is not, since a century year must divide by 400;
    // months outside 1 to 12 give 0.
    const struct { int month, year, days; } months[] = {
        {2, 2004, 29}, {2, 1900, 28}, {2, 2000, 29}, {2, 2023, 28}, {1, 2023, 31}, {4, 2023, 30}, {12, 2023, 31},
        {13, 2004, 0}, {0, 2004, 0}};
    for (const auto& m : months)
        EXPECT_EQ(MonthLength(m.month, m.year), m.days) << m.month << '/' << m.year;

    MessageCollector messages;
    // Zero and negative ids show nothing; a positive id shows one OK-only message with an empty
    // title.
    ShowGodownId(0);
    ShowGodownId(-3);
    EXPECT_TRUE(messages.messages().isEmpty());
    ShowGodownId(12);
    EXPECT_EQ(messages.messages(), QList<Message>{(Message{QStringLiteral("VT_GdnId : 12"), MsgOkOnly, QString()})});
}

} // namespace
