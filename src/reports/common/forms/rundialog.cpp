/*
 * Implements the product pick and the common body of the run-table report dialogs. ProductPick
 * ties a code box and a name list through a ui::CodeNamePair whose lookups go to the product
 * master, and All Products empties and disables both. RunReportDialog owns a reportrun::ReportRun.
 * runReport, or startRun followed by rewriteAndReport, writes the run's rows through write, which
 * shows a cancellable progress dialog, and then hands the request to the report control. The date
 * checks clamp or test the pickers against the books' financial year and focus the picker at
 * fault.
 */
#include "reports/common/forms/rundialog.h"

#include "core/dates.h"
#include "core/messages.h"
#include "masters/lookup.h"
#include "platform/ui/codename.h"
#include "platform/ui/events.h"
#include "platform/ui/layout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressDialog>

ProductPick::ProductPick(QWidget* form, const Books& books)
    : optAllPrd(ui::make<QRadioButton>(form, QStringLiteral("optAllPrd"), QStringLiteral("All Products"))),
      OptSelPrd(ui::make<QRadioButton>(form, QStringLiteral("OptSelPrd"), QStringLiteral("Selected"))),
      txtPrdCode(ui::make<QLineEdit>(form, QStringLiteral("txtPrdCode"))),
      cboProduct(ui::make<ui::ComboBox>(form, QStringLiteral("cboProduct")))
{
    // A pair of its own among the dialog's other options.
    auto* pair = new QButtonGroup(form);
    // The group makes these two exclusive only of each other, so the form's other radio buttons do
    // not untick them.
    pair->addButton(optAllPrd);
    pair->addButton(OptSelPrd);
    cboProduct->setEditable(true);
    for (const MasterRecord& r : ProductList(books.masters, books.newId))
        cboProduct->addItem(r.name, r.id);

    m_pair = new ui::CodeNamePair(txtPrdCode, cboProduct, form);
    // The lookups capture copies of the connection and the id, not the books reference.
    const db::Connection masters = books.masters;
    const int newId = books.newId;
    auto record = [](const std::optional<MasterRecord>& r, const db::Error& e) -> ui::CodeNamePair::Lookup {
        // A database error shows its message and answers failed(), which stays apart from
        // std::nullopt, the answer for no matching product.
        if (e) {
            ShowMessage(e.description, MsgExclamation, QStringLiteral("Informative message"));
            return ui::CodeNamePair::failed();
        }
        if (!r)
            return std::nullopt;
        return ui::CodeNamePair::Record{r->id, r->code, r->name};
    };
    m_pair->setLookup(
        [record, masters, newId](const QString& code) {
            db::Error e;
            const auto r = ProductByCode(masters, newId, code, &e);
            return record(r, e);
        },
        [record, masters](qint64 id) {
            db::Error e;
            const auto r = ProductById(masters, id, &e);
            return record(r, e);
        });
    m_pair->setNotFoundMessage(QStringLiteral("There is no product with this code."), MsgInformation,
                               QStringLiteral("Validation Message"));
    m_pair->setNameNotFoundMessage(QStringLiteral("There is no product with this name."));

    ui::dropApostrophe(txtPrdCode);
    ui::dropApostrophe(cboProduct);
    ui::selectOnFocus(txtPrdCode);
    ui::onGotFocus(cboProduct, [] { ui::sendKey(Qt::Key_F4); });

    // "All Products" empties the pick and disables it.
    auto follow = [this] {
        const bool selected = OptSelPrd->isChecked();
        if (!selected)
            m_pair->clear();
        txtPrdCode->setEnabled(selected);
        cboProduct->setEnabled(selected);
    };
    // In a pair of two, every change toggles optAllPrd, so this one connection covers both
    // directions.
    QObject::connect(optAllPrd, &QRadioButton::toggled, form, follow);
    optAllPrd->setChecked(true);
    // follow runs once more after checking, since setChecked emits toggled only when the state
    // changes.
    follow();
}

qint64 ProductPick::productId() const
{
    // Under All Products the answer is 0; pickedId gives whatever the pair holds.
    return OptSelPrd->isChecked() ? m_pair->id() : 0;
}

qint64 ProductPick::pickedId() const
{
    return m_pair->id();
}

void ProductPick::setId(qint64 id)
{
    // An id the pair cannot show empties both boxes rather than leaving an earlier product in
    // them.
    if (!m_pair->setId(id))
        m_pair->clear();
}

void ProductPick::setNotFoundMessages(const QString& code, const QString& name)
{
    m_pair->setNotFoundMessage(code, MsgInformation, QStringLiteral("Validation Message"));
    m_pair->setNameNotFoundMessage(name);
}

bool ProductPick::check() const
{
    // An id of 0 or below counts as no product.
    if (OptSelPrd->isChecked() && m_pair->id() <= 0) {
        ShowMessage(QStringLiteral("Select Product Name."), MsgInformation, QStringLiteral("Validation Message"));
        txtPrdCode->setFocus();
        return false;
    }
    return true;
}

