// The register dialogs: every register opened by name and every register menu item making its
// dialog with its kind and a template for it, the list checks in layout order that run nothing, a
// kind without a template refused, a date-wise run printed to a file, a rejection register's run
// listing only rejected quantities, the consumption register keeping its kind.

#include "core/globals.h"
#include "core/messages.h"
#include "reports/registers/forms/registerforms.h"
#include "shell/menutable.h"
#include "platform/ui/controls.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each test gets its own session holding one product, bolt 1, and two parties, 71 and 72. May has
// a dispatch (128), two issues to production (179) and two receipts (125). The register factories
// are collected by form name.
struct Forms : ::testing::Test {
    void SetUp() override
    {
        // SetUp stops here if the session failed to open, so the inserts below never run against
        // missing files.
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (1, 1, 'BOLT', 'B1')");
        // The doubled quote stores O'BRIEN & CO, the name the date-wise test expects in the
        // printed heading.
        s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName) VALUES (71, 1, 'SHAH TRADERS'), (72, 1, 'O''BRIEN & CO')");
        // Issue 2 goes to party 72 as 3 bolts at 2, giving 6.00. Issue 3 goes to party 71 as 7 at
        // 2, giving 14.00. The date-wise test for party 72 needs the first amount and not the
        // second.
        s.year.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id) VALUES "
                    "(1, 'D', 1, 1, 1, 128, '2024-05-03', 71), (2, 'I', 1, 1, 1, 179, '2024-05-04', 72), "
                    "(3, 'I', 2, 1, 1, 179, '2024-05-06', 71)");
        s.year.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES "
                    "(1, 1, 1, 1, 10, 2.5), (2, 2, 1, 1, 3, 2), (3, 3, 1, 1, 7, 2)");
        // A receipt of 40 bolts with 6 rejected, another with none.
        s.year.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id) VALUES "
                    "(4, 'G', 1, 1, 1, 125, '2024-05-07', 71), (5, 'G', 2, 1, 1, 125, '2024-05-08', 72)");
        // Qty2 holds the rejected quantity. Receipt 4 rejects 6 of 40 at rate 3, so 6 × 3 gives
        // 18.00. Receipt 5 rejects none, which leaves the rejection register exactly one row.
        s.year.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Qty2, Rate) VALUES "
                    "(4, 4, 1, 1, 40, 6, 3), (5, 5, 1, 1, 25, 0, 3)");
        // Only the key's name is kept, so a later factory registered under the same name replaces
        // the earlier one in the hash.
        registerRegisterForms([this](const FormKey& key, FormFactory f) { factories.insert(key.name, f); });
    }
    // Counts the RegLine rows in the work file, which tells whether a run wrote anything. A
    // refused run leaves the count at 0.
    int rows() { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM RegLine")).toInt(); }
    // Reads a printed output from the application folder. It returns an empty string when the file
    // cannot be opened, so the contains checks then fail instead of the test stopping.
    QString file(const QString& name)
    {
        QFile f(QDir(gAppPath).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Builds a dialog from its factory with the session's window books and the given kind. The
    // caller owns the result; every test wraps it in a unique_ptr.
    RegisterDialog* make(const QString& name, int kind)
    {
        return static_cast<RegisterDialog*>(factories.value(name)(s.windowBooks(), kind));
    }
    testsupport::Session s;
    QHash<QString, FormFactory> factories;
};

} // namespace

TEST_F(Forms, EveryRegisterMenuItemMakesItsDialogWithItsKindAndATemplate)
{
    // Only menu items whose form is a register count; the check after the loop makes sure at least
    // one was tried.
    int items = 0;
    for (const MenuItem& item : menuTable()) {
        if (!factories.contains(item.form))
            continue;
        ++items;
        std::unique_ptr<RegisterDialog> dlg(make(item.form, item.docId));
        EXPECT_EQ(dlg->objectName(), item.form);
        EXPECT_EQ(dlg->kind(), item.docId) << item.name.toStdString();
        // A template name must exist for the dialog's layout and the item's kind, and a file of
        // that name must stand in the application folder.
        EXPECT_FALSE(registers::TemplateName(dlg->form().layout, item.docId).isEmpty()) << item.name.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(gAppPath).filePath(registers::TemplateName(dlg->form().layout, item.docId))))
            << item.name.toStdString();
    }
    EXPECT_GT(items, 0);
}

