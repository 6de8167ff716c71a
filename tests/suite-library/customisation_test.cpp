// The company's default customisation, and what the entry-form definition shows.

#include "suite-library/customisation.h"

#include "core/messages.h"
#include "support/fixture.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh installation. Its system file holds the company row in NewMst and its
// settings file the customisation tables. setDefaults writes for the installation's company; count
// and options read back the settings tables and the company's NewRes1 string.
class Customisation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(inst.ok()) << inst.error().toStdString(); }
    SaveResult setDefaults(int oldId)
    {
        return SetDefaultCustomisation(inst.system, inst.settings, inst.newId(), oldId);
    }
    qint64 count(const QString& table) const
    {
        return inst.settings.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    QString options() const
    {
        return inst.system.scalar(QStringLiteral("SELECT NewRes1 FROM NewMst WHERE NewId = ?"), {inst.newId()}).toString();
    }
    testsupport::Installation inst;
};

TEST_F(Customisation, DefaultsWrittenOnceAndResetAfter)
{
    // PrnFrmt is emptied and given one company row, id 50 for DocId 12, with its own name and
    // heading. This shows that the defaults reuse an existing row rather than add one beside it.
    inst.settings.exec(QStringLiteral("DELETE FROM PrnFrmt"));
    inst.settings.exec(QStringLiteral("INSERT INTO PrnFrmt (PrnFrmtId, NewID, OldId, DocId, FrmtName, RptHdng) "
                                      "VALUES (50, ?, 1, 12, 'Mine.rpt', 'My heading')"),
                       {inst.newId()});
    MessageCollector messages;
    ASSERT_TRUE(setDefaults(inst.oldId()).saved());
    EXPECT_EQ(messages.messages(), (QList<Message>{{QStringLiteral("Default setting has been performed."), MsgInformation,
                                                    QStringLiteral("Informtive message")}}));
    // The defaults store a fixed 48-character string in the company's NewRes1, compared here
    // whole.
    EXPECT_EQ(options(), QStringLiteral("001626122111012105101201111112200020000000010101"));
    EXPECT_EQ(options().size(), 48);

    QStringList forms;
    // Each FormDef row is flattened to one string so the three default forms compare in a single
    // assertion. The bracketed caption fields show empty or single-space values.
    for (const db::Row& r : inst.settings.all(QStringLiteral("SELECT * FROM FormDef ORDER BY FormDefId")))
        forms << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 [%8] [%9] [%10]")
                     .arg(r.toInt(QStringLiteral("FormDefId")))
                     .arg(r.toInt(QStringLiteral("MenuListId")))
                     .arg(r.text(QStringLiteral("MenuName")))
                     .arg(r.toInt(QStringLiteral("FormListId")))
                     .arg(r.text(QStringLiteral("FormName")))
                     .arg(r.text(QStringLiteral("Ext1")))
                     .arg(r.toInt(QStringLiteral("Ext2")))
                     .arg(r.text(QStringLiteral("CapQty1")), r.text(QStringLiteral("CapRmk1")), r.text(QStringLiteral("CapRmk2")));
    EXPECT_EQ(forms, (QStringList{"1 2 mnuSales1 22 frmSalBilNew 112221222221000020020 0 [] [ ] [ ]",
                                  "2 6 mnuDC1 1 frmDC 112221222221000020020 0 [] [ ] [ ]",
                                  "3 8 mnuPurch1 24 FrmPurNew 112221222221000020020 0 [] [ ] [ ]"}));

    QStringList entry;
    for (const db::Row& r : inst.settings.all(QStringLiteral("SELECT * FROM EntFrmDef ORDER BY EntFrmDefId"))) {
        QString flags;
        // Every column from index 3 on is joined into one flag string, so the expected strings
        // depend on the table's column order.
        for (int c = 3; c < r.count(); ++c)
            flags += r.value(c).toString();
        entry << r.text(QStringLiteral("DocId")) + u' ' + flags;
    }
    EXPECT_EQ(entry, (QStringList{"10 100000111111001100111110", "7 101000111011001100100100",
                                  "8 100101111111001100100100"}));

    QStringList formats;
    for (const db::Row& r : inst.settings.all(QStringLiteral("SELECT * FROM PrnFrmt ORDER BY PrnFrmtId")))
        formats << QStringLiteral("%1:%2 %3 %4/%5 [%6]")
                       .arg(r.toInt(QStringLiteral("PrnFrmtId")))
                       .arg(r.toInt(QStringLiteral("DocId")))
                       .arg(r.text(QStringLiteral("FrmtName")))
                       .arg(r.toInt(QStringLiteral("FrmtListId")))
                       .arg(r.toInt(QStringLiteral("FormListId")))
                       .arg(r.text(QStringLiteral("RptHdng")));
    // Row 50 keeps its id and DocId but takes the default name and list ids, with its heading
    // cleared. The 13 new rows follow on from 51 to 63.
    EXPECT_EQ(formats, (QStringList{"50:12 RptPurBill.rpt 37/7 []", // the company's own row, reset
                                    "51:7 RptSALStdVatPrd.rpt 95/2 []", "52:10 RptDCBill.rpt 1/1 []",
                                    "53:11 RptSlsRetBill.rpt 3/3 []", "54:77 RptQuatationSR.rpt 4/4 []",
                                    "55:8 RptQuatationSR.rpt 136/24 []", "56:67 RptRctVchrWP.rpt 71/8 []",
                                    "57:68 RptPayVchrWP.rpt 72/9 []", "58:62 RptCashDep.rpt 76/10 []",
                                    "59:63 RptCashWi.rpt 100/11 []", "60:70 RptDrNoteWP.rpt 74/13 []",
                                    "61:71 RptCrNoteWP.rpt 75/14 []", "62:69 RptJVWP.rpt 73/12 []",
                                    "63:5 RptSLStdVatPrd8X6.rpt 101/23 []"}));

    // Again: nothing added, the company's changes undone. Another year adds its three forms only.
    inst.system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = '1' WHERE NewId = ?"), {inst.newId()});
    // This update leaves SUM(DueDate) - SUM(SMan) at 0 - 3 = -3 over the three rows. After the
    // second run it is 3, so the reset rewrote both columns.
    inst.settings.exec(QStringLiteral("UPDATE EntFrmDef SET DueDate = 0, SMan = 1"));
    ASSERT_TRUE(setDefaults(inst.oldId()).saved());
    // The counts stay 3, 3 and 14, so a rerun for the same year duplicates nothing.
    EXPECT_EQ((std::array{count("FormDef"), count("EntFrmDef"), count("PrnFrmt")}), (std::array<qint64, 3>{3, 3, 14}));
    EXPECT_EQ(options().size(), 48);
    EXPECT_EQ(inst.settings.scalar(QStringLiteral("SELECT SUM(DueDate) - SUM(SMan) FROM EntFrmDef")).toInt(), 3);
    ASSERT_TRUE(setDefaults(inst.oldId() + 1).saved());
    // Only FormDef grows, from 3 to 6. The entry definitions and print formats are not added again
    // for another year.
    EXPECT_EQ((std::array{count("FormDef"), count("EntFrmDef"), count("PrnFrmt")}), (std::array<qint64, 3>{6, 3, 14}));
}

