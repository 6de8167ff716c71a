// The stock-document form's browse buttons, Search, Edit's checks, Delete and Print.

#include "documents/form/StockDocumentForm.h"

#include "core/forms/appframe.h"
#include "core/forms/controlhelpers.h"
#include "core/forms/editdelete.h"
#include "core/handover.h"
#include "core/messages.h"
#include "documents/form/frmSearchDoc.h"
#include "documents/store/lookups.h"

#include <QDialog>
#include <QPointer>

void StockDocumentForm::cmdUp_Click() { browse(DocumentSeries::Up); }

void StockDocumentForm::cmdDown_Click() { browse(DocumentSeries::Down); }

void StockDocumentForm::browse(DocumentSeries::Direction direction)
{
    const QString prefix = TxtDocPrefix->text();
    m_series.press(
        direction, TxtDocNo->text(), prefix,
        {.read = [&](db::Error* e) { return store().series(m_books, m_kind.docId, prefix, e); },
         .show = [this](qint64 id) { return ShowDocument(id); },
         .stored =
             [this](qint64 id, db::Error* e) {
                 QString p;
                 qint64 n = 0;
                 return store().number(m_books, id, &p, &n, e);
             },
         .atEnd =
             [this](DocumentSeries::Direction d) {
                 ShowMessage(d == DocumentSeries::Up ? m_kind.seriesLast : m_kind.seriesFirst, MsgInformation);
             },
         .noRecords = [this, direction] { noRecords(direction); },
         .failed = [](const db::Error& e) { ReportSaveError(QStringLiteral("(Stock document) "), e); },
         .pastEnd = m_kind.seriesPastEndToFirst ? DocumentSeries::PastEnd::FirstRow : DocumentSeries::PastEnd::StayAtEnd});
}

void StockDocumentForm::noRecords(DocumentSeries::Direction direction)
{
    ShowMessage(QStringLiteral("No records"), MsgInformation, m_kind.searchTitle);
    ClearAllControls(this);
    m_lines->clearLines();
    applyState(DocState::Empty);
    ResetForm();
    if (m_kind.noRecordsUpKeepsPrefixEmpty && direction == DocumentSeries::Up)
        TxtDocPrefix->clear();
}

void StockDocumentForm::CmdSearch_Click()
{
    // With no document open the prefix and number stay as they are: a search cancelled must not
    // leave New a blank prefix.
    if (m_doc.spId > 0)
        restoreNumber();
    m_newMode = false;
    gRptDocId = m_kind.docId;
    qint64 spId = 0;
    if (m_kind.search.pick) {
        m_pickedHeader = m_doc.spId;
        m_kind.search.pick(m_books, m_kind.docId, this);
        spId = m_pickedHeader;
    } else {
        frmSearchDoc search(m_books, m_kind.docId, this);
        search.exec();
        spId = gSelId > 0 ? gSelId : m_doc.spId;
    }
    if (spId > 0 && ShowDocument(spId))
        m_series.close();
}

void StockDocumentForm::restoreNumber()
{
    QString prefix;
    qint64 number = 0;
    const bool stored = m_doc.spId > 0 && store().number(m_books, m_doc.spId, &prefix, &number, nullptr);
    TxtDocNo->setText(stored ? QString::number(number) : QString());
    TxtDocPrefix->setText(stored ? prefix : QString());
}

bool StockDocumentForm::editAllowed(bool* consumed)
{
    if (m_doc.sttsId == u"2") {
        ShowMessage(QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.\n"
                                   "Instead Delete & Add New document."),
                    MsgInformation, QStringLiteral("Validation Message"));
        return false;
    }
    const bool password = m_kind.editAsksPassword;
    if (password && !m_kind.editPasswordLast && !CheckEditDeletePassword(m_books))
        return false;
    if (!store().stockHeadersOnly && !LinksAllow(LinkGuard::Edit, m_books, m_kind.docId, m_doc.spId, consumed))
        return false;
    return !(password && m_kind.editPasswordLast && !CheckEditDeletePassword(m_books));
}

void StockDocumentForm::CmdDelete_Click()
{
    if (m_kind.rules.changeAllowed && !m_kind.rules.changeAllowed(m_books, m_doc.spId, m_kind.docId))
        return;
    if (m_kind.deleteAsksPassword && !CheckEditDeletePassword(m_books))
        return;
    restoreNumber();
    if (!CanDeleteDocument())
        return;
    if (ShowMessage(m_kind.deleteQuestion, MsgYesNo | MsgQuestion) != MsgYes)
        return;
    if (!DeleteDocument())
        return;
    ClearAllControls(this);
    m_lines->clearLines();
    applyState(DocState::Empty);
    ResetForm();
    TxtDocPrefix->setFocus();
    if (m_series.isOpen()) {
        db::Error e;
        const QList<SeriesRow> rows = store().series(m_books, m_kind.docId, m_series.prefix(), &e);
        if (e)
            ReportSaveError(QStringLiteral("(Stock document) "), e);
        m_series.reread(rows); // a series that could not be read is closed: the next press reads it anew
    }
}

bool StockDocumentForm::CanDeleteDocument()
{
    return store().stockHeadersOnly || LinksAllow(LinkGuard::Delete, m_books, m_kind.docId, m_doc.spId);
}

bool StockDocumentForm::DeleteDocument()
{
    auto remove = m_kind.rules.deleteDocument;
    if (!remove)
        remove = DeleteDocumentChecked;
    const SaveResult r = SaveInTransaction(m_books.year, [&] { return remove(m_doc, m_books); },
                                           QStringLiteral("(Deleting document) "));
    // A document deleted on another workstation meanwhile is gone all the same: the form empties as
    // after a delete. One changed there is shown as it now is.
    if (r.saved())
        return true;
    if (r.outcome == SaveResult::RowChanged)
        ShowDocument(m_doc.spId);
    return false;
}

void StockDocumentForm::CmdPrint_Click()
{
    restoreNumber();
    gSpId = m_doc.spId;
    printDocument();
}

void StockDocumentForm::printDocument()
{
    // By name through the main window: the print dialog reads gRptDocId and gSpId; one that prints
    // a stock header takes the document as its lngTemp; every one the kind's report as its printing.
    gRptDocId = m_kind.docId;
    AppFrame* frame = AppFrame::instance();
    QPointer<QWidget> print = frame ? frame->newForm(m_kind.print.dialog, m_kind.docId) : nullptr;
    if (!print)
        return;
    print->setProperty("printing", QVariant::fromValue(m_kind.print.report));
    if (m_kind.print.handsDocument)
        print->setProperty("lngTemp", gSpId);
    if (auto* dialog = qobject_cast<QDialog*>(print.data())) {
        dialog->exec();
        delete print.data(); // gone already when it deletes itself on close
    } else {
        ui::showForm(print);
    }
}
