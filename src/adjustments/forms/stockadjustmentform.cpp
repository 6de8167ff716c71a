/*
 * Serves both the shortage and the excess windows with one form class. Each kind record supplies
 * the document id, window name, caption, delete question and a grid policy. The form moves between
 * Empty, Showing, New and Editing; m_states lists the enabled controls for each, and applyState
 * also switches the grid's view mode. A typed or proposed number is looked up when it is
 * validated: a stored document is shown, and an unknown one may start a new entry. Saves and
 * deletes run in a transaction and end in clearToEmpty, which puts back the latest prefix.
 */
#include "adjustments/forms/stockadjustmentform.h"

#include "core/dates.h"
#include "core/forms/controlhelpers.h"
#include "core/forms/editdelete.h"
#include "core/globals.h"
#include "core/messages.h"
#include "documents/form/frmSearchStk.h"
#include "masters/addproduct.h"
#include "masters/forms/RptStock.h"
#include "masters/prdrate.h"
#include "platform/text/keys.h"
#include "platform/text/values.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QCloseEvent>

namespace {

const QString kError = QStringLiteral("(Stock entry) ");

} // namespace

const StockAdjustmentKind& shortageKind()
{
    // Function-local static, built on the first call and kept for the rest of the program, so a
    // reference to it stays valid in every form.
    static const StockAdjustmentKind kind{
        .docId = kShortageKind,
        .formName = QStringLiteral("FrmShortStk"),
        .caption = QStringLiteral("Shortage of Stock"),
        .deleteQuestion = QStringLiteral("Are you sure to delete the bill?"),
        .policy =
            [](const Books& books, std::function<QDate()> date) {
                StockEntryPolicy p;
                p.quantityFirst = true;
                p.numberKeys = ui::EditorKeys::SignedNumber;
                p.refuseNegativeQuantity = true;
                p.quantityRowCheck = true;
                // The shortage defaults new lines to "1.00", while the excess uses "1"; only the
                // shortage rounds its default rate to two decimals.
                p.defaultQuantity = QStringLiteral("1.00");
                // The date is read each time a rate is asked, through the function the form passes
                // in. The rate therefore follows the date box as edited. The shortage asks rate
                // kind 2, and the excess asks kind 1.
                p.defaultRate = [books, date](qint64 prd) { return GetProductRate(books, date(), prd, 0, 2); };
                p.defaultRateTwoDecimals = true;
                p.missingProduct = StockEntryPolicy::MissingProduct::AskThenAdd;
                p.addProduct = [books](const QString& name) { return AddProduct(books, name); };
                return p;
            },
    };
    return kind;
}

const StockAdjustmentKind& excessKind()
{
    static const StockAdjustmentKind kind{
        .docId = kExcessKind,
        .formName = QStringLiteral("FrmExcsStk"),
        .caption = QStringLiteral("Excess Of Stock"),
        .deleteQuestion = QStringLiteral("Are you sure to delete the stock entry?"),
        .policy =
            [](const Books& books, std::function<QDate()> date) {
                StockEntryPolicy p;
                p.quantityFirst = true;
                p.numberKeys = ui::EditorKeys::SignedNumber;
                p.refuseNegativeQuantity = true;
                p.quantityRowCheck = true;
                p.defaultQuantity = QStringLiteral("1");
                p.defaultRate = [books, date](qint64 prd) { return GetProductRate(books, date(), prd, 0, 1); };
                p.storedQuantityAsStored = true;
                // Unlike the shortage, which asks and then adds a missing product, the excess
                // offers the masters first and asks only after that.
                p.missingProduct = StockEntryPolicy::MissingProduct::MastersFirstThenAsk;
                p.addProduct = [books](const QString& name) { return AddProduct(books, name); };
                return p;
            },
    };
    return kind;
}

FrmShortStk::FrmShortStk(QWidget* parent) : StockAdjustmentForm(shortageKind(), OpenBooks(), parent) {}

FrmExcsStk::FrmExcsStk(QWidget* parent) : StockAdjustmentForm(excessKind(), OpenBooks(), parent) {}

