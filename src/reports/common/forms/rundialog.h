#pragma once
// The body of every run-table report dialog (a report that computes its rows into work tables
// under a run id): the run (reportrun::ReportRun) with its rows deleted when the dialog closes,
// the date pickers with the year checks, the product pick by code or name, the output frame of
// the print dialogs, and the run itself: progress with Cancel, one message when it fails and no
// report then, the report produced from the request over the run.
//
// A dialog derives, lays its controls out on `body`, and its Ok does:
//
//     if (!checkYearDates("Vlidation Messgae") || !products.check() || !output.applyDestination(Cr)) return;
//     runReport([&](reportrun::RunWriter& w) { return FillX(w, choice); },
//               [&] { return XReport(m_books, run(), choice); });

#include "reports/common/forms/reportdialog.h"
#include "reports/common/printrequests.h"
#include "reports/run/reportrun.h"
#include "core/books.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datepicker.h"

#include <QRadioButton>

namespace ui {
class CodeNamePair;
}

// "All Products" or "Selected" with a code box and a name list of the company's products; the
// code or the name finds the product, the other follows.
class ProductPick {
public:
    ProductPick(QWidget* form, const Books& books);

    QRadioButton* optAllPrd;
    QRadioButton* OptSelPrd;
    QLineEdit* txtPrdCode;
    ui::ComboBox* cboProduct;

    // The chosen product; 0 with "All Products".
    qint64 productId() const;
    // "Selected" needs a product: "Select Product Name." and the focus to the code box.
    bool check() const;
    // The chosen product, "Selected" or not (0: none).
    qint64 pickedId() const;
    // Shows a product (a search's choice; 0 empties both boxes).
    void setId(qint64 id);
    // The dialog's own words for a code and a name that find no product.
    void setNotFoundMessages(const QString& code, const QString& name);

private:
    ui::CodeNamePair* m_pair;
};

class RunReportDialog : public ReportDialogOf<ui::Form> {
public:
    // fileLabel: the caption beside the file name box, where the dialog has one.
    RunReportDialog(const Books& books, const QString& name, const QString& caption, const QString& frameCaption,
                    QList<reportrun::WorkTable> tables, reportrun::RunsPerOpening runs = reportrun::RunsPerOpening::Any,
                    const QString& fileLabel = {});
    // The run's rows go with the dialog.
    ~RunReportDialog() override;

    const reportrun::ReportRun& run() const { return m_run; }
    const Books& books() const { return m_books; }

    ui::DatePicker* DTPFrDt = ui::make<ui::DatePicker>(body, QStringLiteral("DTPFrDt"));
    ui::DatePicker* DTPToDt = ui::make<ui::DatePicker>(body, QStringLiteral("DTPToDt"));

protected:
    // The production reports: both dates in the financial year ("Out of financial year."), the
    // from-date not after the to-date (the message titled `orderTitle`; without a title, a plain
    // box). The first failure shows its message, focuses its picker and answers false.
    bool checkYearDates(const QString& orderTitle,
                        const QString& orderMessage = QStringLiteral("From Date Should not be Greater than To Date"));
    // The stock reports: a picker left with a date outside the year gets the year's bound
    // (ClampToYear, with its message); Ok clamps both again and refuses a start after the end.
    void clampDatesOnLeaving();
    bool checkStartBeforeEnd();

    // The text shown while a run writes ("Generating Report please Wait." unless the dialog words it
    // otherwise), until the fill names its step (RunWriter::setLabel).
    void setProgressText(const QString& text) { m_progressText = text; }

    // Deletes the previous run's rows, writes the new run's and produces the report over it.
    // A failed fill shows one message and produces no report; a cancelled one nothing. Ok is
    // disabled after the run of a dialog that runs once per opening. True when the report ran.
    bool runReport(const reportrun::Fill& fill, const std::function<ReportRequest()>& request);

    // A dialog whose run has two steps: the first writes the run and produces no report (a list
    // to pick from) ...
    bool startRun(const reportrun::Fill& fill);
    // ... the second rewrites `tables` of that run from what was picked and produces the report.
    // A failure shows one message and produces no report, as runReport does.
    bool rewriteAndReport(const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                          const std::function<ReportRequest()>& request);

    void closeEvent(QCloseEvent* event) override;

    // Tells the user that a run failed (its rows could not be written): the run's message, titled
    // "Informative message", unless the dialog words its failures otherwise.
    virtual void runFailed(const db::Error& e);

    const Books m_books; // the books of the company the dialog was opened for

private:
    QString m_progressText = QStringLiteral("Generating Report please Wait.");
    // Runs one step of the run with the progress dialog; the failure's message is shown here.
    bool write(const std::function<reportrun::RunOutcome(const reportrun::RunProgress&, db::Error*)>& step);

    reportrun::ReportRun m_run;
};
