// The stock position, moving items and bank statement dialogs over the stock story: the position
// on the screen with its group totals, the refusals before a run, and a bank statement to its file.

#include "core/globals.h"
#include "core/messages.h"
#include "reports/stock/forms/positionforms.h"
#include "listtext.h"
#include "stockstory.h"
#include "support/modal.h"
#include "platform/ui/ui_test_util.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Fixture: each test gets a new session with the stock story, then sets each product's minimum and
// maximum levels so the position screen shows every case: levels above zero, zero levels, NULL
// levels, and maximums set below minimums.
struct PositionForms : ::testing::Test {
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test when the session fails to open, and prints its error.
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        stockstory::make(s);
        // Teak, at 31 against a maximum of 20, shows an excess of 11 in the last column; zero or
        // NULL levels leave the level cells blank.
        stockstory::put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 10, PrdMaxLevel = 20 WHERE PrdId = 1");
        stockstory::put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 0, PrdMaxLevel = 0 WHERE PrdId = 2");
        stockstory::put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 10, PrdMaxLevel = 4 WHERE PrdId = 3");
        stockstory::put(s.masters, "UPDATE PrdMst SET PrdMinLevel = NULL, PrdMaxLevel = NULL WHERE PrdId = 4");
        stockstory::put(s.masters, "UPDATE PrdMst SET PrdMinLevel = 10, PrdMaxLevel = 5 WHERE PrdId = 5");
    }
    // The table name is spliced straight into the SQL, so pass only literal table names.
    int count(const char* table) { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt(); }
    testsupport::Session s;
};

} // namespace

TEST_F(PositionForms, TheScreenShowsThePositionGroupedWithItsTotals)
{
    // Collects every message the dialogs raise, so the test can check that a good run raises none.
    MessageCollector messages;
    auto* dlg = new RptStkPosTree(s.windowBooks());
    dlg->show();
    dlg->dtpDate->setValue(QDate(2024, 5, 31));
    // Ticks every group, as "Select All" does.
    dlg->tree.chSel->click();
    QString list, heading;
    // The hook reads the list window while it is open, before the answerer below closes it.
    dlg->onList = [&](PositionListView& view) {
        EXPECT_EQ(view.objectName(), QStringLiteral("LVWStkPos"));
        EXPECT_EQ(view.windowTitle(), QStringLiteral("Stock Position"));
        heading = view.lblHdng->text();
        list = listText(*view.lvwLedger, {1, 2, 3, 4, 5, 6});
    };
    // The list window is modal; without an answer cmdOk_Click would not return.
    ModalAnswerer windows;
    windows.answer([](QWidget* w) {
        auto* view = qobject_cast<PositionListView*>(w);
        ASSERT_NE(view, nullptr);
        view->cmdClose->click();
    });
    dlg->cmdOk_Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // The date is shown day first, as dd/MM/yyyy.
    EXPECT_EQ(heading, QStringLiteral(" Stock position  As On Date : 31/05/2024"));
    // Levels and shortfalls above 0 only; the balance whenever it is not 0; totals always.
    EXPECT_EQ(list.toStdString(),
              "FINISHED| | | | | | #blue\n"
              "  TABLES| | | | | | #magenta\n"
              "    CHAIR|| |10.00|10.00|5.00| \n"
              "    TABLE|NOS| | | | | \n"
              "  Sub group Total| |0.00| |10.00| |0.00#magenta\n"
              "Main group Total| |0.00| |10.00| |0.00#blue\n"
              " | | | | | | \n"
              "RAW| | | | | | #blue\n"
              "  METAL| | | | | | #magenta\n"
              "    STEEL ROD|NOS|4.00|10.00|6.00|4.00| \n"
              "  Sub group Total| |4.00| |6.00| |0.00#magenta\n"
              " | | | | | | \n"
              "  WOOD| | | | | | #magenta\n"
              "    PINE PLANK|FT|-2.00| |2.00| | \n"
              "    TEAK PLANK|FT|31.00|10.00| |20.00|11.00\n"
              "  Sub group Total| |29.00| |2.00| |11.00#magenta\n"
              "Main group Total| |33.00| |8.00| |11.00#blue\n"
              "Grand Total| |33.00| |18.00| |11.00#bold");
    // One run per opening; the rows go with the dialog.
    EXPECT_GT(dlg->lngStkPosId(), 0);
    EXPECT_FALSE(dlg->cmdOk->isEnabled());
    // Five rows, one for each product of the story, including the chair and table, which have no
    // movement.
    EXPECT_EQ(count("StkPos"), 5);
    dlg->close();
    EXPECT_EQ(count("StkPos"), 0);
}

