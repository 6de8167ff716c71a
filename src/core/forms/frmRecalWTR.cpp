#include "core/forms/frmRecalWTR.h"

#include "core/messages.h"
#include "core/wtrate.h"
#include "platform/ui/controls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmRecalWTR::frmRecalWTR(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmRecalWTR"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Recalculate Weighted Average Rates"));
    ui::setMdiFrame(this, ui::MdiFrame::Fixed); // no maximise button
    resize(ui::twips(4800), ui::twips(3495));

    Label1 = new QLabel(QStringLiteral("This will recalculate the weighter average rates of all products."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    pg = new QProgressBar(this);
    pg->setObjectName(QStringLiteral("pg"));
    pg->setRange(0, 1);
    pg->setValue(0);
    cmdStart = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdClose = new QPushButton(QStringLiteral("C&lose"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(pg);
    layout->addStretch();
    layout->addLayout(buttons);

    setCancelButton(cmdClose);
    connect(cmdStart, &QPushButton::clicked, this, &frmRecalWTR::cmdStart_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRecalWTR::cmdClose_Click);
}

void frmRecalWTR::cmdStart_Click()
{
    const RecalcResult result = RecalcWTRates([this](qint64 value, qint64 maximum) {
        pg->setRange(0, int(maximum)); // counts the year's stock lines
        pg->setValue(int(value));
    });
    if (result != RecalcResult::Done)
        return; // no lines: nothing to do; a failure has been reported and undone
    ShowMessage(QStringLiteral("Recalcuation of weighted average rate is completed successfully."), MsgInformation,
                QStringLiteral("Informative message"));
    close();
}

void frmRecalWTR::cmdClose_Click()
{
    close();
}