StockAdjustmentForm::StockAdjustmentForm(const StockAdjustmentKind& kind, const Books& books, QWidget* parent)
    : ui::Form(parent),
      Fg(makeGrid(kind, books)),
      m_kind(kind),
      m_books(books),
      m_states(this, {
          {DocState::Empty,
           {.enabled = {"TxtDocPrefix", "TxtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdSearch", "CmdCancel", "CmdClose"}}},
          {DocState::Showing,
           {.enabled = {"TxtDocPrefix", "TxtDocNo", "cmdUp", "cmdDown", "CmdNew", "CmdSearch", "CmdCancel", "CmdClose",
                        "CmdEdit", "CmdDelete", "CmdPrint", "Fg"}}},
          {DocState::New, {.enabled = {"DTPDate", "Fg", "CmdSave", "CmdsavePrint", "CmdCancel", "CmdClose"}}},
          {DocState::Editing, {.enabled = {"DTPDate", "Fg", "CmdSave", "CmdsavePrint", "CmdCancel", "CmdClose"}}},
      })
{
    // An empty m_doc still carries the kind's id, which ResetForm and the Up branch of noRecords
    // keep as well.
    m_doc.docId = m_kind.docId;
    setObjectName(m_kind.formName);
    setWindowTitle(m_kind.caption);

    using namespace ui::layout;
    Column{
        Row{"Doc", Column{cmdUp, cmdDown}.spacing(0), Field(QStringLiteral("Prefix"), TxtDocPrefix),
            Field(QStringLiteral("No"), TxtDocNo), Field(QStringLiteral("Date"), DTPDate), Stretch{}},
        Fg,
        Row{CmdNew, CmdEdit, CmdDelete, CmdSearch, CmdPrint, CmdSave, CmdsavePrint, CmdCancel, CmdClose, Stretch{}},
    }.attachTo(this);
    placeTwips(400, 550, 11160, 5775);
    ui::setMdiFrame(this, ui::MdiFrame::Fixed);
    TxtDocPrefix->setMinimumWidth(ui::twips(1300));
    for (QPushButton* arrow : {cmdUp, cmdDown})
        arrow->setFixedWidth(ui::twips(400));
    // The window is grown to at least its size hint, in case the fixed twips size is too small for
    // the laid-out rows.
    resize(size().expandedTo(sizeHint()));
    setCancelButton(CmdClose);
    // Cancel and Close skip validation, so leaving a half-typed number does not run the lookup in
    // TxtDocNo_Validate first.
    ui::setCausesValidation(CmdCancel, false);
    ui::setCausesValidation(CmdClose, false);
    ui::setTabOrder(this, {"cmdUp", "cmdDown", "TxtDocPrefix", "TxtDocNo", "DTPDate", "Fg", "CmdNew", "CmdEdit",
                           "CmdDelete", "CmdSearch", "CmdPrint", "CmdSave", "CmdsavePrint", "CmdCancel", "CmdClose"});

    SelectAllText(TxtDocPrefix);
    SelectAllText(TxtDocNo);
    ui::dropApostrophe(TxtDocPrefix);
    // Only digits, Backspace and Enter pass. Any other key is set to 0, which drops it.
    ui::onKeyPress(TxtDocNo, [](int& a) {
        if (!((a >= '0' && a <= '9') || a == text::key::Backspace || a == text::key::Enter))
            a = 0;
    });
    // PageUp and PageDown in the prefix box browse the series exactly as the arrow buttons do.
    ui::onKeyDown(TxtDocPrefix, [this](int& k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_PageUp)
            cmdUp->click();
        else if (k == Qt::Key_PageDown)
            cmdDown->click();
    });
    // Leaving the prefix box proposes the next free number for whatever prefix it holds.
    ui::onValidate(TxtDocPrefix, [this](bool&) { proposeNumber(); });
    ui::onValidate(TxtDocNo, [this](bool& cancel) { TxtDocNo_Validate(cancel); });
    // A date outside the open year is pulled back inside it when the box is left.
    ui::onValidate(DTPDate, [this](bool&) { DTPDate->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, DTPDate->value())); });

    connect(CmdNew, &QPushButton::clicked, this, &StockAdjustmentForm::CmdNew_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &StockAdjustmentForm::CmdEdit_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &StockAdjustmentForm::CmdDelete_Click);
    connect(CmdSearch, &QPushButton::clicked, this, &StockAdjustmentForm::CmdSearch_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &StockAdjustmentForm::CmdPrint_Click);
    connect(CmdSave, &QPushButton::clicked, this, &StockAdjustmentForm::CmdSave_Click);
    connect(CmdsavePrint, &QPushButton::clicked, this, &StockAdjustmentForm::CmdsavePrint_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &StockAdjustmentForm::CmdCancel_Click);
    connect(CmdClose, &QPushButton::clicked, this, &StockAdjustmentForm::CmdClose_Click);
    connect(cmdUp, &QPushButton::clicked, this, &StockAdjustmentForm::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &StockAdjustmentForm::cmdDown_Click);

    // Load. A window made before any company is open has no lists to fill.
    if (m_books.masters.isOpen())
        reportError(Fg->setMasters(m_books.masters, m_books.newId));
    // The window starts Empty, with the latest prefix already filled in.
    clearToEmpty();
}

