// The material requirement dialog over the pending-order story: the link check, the list of
// pending orders, the ticks and the stock switch, reports printed to a file, rows gone on close.

#include "core/globals.h"
#include "core/messages.h"
#include "platform/ui/events.h"
#include "reports/production/forms/rptmtrlrqmt.h"
#include "requirementstory.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct RequirementForm : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        rqmtstory::make(s);
    }
    int rows(const char* table) { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    QString file(const QString& name)
    {
        QFile f(QDir(gAppPath).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Types a link name and leaves the list for Show, as a click would.
    static bool chooseLink(RptMtrlRqmt& dlg, const QString& name)
    {
        dlg.activateWindow();
        dlg.CboLink->setFocus();
        QApplication::processEvents(); // the list opens itself on focus
        dlg.CboLink->hidePopup();
        QApplication::processEvents();
        dlg.CboLink->setEditText(name);
        return ui::validateLeaving(dlg.CmdShow);
    }
    testsupport::Session s;
};

} // namespace

TEST_F(RequirementForm, TheLinkListHoldsTheSalesOrderLinksAndChecksTheName)
{
    MessageCollector messages;
    RptMtrlRqmt dlg(s.windowBooks());
    dlg.show();
    // The company's links whose base is a sales order (a new installation has some of its own).
    QStringList names;
    for (int i = 0; i < dlg.CboLink->count(); ++i)
        names << dlg.CboLink->itemText(i);
    EXPECT_EQ(names.mid(names.size() - 2), QStringList({"SO TO DC", "SO TO GDN"}));
    EXPECT_FALSE(names.contains("GRN TO GDN"));
    EXPECT_FALSE(names.contains("SO TO DCX"));
    EXPECT_FALSE(dlg.ChkStock->isEnabled());
    EXPECT_TRUE(dlg.OptPrd->isChecked());
    EXPECT_EQ(dlg.OptPrintView->text(), QStringLiteral("Print Previe&w"));
    EXPECT_EQ(dlg.OptPrintView->parentWidget(), dlg.output.frame);

    dlg.cmdOk_Click(); // nothing chosen
    EXPECT_FALSE(chooseLink(dlg, QString()));
    EXPECT_FALSE(chooseLink(dlg, QStringLiteral("SO TO DCX"))); // the second company's
    ASSERT_EQ(messages.messages().size(), 3);
    EXPECT_EQ(messages.texts(), QStringList({"Select Link Name.", "Select Link Name.", "Link Name not found."}));
    for (const auto& m : messages.messages())
        EXPECT_EQ(m.title, QStringLiteral("Validation Message"));
    EXPECT_EQ(dlg.linkId(), 0);
    EXPECT_TRUE(chooseLink(dlg, QStringLiteral(" so to dc ")));
    EXPECT_EQ(dlg.linkId(), rqmtstory::kLink);
    EXPECT_EQ(rows("TrnTmp"), 0);
}

TEST_F(RequirementForm, ShowListsThePendingOrdersAndOkPrintsTheTickedOnes)
{
    MessageCollector messages;
    QPointer<RptMtrlRqmt> dlg = new RptMtrlRqmt(s.windowBooks());
    dlg->show();
    ASSERT_TRUE(chooseLink(*dlg, QStringLiteral("SO TO DC")));
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPDate->setValue(QDate(2024, 5, 15));
    dlg->CmdShow_Click();
    ASSERT_EQ(dlg->LVWDoc->rowCount(), 2);
    EXPECT_EQ(dlg->LVWDoc->text(0, 0), QStringLiteral("SO/5"));
    EXPECT_EQ(dlg->LVWDoc->text(0, 1), QStringLiteral("02-May-2024"));
    EXPECT_EQ(dlg->LVWDoc->text(0, 2), QStringLiteral("ORION"));
    EXPECT_EQ(dlg->LVWDoc->text(1, 0), QStringLiteral("S/Sch3"));
    EXPECT_EQ(dlg->LVWDoc->text(1, 4), QStringLiteral("20240510"));
    EXPECT_EQ(rows("TrnTmp"), 3); // the order taken in full is written but not listed

    // "Select All" ticks every order and offers the stock; unticking takes both back.
    dlg->ChkSelAll->click();
    EXPECT_TRUE(dlg->LVWDoc->isChecked(0) && dlg->LVWDoc->isChecked(1));
    EXPECT_TRUE(dlg->ChkStock->isEnabled() && dlg->ChkStock->isChecked());
    dlg->ChkSelAll->click();
    EXPECT_FALSE(dlg->LVWDoc->isChecked(0) || dlg->LVWDoc->isChecked(1));
    EXPECT_FALSE(dlg->ChkStock->isEnabled() || dlg->ChkStock->isChecked());

    // Every order, the general summary with the stock.
    dlg->ChkSelAll->click();
    dlg->OptGenSum->setChecked(true);
    dlg->output.optFile->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("mr-all.txt"));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("mr-all.txt")))});
    const QString all = file(QStringLiteral("mr-all.txt"));
    EXPECT_TRUE(all.contains(QStringLiteral("Material requirement report for all selected documents"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("80.500"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("100.000"))) << all.toStdString();
    EXPECT_EQ(rows("TrnDet2"), 15);

    // The schedule alone, by party: its heading names it; the run keeps its id.
    dlg->LVWDoc->setChecked(0, false);
    dlg->OptSum->setChecked(true);
    dlg->OptParty->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("mr-one.txt"));
    dlg->cmdOk_Click();
    const QString one = file(QStringLiteral("mr-one.txt"));
    EXPECT_TRUE(one.contains(QStringLiteral("Material requirement report for Doc. No. S/Sch3 Party: VEGA"))) << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("ORION"))) << one.toStdString();
    EXPECT_EQ(rows("TrnDet2"), 10);
    EXPECT_EQ(s.work.scalar("SELECT COUNT(DISTINCT TmpId) FROM TrnTmp").toInt(), 1);

    // A circle in the bills: one message naming it, and the report still comes.
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, DocDate, OPPrdId, OpQty) VALUES (9, 1, '2024-04-01', 8, 1)");
    s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, Rate) VALUES (9, 1, 2, 2, 11)");
    messages.clear();
    dlg->output.txtFileName->setText(QStringLiteral("mr-circle.txt"));
    dlg->cmdOk_Click();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("\nARM > CASTING > ENAMEL > FLUX > ARM\n")))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(messages.texts()[1], FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("mr-circle.txt"))));
    EXPECT_TRUE(file(QStringLiteral("mr-circle.txt")).contains(QStringLiteral("VEGA")));

    // A new Show clears the ticks; closing takes the run's rows.
    dlg->CmdShow_Click();
    EXPECT_FALSE(dlg->LVWDoc->isChecked(1));
    dlg->close();
    EXPECT_EQ(rows("TrnTmp") + rows("TrnDetTmp") + rows("TrnDet2") + rows("RptRun"), 0);
}