TEST_F(PositionForms, TheChecksRefuseBeforeAnythingIsWritten)
{
    MessageCollector messages;
    {
        // From a date after the to date gives the first refusal; the second click fixes the dates
        // but ticks a product option with no group chosen.
        MovingItemsDialog fast(s.windowBooks(), stockreport::MovingKind::Fast);
        fast.DTPFrDt->setValue(QDate(2024, 6, 1));
        fast.DTPToDt->setValue(QDate(2024, 5, 1));
        fast.cmdOk_Click();
        fast.DTPFrDt->setValue(QDate(2024, 5, 1));
        fast.group.OptPrd(1)->setChecked(true);
        fast.cmdOk_Click();
    }
    {
        rptBnkStkSt bank(s.windowBooks());
        bank.DTPFrDt->setValue(QDate(2024, 6, 1));
        bank.DTPToDt->setValue(QDate(2024, 5, 1));
        bank.cmdOk_Click();
        // Nothing ran, so the button stays enabled.
        EXPECT_TRUE(bank.cmdOk->isEnabled());
    }
    // The messages come in the order of the three refused clicks.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("From Date Should not be Greater than To Date"),
                                             QStringLiteral("Please select the product group name."),
                                             QStringLiteral("Start Date can not be greater than End Date")}));
    // Neither work table got any rows.
    EXPECT_EQ(count("TempTbl1") + count("StkMnt"), 0);
}

// The position, valuation and moving-items dialogs label their file name box; a file chosen
// without a name is refused in an information box.
TEST_F(PositionForms, TheFileNameBoxIsLabelledAndAnEmptyNameRefused)
{
    MessageCollector messages;
    RptStkPosTree position(s.windowBooks());
    RptStkVal value(s.windowBooks());
    MovingItemsDialog slow(s.windowBooks(), stockreport::MovingKind::Slow);
    // The same check runs on all three dialogs; the object name in the failure shows which one
    // lacks the label.
    for (QWidget* dlg : std::initializer_list<QWidget*>{&position, &value, &slow}) {
        auto* label = dlg->findChild<QLabel*>(QStringLiteral("lblFileName"));
        ASSERT_NE(label, nullptr) << dlg->objectName().toStdString();
        EXPECT_EQ(label->text(), QStringLiteral("File Name :"));
    }
    // Choosing file output but leaving the name empty.
    value.output.optFile->setChecked(true);
    value.cmdOk_Click();
    // Both the kind of box and its title are checked, not only the text.
    EXPECT_EQ(messages.messages(), (QList<Message>{Message{QStringLiteral("Please enter correct file name."), MsgInformation,
                                                           QStringLiteral("Validation message")}}));
    EXPECT_EQ(count("TempTbl1"), 0);
}

TEST_F(PositionForms, TheBankStatementWritesItsFileWithTheMarkedUpRate)
{
    MessageCollector messages;
    auto* dlg = new rptBnkStkSt(s.windowBooks());
    dlg->show();
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    dlg->tree.chSel->click();
    // The value frame stays disabled until a rate is asked for.
    EXPECT_FALSE(dlg->FrVal->isEnabled());
    dlg->chRate->setChecked(true);
    EXPECT_TRUE(dlg->txtRate->isEnabled());
    dlg->txtRate->setText(QStringLiteral("10"));
    dlg->output.optFile->setChecked(true);
    // Deletes any older file, so the read below sees only this run's output.
    QFile::remove(QDir(gAppPath).filePath(QStringLiteral("StockMVRpt.txt")));
    dlg->cmdOk_Click();
    // The fixed file in the program folder, named to the clerk.
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("StockMVRpt.txt")))});
    QFile f(QDir(gAppPath).filePath(QStringLiteral("StockMVRpt.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 8 × 1.10 = 8.80 and 31 × 8.80 = 272.80; 6.5 × 1.10 = 7.15 and 4 × 7.15 = 28.60; together
    // 301.40.
    const QString text = QString::fromUtf8(f.readAll());
    // teak 31 at 8 + 10%, rod 4 at its opening rate 6.5 + 10%
    for (const char* t : {"BANK STOCK STATEMENT", "272.80", "28.60", "301.40"})
        EXPECT_TRUE(text.contains(QLatin1String(t))) << t << '\n' << qPrintable(text);
    EXPECT_FALSE(dlg->cmdOk->isEnabled());
    // One row for each of the five products stays while the dialog is open.
    EXPECT_EQ(count("StkMnt"), 5);
    dlg->close();
    // Closing the dialog deletes its run's rows.
    EXPECT_EQ(count("StkMnt"), 0);
}
