/*
 * A settings window with one checkbox per document kind, in the order of WTDocSetBoxes. The boxes
 * are ticked from the stored settings and saved back as a list of flags in the same order. The
 * boxes sit in a column above a stretch and the Save button, and the window deletes itself when it
 * closes.
 */
#include "core/forms/frmWTDocSet.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "core/wtdocset.h"
#include "platform/ui/controls.h"

frmWTDocSet::frmWTDocSet(const Books& books, QWidget* parent) : ui::Form(parent), m_books(books)
{
    setObjectName(QStringLiteral("frmWTDocSet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Document Setting for WT Averate Rate"));
    resize(ui::twips(4080), ui::twips(5325));

    // The boxes go into the column in array order, so row i is chkDoc(i).
    std::vector<ui::layout::Item> column(chkDoc.elements().begin(), chkDoc.elements().end());
    column.push_back(ui::layout::Stretch{});
    column.push_back(ui::layout::Row{ui::layout::Stretch{}, cmdSave});
    ui::layout::Column(std::move(column)).attachTo(this);
    connect(cmdSave, &QPushButton::clicked, this, &frmWTDocSet::cmdSave_Click);
    fill();
}

QStringList frmWTDocSet::captions()
{
    QStringList out;
    for (const WTDocSetBox& b : WTDocSetBoxes())
        out << b.caption;
    return out;
}

void frmWTDocSet::fill()
{
    const QList<bool> ticked = LoadWTDocSet(m_books.settings);
    // value(i) returns false past the end of the list, so a stored list shorter than the boxes
    // leaves the extra boxes unticked.
    for (int i = 0; i < chkDoc.count(); ++i)
        chkDoc(i)->setChecked(ticked.value(i));
}

void frmWTDocSet::cmdSave_Click()
{
    QList<bool> ticked;
    // The flags are collected in box order, which matches the caption order the settings use.
    for (QCheckBox* box : chkDoc.elements())
        ticked << box->isChecked();
    const SaveResult r = SaveInTransaction(m_books.settings, [&] { return SaveWTDocSet(m_books.settings, ticked); },
                                           QStringLiteral("(Saving settings) "));
    if (!r.saved())
        return; // nothing was written; the boxes stay as ticked
    ShowMessage(QStringLiteral("Setting saved."), MsgInformation, QStringLiteral("Informative message"));
    // Because of WA_DeleteOnClose, closing the window also deletes it.
    close();
}
