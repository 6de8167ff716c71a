#include "core/forms/frmWTDocSet.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "core/wtdocset.h"
#include "platform/ui/controls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

frmWTDocSet::frmWTDocSet(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmWTDocSet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Document Setting for WT Averate Rate"));
    resize(ui::twips(4080), ui::twips(5325));

    auto* layout = new QVBoxLayout(this);
    const QList<WTDocSetBox>& boxes = WTDocSetBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto* box = new QCheckBox(boxes[i].caption, this);
        box->setObjectName(QStringLiteral("chkDoc"));
        box->setProperty("Index", i);
        layout->addWidget(box);
        m_chkDoc << box;
    }
    layout->addStretch();
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    layout->addWidget(cmdSave, 0, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &frmWTDocSet::cmdSave_Click);
    fill();
}

void frmWTDocSet::fill()
{
    const QList<bool> ticked = LoadWTDocSet(cnSettings);
    for (int i = 0; i < m_chkDoc.size(); ++i)
        m_chkDoc[i]->setChecked(ticked.value(i));
}

void frmWTDocSet::cmdSave_Click()
{
    QList<bool> ticked;
    for (QCheckBox* box : m_chkDoc)
        ticked << box->isChecked();
    const SaveResult r = SaveInTransaction(cnSettings, [&] { return SaveWTDocSet(cnSettings, ticked); },
                                           QStringLiteral("(Saving settings) "));
    if (!r.saved())
        return; // nothing was written; the boxes stay as ticked
    ShowMessage(QStringLiteral("Setting saved."), MsgInformation, QStringLiteral("Informative message"));
    close();
}
