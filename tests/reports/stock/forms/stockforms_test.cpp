// The stock movement dialogs over the stock story: the group tree's ticks and source list, the
// options, a run to "StockMVRpt.txt", the list window with its group headings and totals, and the
// selection variant opened by name.

#include "core/forms/FrmTransOpt.h"
#include "core/globals.h"
#include "core/messages.h"
#include "reports/stock/forms/stockforms.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"
#include "listtext.h"
#include "stockstory.h"
#include "support/modal.h"
#include "support/reportprint.h"
#include "platform/ui/ui_test_util.h"
#include "support/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct Forms : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        stockstory::make(s);
        gInDocTypes.clear();
        gOutDocTypes.clear();
    }
    void TearDown() override
    {
        gInDocTypes.clear();
        gOutDocTypes.clear();
    }
    int rows() { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM StkMnt")).toInt(); }
    QString file(const QString& name)
    {
        QFile f(QDir(gAppPath).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static void tick(GroupTreePick& t, const char* key, bool on)
    {
        t.TvwPrd->node(QString::fromLatin1(key))->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); // as the user does
    }
    static QString ticked(const GroupTreePick& t)
    {
        QStringList keys;
        for (QTreeWidgetItem* n : t.TvwPrd->nodes())
            if (t.TvwPrd->isChecked(n))
                keys << t.TvwPrd->key(n);
        return keys.join(u',');
    }
    testsupport::Session s;
};

} // namespace

TEST_F(Forms, TheGroupTreeTicksDownAndTheSourceIsValidated)
{
    MessageCollector messages;
    rptStkMntTree dlg(s.windowBooks());
    dlg.show();
    GroupTreePick& t = dlg.tree;
    // Main groups by name with their sub groups; nothing ticked, no source chosen.
    QStringList keys;
    for (QTreeWidgetItem* n : t.TvwPrd->nodes())
        keys << t.TvwPrd->key(n) + u' ' + n->text(0);
    EXPECT_EQ(keys.join(u',').toStdString(), "M3 EMPTY,M2 FINISHED,S20 TABLES,M1 raw ,S10  wood,S11 METAL");
    EXPECT_EQ(ticked(t), QString());
    EXPECT_EQ(t.cmbSource->listIndex(), -1);
    EXPECT_EQ(t.cmbSource->count(), 2);
    EXPECT_EQ(t.CboComp->text(), QStringLiteral("Equal To"));

    // A sub group ticked on its own, then its main group ticked and unticked: all go.
    tick(t, "S10", true);
    EXPECT_EQ(ticked(t), QStringLiteral("S10"));
    tick(t, "M1", true);
    EXPECT_EQ(ticked(t), QStringLiteral("M1,S10,S11"));
    tick(t, "S11", false); // the main group and the other sub group stay
    EXPECT_EQ(ticked(t), QStringLiteral("M1,S10"));
    EXPECT_EQ(t.productSet().subGroups, (QList<qint64>{10}));
    tick(t, "M1", false);
    EXPECT_EQ(ticked(t), QString());
    // A main group without sub groups selects nothing.
    tick(t, "M3", true);
    EXPECT_TRUE(t.productSet().isEmpty());
    // "Select All" and back: nothing ticked.
    t.chSel->click();
    EXPECT_EQ(ticked(t), QStringLiteral("M3,M2,S20,M1,S10,S11"));
    EXPECT_EQ(t.productSet().subGroups, (QList<qint64>{20, 10, 11}));
    t.chSel->click();
    EXPECT_EQ(ticked(t), QString());

    // The source: a name in other capitals with blanks is taken and shown as stored; an account
    // that supplies nothing is refused and the focus stays; clearing the text drops the source.
    ASSERT_TRUE(uitest::showActive(&dlg));
    const auto typeSource = [&](const QString& text) {
        t.cmbSource->setFocus(Qt::MouseFocusReason);
        uitest::settle();
        if (QApplication::activePopupWidget())
            uitest::key(Qt::Key_Escape);
        t.cmbSource->setEditText(text);
    };
    typeSource(QStringLiteral("  timber TRADERS "));
    EXPECT_TRUE(ui::validateLeaving(dlg.cmdOk));
    EXPECT_EQ(t.cmbSource->text(), QStringLiteral("Timber Traders"));
    EXPECT_EQ(t.productSet().sourceId, stockstory::kTimber);
    typeSource(QStringLiteral("nobody"));
    EXPECT_FALSE(ui::validateLeaving(dlg.cmdOk));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Product Source not found.")});
    EXPECT_EQ(messages.messages().value(0).title, QStringLiteral("Validation Message"));
    EXPECT_EQ(t.productSet().sourceId, stockstory::kTimber); // the Tag keeps its value
    typeSource(QString());
    EXPECT_TRUE(ui::validateLeaving(dlg.cmdOk));
    EXPECT_EQ(t.productSet().sourceId, 0);
}

