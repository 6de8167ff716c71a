// The register dialogs: every register menu item makes its dialog with its kind and a template
// for it, the list checks that run nothing, a kind without a template refused, a date-wise run
// printed to a file.

#include "core/globals.h"
#include "core/messages.h"
#include "reports/registers/forms/registerforms.h"
#include "shell/menutable.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

struct Forms : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (1, 1, 'BOLT', 'B1')");
        s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName) VALUES (71, 1, 'SHAH TRADERS'), (72, 1, 'O''BRIEN & CO')");
        s.year.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id) VALUES "
                    "(1, 'D', 1, 1, 1, 128, '2024-05-03', 71), (2, 'I', 1, 1, 1, 179, '2024-05-04', 72), "
                    "(3, 'I', 2, 1, 1, 179, '2024-05-06', 71)");
        s.year.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES "
                    "(1, 1, 1, 1, 10, 2.5), (2, 2, 1, 1, 3, 2), (3, 3, 1, 1, 7, 2)");
        registerRegisterForms([this](const FormKey& key, FormFactory f) { factories.insert(key.name, f); });
    }
    int rows() { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM RegLine")).toInt(); }
    QString file(const QString& name)
    {
        QFile f(QDir(gAppPath).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    RegisterDialog* make(const QString& name, int kind)
    {
        return static_cast<RegisterDialog*>(factories.value(name)(kind));
    }
    testsupport::Session s;
    QHash<QString, FormFactory> factories;
};

} // namespace

TEST_F(Forms, EveryRegisterMenuItemMakesItsDialogWithItsKindAndATemplate)
{
    int items = 0;
    for (const MenuItem& item : menuTable()) {
        if (!factories.contains(item.form))
            continue;
        ++items;
        std::unique_ptr<RegisterDialog> dlg(make(item.form, item.docId));
        EXPECT_EQ(dlg->objectName(), item.form);
        EXPECT_EQ(dlg->kind(), item.docId) << item.name.toStdString();
        EXPECT_FALSE(registers::TemplateName(dlg->form().layout, item.docId).isEmpty()) << item.name.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(gAppPath).filePath(registers::TemplateName(dlg->form().layout, item.docId))))
            << item.name.toStdString();
    }
    EXPECT_GT(items, 0);
}

TEST_F(Forms, TheListChecksAndAKindWithoutATemplateRunNothing)
{
    MessageCollector messages;
    std::unique_ptr<RegisterDialog> party(make(QStringLiteral("RptWIPPrtyWse"), 128));
    party->show();
    party->DTPFrDt->setValue(QDate(2024, 5, 1));
    party->DTPToDt->setValue(QDate(2024, 5, 31));
    party->OptSelected->setChecked(true);
    party->cmdOk_Click();
    // A menu item points the open window at the production issues: the party-wise layout has no
    // template for them.
    party->OptAll->setChecked(true);
    party->setKind(179);
    party->cmdOk_Click();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Please Select the Party."));
    EXPECT_TRUE(messages.texts()[1].contains(QStringLiteral("179")));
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
    dlg->cboParty->setListIndex(dlg->cboParty->findItemData(72));
    dlg->output.optFile->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("issues.txt"));
    dlg->cmdOk_Click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const QString text = file(QStringLiteral("issues.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("for the party O'BRIEN & CO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("14.00"))) << text.toStdString();
    EXPECT_EQ(rows(), 1);

    // Opened for a dispatch kind, the party list is hidden and no party narrows the run.
    std::unique_ptr<RegisterDialog> gdn(make(QStringLiteral("RptWIPDatewise"), 128));
    EXPECT_FALSE(gdn->cboParty->isVisibleTo(gdn.get()));
    EXPECT_EQ(gdn->choice().partyId, 0);
}
