// The production report dialogs over the production story: the date and choice checks that run
// nothing, a run printed to a file, its rows gone when the dialog closes.

#include "core/globals.h"
#include "core/messages.h"
#include "productionstory.h"
#include "reports/production/forms/productionreportforms.h"
#include "support/modal.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh session with the production story built on it; the two helpers
// read the shared work tables and the program folder.
struct Forms : ::testing::Test {
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before the story is built on a session that failed to
        // open.
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        prdnstory::make(s);
    }
    // Counts every row of the table over all runs. The name is pasted into the SQL by arg, so only
    // fixed table names are passed here.
    int rows(const char* table) { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }
    QString file(const QString& name)
    {
        QFile f(QDir(gAppPath).filePath(name));
        // An unreadable or absent file gives an empty string, so a later contains check fails
        // instead of the test crashing.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    testsupport::Session s;
};

} // namespace

TEST_F(Forms, DatesOutsideTheYearOrInTheWrongOrderRunNothing)
{
    // focus names the date widget that must hold the focus after the message, so the user is sent
    // back to the date at fault.
    struct Case {
        QDate from, to;
        const char* message;
        const char* title;
        const char* focus;
    } cases[] = {
        {QDate(2024, 3, 31), QDate(2024, 5, 31), "Out of financial year.", "Validation Message", "DTPFrDt"},
        {QDate(2025, 4, 1), QDate(2025, 4, 2), "Out of financial year.", "Validation Message", "DTPFrDt"},
        {QDate(2024, 5, 1), QDate(2025, 4, 1), "Out of financial year.", "Validation Message", "DTPToDt"},
        {QDate(2024, 6, 1), QDate(2024, 5, 1), "From Date Should not be Greater than To Date", "Vlidation Messgae", "DTPFrDt"},
    };
    // Each case builds its own dialog and collector, so no focus, date or message carries over
    // from the case before.
    for (const Case& c : cases) {
        MessageCollector messages;
        RptPrdn dlg(s.windowBooks());
        dlg.show();
        dlg.DTPFrDt->setValue(c.from);
        dlg.DTPToDt->setValue(c.to);
        dlg.cmdOk_Click();
        // The ASSERT makes index 0 below valid; the message text is streamed to tell which case
        // failed.
        ASSERT_EQ(messages.messages().size(), 1) << c.message;
        EXPECT_EQ(messages.messages()[0].text, QLatin1String(c.message));
        EXPECT_EQ(messages.messages()[0].title, QLatin1String(c.title));
        // focusWidget can be null; that case compares as an empty name and fails against every
        // expected focus.
        EXPECT_EQ(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(), QLatin1String(c.focus))
            << c.message;
        // No rows in either table shows the check stopped the run before anything was written.
        EXPECT_EQ(rows("Prdn1") + rows("Prdn2"), 0);
    }
}

// The first Ok has a chosen-product option with no product; the second has all products but the
// batch option with no batch number, so each click gives its own message.
TEST_F(Forms, ChoicesTheVarianceReportNeeds)
{
    MessageCollector messages;
    RptPrdVar dlg(s.windowBooks());
    dlg.show();
    dlg.products.OptSelPrd->setChecked(true);
    dlg.cmdOk_Click();
    dlg.products.optAllPrd->setChecked(true);
    dlg.optBatch->setChecked(true);
    // Choosing by batch takes the from-date out of use, checked before the second click.
    EXPECT_FALSE(dlg.DTPFrDt->isEnabled());
    dlg.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList({"Select Product Name.", "Enter Batch No."}));
    // Neither refused click writes a row for the variance report.
    EXPECT_EQ(rows("TmpPrdVar"), 0);
}

