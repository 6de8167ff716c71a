/*
 * A dialog whose OK turns the ticked boxes into two quoted, comma-joined type-code lists and
 * stores them in gOutDocTypes and gInDocTypes. The hidden opening-stock box has no code and takes
 * no part.
 */
#include "core/forms/FrmTransOpt.h"

#include "core/handover.h"

FrmTransOpt::FrmTransOpt(QWidget* parent) : ui::FormDialog(parent)
{
    setObjectName(QStringLiteral("FrmTransOpt"));
    setWindowTitle(QStringLiteral("Transaction option"));
    ChOpStk->hide();
    using namespace ui::layout;
    Column{
        Grid{ChDelCh, ChGRN, br, ChSale, ChPur, br, ChPurRet, ChSalRet, br, ChShStk, ChExcStk, br, ChOpStk},
        Row{Stretch{}, CmdOk, CmdCancel},
    }.attachTo(this);
    setCancelButton(CmdCancel);
    placeTwips(2000, 1500, 4230, 2850);
    connect(CmdOk, &QPushButton::clicked, this, &FrmTransOpt::ok);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmTransOpt::ok()
{
    // Each ticked box adds its code in quotes, in list order. With GRN and Purchase ticked the
    // receipts list becomes 'MRNS','PURC'; with no box ticked the list is empty.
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