TEST_F(Forms, EveryRegisterOpensByNameWithItsCaptionListsAndOutputs)
{
    // The kind opened with and the kind reported differ for RptWIPPrdGrpWse, opened with 0 and
    // reporting 179, and RptRejPrdPrtyWse, opened with 0 and reporting 125. Those dialogs settle
    // their kind themselves.
    const struct {
        const char* name;
        int kind; // the kind it is opened with
        int reports; // the kind it reports
        const char* caption;
        const char* lists; // the list names top to bottom
        bool file;
    } cases[] = {
        {"RptWIPDatewise", 128, 128, "Date Wise Report", "cboParty", true},
        {"RptWIPSummary", 128, 128, "Summary Report", "", true},
        {"RptWIPPrtyWse", 128, 128, "Party wise Report", "CmbSelected", false},
        {"RptWIPPrdWse", 128, 128, "Product Wise Report", "CmbSelected", false},
        {"RptWIPPrtyPrdWse", 128, 128, "Party wise Report", "CmbSelPrty CmbSelected", false},
        {"RptWIPPrdPrtyWse", 128, 128, "Product Wise Party wise Report", "CmbSelected CmbSelPrty", false},
        {"RptWIPPrdGrpWse", 0, 179, "Product Wise Report", "CmbSelected", false},
        {"RptRejDatewise", 125, 125, "Date Wise Rejection Report", "", true},
        {"RptRejSummary", 125, 125, "Summary Report", "", true},
        {"RptRejPrtyWse", 125, 125, "Party wise Rejection Report", "CmbSelected", false},
        {"RptRejPrdWse", 125, 125, "Product Wise Rejection Report", "CmbSelected", false},
        {"RptRejPrtyPrdWse", 125, 125, "Party wise Rejection Report", "CmbSelPrty CmbSelected", false},
        {"RptRejPrdPrtyWse", 0, 125, "Product Wise Rejection Party wise Report", "CmbSelected CmbSelPrty", false},
    };
    // The table must match the registered forms in count, so a new register without a case fails
    // here.
    ASSERT_EQ(std::size(cases), RegisterForms().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(factories.contains(QString::fromLatin1(c.name)));
        std::unique_ptr<RegisterDialog> dlg(make(QString::fromLatin1(c.name), c.kind));
        // Showing the dialog lays out its widgets, so the vertical positions compared below are
        // real ones.
        dlg->show();
        EXPECT_EQ(dlg->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dlg->kind(), c.reports);
        EXPECT_EQ(dlg->output.optFile->isVisibleTo(dlg.get()), c.file);
        // The lists stand top to bottom in the layout's order.
        QStringList shown;
        QList<QWidget*> lists;
        for (const char* name : {"cboParty", "CmbSelected", "CmbSelPrty"})
            if (auto* w = dlg->findChild<QWidget*>(QString::fromLatin1(name)))
                lists << w;
        // Lists a layout lacks are never collected, which is why the summary registers expect an
        // empty string. The rest are ordered by their top edge mapped into the dialog.
        std::sort(lists.begin(), lists.end(),
                  [&](QWidget* a, QWidget* b) { return a->mapTo(dlg.get(), QPoint()).y() < b->mapTo(dlg.get(), QPoint()).y(); });
        for (QWidget* w : lists)
            shown << w->objectName();
        EXPECT_EQ(shown.join(u' '), QString::fromLatin1(c.lists));
        EXPECT_FALSE(registers::TemplateName(dlg->form().layout, dlg->kind()).isEmpty());
    }
}

