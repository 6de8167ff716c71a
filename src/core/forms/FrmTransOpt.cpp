#include "core/forms/FrmTransOpt.h"

#include "core/globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FrmTransOpt::FrmTransOpt(QWidget* parent) : ui::FormDialog(parent)
{
    setObjectName(QStringLiteral("FrmTransOpt"));
    setWindowTitle(QStringLiteral("Transaction option"));
    auto box = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(false); // the previous choice is not shown
        return c;
    };
    ChDelCh = box("ChDelCh", "Delivery Challan");
    ChSale = box("ChSale", "Sales Invoice");
    ChPurRet = box("ChPurRet", "Purchase Return");
    ChShStk = box("ChShStk", "Shortage of Stock");
    ChGRN = box("ChGRN", "GRN");
    ChPur = box("ChPur", "Purchase Voucher");
    ChSalRet = box("ChSalRet", "Sales Return");
    ChExcStk = box("ChExcStk", "Excess of Stock");
    ChOpStk = box("ChOpStk", "Opening Stock");
    ChOpStk->hide();
    CmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto* grid = new QGridLayout;
    const QList<QCheckBox*> issues{ChDelCh, ChSale, ChPurRet, ChShStk};
    const QList<QCheckBox*> receipts{ChGRN, ChPur, ChSalRet, ChExcStk};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(issues[i], i, 0);
        grid->addWidget(receipts[i], i, 1);
    }
    grid->addWidget(ChOpStk, 4, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setCancelButton(CmdCancel);
    placeTwips(2000, 1500, 4230, 2850);
    connect(CmdOk, &QPushButton::clicked, this, &FrmTransOpt::ok);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmTransOpt::ok()
{
    auto join = [](const QList<QPair<QCheckBox*, const char*>>& boxes) {
        QStringList codes;
        for (const auto& [box, code] : boxes)
            if (box->isChecked())
                codes << QStringLiteral("'%1'").arg(QString::fromLatin1(code));
        return codes.join(u',');
    };
    gOutDocTypes = join({{ChDelCh, "DLCH"}, {ChSale, "SALE"}, {ChPurRet, "PRRT"}, {ChShStk, "SHST"}});
    gInDocTypes = join({{ChGRN, "MRNS"}, {ChPur, "PURC"}, {ChSalRet, "SLRT"}, {ChExcStk, "EXST"}});
    accept();
}