TEST_F(Forms, ARunPrintedToAFileKeepsItsRowsUntilTheDialogCloses)
{
    MessageCollector messages;
    // Heap-made with a parent so close can take it away; the QPointer goes null if the dialog is
    // deleted.
    QPointer<RptPrdn> dlg = new RptPrdn(s.windowBooks());
    dlg->show();
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    dlg->output.optFile->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("prdn.txt"));
    dlg->cmdOk_Click();
    // Exactly one message: the file-written text with the full path under the program folder.
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("prdn.txt")))});
    const QString text = file(QStringLiteral("prdn.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Production report in house from 01-May-2024 to 31-May-2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("26.000")));
    // Two rows in Prdn1 and five in Prdn2 are what this May run writes from the story.
    EXPECT_EQ(rows("Prdn1"), 2);
    EXPECT_EQ(rows("Prdn2"), 5);

    // A second run replaces the first; closing takes the rows with it.
    dlg->optDetail->setChecked(true);
    dlg->output.txtFileName->setText(QStringLiteral("prdn-detail.txt"));
    // The second run writes the detail layout to a new file under the same dialog.
    dlg->cmdOk_Click();
    const QString detail = file(QStringLiteral("prdn-detail.txt"));
    EXPECT_TRUE(detail.contains(QStringLiteral("Excess (+) / short (-) issue")))
        << messages.texts().join(u'|').toStdString() << detail.toStdString();
    // Prdn1 still holds 2 rows, so the second run replaced the first run's rows rather than adding
    // to them.
    EXPECT_EQ(rows("Prdn1"), 2);
    dlg->close();
    // Closing takes the run's rows from both tables and its RptRun entry as well.
    EXPECT_EQ(rows("Prdn1") + rows("Prdn2") + rows("RptRun"), 0);
}

TEST_F(Forms, TheProgressNamesEachStepOfTheRunInTurn)
{
    MessageCollector messages;
    RptPrdn dlg(s.windowBooks());
    dlg.show();
    dlg.DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg.DTPToDt->setValue(QDate(2024, 5, 31));
    dlg.output.optFile->setChecked(true);
    dlg.output.txtFileName->setText(QStringLiteral("steps.txt"));
    // The run lets events through at every step; a zero timer reads the progress window's label then.
    QStringList shown;
    QTimer watch;
    watch.setInterval(0);
    // A zero-interval timer fires each time the run lets events through; a label is recorded only
    // when it differs from the last one kept, so repeated fires on one step give one entry.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // findChild is null while no progress window exists, before the run starts and after it
        // ends.
        if (auto* progress = dlg.findChild<QProgressDialog*>())
            if (shown.isEmpty() || shown.last() != progress->labelText())
                shown << progress->labelText();
    });
    watch.start();
    dlg.cmdOk_Click();
    // Stopped before the checks so the timer fires no more once the run has returned.
    watch.stop();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("steps.txt")))});
    // The four labels must come in this order, one per step of the run.
    EXPECT_EQ(shown, QStringList({"Generating Report please Wait.", "Processing Reciept", "Processing Issue", "Processing BOM"}));
    EXPECT_EQ(rows("Prdn1"), 2);
}

TEST_F(Forms, TheVarianceReportOfAChosenProduct)
{
    MessageCollector messages;
    RptPrdVar dlg(s.windowBooks());
    dlg.show();
    dlg.DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg.DTPToDt->setValue(QDate(2024, 5, 31));
    dlg.products.OptSelPrd->setChecked(true);
    // The chair is picked by its item data, not by its position in the list; choosing it fills the
    // code box.
    dlg.products.cboProduct->setListIndex(dlg.products.cboProduct->findItemData(prdnstory::kChair));
    EXPECT_EQ(dlg.products.txtPrdCode->text(), QStringLiteral("C5"));
    dlg.output.optFile->setChecked(true);
    dlg.output.txtFileName->setText(QStringLiteral("var.txt"));
    dlg.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("var.txt")))});
    // GROUP_CONCAT of the input products gives the single id 3, so only the chosen product's rows
    // were written.
    EXPECT_EQ(s.work.scalar("SELECT GROUP_CONCAT(IPPrdId) FROM TmpPrdVar").toString(), QStringLiteral("3"));
    EXPECT_TRUE(file(QStringLiteral("var.txt")).contains(QStringLiteral("LEG")));
}

namespace {

// A stock report's dialog on the same base: dates kept inside the year, one run per opening.
class OneRunDialog : public RunReportDialog {
public:
    // Built on the variance report's tables, with one run allowed for each opening of the dialog.
    explicit OneRunDialog(const Books& books)
        : RunReportDialog(books, QStringLiteral("OneRunDialog"), QStringLiteral("Stock Position Report"), QStringLiteral("Out Put"),
                          prdnreport::PrdVarTables(), reportrun::RunsPerOpening::One)
    {
        // Dates left outside the financial year are moved into it when the user leaves them, with
        // a message.
        clampDatesOnLeaving();
    }
    // The fill writes one TmpPrdVar row keyed by the run's id; the report is then built from that
    // run.
    void cmdOk_Click() override
    {
        // Nothing runs unless the start date is not after the end date.
        if (checkStartBeforeEnd())
            runReport([](reportrun::RunWriter& w) { return w.exec(QStringLiteral("INSERT INTO TmpPrdVar (TmpId) VALUES (?)"), {w.runId()}); },
                      [this] { return prdnreport::PrdVarReport(m_books, run()); });
    }
};

} // namespace

