// The report control: errors, the preview window, the printer and the settings' life.
#include "fixture.h"

#include "platform/db/filebytes.h"
#include "platform/report/ui/print.h"
#include "platform/report/ui/reportcontrol.h"
#include "support/modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace report;
using namespace reporttest;

namespace {

// Each test gets a freshly built installation and its own ReportControl, set up by stockRun for
// the stock-movement sample.
struct ControlTest : ::testing::Test {
    Installation inst;
    ReportControl cr;

    void SetUp() override
    {
        makeInstallation(inst);
        ASSERT_TRUE(inst.ok);
        // With error boxes off, a failing run only records lastError and does not block on a modal
        // box. ErrorIsShownOnceInAMessageBox turns them back on.
        cr.setShowErrors(false);
        stockRun();
    }

    void TearDown() override
    {
        // The presenter and print-dialog hooks are set by free functions rather than on cr, so
        // they would outlast the test unless cleared here.
        setPreviewPresenter({});
        setPrintDialogRunner({});
        // A preview left open by the test is deleted so it does not outlive the fixture.
        if (cr.preview())
            delete cr.preview();
    }

    void stockRun()
    {
        // Restores the baseline after reset: the stock-run sample, a selection of StkId 7, data
        // files 0 and 1 from masters and 2 from the year file, and formula 1 set to a company
        // name. Tests call it again before each case so earlier changes do not leak into it.
        cr.reset();
        cr.setReportFileName(sample(QStringLiteral("rptStkRun.rpt")));
        cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 7"));
        cr.setDataFile(0, inst.masters);
        cr.setDataFile(1, inst.masters);
        cr.setDataFile(2, inst.year);
        cr.setFormula(1, QStringLiteral("CompName= 'Shah Traders'"));
    }