StockEntryGrid* StockAdjustmentForm::makeGrid(const StockAdjustmentKind& kind, const Books& books)
{
    StockEntryPolicy policy = kind.policy(books, [this] { return DTPDate->value(); });
    // Keys reach the editors only while a document is typed.
    policy.editable = [this] { return m_states.current() == DocState::New || m_states.current() == DocState::Editing; };
    auto* grid = new StockEntryGrid(this, std::move(policy));
    grid->setObjectName(QStringLiteral("Fg"));
    return grid;
}

void StockAdjustmentForm::reportError(const db::Error& e)
{
    if (e)
        ShowMessage(kError + e.description, MsgInformation, QStringLiteral("Informative message"));
}

void StockAdjustmentForm::applyState(DocState state)
{
    m_states.apply(state);
    // Every state other than New and Editing puts the grid in view mode.
    Fg->setViewMode(state != DocState::New && state != DocState::Editing);
}

void StockAdjustmentForm::ResetForm()
{
    // Open cell editors are hidden before the document is reset, so no half-typed cell is left
    // over the cleared rows.
    Fg->hideEditors();
    m_doc = StockAdjustment{};
    m_doc.docId = m_kind.docId;
    m_lngSF1Id = 0;
    m_newMode = false;
    SetDefaultDates(this);
    // With no year open, no prefix is read and the prefix box keeps whatever it held.
    if (!m_books.year.isOpen())
        return;
    db::Error e;
    TxtDocPrefix->setText(LatestAdjustmentPrefix(m_books, m_kind.docId, &e));
    reportError(e);
}

// Cancel, a save, a delete and an emptied number all end here: nothing shown, the default prefix.
void StockAdjustmentForm::clearToEmpty()
{
    // The order matters: ResetForm writes the prefix last. Clearing the controls after it would
    // wipe that prefix.
    ClearAllControls(this);
    Fg->clearRows();
    applyState(DocState::Empty);
    ResetForm();
}

void StockAdjustmentForm::proposeNumber()
{
    // The typed prefix may differ from the one being browsed, so the open series is dropped first.
    m_series.close();
    db::Error e;
    const qint64 next = NextAdjustmentNo(m_books, m_kind.docId, TxtDocPrefix->text(), &e);
    reportError(e);
    // On a read error the number box is left empty rather than showing a stale number.
    TxtDocNo->setText(e ? QString() : QString::number(next));
}

void StockAdjustmentForm::TxtDocNo_Validate(bool& cancel)
{
    // Emptying the number also empties the prefix, and clearToEmpty then puts back the latest
    // default prefix.
    if (TxtDocNo->text().isEmpty()) {
        TxtDocPrefix->clear();
        clearToEmpty();
        return;
    }
    db::Error e;
    // text::val reads the number, so "0012" looks up 12.
    const qint64 found = FindAdjustmentByNumber(m_books, m_kind.docId, TxtDocPrefix->text(),
                                                qint64(text::val(TxtDocNo->text())), &e);
    // A read error cancels the validation, which keeps focus in the number box.
    if (e) {
        reportError(e);
        cancel = true;
        return;
    }
    if (found > 0) {
        ShowDocument(found);
        return;
    }
    // On Yes, the prefix and number are saved before clearToEmpty resets them and are written back
    // afterwards. For example, "A" and "0012" come back as "A" and "12".
    if (ShowMessage(QStringLiteral("Do you want to add new record?"), MsgYesNo | MsgQuestion, QStringLiteral("Question"))
        == MsgYes) {
        m_series.close();
        const QString prefix = TxtDocPrefix->text();
        const QString number = QString::number(qint64(text::val(TxtDocNo->text())));
        clearToEmpty();
        applyState(DocState::New);
        TxtDocPrefix->setText(prefix);
        TxtDocNo->setText(number);
        DTPDate->setFocus();
        m_newMode = true;
        return;
    }
    // On No, the shown document's number is put back (or both boxes are emptied when none is
    // shown), and focus stays.
    restoreNumber();
    cancel = true;
    m_newMode = false;
}