RunReportDialog::RunReportDialog(const Books& books, const QString& name, const QString& caption, const QString& frameCaption,
                                 QList<reportrun::WorkTable> tables, reportrun::RunsPerOpening runs, const QString& fileLabel)
    : ReportDialogOf(books, name, caption, frameCaption, fileLabel), m_books(books), m_run(std::move(tables), runs)
{
    // Deleted on close, the dialog reaches discard in closeEvent and then again in the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    output.enableFileBoxWithFile();
    output.fileNameIcon = MsgInformation;
    // The pickers open on the bounds of the books' financial year.
    DTPFrDt->setValue(m_books.yearFrom);
    DTPToDt->setValue(m_books.yearTo);
}

RunReportDialog::~RunReportDialog()
{
    // Closed without a close event (the program ending): the rows go without a word.
    m_run.discard(m_books);
}

void RunReportDialog::closeEvent(QCloseEvent* event)
{
    db::Error e;
    // A failure to delete the rows is reported but does not stop the close.
    if (!m_run.discard(m_books, &e))
        ShowMessage(reportrun::RunFailedMessage(e), MsgExclamation, QStringLiteral("Informative message"));
    ReportDialogOf::closeEvent(event);
}

bool RunReportDialog::checkYearDates(const QString& orderTitle, const QString& orderMessage)
{
    const ReportDateCheck c = CheckYearDates(m_books, DTPFrDt->value(), DTPToDt->value(), orderTitle, orderMessage);
    // Any focus other than To sends the focus to the from-date picker.
    if (c.passed())
        return true;
    // A message without a title of its own (the registers' order of the dates) is a plain box.
    ShowMessage(c.message, c.title.isEmpty() ? MsgOkOnly : MsgInformation, c.title);
    (c.focus == ReportDateCheck::To ? DTPToDt : DTPFrDt)->setFocus();
    return false;
}

void RunReportDialog::clampDatesOnLeaving()
{
    // The validation never cancels, so a picker is always left holding a date inside the year.
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        ui::onValidate(p, [this, p](bool&) { p->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, p->value())); });
}

bool RunReportDialog::checkStartBeforeEnd()
{
    // Clamping first means the order is tested on dates inside the year: a from-date before the
    // year becomes yearFrom before it is compared with the to-date.
    for (ui::DatePicker* p : {DTPFrDt, DTPToDt})
        p->setValue(ClampToYear(m_books.yearFrom, m_books.yearTo, p->value()));
    const ReportDateCheck c = CheckStartBeforeEnd(DTPFrDt->value(), DTPToDt->value());
    if (c.passed())
        return true;
    ShowMessage(c.message, MsgInformation, c.title);
    DTPFrDt->setFocus();
    return false;
}

void RunReportDialog::runFailed(const db::Error& e)
{
    ShowMessage(reportrun::RunFailedMessage(e), MsgExclamation, QStringLiteral("Informative message"));
}

bool RunReportDialog::write(const std::function<reportrun::RunOutcome(const reportrun::RunProgress&, db::Error*)>& step)
{
    // The range 0 to 100 holds until the first progress call sets the fill's own maximum. The
    // dialog appears only if the step lasts over half a second.
    QProgressDialog progress(m_progressText, QStringLiteral("Cancel"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const reportrun::RunProgress onProgress = [&](qint64 value, qint64 maximum, const QString& label) {
        // The step the fill names replaces the dialog's own words.
        if (!label.isEmpty() && progress.labelText() != label)
            progress.setLabelText(label);
        progress.setMaximum(int(maximum));
        progress.setValue(int(value));
        // Processing events lets Cancel be clicked during the step, and the answer false asks the
        // fill to stop.
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    db::Error e;
    const reportrun::RunOutcome outcome = step(onProgress, &e);
    // The progress dialog closes before any failure message appears.
    progress.reset();
    if (outcome == reportrun::RunOutcome::Failed) {
        runFailed(e);
        return false;
    }
    // Any outcome other than Done or Failed answers false with no message.
    return outcome == reportrun::RunOutcome::Done;
}

bool RunReportDialog::runReport(const reportrun::Fill& fill, const std::function<ReportRequest()>& request)
{
    if (!startRun(fill))
        return false;
    return RunReportRequest(Cr, request());
}

bool RunReportDialog::startRun(const reportrun::Fill& fill)
{
    // When the run cannot run, the answer is false and no message is shown.
    if (!m_run.canRun())
        return false;
    if (!write([&](const reportrun::RunProgress& p, db::Error* e) { return m_run.run(m_books, fill, p, e); }))
        return false;
    // After a successful run that cannot be repeated, Ok is disabled.
    if (!m_run.canRun())
        cmdOk->setEnabled(false);
    return true;
}

bool RunReportDialog::rewriteAndReport(const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                                       const std::function<ReportRequest()>& request)
{
    // There is no canRun check here: the rewrite works on the run that startRun already wrote.
    if (!write([&](const reportrun::RunProgress& p, db::Error* e) { return m_run.rewrite(m_books, tables, fill, p, e); }))
        return false;
    return RunReportRequest(Cr, request());
}
