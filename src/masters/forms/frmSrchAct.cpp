/*
 * Lists the company's accounts in a dialog and writes the chosen account's id into the owning
 * account master's id label. The constructor builds the list, reads the accounts of the given
 * company that have a nonzero group in name order, and selects the first one. Select, the default
 * button or a double click copies the hidden id column and accepts. Close clears the owner's id,
 * name and code and rejects.
 */
#include "masters/forms/frmSrchAct.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "masters/forms/frmActMst.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"
#include "platform/ui/listview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmSrchAct::frmSrchAct(frmActMst* owner, const db::Connection& cn, int newId) : ui::FormDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmSrchAct"));
    setWindowTitle(QStringLiteral("Search Accounts"));
    lvS = ui::make<ui::ListView>(this, QStringLiteral("lvS"));
    lvS->addColumn(QStringLiteral("Act Name"), ui::twips(4000));
    lvS->addColumn(QStringLiteral("Code"), ui::twips(1500));
    // A width of 0 hides the id column, which Select reads as column 2.
    lvS->addColumn(QStringLiteral("ActId"), 0);
    cmdSelect = ui::make<QPushButton>(this, QStringLiteral("cmdSelect"), QStringLiteral("&Select"));
    cmdClose = ui::make<QPushButton>(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    ui::setCausesValidation(cmdClose, false);
    setDefaultButton(cmdSelect);
    setCancelButton(cmdClose);
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(lvS, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });

    ui::layout::Column{lvS, ui::layout::Row{ui::layout::Stretch{}, cmdSelect, cmdClose}}.attachTo(this);
    resize(ui::twips(6400), ui::twips(5000));

    db::Error e;
    const QList<db::Row> rows = cn.all(QStringLiteral("SELECT ActName, ActUsrCode1, ActId FROM ActMst "
                                                      "WHERE NewID = ? AND ActGrpId <> 0 ORDER BY ActName"),
                                       {newId}, &e);
    // A read error is only shown, and the dialog still opens with whatever rows came back.
    if (e)
        ShowMessage(stockdetail::errorText(QStringLiteral("(Reading accounts) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
    // Sorting is turned off so the rows keep the query's ActName order, and the names are trimmed
    // for display.
    lvS->setSorted(false);
    for (const db::Row& r : rows)
        lvS->addRow({r.text(QStringLiteral("ActName")).trimmed(), r.text(QStringLiteral("ActUsrCode1")),
                     r.text(QStringLiteral("ActId"))});
    // With no accounts, Select and the list are disabled, which leaves only Close.
    if (lvS->rowCount() > 0) {
        lvS->setCurrentRow(0);
    } else {
        cmdSelect->setEnabled(false);
        lvS->setEnabled(false);
    }
}

void frmSrchAct::cmdSelect_Click()
{
    const int row = lvS->currentRow();
    // With no current row, Select does nothing and the dialog stays open.
    if (row < 0)
        return;
    m_owner->lblId->setText(lvS->text(row, 2));
    accept();
}

void frmSrchAct::cmdClose_Click()
{
    m_owner->lblId->clear();
    m_owner->txtActName->clear();
    m_owner->txtActCode->clear();
    reject();
}