bool StockAdjustmentForm::ShowDocument(qint64 sf1Id)
{
    StockAdjustment d;
    db::Error e;
    // On failure m_doc is left untouched, so the previous document stays current.
    if (!LoadAdjustment(m_books, m_kind.docId, sf1Id, d, &e)) {
        reportError(e);
        return false;
    }
    m_doc = d;
    m_lngSF1Id = d.sf1Id;
    // m_lngTemp is the id that printing uses. It is set here and on save, and clearToEmpty never
    // resets it.
    m_lngTemp = d.sf1Id;
    m_newMode = false;
    applyState(DocState::Showing);
    TxtDocPrefix->setText(d.prefix);
    TxtDocNo->setText(QString::number(d.docNo));
    DTPDate->setValue(d.date);
    Fg->setEntryRows(d.lines);
    return true;
}

void StockAdjustmentForm::restoreNumber()
{
    // A document counts as shown only when it has a positive SF1Id.
    const bool shown = m_doc.sf1Id > 0;
    TxtDocPrefix->setText(shown ? m_doc.prefix : QString());
    TxtDocNo->setText(shown ? QString::number(m_doc.docNo) : QString());
}

void StockAdjustmentForm::CmdNew_Click()
{
    // New proposes the next number and then runs the typed-number path. Because that number is
    // unused, the user is asked whether to add a record.
    proposeNumber();
    bool cancel = false;
    TxtDocNo_Validate(cancel);
}

void StockAdjustmentForm::cmdUp_Click() { browse(DocumentSeries::Up); }

void StockAdjustmentForm::cmdDown_Click() { browse(DocumentSeries::Down); }

void StockAdjustmentForm::browse(DocumentSeries::Direction direction)
{
    const QString prefix = TxtDocPrefix->text();
    m_series.press(
        direction, TxtDocNo->text(), prefix,
        {.read = [&](db::Error* e) { return ReadAdjustmentSeries(m_books, m_kind.docId, prefix, e); },
         .show = [this](qint64 id) { return ShowDocument(id); },
         .stored =
             [this](qint64 id, db::Error* e) {
                 // An id counts as stored only if at least one SF2 line row exists for it.
                 return m_books.year.scalar(QStringLiteral("SELECT 1 FROM SF2 WHERE SF1Id = ? LIMIT 1"), {id}, e).isValid();
             },
         .atEnd =
             [](DocumentSeries::Direction d) {
                 ShowMessage(d == DocumentSeries::Up ? QStringLiteral("Last record of the series")
                                                     : QStringLiteral("First record of the series"),
                             MsgInformation);
             },
         .noRecords =
             [this, direction] {
                 ShowMessage(QStringLiteral("No records"), MsgInformation, QStringLiteral("Search Record"));
                 ClearAllControls(this);
                 Fg->clearRows();
                 applyState(DocState::Empty);
                 // The up button leaves the prefix box empty.
                 if (direction == DocumentSeries::Down) {
                     ResetForm();
                 } else {
                     // On Up, the document is reset as in ResetForm but without reading a prefix.
                     m_doc = StockAdjustment{};
                     m_doc.docId = m_kind.docId;
                     m_lngSF1Id = 0;
                 }
             },
         .failed = [this](const db::Error& e) { reportError(e); },
         .pastEnd = DocumentSeries::PastEnd::FirstRow});
}

void StockAdjustmentForm::CmdSearch_Click()
{
    // The shown document's number is put back before searching, in case the boxes were changed.
    if (m_doc.sf1Id > 0)
        restoreNumber();
    m_newMode = false;
    gRptDocId = m_kind.docId;
    // m_lngSF1Id starts as the shown id. After the dialog, a positive value that loads is shown;
    // otherwise m_lngSF1Id reverts to the shown id.
    m_lngSF1Id = m_doc.sf1Id;
    {
        // The inner block destroys the dialog before its result is read.
        frmSearchStk search(m_kind.docId, this);
        search.exec();
    }
    if (m_lngSF1Id > 0 && ShowDocument(m_lngSF1Id)) {
        m_series.close();
        return;
    }
    m_lngSF1Id = m_doc.sf1Id;
    TxtDocNo->clear();
    TxtDocPrefix->setFocus();
}

void StockAdjustmentForm::CmdEdit_Click()
{
    // Edit needs the edit/delete password for the current user. A refusal leaves the state
    // unchanged.
    if (!CheckEditDeletePassword(gUserId))
        return;
    m_series.close();
    applyState(DocState::Editing);
    Fg->hideEditors();
    DTPDate->setFocus();
    m_newMode = false;
    // Editing always starts from the shown document's own prefix and number.
    restoreNumber();
}

