#pragma once
// The stock ledger dialogs: RptStockLedger (one product), RptStkLdgrTree (the products of ticked
// groups), RptStkLdgParty (one party's products) and rptStkMntDtPrd (date-wise, ticked products).
// Each runs once per opening; the report goes to the screen, the printer or a fixed file of the
// program folder.

#include "core/forms/appframe.h"
#include "reports/common/forms/grouptree.h"
#include "reports/common/forms/rundialog.h"
#include "reports/stock/ledgers.h"
#include "platform/report/job.h"
#include "platform/ui/listview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace ui {
class CodeNamePair;
}

class LedgerDialog : public RunReportDialog {
public:
    LedgerDialog(const Books& books, const QString& name, const QString& caption, QList<reportrun::WorkTable> tables);

protected:
    // The destination (a file: `fileName` in the program folder, of the type), the run and the
    // report over it.
    void runLedger(const reportrun::Fill& fill, const QString& templateName, const QString& fileName,
                   report::PrintFileType fileType);
    // Both dates in the year, the start not after the end, in the ledgers' words.
    bool checkLedgerDates();
};

class RptStockLedger : public LedgerDialog {
public:
    explicit RptStockLedger(const Books& books);
    void cmdOk_Click() override;

    ProductPick products{body, m_books};
    QPushButton* cmdAdvSrchPrd = ui::make<QPushButton>(body, QStringLiteral("cmdAdvSrchPrd"), QStringLiteral("&Advance Search"));
    QCheckBox* chkNoOpStk = ui::make<QCheckBox>(body, QStringLiteral("chkNoOpStk"), QStringLiteral("Report without opening stock"));

    stockledger::ProductLedgerChoice choice() const;
};

class RptStkLdgrTree : public LedgerDialog {
public:
    explicit RptStkLdgrTree(const Books& books);
    void cmdOk_Click() override;

    GroupTreePick tree{body, m_books};

    stockledger::TreeLedgerChoice choice() const;
};

class RptStkLdgParty : public LedgerDialog {
public:
    explicit RptStkLdgParty(const Books& books);
    void cmdOk_Click() override;

    QLineEdit* TxtParty = ui::make<QLineEdit>(body, QStringLiteral("TxtParty"));
    ui::ComboBox* CmbParty = ui::make<ui::ComboBox>(body, QStringLiteral("CmbParty"));
    ProductPick products{body, m_books};
    QPushButton* cmdAdvSrchPrd =
        ui::make<QPushButton>(body, QStringLiteral("cmdAdvSrchPrd"), QStringLiteral("&Advance Search ..."));

    qint64 partyId() const;
    stockledger::PartyLedgerChoice choice() const;

private:
    ui::CodeNamePair* m_party;
};

class rptStkMntDtPrd : public LedgerDialog {
public:
    explicit rptStkMntDtPrd(const Books& books);
    void cmdOk_Click() override;

    QCheckBox* chkSelAll = ui::make<QCheckBox>(body, QStringLiteral("chkSelAll"), QStringLiteral("Select All"));
    ui::ListView* lvwProducts = ui::make<ui::ListView>(body, QStringLiteral("lvwProducts"));

    stockledger::DateLedgerChoice choice() const;
};

void registerStockLedgerForms(const AddForm& add);