// A trigger aborts every insert into EntFrmDef, so the save fails after it has begun. The
// unchanged NewRes1 in the system file and the empty FormDef and EntFrmDef tables show that
// neither file keeps any of the run's writes.
TEST_F(Customisation, AFailureLeavesBothFilesAsTheyWere)
{
    inst.settings.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON EntFrmDef "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QString before = options();
    MessageCollector messages;
    EXPECT_EQ(setDefaults(inst.oldId()).outcome, SaveResult::Failed);
    ASSERT_EQ(messages.messages().size(), 1); // the error, no completion message
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("disk full")));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(messages.messages()[0].icon(), MsgExclamation);
    EXPECT_EQ(options(), before);
    EXPECT_EQ(count("FormDef") + count("EntFrmDef"), 0);
}

// Switches hang off one FormDef1 row per company and DocId through FormDef1Id. DocId 7 has two
// switches, DocId 8 one, and DocId 10 none, which reads as an empty list without a message.
TEST_F(Customisation, SwitchesOfAKind)
{
    inst.settings.exec(QStringLiteral("INSERT INTO FormDef1 (FormDef1Id, NewId, DocId) VALUES (1, ?, 7), (2, ?, 8)"),
                       {inst.newId(), inst.newId()});
    inst.settings.exec(QStringLiteral("INSERT INTO FormDef2 (FormDef2Id, FormDef1Id, CtrlType, CtrlName, CtrlLblName, Ctrlname2, Required) "
                                      "VALUES (1, 1, 'TXT', 'txtRmk', 'lblRmk', '', 0), (2, 1, 'FG', '', '', '3', 0), "
                                      "(3, 2, 'TXT', 'txtLRNo', '', '', 0)"));
    MessageCollector messages;
    const QList<FormCustomisation> s = ReadFormCustomisation(inst.settings, inst.newId(), 7);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].ctrlType, QStringLiteral("FG")); // in CtrlType order
    EXPECT_EQ(s[1].ctrlLblName, QStringLiteral("lblRmk"));
    EXPECT_TRUE(ReadFormCustomisation(inst.settings, inst.newId(), 10).isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());

    // With FormDef2 dropped the read fails: the result is empty and the failure is reported once
    // under its own title.
    inst.settings.exec(QStringLiteral("DROP TABLE FormDef2"));
    EXPECT_TRUE(ReadFormCustomisation(inst.settings, inst.newId(), 7).isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Important message"));
}

TEST_F(Customisation, EntryFieldsWithAndWithoutADefinition)
{
    // Each field becomes its control name plus + for visible or - for hidden, so whole lists can
    // be searched.
    auto shown = [&](int docId) {
        QStringList out;
        for (const EntryFieldState& f : EntryFormFieldStates(inst.settings, inst.newId(), docId))
            out << f.control + (f.visible ? QStringLiteral("+") : QStringLiteral("-"));
        return out;
    };
    // Without an EntFrmDef row for DocId 7, a list of 66 fields comes back, with no txtTPT and
    // with CmdGRN visible.
    const QStringList none = shown(7);
    EXPECT_EQ(none.size(), 66);
    EXPECT_FALSE(none.join(u' ').contains(QStringLiteral("txtTPT")));
    EXPECT_TRUE(none.contains(QStringLiteral("CmdGRN+")));

    {
        // The scoped collector takes the completion message raised by the defaults, so it does not
        // reach the checks below.
        MessageCollector quiet;
        ASSERT_TRUE(setDefaults(inst.oldId()).saved());
    }
    const QStringList kind7 = shown(7);
    // With the defaults in place, kind 7 gets 67 fields: txtTPT is added, and visibility follows
    // the stored flags, hiding CmdGRN and the order number.
    EXPECT_EQ(kind7.size(), 67);
    for (const char* c : {"txtDCNo+", "txtTPT+", "CmdGRN-", "TxtOrderNo-", "txtRmk+", "txtLRNo-", "cmbSMan-", "TxtTermDelevary-"})
        EXPECT_TRUE(kind7.contains(QString::fromLatin1(c))) << c;
}

} // namespace