bool StockAdjustmentForm::SaveDocument()
{
    // m_saved is cleared first, so save-and-print prints only after this save has succeeded.
    m_saved = false;
    Fg->hideEditors();
    StockAdjustment doc = m_doc;
    // A new entry is built from the boxes with no id. An edit starts from a copy of m_doc, which
    // keeps the stored SF1Id.
    if (m_newMode) {
        doc = StockAdjustment{};
        doc.docId = m_kind.docId;
        doc.prefix = TxtDocPrefix->text();
        doc.docNo = qint64(text::val(TxtDocNo->text()));
    }
    doc.date = DTPDate->value();
    doc.lines = Fg->entryRows();
    // Validation may rewrite doc.date, and ValidateDocument copies it back into the date box.
    if (!ValidateDocument(doc))
        return false;
    const SaveResult r = SaveInTransaction(
        m_books.year, doc, [&](StockAdjustment& d) { return SaveStockAdjustment(d, m_books); }, kError);
    if (!r.saved()) {
        // Changed elsewhere: shown as it now is. Anything else keeps what was typed.
        if (r.outcome == SaveResult::RowChanged)
            ShowDocument(m_doc.sf1Id);
        return false;
    }
    m_saved = true;
    // The saved id is kept for printing. CmdsavePrint then prints this document even though
    // clearToEmpty has emptied the window.
    m_lngTemp = doc.sf1Id;
    // The assigned number shows while "Record Saved." is up; clearToEmpty empties it afterwards.
    TxtDocNo->setText(QString::number(doc.docNo));
    ShowMessage(QStringLiteral("Record Saved."), MsgInformation);
    clearToEmpty();
    TxtDocPrefix->setFocus();
    return true;
}

bool StockAdjustmentForm::ValidateDocument(StockAdjustment& doc)
{
    int faultRow = 0;
    const bool valid = ValidateStockAdjustment(doc, m_books, &faultRow);
    DTPDate->setValue(doc.date); // brought into the year even when a later check refused
    if (!valid) {
        // A faultRow of 0 means no particular row is at fault, so only focus moves to the grid.
        if (faultRow > 0)
            Fg->setCurrentRow(faultRow);
        Fg->setFocus();
    }
    return valid;
}

void StockAdjustmentForm::CmdSave_Click() { SaveDocument(); }

void StockAdjustmentForm::CmdsavePrint_Click()
{
    if (SaveDocument() && m_saved)
        printDocument();
}

void StockAdjustmentForm::CmdDelete_Click()
{
    if (!CheckEditDeletePassword(gUserId))
        return;
    // The shown number is put back, so the question is asked over the document being deleted.
    restoreNumber();
    if (ShowMessage(m_kind.deleteQuestion, MsgYesNo | MsgQuestion) != MsgYes)
        return;
    if (!DeleteDocument())
        return;
    clearToEmpty();
    TxtDocPrefix->setFocus();
    // After a delete, an open series is read again so the removed document drops out of browsing.
    if (m_series.isOpen()) {
        db::Error e;
        const QList<SeriesRow> rows = ReadAdjustmentSeries(m_books, m_kind.docId, m_series.prefix(), &e);
        reportError(e);
        m_series.reread(rows); // one that could not be read is closed: the next press reads it anew
    }
}

bool StockAdjustmentForm::DeleteDocument()
{
    // The delete runs in a transaction with its own error prefix. A row changed elsewhere is
    // reloaded, as on save.
    const SaveResult r = SaveInTransaction(
        m_books.year, [&] { return DeleteStockAdjustment(m_doc, m_books); }, QStringLiteral("(Deleting stock entry) "));
    if (r.saved())
        return true;
    if (r.outcome == SaveResult::RowChanged)
        ShowDocument(m_doc.sf1Id);
    return false;
}

void StockAdjustmentForm::CmdPrint_Click()
{
    restoreNumber();
    // Printing uses m_lngTemp, the last document shown or saved, not the number boxes.
    printDocument();
}

void StockAdjustmentForm::printDocument()
{
    gRptDocId = m_kind.docId;
    RptStock print(m_kind.docId, m_lngTemp);
    print.exec();
}

void StockAdjustmentForm::CmdCancel_Click()
{
    m_series.close();
    clearToEmpty();
    TxtDocPrefix->setFocus();
}

void StockAdjustmentForm::CmdClose_Click()
{
    // The second button, No, is the default, so Enter alone does not close the window.
    if (ShowMessage(QStringLiteral("Are you sure to Quit?"), MsgYesNo | MsgQuestion | MsgDefaultButton2) == MsgYes)
        unload();
}

void StockAdjustmentForm::closeEvent(QCloseEvent* event)
{
    // The series is closed on every close path, including the window's own close box.
    m_series.close();
    ui::Form::closeEvent(event);
}