// Both dialogs check Selected for product and party but pick nothing. Each refuses with one
// message naming the first empty list in layout order, party first for the party-and-product
// layout and product first for the other.
TEST_F(Forms, TheTwoListsAreCheckedInTheirOrderAndAllForgetsTheName)
{
    MessageCollector messages;
    for (const char* name : {"RptWIPPrtyPrdWse", "RptWIPPrdPrtyWse"}) {
        std::unique_ptr<RegisterDialog> dlg(make(QString::fromLatin1(name), 128));
        dlg->show();
        dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
        dlg->DTPToDt->setValue(QDate(2024, 5, 31));
        dlg->OptSelected->setChecked(true);
        dlg->OptSelPrty->setChecked(true);
        dlg->cmdOk_Click();
        // A name found, then All: the list's text and Tag go.
        dlg->CmbSelPrty->setText(QStringLiteral("SHAH TRADERS"));
        ui::setTag(dlg->CmbSelPrty, QStringLiteral("71"));
        // Switching to All clears the list's text and Tag and disables the list.
        dlg->OptAllPrty->setChecked(true);
        EXPECT_EQ(dlg->CmbSelPrty->text(), QString());
        EXPECT_EQ(ui::tag(dlg->CmbSelPrty), QString());
        EXPECT_FALSE(dlg->CmbSelPrty->isEnabled());
    }
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("Please Select the Party."), QStringLiteral("Please Select the product.")}));
    EXPECT_EQ(rows(), 0);
}

TEST_F(Forms, ARejectionRegisterListsOnlyTheRejectedQuantities)
{
    MessageCollector messages;
    std::unique_ptr<RegisterDialog> dlg(make(QStringLiteral("RptRejDatewise"), 125));
    dlg->show();
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    dlg->output.optFile->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("rejections.txt"));
    dlg->cmdOk_Click();
    // The only message is the notice that the file was written.
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("rejections.txt")))});
    const QString text = file(QStringLiteral("rejections.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Date Wise Rejection Report - from 01/05/2024 to 31/05/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6.000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("18.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("40.000"))) << text.toStdString();
    // One row, since only receipt 4 has a rejected quantity.
    EXPECT_EQ(rows(), 1);

    // The summary rejection register refuses a date past the year where the document summary
    // would move it.
    messages.clear();
    std::unique_ptr<RegisterDialog> summary(make(QStringLiteral("RptRejSummary"), 125));
    summary->show();
    summary->DTPFrDt->setValue(QDate(2024, 5, 1));
    // The end date falls one day past the year's end.
    summary->DTPToDt->setValue(summary->books().yearTo.addDays(1));
    summary->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Out of financial year.")});
    // The refused end date is left as entered.
    EXPECT_EQ(summary->DTPToDt->value(), summary->books().yearTo.addDays(1));
    // The refused run adds nothing, so the earlier run's one row remains.
    EXPECT_EQ(rows(), 1);
}

TEST_F(Forms, TheConsumptionRegisterKeepsItsKind)
{
    std::unique_ptr<RegisterDialog> dlg(make(QStringLiteral("RptWIPPrdGrpWse"), 128));
    // Opened with 128, the dialog still reports 179, and the setKind(130) below leaves it there.
    EXPECT_EQ(dlg->kind(), 179);
    dlg->setKind(130);
    EXPECT_EQ(dlg->kind(), 179);
    MessageCollector messages;
    dlg->show();
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    // The run should write the two issues to production, 2 and 3, and not the dispatch of kind
    // 128.
    dlg->cmdOk_Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Both issues to production of May, no dispatch for sale.
    EXPECT_EQ(rows(), 2);
}

