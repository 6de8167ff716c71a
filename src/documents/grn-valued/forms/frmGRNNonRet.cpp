/*
 * The stock-document window for the valued receipt kinds, built with a grid made for its own kind.
 * A document whose status is "2" (drawn from a link) is not edited in full. Edit asks the
 * edit/delete password, shuts off the header, the extra fields and the link button, and puts the
 * grid in rate-only mode. In that mode Save and Save+Print write only the rates through
 * SaveValuedRatesOnly inside a transaction, and Cancel or a successful save leaves it. After Load
 * From Link, a drawn document's date and party are locked, and an order source fills the order
 * number and date.
 */
#include "documents/grn-valued/forms/frmGRNNonRet.h"

#include "core/forms/editdelete.h"
#include "core/handover.h"
#include "core/messages.h"
#include "documents/grn-valued/forms/valuedgrid.h"
#include "documents/grn-valued/valuedrates.h"
#include "documents/grn-valued/valuedsave.h"

// The grid factory captures the kind's docId by value, so each window builds its grid from that
// kind's DocSet and link-only setting.
frmGRNNonRet::frmGRNNonRet(const Books& books, const DocumentKindSettings& kind, QWidget* parent)
    : StockDocumentForm(books, kind,
                        [docId = kind.docId](QWidget* form, const Books& b) { return MakeValuedReceiptGrid(form, b, docId); },
                        parent)
{
}

void frmGRNNonRet::AssignId(int docId)
{
    if (docId == kind().docId)
        return;
    // A mismatched kind is logged and reported, but the window keeps serving the kind it was built
    // with.
    qCritical("frmGRNNonRet of kind %d told of kind %d", kind().docId, docId);
    ShowMessage(QStringLiteral("The window %1 of kind %2 cannot serve kind %3.").arg(objectName()).arg(kind().docId).arg(docId),
                MsgCritical, QStringLiteral("Program error"));
}

ValuedReceiptGrid* frmGRNNonRet::grid() const
{
    // The cast holds because the constructor's factory always makes a ValuedReceiptGrid through
    // MakeValuedReceiptGrid.
    return static_cast<ValuedReceiptGrid*>(lineGrid());
}

void frmGRNNonRet::CmdEdit_Click()
{
    // Any status other than "2" takes the ordinary edit.
    if (strSttsId() != u"2") {
        StockDocumentForm::CmdEdit_Click();
        return;
    }
    // A refused password leaves the form as it was, with no message and no edit.
    if (!CheckEditDeletePassword(books()))
        return;
    ShowMessage(QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.\n"
                               "Instead Delete & Add New document. Instead you can only change the rates"),
                MsgInformation, QStringLiteral("Validation Message"));
    // The form enters Editing as usual; then everything except the grid is shut off, and the grid
    // opens only its Rate column.
    applyState(DocState::Editing);
    // Only the rates change: the header and the extra fields stay as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{
             TxtDocPrefix, TxtDocNo, DTPDate, TxtParty, CboParty, TxtOrderNo, DTPOrderDate, txtInvNo, DtpInvDate, CboType,
             txtDCNo, dtpDCDate, txtLRNo, DTPLRDate, txtVehNo, txtTnpt, txtRmk, CmdLink, extraGrid()->widget()})
        w->setEnabled(false);
    // This flag routes Save and Save+Print to UpdateRatesOnly and Cancel to leaving the mode.
    m_rateOnly = true;
    grid()->setRateOnly(true);
    grid()->setFocus();
}

bool frmGRNNonRet::UpdateRatesOnly()
{
    lineGrid()->hideEditors();
    // The document as it was read, with the grid's lines and their current rates in place of its
    // own lines.
    StockDocument d = document();
    d.lines = lineGrid()->lines();
    // SaveValuedRatesOnly first checks that the stored document is still as it was read, then
    // updates only SPDet and SF2 rates.
    const SaveResult r = SaveInTransaction(books().year, [&] { return SaveValuedRatesOnly(d, books()); },
                                           QStringLiteral("(Saving document) "));
    if (!r.saved()) {
        // When another user changed the document, the mode is left and the document is reread so
        // the screen shows what is stored. Any other failure keeps rate-only mode so the save can
        // be tried again.
        if (r.outcome == SaveResult::RowChanged) { // shown again as it now is
            leaveRateOnly();
            ShowDocument(d.spId);
        }
        return false;
    }
    leaveRateOnly();
    // The base Cancel takes the form out of editing once the rates are stored.
    StockDocumentForm::CmdCancel_Click();
    return true;
}

void frmGRNNonRet::leaveRateOnly()
{
    m_rateOnly = false;
    grid()->setRateOnly(false);
}

void frmGRNNonRet::CmdSave_Click()
{
    if (m_rateOnly)
        UpdateRatesOnly();
    else
        StockDocumentForm::CmdSave_Click();
}

void frmGRNNonRet::CmdsavePrint_Click()
{
    if (!m_rateOnly) {
        StockDocumentForm::CmdsavePrint_Click();
        return;
    }
    // The document whose rates were saved is the one printed.
    const qint64 spId = document().spId;
    // Only a successful save leads to printing; a refused or failed save prints nothing.
    if (!UpdateRatesOnly())
        return;
    gSpId = spId;
    printDocument();
}

void frmGRNNonRet::CmdLink_Click()
{
    StockDocumentForm::CmdLink_Click();
    // Lines drawn: the date and the party are the source's.
    if (strSttsId() == u"2")
        for (QWidget* w : std::initializer_list<QWidget*>{DTPDate, TxtParty, CboParty})
            w->setEnabled(false);
}

void frmGRNNonRet::CmdCancel_Click()
{
    // Leaving the mode first restores the grid's full keys; when the mode was not on, this changes
    // nothing.
    leaveRateOnly();
    StockDocumentForm::CmdCancel_Click();
}

void frmGRNNonRet::ShowGrid(const LinkPick& pick)
{
    StockDocumentForm::ShowGrid(pick);
    const QList<StockLine> lines = lineGrid()->lines();
    if (lines.isEmpty())
        return;
    db::Error e;
    // Only the first line's offer is asked. An offer that is not an order (DocType "2") leaves the
    // order boxes as they were, and a read error is shown but does not undo the drawn lines.
    if (const std::optional<OfferedOrder> order = OrderOfOffer(books(), lines.first().sourceOfferId, &e)) {
        TxtOrderNo->setText(order->number);
        DTPOrderDate->setValue(order->date);
    } else if (e) {
        ShowMessage(QStringLiteral("(Load From Link) ") + e.description, MsgInformation,
                    QStringLiteral("Informative message"));
    }
}