TEST_F(Forms, AStockReportsDatesAreKeptInTheYearAndItRunsOncePerOpening)
{
    MessageCollector messages;
    OneRunDialog dlg(s.windowBooks());
    dlg.show();
    // Both after the year: each is moved to its last day, and one day is no wrong order.
    dlg.DTPFrDt->setValue(QDate(2025, 5, 1));
    dlg.DTPToDt->setValue(QDate(2025, 6, 1));
    dlg.output.optFile->setChecked(true);
    dlg.output.txtFileName->setText(QStringLiteral("once.txt"));
    dlg.cmdOk_Click();
    EXPECT_EQ(dlg.DTPFrDt->value(), QDate(2025, 3, 31));
    EXPECT_EQ(messages.texts(), QStringList({"Date is after the selected financial year. 31-03-2025 will be assigned.",
                                             "Date is after the selected financial year. 31-03-2025 will be assigned."}));
    // The single row shows the run happened once; Ok is then disabled for the rest of this
    // opening.
    EXPECT_EQ(rows("TmpPrdVar"), 1);
    EXPECT_FALSE(dlg.cmdOk->isEnabled());

    // A second dialog is used because the first can no longer run.
    OneRunDialog order(s.windowBooks());
    order.show();
    order.DTPFrDt->setValue(QDate(2024, 6, 2));
    order.DTPToDt->setValue(QDate(2024, 6, 1));
    // Cleared after the dates are set, so only the Ok click's messages are counted.
    messages.clear();
    order.cmdOk_Click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Start Date can not be greater than End Date"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation Message"));
    // A refused run leaves Ok enabled, and the row count stays at the first dialog's one row.
    EXPECT_TRUE(order.cmdOk->isEnabled());
    EXPECT_EQ(rows("TmpPrdVar"), 1);
}

TEST_F(Forms, TheConsumptionAndReconciliationDialogsRefuseWhatTheyCannotRun)
{
    MessageCollector messages;
    RptCons cons(s.windowBooks());
    cons.show();
    // The consumption dialog offers no file output.
    EXPECT_FALSE(cons.output.optFile->isVisible());
    cons.DTPFrDt->setValue(QDate(2024, 6, 2));
    cons.DTPToDt->setValue(QDate(2024, 6, 1));
    // Wrong order gives the first message; the second click fixes the dates but chooses selected
    // products with none picked.
    cons.cmdOk_Click();
    cons.DTPFrDt->setValue(QDate(2024, 5, 1));
    cons.OptSelected->setChecked(true);
    cons.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList({"From Date Should not be Greater than To Date", "Please Select the product."}));
    EXPECT_EQ(rows("Cons"), 0);

    rptMR mr(s.windowBooks()); // today lies after the year: the to-date moves to its last day, with the message
    mr.show();
    EXPECT_EQ(mr.DTPToDt->value(), QDate(2025, 3, 31));
    // Drops the clamp message shown on opening.
    messages.clear();
    EXPECT_FALSE(mr.Frame5->isVisible());
    mr.optInHouse->setChecked(true);
    // The in-house option shows Frame5; the party box stays disabled until selected party is
    // chosen.
    EXPECT_TRUE(mr.Frame5->isVisible());
    EXPECT_FALSE(mr.CboParty->isEnabled());
    mr.OptSelPrty->setChecked(true);
    // Index -1 leaves no party chosen, which Ok refuses with a help message.
    mr.CboParty->setListIndex(-1);
    mr.cmdOk_Click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Please select the party name"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Help message"));
    // Runs only when the story gives the list at least one party, since index 0 must exist.
    if (mr.CboParty->count() > 0) {
        // A party with nothing dispatched in August: the message, and no run.
        messages.clear();
        mr.CboParty->setListIndex(0);
        mr.DTPFrDt->setValue(QDate(2024, 8, 1));
        mr.DTPToDt->setValue(QDate(2024, 8, 31));
        mr.cmdOk_Click();
        EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("Nothing has been dispatched to ") + mr.CboParty->text()
                                                 + QStringLiteral(" from 01-Aug-2024 to 31-Aug-2024")}));
        // No MR1 rows and no RptRun entry: an empty dispatch stops before a run is kept.
        EXPECT_EQ(rows("MR1") + rows("RptRun"), 0);
    }
}