TEST_F(Forms, TheListChecksAndAKindWithoutATemplateRunNothing)
{
    MessageCollector messages;
    std::unique_ptr<RegisterDialog> party(make(QStringLiteral("RptWIPPrtyWse"), 128));
    party->show();
    party->DTPFrDt->setValue(QDate(2024, 5, 1));
    party->DTPToDt->setValue(QDate(2024, 5, 31));
    party->OptSelected->setChecked(true);
    // Selected is checked with no party picked, which gives the first message.
    party->cmdOk_Click();
    // A menu item points the open window at the production issues: the party-wise layout has no
    // template for them.
    party->OptAll->setChecked(true);
    // The layout has no template for 179, so the second message carries that kind number.
    party->setKind(179);
    party->cmdOk_Click();
    // The party-and-product layout has none for the receipts for process.
    std::unique_ptr<RegisterDialog> two(make(QStringLiteral("RptWIPPrtyPrdWse"), 172));
    two->show();
    two->DTPFrDt->setValue(QDate(2024, 5, 1));
    two->cmdOk_Click();
    ASSERT_EQ(messages.texts().size(), 3);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Please Select the Party."));
    EXPECT_TRUE(messages.texts()[1].contains(QStringLiteral("179")));
    EXPECT_TRUE(messages.texts()[2].contains(QStringLiteral("172")));
    EXPECT_EQ(rows(), 0);

    // A start after the end: a plain box of the program's title.
    messages.clear();
    // Restoring 128 makes the start date after the end the only reason for the refusal: 1 June
    // against 31 May.
    party->setKind(128);
    party->DTPFrDt->setValue(QDate(2024, 6, 1));
    party->cmdOk_Click();
    EXPECT_EQ(messages.messages(),
              (QList<Message>{Message{QStringLiteral("From Date Should not be Greater than To Date"), MsgOkOnly, QString()}}));
    EXPECT_EQ(rows(), 0);
}

TEST_F(Forms, ADateWiseRunForAPartyPrintedToAFile)
{
    MessageCollector messages;
    std::unique_ptr<RegisterDialog> dlg(make(QStringLiteral("RptWIPDatewise"), 179));
    dlg->show();
    EXPECT_TRUE(dlg->cboParty->isVisibleTo(dlg.get()));
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    // Picks party 72 by its item data. Only its issue, 3 at 2 giving 6.00, should print, and party
    // 71's 14.00 should not.
    dlg->cboParty->setListIndex(dlg->cboParty->findItemData(72));
    dlg->output.optFile->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("issues.txt"));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("issues.txt")))});
    const QString text = file(QStringLiteral("issues.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("for the party O'BRIEN & CO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("14.00"))) << text.toStdString();
    EXPECT_EQ(rows(), 1);

    // Opened for a dispatch kind, the party list is hidden and no party narrows the run.
    std::unique_ptr<RegisterDialog> gdn(make(QStringLiteral("RptWIPDatewise"), 128));
    // The party list stays hidden for dispatch kind 128, and the choice carries party 0.
    EXPECT_FALSE(gdn->cboParty->isVisibleTo(gdn.get()));
    EXPECT_EQ(gdn->choice().partyId, 0);
}

// The party lists hold the one set of party groups, employees among them.
TEST_F(Forms, ThePartyListHoldsEmployees)
{
    // The employee takes the group id of the first group of type EMPY. The assertion after it
    // proves such a group exists and the row went in.
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) "
                   "SELECT 73, 1, 'RAVI KUMAR', ActGrpId FROM ActGrpMst WHERE ActGrpType = 'EMPY' LIMIT 1");
    ASSERT_EQ(s.masters.scalar("SELECT COUNT(*) FROM ActMst WHERE ActId = 73").toInt(), 1);
    std::unique_ptr<RegisterDialog> dlg(make(QStringLiteral("RptWIPPrtyWse"), 128));
    // A found index is 0 or more, so this checks that the employee is among the party-wise list's
    // entries.
    EXPECT_GE(dlg->CmbSelected->findText(QStringLiteral("RAVI KUMAR")), 0);
}