    void toFile(const QString& name)
    {
        // Sends the run to a text file named relative to the installation folder.
        cr.setDestination(Destination::File);
        cr.setPrintFileType(PrintFileType::Text);
        cr.setPrintFileName(inst.path(name));
    }
};

TEST_F(ControlTest, ErrorsStopTheRunWithAClearMessageAndNoOutput)
{
    struct Case {
        const char* what;
        std::function<void(ControlTest&)> change;
        const char* message;
    };
    // Positions in formula messages are 1-based. In "{StkMnt.StkId} = = 7" the field fills 1 to 14
    // and the second = stands at 18. In the SP case, "and" fills 20 to 22 and {SP.NewId} starts at
    // 24.
    const Case cases[] = {
        {"no report file", [](ControlTest& t) { t.cr.setReportFileName(QString()); }, "No report file is set."},
        {"missing template", [](ControlTest& t) { t.cr.setReportFileName(t.inst.path(QStringLiteral("rptNone.rpt"))); }, "rptNone.rpt was not found."},
        {"bad selection formula", [](ControlTest& t) { t.cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = = 7")); },
         "The selection formula of the report has an error at position 18: a field, a number"},
        {"table not in the report", [](ControlTest& t) { t.cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 7 and {SP.NewId} = 1")); },
         "at position 24: the table SP is not in the report"},
        {"field not in the table", [](ControlTest& t) { t.cr.setSelectionFormula(QStringLiteral("{StkMnt.RunNo} = 7")); },
         "The field {StkMnt.RunNo}"},
        {"data file not set", [](ControlTest& t) { t.cr.setDataFile(2, QString()); }, "Data file 2 of the report (table StkMnt) is not set."},
        {"data file missing", [](ControlTest& t) { t.cr.setDataFile(2, t.inst.path(QStringLiteral("DataWork.mdb"))); }, "DataWork.mdb of the report (table StkMnt) was not found."},
        {"wrong data file", [](ControlTest& t) { t.cr.setDataFile(2, t.inst.masters); }, "The table StkMnt was not found in the data file"},
        {"bad sort field", [](ControlTest& t) { t.cr.setSortField(0, QStringLiteral("{StkMnt.ClQty}")); }, "Sort field 0 of the report has an error at position 1"},
        {"bad formula", [](ControlTest& t) { t.cr.setFormula(3, QStringLiteral("CompName 'x'")); }, "Formula 3 of the report is not valid"},
        {"unknown subreport", [](ControlTest& t) {
             // setSubreportToChange sends the setters that follow to the named subreport, and an
             // empty name returns them to the main report. Consume is not in the template, which
             // the run reports.
             t.cr.setSubreportToChange(QStringLiteral("Consume"));
             t.cr.setSelectionFormula(QStringLiteral("{Prdn2.ReportId} = 1"));
             t.cr.setSubreportToChange(QString());
         }, "has no subreport named"},
        {"no file name", [](ControlTest& t) { t.cr.setPrintFileName(QStringLiteral("  ")); }, "No file name is set for the report."},
        {"template with an error", [](ControlTest& t) {
             QFile f(t.inst.path(QStringLiteral("rptBad.rpt")));
             f.open(QIODevice::WriteOnly);
             f.write("table StkMnt\ndetail\n  row all: {StkMnt.StkId} +\n");
             f.close();
             t.cr.setReportFileName(t.inst.path(QStringLiteral("rptBad.rpt")));
         }, "rptBad.rpt has an error: line 3, position 28: a value is expected"},
    };
    // Every case starts from the stock run written to out.txt and changes one thing, so the
    // message must be the one that change causes. The last check shows a failed run writes no
    // output.
    for (const Case& c : cases) {
        stockRun();
        toFile(QStringLiteral("out.txt"));
        c.change(*this);
        EXPECT_FALSE(cr.run()) << c.what;
        EXPECT_TRUE(cr.lastError().contains(QString::fromUtf8(c.message))) << c.what << ": " << cr.lastError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(inst.path(QStringLiteral("out.txt")))) << c.what;
    }
}

TEST_F(ControlTest, ErrorIsShownOnceInAMessageBox)
{
    QStringList shown;
    QTimer answer;
    // Polls every 20 ms for a modal message box, records its text and presses OK, so the run
    // blocked in the box can return.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(20);
    cr.setShowErrors(true);
    // The formula ends after "or". "{StkMnt.StkId} = 7" fills positions 1 to 18 and "or" fills 20
    // to 21, so the error is at 22.
    cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 7 or"));
    EXPECT_FALSE(cr.run());
    // Exactly one box appears, so the error is not shown twice, and its text is the same as
    // lastError.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], cr.lastError());
    EXPECT_TRUE(shown[0].contains(QStringLiteral("position 22")));
}

TEST_F(ControlTest, PreviewWindowPagesZoomsAndFollowsItsOptions)
{
    cr.setSelectionFormula(QString()); // both runs: enough lines for two pages
    cr.setSortField(0, QStringLiteral("-{StkMnt.ClQty}"));
    // windowOptions() is assigned through, so this hides the Export button of the preview the next
    // run opens.
    cr.windowOptions().showExportButton = false;
    cr.setWindowState(2);
    cr.setWindowTitle(QStringLiteral("Stock Movement Report"));
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->isWindow());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Stock Movement Report"));
    EXPECT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("pageCount"))->text(), QStringLiteral("of 1"));
    EXPECT_FALSE(p->findChild<QToolButton*>(QStringLiteral("export"))->isVisible());
    EXPECT_TRUE(p->findChild<QToolButton*>(QStringLiteral("print"))->isVisible());
    // With a single page, nextPage is disabled.
    EXPECT_FALSE(p->findChild<QToolButton*>(QStringLiteral("nextPage"))->isEnabled());

    p->setZoom(1.5);
    const QLabel* page = p->findChild<QLabel*>(QStringLiteral("page"));
    // A 210 mm page width at 96 pixels per inch and zoom 1.5 comes to 210 / 25.4 * 96 * 1.5, about
    // 1191 pixels, allowing 2 pixels either way.
    EXPECT_NEAR(page->width(), 210 / 25.4 * 96 * 1.5, 2.0);
    p->close(); // deletes itself
    QApplication::processEvents();
    // After the preview deletes itself, cr.preview() reports null rather than the old pointer.
    EXPECT_EQ(cr.preview(), nullptr);
}