TEST_F(Forms, TheOptionsFollowTheirSwitches)
{
    rptStkMntTree dlg(s.windowBooks());
    dlg.show();
    EXPECT_TRUE(dlg.optStk(2)->isChecked());
    EXPECT_FALSE(dlg.TxtQty->isEnabled());
    EXPECT_FALSE(dlg.tree.CboComp->isEnabled());
    dlg.optStk(3)->setChecked(true);
    EXPECT_TRUE(dlg.TxtQty->isEnabled());
    EXPECT_TRUE(dlg.tree.CboComp->isEnabled());
    dlg.TxtQty->setText(QStringLiteral("12"));
    dlg.optStk(0)->setChecked(true);
    EXPECT_EQ(dlg.TxtQty->text(), QStringLiteral("0"));
    EXPECT_FALSE(dlg.TxtQty->isEnabled());
    EXPECT_FALSE(dlg.OptVal(3)->isEnabled());
    dlg.chRate->setChecked(true);
    EXPECT_TRUE(dlg.FrVal->isEnabled());
    EXPECT_TRUE(dlg.OptVal(3)->isEnabled());
    EXPECT_TRUE(dlg.OptDetail->isChecked());
    EXPECT_TRUE(dlg.OptAll->isChecked());
    EXPECT_EQ(dlg.DTPFrDt->value(), QDate(2024, 4, 1));
    EXPECT_EQ(dlg.cmdClose->text(), QStringLiteral("C&lose"));
    // The physical stock box is there and changes nothing here.
    EXPECT_EQ(dlg.chkPhyStk->text(), QStringLiteral("Physicl stock"));
    dlg.chkPhyStk->setChecked(true);
    EXPECT_TRUE(dlg.FrVal->isEnabled());
    EXPECT_TRUE(dlg.optStk(0)->isEnabled());
}

