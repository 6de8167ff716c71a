// Load From Link on the stock-document form: the button and the lines it brings.

#include "documents/form/StockDocumentForm.h"

#include "core/handover.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"

void StockDocumentForm::CmdLink_Click()
{
    const qint64 partyId = qint64(text::val(ui::tag(TxtParty)));
    if (partyId <= 0) {
        ShowMessage(QStringLiteral("Select name of Party."), MsgInformation, QStringLiteral("Validation Message"));
        TxtParty->setFocus();
        return;
    }
    m_linkLoaded = false;
    {
        frmSearchLink links(m_books, this);
        links.PopLinks(1, m_kind.docId);
        links.exec();
    }
    if (gSelId != 0) {
        const qint64 chosen = gSelId;
        frmPrdOrdSel selection(m_books, this);
        ui::setTag(selection.lblCustName, QString::number(partyId));
        selection.PopListView(chosen, m_books.newId, m_books.oldId, DTPDate->value(), this);
        selection.exec();
        if (m_linkLoaded) {
            // The link the lines came through; a run that copied none leaves the earlier one.
            m_doc.agQDefId = chosen;
            setWindowTitle(m_kind.linkLoadedCaption);
            m_doc.sttsId = QStringLiteral("2");
            m_linked = true;
            applyState(DocState::Linked); // date and party stay as drawn
            m_lines->setLinked(true);
            m_lines->widget()->setFocus();
        }
    }
    TxtOrderNo->setFocus();
}

void StockDocumentForm::ShowGrid(const LinkPick& pick)
{
    m_lines->hideEditors();
    const LinkDraw& draw = m_kind.linkDraw ? *m_kind.linkDraw : ReceiptLinkDraw();
    const QList<StockLine> lines = draw.lines(m_books.masters, pick.rows);
    m_lines->setLinkedLines(lines, m_kind.linkedQuantitiesPlain);
    // What the grid took: a grid may leave out a line it cannot carry.
    const QList<StockLine> taken = m_lines->lines();
    if (taken.isEmpty())
        return;
    m_linkLoaded = true;
    m_linked = true;
    m_lines->setLinked(true);

    // What could be read is filled; a failure is told and the rest goes on.
    db::Error e;
    const LinkedHeader h = LinkSourceHeader(m_books.year, m_books.docDef, taken.first().sourceOfferId, draw.copy, &e);
    if (e)
        ShowMessage(stockdetail::errorText(draw.errorPrefix, e),
                    MsgInformation, QStringLiteral("Informative message"));
    auto text = [](QLineEdit* box, const std::optional<QString>& v) {
        if (v)
            box->setText(*v);
    };
    auto date = [](ui::DatePicker* picker, const std::optional<QDate>& v) {
        if (v)
            picker->setValue(*v);
    };
    text(txtDCNo, h.dcNo);
    date(dtpDCDate, h.dcDate);
    text(txtInvNo, h.billNo);
    date(DtpInvDate, h.billDate);
    text(TxtOrderNo, h.poNo);
    date(DTPOrderDate, h.poDate);
    date(DTPLRDate, h.lrDate);
    text(txtLRNo, h.lrNo);
    text(txtVehNo, h.vehNo);
    text(txtTnpt, h.tptName);
}