// Export from the preview: a name typed without an extension gets the one of the type chosen in
// the dialog; a name with one is written as typed.
TEST_F(ControlTest, ExportGivesANameWithoutAnExtensionTheChosenTypes)
{
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* filter;
        const char* typed;
        const char* written;
        const char* begins;
    } cases[] = {
        {"PDF file (*.pdf)", "plain", "plain.pdf", "%PDF-"},
        {"Text file (*.txt)", "listing", "listing.txt", ""},
        {"Word processor file (*.rtf *.doc)", "letter", "letter.rtf", "{\\rtf"},
        {"PDF file (*.pdf)", "kept.PDF", "kept.PDF", "%PDF-"},
    };
    for (const Case& c : cases) {
        const QString typed = inst.path(QString::fromLatin1(c.typed));
        bool answered = false;
        // Retries every 10 ms until the file dialog is the active modal widget, since the export
        // click blocks inside the dialog's own event loop. invokeMethod then accepts the dialog as
        // its OK button would.
        std::function<void()> answer = [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(10, answer);
                return;
            }
            d->selectNameFilter(QString::fromLatin1(c.filter));
            d->selectFile(typed);
            answered = true;
            QMetaObject::invokeMethod(d, "accept");
        };
        // Queued before the click so that it runs inside the dialog's event loop.
        QTimer::singleShot(0, answer);
        p->findChild<QToolButton*>(QStringLiteral("export"))->click();
        EXPECT_TRUE(answered) << c.typed;
        QFile f(inst.path(QString::fromLatin1(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.written;
        // Each file must begin with its type's signature. The empty prefix for text accepts any
        // content.
        EXPECT_TRUE(f.readAll().startsWith(c.begins)) << c.written;
        // When an extension was added, nothing may be written under the bare typed name.
        if (QByteArray(c.written) != c.typed) {
            EXPECT_FALSE(QFileInfo::exists(typed)) << c.typed;
        }
    }
}

// A name typed without an extension in Export's dialog is asked about as the file it will be written
// to: an existing stock.pdf (stock.txt with the text type) gets the dialog's question, is kept on No
// and replaced on Yes.
TEST_F(ControlTest, ExportAsksAboutTheFileItWillWriteWhenTheNameHasNoExtension)
{
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    const struct {
        const char* filter;
        const char* file;
        const char* holds;
    } cases[] = {
        {"PDF file (*.pdf)", "stock.pdf", "%PDF-"},
        {"Text file (*.txt)", "stock.txt", "Grand Total"},
    };
    for (const auto& c : cases) {
        // Each file is tried twice: first with the replace question answered No, then Yes.
        for (const ui::Answer replace : {ui::Answer::No, ui::Answer::Yes}) {
            SCOPED_TRACE(QStringLiteral("%1, answered %2").arg(QString::fromLatin1(c.file), replace == ui::Answer::Yes ? "Yes" : "No").toStdString());
            const QString file = inst.path(QString::fromLatin1(c.file));
            {
                // Plants a file of known content where the export will write, so the replace
                // question is asked.
                QFile old(file);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
                old.write("the clerk's own");
            }
            // boxes answers the modals in the order they appear: the handler below for the file
            // dialog, then replace for the question that follows.
            ModalAnswerer boxes;
            boxes.answer([&](QWidget* w) {
                auto* d = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(d, nullptr);
                d->setDirectory(inst.dir.path());
                d->selectNameFilter(QString::fromLatin1(c.filter));
                auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(QStringLiteral("stock"));
                QTest::keyClick(name, Qt::Key_Return); // the question is answered inside
                if (d->isVisible()) // kept: the clerk cancels
                    d->reject();
            });
            boxes.answer(replace);
            p->findChild<QToolButton*>(QStringLiteral("export"))->click();
            // Two modals are expected, the file dialog and the replace question. The question
            // names the file with its added extension, not the bare stock.
            ASSERT_EQ(boxes.seen().size(), 2) << boxes.texts().join(u'|').toStdString();
            EXPECT_EQ(boxes.seen().at(1).text.toStdString(),
                      QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QString::fromLatin1(c.file)).toStdString());
            QFile now(file);
            ASSERT_TRUE(now.open(QIODevice::ReadOnly));
            const QByteArray bytes = now.readAll();
            if (replace == ui::Answer::Yes) {
                EXPECT_TRUE(bytes.contains(c.holds)) << bytes.left(40).toStdString();
            } else {
                EXPECT_EQ(bytes, QByteArray("the clerk's own"));
            }
            // In both answers, no file is created under the typed name without an extension.
            EXPECT_FALSE(QFileInfo::exists(inst.path(QStringLiteral("stock"))));
        }
    }
}