TEST_F(Forms, ARunToTheFileWithTheDefaultTypesAndItsRowsGoWithTheDialog)
{
    MessageCollector messages;
    QPointer<rptStkMntTree> dlg = new rptStkMntTree(s.windowBooks());
    dlg->show();
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    dlg->tree.chSel->click();
    dlg->chRate->setChecked(true);
    dlg->ChkSalQty->setChecked(true);
    dlg->chkExSh->setChecked(true);
    dlg->OptDest(2)->setChecked(true);
    dlg->cmdOk_Click();
    // The fixed file in the program folder, named to the clerk.
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("StockMVRpt.txt")))});
    // Both type lists were empty: the defaults are given and stay.
    EXPECT_EQ(gInDocTypes, QStringLiteral("'MRNS','PURC','SLRT','EXST','RPRD'"));
    EXPECT_EQ(gOutDocTypes, QStringLiteral("'DLCH','SALE','PRRT','SHST','IPRD','ISSU'"));
    const QString text = file(QStringLiteral("StockMVRpt.txt"));
    // the wide layout: excess and shortage, the sales value 336, the value 274
    EXPECT_TRUE(text.contains(QStringLiteral("Excess"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("336.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("274.00")));
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(dlg->lngStkMntId(), 1);

    // A second run replaces the first; a start after the end runs nothing.
    dlg->tree.chSel->click();
    dlg->cmdOk_Click();
    EXPECT_EQ(rows(), 0);
    const qint64 second = dlg->lngStkMntId();
    EXPECT_GT(second, 0);
    messages.clear();
    dlg->DTPFrDt->setValue(QDate(2024, 6, 2));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Start Date can not be greater than End Date")});
    EXPECT_EQ(dlg->lngStkMntId(), second);
    dlg->close();
    EXPECT_EQ(rows(), 0);
}

TEST_F(Forms, TheScreenShowsTheRunGroupedWithItsTotals)
{
    MessageCollector messages;
    rptStkMntTree dlg(s.windowBooks());
    dlg.show();
    dlg.DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg.DTPToDt->setValue(QDate(2024, 5, 31));
    dlg.tree.chSel->click();
    dlg.chRate->setChecked(true);
    QString detail;
    QList<int> widths;
    ModalAnswerer windows;
    windows.answer([&](QWidget* w) {
        auto* view = qobject_cast<MovementListView*>(w);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QStringLiteral("LVWStkMnt"));
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Stock Movement"));
        EXPECT_EQ(view->lblHdng->text(), QStringLiteral(" Stock Movement  From : 01/05/2024 To : 31/05/2024  "));
        detail = listText(*view->lvwLedger, {3, 4, 5, 6, 7, 8});
        for (int c = 0; c < view->lvwLedger->columnCount(); ++c)
            widths << view->lvwLedger->colWidth(c);
        view->CmdClose->click();
    });
    dlg.cmdOk_Click();
    EXPECT_EQ(gRptDocId, 1);
    // Groups in name order, headings and totals in their colours; the pine's blank receipts add
    // to the totals all the same, its negative stock adds no value.
    EXPECT_EQ(detail.toStdString(),
              "FINISHED| | | | | | #blue\n"
              "  TABLES| | | | | | #magenta\n"
              "    CHAIR|0.00|0.00| | |0.00|0.00\n"
              "    TABLE|1.00|2.00|2.00|3.00|0.00|0.00\n"
              "  Sub group Total|1.00|2.00|2.00|3.00|0.00|0.00#magenta\n"
              "Main group Total|1.00|2.00|2.00|3.00|0.00|0.00#blue\n"
              " | | | | | | \n"
              "RAW| | | | | | #blue\n"
              "  METAL| | | | | | #magenta\n"
              "    STEEL ROD|4.00|0.00| | |4.00|26.00\n"
              "  Sub group Total|4.00|0.00|0.00|0.00|4.00|26.00#magenta\n"
              " | | | | | | \n"
              "  WOOD| | | | | | #magenta\n"
              "    PINE PLANK|0.00|6.00|8.00|10.00|-2.00|0.00\n"
              "    TEAK PLANK|17.00|0.00|20.00|9.00|31.00|248.00\n"
              "  Sub group Total|17.00|6.00|28.00|19.00|29.00|248.00#magenta\n"
              "Main group Total|21.00|6.00|28.00|19.00|33.00|274.00#blue\n"
              "Grand Total|22.00|8.00|30.00|22.00|33.00|274.00#bold");
    // Sales and excess columns hidden when not asked for; the value shown.
    ASSERT_EQ(widths.size(), 14);
    EXPECT_GT(widths[8], 0);
    EXPECT_EQ(widths[9], 0);
    EXPECT_EQ(widths[10], 0);
    EXPECT_EQ(widths[11], 0);
    EXPECT_EQ(widths[12], 0);
    EXPECT_EQ(widths[13], 0);

    // The simple list: closing stock and value with the location.
    dlg.OptSimple->setChecked(true);
    dlg.chRate->setChecked(false);
    QString simple;
    windows.answer([&](QWidget* w) {
        auto* view = qobject_cast<MovementListView*>(w);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QStringLiteral("LVWStkMntSmpl"));
        EXPECT_EQ(view->lvwLedger->columnCount(), 7);
        EXPECT_EQ(view->lvwLedger->colWidth(5), 0); // no value asked for: hidden, still added up
        simple = listText(*view->lvwLedger, {3, 4});
        view->CmdClose->click();
    });
    dlg.cmdOk_Click();
    EXPECT_TRUE(simple.contains(QStringLiteral("    TEAK PLANK|A-1 |31.00"))) << simple.toStdString();
    EXPECT_TRUE(simple.endsWith(QStringLiteral("Grand Total| |33.00#bold"))) << simple.toStdString();
}

TEST_F(Forms, AnEmptyRunListsTheGrandTotalOnly)
{
    MovementListView view(false, s.books(), {42, QDate(2024, 5, 1), QDate(2024, 5, 31)});
    EXPECT_EQ(listText(*view.lvwLedger, {3, 7}).toStdString(), "Grand Total|0.00|0.00#bold");
}

TEST_F(Forms, TheSelectionVariantOpensByNameAndRunsPickedProducts)
{
    registerStockReportForms(registerForm);
    QPointer<QWidget> w = createForm(QStringLiteral("rptStkMntTreeSel"), s.windowBooks());
    auto* dlg = dynamic_cast<rptStkMntTreeSel*>(w.data());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Stock Movement Report"));
    dlg->show();
    MessageCollector messages;
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    // Groups ticked, then products picked: the tree is unticked and the run takes the picks, each once.
    dlg->tree.chSel->click();
    dlg->addPicked(QStringLiteral("3,1"));
    EXPECT_EQ(ticked(dlg->tree), QString());
    EXPECT_FALSE(dlg->tree.chSel->isChecked());
    dlg->addPicked(QString()); // cancelled: nothing changes
    dlg->addPicked(QStringLiteral("1,6"));
    EXPECT_EQ(dlg->strPrdList, QStringLiteral("3,1,1,6"));
    dlg->chkPhyStk->setChecked(true);
    EXPECT_FALSE(dlg->tree.cmbSource->isEnabled());
    EXPECT_FALSE(dlg->optStk(0)->isEnabled());
    dlg->OptDest(2)->setChecked(true);
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("StockMVRpt.txt")))});
    EXPECT_EQ(s.work.scalar("SELECT group_concat(PrdId || ':' || PhyStk) FROM (SELECT * FROM StkMnt ORDER BY rowid)").toString(),
              QStringLiteral("3:3.5,1:30.0"));
    const QString text = file(QStringLiteral("StockMVRpt.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Physical"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-0.50")));

    // A tick in the tree drops the picks: the next run is by groups.
    dlg->chkPhyStk->setChecked(false);
    EXPECT_TRUE(dlg->tree.cmbSource->isEnabled());
    tick(dlg->tree, "M2", true);
    EXPECT_TRUE(dlg->blnTreeSel);
    EXPECT_TRUE(dlg->strPrdList.isEmpty());
    dlg->cmdOk_Click();
    EXPECT_EQ(s.work.scalar("SELECT group_concat(PrdId) FROM (SELECT PrdId FROM StkMnt ORDER BY PrdId)").toString(),
              QStringLiteral("4,5"));
    dlg->close();
    removeForm(QStringLiteral("rptStkMntTree"));
    removeForm(QStringLiteral("rptStkMntTreeSel"));
}

TEST_F(Forms, TheStockMovementMenuItemOpensTheDialogAndNoItemTheSelectionVariant)
{
    registerStockReportForms(registerForm);
    QStringList forms;
    for (const MenuItem& item : menuTable())
        if (item.form.startsWith(QStringLiteral("rptStkMntTree")))
            forms << item.caption + u'=' + item.form;
    EXPECT_EQ(forms, QStringList{QStringLiteral("Stock &Movement=rptStkMntTree")});
    std::unique_ptr<QWidget> w(createForm(QStringLiteral("rptStkMntTree"), s.windowBooks()));
    auto* dlg = dynamic_cast<rptStkMntTree*>(w.get());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Stock Movement Report"));
    removeForm(QStringLiteral("rptStkMntTree"));
    removeForm(QStringLiteral("rptStkMntTreeSel"));
}

TEST_F(Forms, TheTransactionOptionsSetTheTypesOfTheNextRuns)
{
    MessageCollector messages;
    rptStkMntTree dlg(s.windowBooks());
    dlg.show();
    dlg.DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg.DTPToDt->setValue(QDate(2024, 5, 31));
    dlg.tree.chSel->click();
    dlg.OptDest(2)->setChecked(true);
    ModalAnswerer windows;
    // Only the issue boxes of sales ticked: every receipt is 0, the sales are the issues.
    windows.answer([](QWidget* w) {
        auto* options = qobject_cast<FrmTransOpt*>(w);
        ASSERT_NE(options, nullptr);
        options->ChSale->setChecked(true);
        options->CmdOk->click();
    });
    dlg.CmdTransOpt->click();
    EXPECT_EQ(gInDocTypes, QString());
    EXPECT_EQ(gOutDocTypes, QStringLiteral("'SALE'"));
    dlg.cmdOk_Click();
    EXPECT_EQ(s.work.scalar("SELECT group_concat(RctQty || '/' || IsuQty) FROM (SELECT * FROM StkMnt ORDER BY PrdId)").toString(),
              QStringLiteral("0.0/8.0,0.0/0.0,0.0/0.0,0.0/3.0,0.0/0.0"));
    // Confirmed with nothing ticked: both lists empty, and the next run gives them their defaults.
    windows.answer(QStringLiteral("CmdOk"));
    dlg.CmdTransOpt->click();
    EXPECT_TRUE(gInDocTypes.isEmpty() && gOutDocTypes.isEmpty());
    dlg.cmdOk_Click();
    EXPECT_EQ(gInDocTypes, QStringLiteral("'MRNS','PURC','SLRT','EXST','RPRD'"));
    EXPECT_EQ(s.work.scalar("SELECT RctQty FROM StkMnt WHERE PrdId = 1").toDouble(), 20);
    EXPECT_EQ(messages.texts(), QStringList(2, FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("StockMVRpt.txt")))));
}

TEST_F(Forms, AdvanceCancelledLeavesThePicksAndTheTicks)
{
    rptStkMntTreeSel dlg(s.windowBooks());
    dlg.show();
    tick(dlg.tree, "M2", true);
    ModalAnswerer windows;
    windows.answer([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("frmSrchMultiPrd"));
        w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    dlg.CmdAdv->click();
    EXPECT_TRUE(dlg.strPrdList.isEmpty());
    EXPECT_EQ(ticked(dlg.tree), QStringLiteral("M2,S20"));
    EXPECT_TRUE(dlg.blnTreeSel);
}