TEST_F(Forms, TheBomRegisterGoesToATextFileInTheProgramFolder)
{
    MessageCollector messages;
    RptIsuRecProdBom dlg(s.windowBooks(), 182);
    // The kind given at construction is changed before the dialog is shown.
    dlg.setKind(181);
    dlg.show();
    // The file name box stays hidden until file output is chosen.
    EXPECT_FALSE(dlg.output.txtFileName->isVisible());
    dlg.DTPFrDt->setValue(QDate(2024, 5, 1));
    dlg.DTPToDt->setValue(QDate(2024, 5, 31));
    dlg.output.optFile->setChecked(true);
    EXPECT_TRUE(dlg.output.txtFileName->isVisible());
    dlg.output.txtFileName->setText(QStringLiteral("bomreg"));
    dlg.cmdOk_Click();
    ASSERT_EQ(messages.messages().size(), 1);
    // A name given without an extension gets ".Txt" added under the program folder.
    EXPECT_EQ(messages.messages()[0].text, FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("bomreg.Txt"))));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Stock Transfer Out Report ( To File )"));
    const QString text = file(QStringLiteral("bomreg.Txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Issue to Production (Bom) Report 01-May-2024 To 31-May-2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("No. I1")));
}

// A failure is told in the dialog's own box: the consumption report's "Error detected" with the
// description, source and number, for a report that cannot be made and for a run whose rows cannot
// be read; the BOM register's library box for a report that cannot be made.
TEST_F(Forms, AFailedReportIsToldInTheDialogsOwnBox)
{
    MessageCollector messages;
    // Three Ok answers are queued; allowUnused keeps the unused ones from failing the test, and
    // the last check proves no box of the report control's own was shown.
    ModalAnswerer boxes; // a box of the report control's own would show here
    boxes.allowUnused();
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    for (const char* name : {"RptConsSum.rpt", "RptIsuRecProdBom.rpt"}) {
        const QString path = QDir(gAppPath).filePath(QString::fromLatin1(name));
        // Moving the templates aside makes both reports impossible to build.
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away"))) << name;
    }

    RptCons cons(s.windowBooks());
    cons.show();
    cons.DTPFrDt->setValue(QDate(2024, 5, 1));
    cons.DTPToDt->setValue(QDate(2024, 5, 31));
    cons.cmdOk_Click();
    ASSERT_FALSE(cons.Cr.lastError().isEmpty());
    // The expected box joins the control's last error with " Palmor -1".
    const Message consBox{cons.Cr.lastError() + QStringLiteral(" Palmor -1"), MsgInformation, QStringLiteral("Error detected")};
    EXPECT_EQ(messages.messages(), QList<Message>{consBox}) << qPrintable(messages.texts().join(u'|'));

    messages.clear();
    // Counted now so the failed read of the second dialog can be shown to add no rows.
    const int written = rows("Cons"); // the first dialog's run, kept while it is open
    // With SPDet renamed the run cannot read its rows; the error names the table and ends in the
    // SQLite source and number.
    s.year.exec(QStringLiteral("ALTER TABLE SPDet RENAME TO SPDetAway"));
    RptCons unread(s.windowBooks());
    unread.show();
    unread.cmdOk_Click();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Error detected"));
    EXPECT_EQ(messages.messages()[0].flags, MsgInformation);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("SPDet"))) << qPrintable(messages.messages()[0].text);
    EXPECT_TRUE(messages.messages()[0].text.endsWith(QStringLiteral(" SQLite 1"))) << qPrintable(messages.messages()[0].text);
    EXPECT_EQ(rows("Cons"), written);

    messages.clear();
    RptIsuRecProdBom bom(s.windowBooks(), 182);
    bom.show();
    bom.output.optFile->setChecked(true);
    bom.output.txtFileName->setText(QStringLiteral("bomreg"));
    bom.cmdOk_Click();
    ASSERT_FALSE(bom.Cr.lastError().isEmpty());
    // The BOM register reports through the library's critical box, with the number before the
    // control's last error.
    const Message bomBox{QStringLiteral("Vantrel library detected following error.\n\n-1 ") + bom.Cr.lastError()
                             + QStringLiteral("\n\nPlease write down the above error number and message, and contact "
                                              "Vantrel support department. It is recommended that you capture the "
                                              "screen by 'Print Screen' key and save it."),
                         MsgCritical, QStringLiteral("Vantrel internal error(Printing)")};
    EXPECT_EQ(messages.messages(), QList<Message>{bomBox}) << qPrintable(messages.texts().join(u'|'));
    EXPECT_TRUE(boxes.seen().isEmpty()) << qPrintable(boxes.texts().join(u'|'));
}

// Both dates open at the default date: the last document's date in the year, else (the test year
// lies before today) the year's last day.
TEST_F(Forms, TheBomRegistersDatesOpenAtTheDefaultDate)
{
    // Today must lie after the year's end, or the year's last day would not be the default when
    // there is no last document.
    ASSERT_GT(QDate::currentDate(), gToDt);
    for (const QDate& last : {QDate(), QDate(2024, 7, 9)}) {
        gLastDocDate = last;
        RptIsuRecProdBom dlg(s.windowBooks(), 181);
        // An invalid last document date falls back to the year's last day; a valid one is taken as
        // it is.
        const QDate expected = last.isValid() ? last : gToDt;
        EXPECT_EQ(dlg.DTPFrDt->value(), expected);
        EXPECT_EQ(dlg.DTPToDt->value(), expected);
    }
    // Resets the global so the last date set here does not reach later tests.
    gLastDocDate = QDate();
}