// The log a workstation keeps beside a year this process does not hold (another company's, another
// installation's), left there as an open workstation's is.
QString logNotHeld(const QString& folder)
{
    const QString year = folder + QStringLiteral("/Y2025.sdb");
    EXPECT_TRUE(QDir().mkpath(folder));
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(year).constData(), &h), SQLITE_OK);
    // SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE keeps SQLite from checkpointing the write-ahead log on
    // close, so the -wal file stays on disk holding the new row.
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(h, "PRAGMA journal_mode = WAL; CREATE TABLE T (x); INSERT INTO T VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    const QString log = year + QStringLiteral("-wal");
    // The log is larger than its 32-byte header, so frames were written to it.
    EXPECT_GT(QFileInfo(log).size(), 32);
    return log;
}

// An export named as a database file (a year or masters file of the installation, whatever its
// extension, or a link named x.pdf to the log of a year this process does not hold, whose name and
// header say nothing) leaves the file as it was: the export replaces a file by renaming over it, and
// through a link it replaces the file the link leads to.
TEST_F(ControlTest, ExportRefusesToReplaceADatabaseFile)
{
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    const QString copy = inst.path(QStringLiteral("report.pdf"));
    // A byte copy of the year file under a .pdf name, so the refusal cannot rest on the extension.
    ASSERT_TRUE(db::copyFileBytes(inst.year, copy));
    const QString linkToLog = inst.path(QStringLiteral("x.pdf"));
    // x.pdf is a symbolic link to that log, which belongs to no file this process has open.
    ASSERT_TRUE(QFile::link(logNotHeld(inst.path(QStringLiteral("other"))), linkToLog));
    for (const QString& target : {inst.masters, copy, linkToLog}) {
        // Read through SQLite's file layer, which keeps the locks of a file this process holds.
        QByteArray bytes, now;
        ASSERT_TRUE(db::readFileBytes(target, &bytes));
        QString error;
        // exportToFile is called directly, without the dialog, and must fail with the refusal as
        // its error.
        EXPECT_FALSE(p->exportToFile(target, FileType::Pdf, &error)) << target.toStdString();
        EXPECT_EQ(error, QStringLiteral("The file %1 is a database file and can not be replaced.")
                             .arg(QFileInfo(target).fileName()));
        ASSERT_TRUE(db::readFileBytes(target, &now));
        // The bytes match before and after, so the target was left untouched.
        EXPECT_EQ(now, bytes) << target.toStdString();
    }
}

// Every other way to a file passes the same refusal: a run to a file, and a print whose printer
// was set to a file (Print to File in the print dialog).
TEST_F(ControlTest, RunsAndPrintsToAFileRefuseToReplaceADatabaseFile)
{
    // The year file is tried under its own name and as a copy named like a text file.
    const QString copy = inst.path(QStringLiteral("report.txt"));
    ASSERT_TRUE(db::copyFileBytes(inst.year, copy));
    for (const QString& target : {inst.year, copy}) {
        QByteArray bytes, now;
        ASSERT_TRUE(db::readFileBytes(target, &bytes));
        const QString refusal = QStringLiteral("The file %1 is a database file and can not be replaced.").arg(QFileInfo(target).fileName());

        stockRun();
        toFile(QFileInfo(target).fileName());
        EXPECT_FALSE(cr.run()) << target.toStdString();
        EXPECT_EQ(cr.lastError().toStdString(), refusal.toStdString());

        // stockRun runs again so the file destination of the first try does not carry into the
        // print.
        stockRun();
        // The hook acts as Print to File: it points the printer at the database file as a PDF and
        // reports the dialog as accepted.
        setPrintDialogRunner([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            return true;
        });
        cr.setDestination(Destination::Printer);
        EXPECT_FALSE(cr.run()) << target.toStdString();
        EXPECT_EQ(cr.lastError().toStdString(), refusal.toStdString());

        ASSERT_TRUE(db::readFileBytes(target, &now));
        EXPECT_TRUE(now == bytes) << target.toStdString();
    }
}

// A print file named through a link and "..": the file is the one the system opens for the name,
// not the name cleaned as text (which would lie in a folder that is not there), and a database
// file reached so is refused.
TEST_F(ControlTest, ARunToAFileWritesTheFileTheSystemOpensForItsName)
{
    ASSERT_TRUE(QDir().mkpath(inst.path(QStringLiteral("w"))));
    // w/deep is a link to the installation folder. On disk, w/deep/.. is therefore the folder's
    // parent, while as text the path cleans to w.
    ASSERT_TRUE(QFile::link(inst.dir.path(), inst.path(QStringLiteral("w/deep"))));
    const QString beside = inst.path(QStringLiteral("w/deep/../%1/").arg(QFileInfo(inst.dir.path()).fileName()));
    // The path cleaned as text would lie in w, where no such folder exists.
    ASSERT_FALSE(QFileInfo::exists(QDir::cleanPath(beside)));

    stockRun();
    toFile(QStringLiteral("w/deep/../%1/out.txt").arg(QFileInfo(inst.dir.path()).fileName()));
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    // writtenFile keeps the name as given, link and .. included, while the content lands in the
    // installation folder's out.txt.
    EXPECT_EQ(cr.writtenFile(), beside + QStringLiteral("out.txt"));
    QFile out(inst.path(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().contains("Grand Total"));

    QByteArray bytes, now;
    ASSERT_TRUE(db::readFileBytes(inst.year, &bytes));
    stockRun();
    // The same route, now ending at the year file, must be refused and leave its bytes unchanged.
    toFile(QStringLiteral("w/deep/../%1/%2").arg(QFileInfo(inst.dir.path()).fileName(), QFileInfo(inst.year).fileName()));
    EXPECT_FALSE(cr.run());
    EXPECT_EQ(cr.lastError().toStdString(),
              QStringLiteral("The file %1 is a database file and can not be replaced.").arg(QFileInfo(inst.year).fileName()).toStdString());
    ASSERT_TRUE(db::readFileBytes(inst.year, &now));
    EXPECT_TRUE(now == bytes);
}

// A name typed with a wildcard in Export's dialog names no file: the clerk is told so and nothing
// is written.
TEST_F(ControlTest, ExportRefusesANameWithAWildcard)
{
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    const struct {
        const char* typed;
        const char* wouldWrite;
    } cases[] = {{"*", "*.pdf"}, {"stock?", "stock?.pdf"}, {"*.txt", "*.txt"}};
    for (const auto& c : cases) {
        QObject scope; // the timer below ends with the case
        QString told;
        bool typed = false;
        std::function<void()> answer = [&] {
            QWidget* w = QApplication::activeModalWidget();
            // typed makes sure the dialog is filled only once. Later polls wait for the message
            // box that follows.
            if (auto* d = qobject_cast<QFileDialog*>(w); d && !typed) {
                typed = true;
                d->setDirectory(inst.dir.path());
                auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromLatin1(c.typed));
                QTest::keyClick(name, Qt::Key_Return);
                if (d->isVisible()) // the dialog did not take the name
                    d->reject();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                told = box->text();
                box->button(QMessageBox::Ok)->click();
                return;
            }
            QTimer::singleShot(10, &scope, answer);
        };
        QTimer::singleShot(0, &scope, answer);
        p->findChild<QToolButton*>(QStringLiteral("export"))->click();
        EXPECT_TRUE(typed) << c.typed;
        // Every wildcard name is refused with the same message, and the name that would have been
        // written, with .pdf added to * and stock?, does not exist.
        EXPECT_EQ(told.toStdString(), "Please enter correct file name.") << c.typed;
        EXPECT_FALSE(QFileInfo::exists(inst.path(QString::fromLatin1(c.wouldWrite)))) << c.wouldWrite;
    }
}

TEST_F(ControlTest, PreviewWindowOpensReadableOnScreenTakesTheKeysAndEscapeClosesIt)
{
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    // Waits until the window is active before its geometry and focus are checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    const QRect avail = p->screen()->availableGeometry();
    // (a few pixels of leeway for the platform's frame)
    EXPECT_TRUE(avail.adjusted(-4, -4, 4, 4).contains(p->geometry())) << avail.width() << "x" << avail.height() << " " << p->x() << ","
                                                << p->y() << " " << p->width() << "x" << p->height();
    // The window is at least 80% of the screen's available height.
    EXPECT_GE(p->height(), avail.height() * 8 / 10);
    // The page fills the width of the area it is shown in, not a corner of it.
    const QLabel* page = p->findChild<QLabel*>(QStringLiteral("page"));
    const QScrollArea* area = p->findChild<QScrollArea*>(QStringLiteral("pageArea"));
    // The page fills the viewport to within 30 pixels and is at least 400 pixels wide.
    EXPECT_GE(page->width(), area->viewport()->width() - 30);
    EXPECT_GE(page->width(), 400);
    // The keys go to the preview at once: Escape closes it.
    QWidget* focus = QApplication::focusWidget();
    // Focus is on the preview or one of its children, so the Escape below reaches it.
    ASSERT_TRUE(focus && (focus == p || p->isAncestorOf(focus)));
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(cr.preview(), nullptr);
}

TEST_F(ControlTest, PreviewOutlivesTheProgressDialogOfItsRun)
{
    // No presenter and a run long enough for the progress dialog: the preview must not belong to
    // the dialog, which goes when the run ends.
    setProgressDialogDelay(0);
    cr.setDestination(Destination::Window);
    const bool ok = cr.run();
    // Set back to 400 before any assertion, so a failure does not leave a zero delay for later
    // tests.
    setProgressDialogDelay(400);
    ASSERT_TRUE(ok) << cr.lastError().toStdString();
    QApplication::processEvents();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    // The preview's parent is not the progress dialog, which goes away when the run ends.
    EXPECT_EQ(qobject_cast<QProgressDialog*>(p->parentWidget()), nullptr);
}

TEST_F(ControlTest, PreviewNavigatesManyPages)
{
    // A run of 60 products takes two pages.
    QString values;
    // Builds one VALUES list of 120 rows. Row i has StkId 9, PrdId 1 + i % 5, OpQty and ClQty both
    // i, and receipts and issues 0. For example, i = 7 gives (9, 3, 7, 0, 0, 7), and the first row
    // has no leading comma.
    for (int i = 0; i < 120; ++i)
        values += QStringLiteral("%1(9, %2, %3, 0, 0, %3)").arg(i ? QStringLiteral(",") : QString()).arg(1 + i % 5).arg(i);
    {
        // The connection is scoped to this block, which ends before the run reads the year file.
        db::Connection y = db::Connection::open(inst.year);
        ASSERT_GE(y.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, OpQty, RctQty, IsuQty, ClQty) VALUES ") + values), 0);
    }
    // Selects only the inserted rows.
    cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 9"));
    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ReportPreview* p = cr.preview();
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->pageCount(), 2);
    p->findChild<QToolButton*>(QStringLiteral("nextPage"))->click();
    EXPECT_EQ(p->currentPage(), 2);
    p->findChild<QToolButton*>(QStringLiteral("firstPage"))->click();
    EXPECT_EQ(p->currentPage(), 1);
    p->findChild<QToolButton*>(QStringLiteral("lastPage"))->click();
    EXPECT_EQ(p->currentPage(), p->pageCount());
    EXPECT_FALSE(p->findChild<QToolButton*>(QStringLiteral("nextPage"))->isEnabled());
}

TEST_F(ControlTest, PresenterPlacesThePreview)
{
    ReportPreview* placed = nullptr;
    // Records the preview it is handed and checks that the window state from setWindowState
    // reaches it.
    setPreviewPresenter([&](ReportPreview* p, const WindowOptions& o) {
        placed = p;
        EXPECT_EQ(o.windowState, 2);
        return true;
    });
    cr.setWindowState(2);
    ASSERT_TRUE(cr.run());
    EXPECT_EQ(placed, cr.preview());
    EXPECT_EQ(placed->windowTitle(), QStringLiteral("Stock Movement Report"));
}

TEST_F(ControlTest, PrinterGoesThroughThePrintDialog)
{
    const QString pdf = inst.path(QStringLiteral("printed.pdf"));
    setPrintDialogRunner([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    cr.setDestination(Destination::Printer);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // The PDF's text is checked only where a PDF-to-text tool is available.
    if (havePdfToText()) {
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Grand Total")));
    }

    // Cancelling the dialog prints nothing and is no error.
    QFile::remove(pdf);
    // A runner returning false acts as Cancel in the print dialog.
    setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    EXPECT_TRUE(cr.run());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(ControlTest, ResetClearsEverySetting)
{
    // Sets data file 0 on the Lines subreport, to check that reset clears subreport settings too.
    cr.setSubreportToChange(QStringLiteral("Lines"));
    cr.setDataFile(0, inst.year);
    cr.setSubreportToChange(QString());
    cr.setDestination(Destination::Printer);
    cr.setPrintFileName(QStringLiteral("x.txt"));
    cr.windowOptions().showPrintButton = false;
    cr.reset();
    EXPECT_TRUE(cr.reportFileName().isEmpty());
    EXPECT_TRUE(cr.selectionFormula().isEmpty());
    EXPECT_TRUE(cr.dataFile(2).isEmpty());
    EXPECT_TRUE(cr.formula(1).isEmpty());
    // reset puts the destination back to Window.
    EXPECT_EQ(cr.destination(), Destination::Window);
    EXPECT_TRUE(cr.printFileName().isEmpty());
    EXPECT_TRUE(cr.windowOptions().showPrintButton);
    // Switching back to Lines shows its data file 0 cleared as well.
    cr.setSubreportToChange(QStringLiteral("Lines"));
    EXPECT_TRUE(cr.dataFile(0).isEmpty());
    cr.setSubreportToChange(QString());
    EXPECT_FALSE(cr.run());
    EXPECT_EQ(cr.lastError(), QStringLiteral("No report file is set."));
}

TEST_F(ControlTest, TemplatePathAsTheDialogsWriteIt)
{
    // The folder, a backslash and the template's name, in whatever case the dialog spells it.
    cr.setReportFileName(samples() + QStringLiteral("\\RPTSTKRUN.rpt"));
    toFile(QStringLiteral("out.txt"));
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    QFile f(inst.path(QStringLiteral("out.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Grand Total"));

    // A program folder whose own name holds a backslash.
    const QString folder = inst.path(QStringLiteral("Palmor\\Stock"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(sample(QStringLiteral("rptStkRun.rpt")), folder + QStringLiteral("/rptStkRun.rpt")));
    cr.setReportFileName(folder + QStringLiteral("\\rptStkRun.rpt"));
    cr.setPrintFileName(folder + QStringLiteral("\\Stock.txt"));
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Stock.txt")));
    // resolveFileName maps a backslash path spelled in any case to the file as it exists, with
    // forward slashes and the stored case.
    EXPECT_EQ(resolveFileName(inst.path(QStringLiteral("Palmor\\STOCK\\RPTSTKRUN.RPT"))), folder + QStringLiteral("/rptStkRun.rpt"));
}

} // namespace
