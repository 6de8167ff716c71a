// The preview of a long report: its first page before the rest is laid out, the page count after.
#include "fixture.h"

#include "platform/db/connection.h"
#include "platform/report/ui/reportcontrol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Lines of a page as text, cell by cell, for comparing pages.
QStringList pageText(const OutPage& page)
{
    QStringList out;
    for (const auto* part : {&page.top, &page.bottom}) {
        for (const OutLine& l : *part) {
            QString s = QString::number(int(l.kind));
            for (const OutCell& c : l.cells)
                s += QStringLiteral("|%1@%2").arg(c.text).arg(c.start);
            out << s;
        }
    }
    return out;
}

// Files of the process open on a path: the run's connection holds its data files while it lasts.
int openHandles(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        n += fd.symLinkTarget() == real;
    return n;
}

// A stock run of 5,000 lines over two product groups (2,000 and 3,000 lines), five products of one
// name each, so the sort leaves long runs of ties; the group heading repeats on continued pages.
struct LongPreview : ::testing::Test {
    Installation inst;
    ReportControl cr;
    QString templateText;
    QPointer<ReportPreview> shown;

    void SetUp() override
    {
        makeInstallation(inst);
        ASSERT_TRUE(inst.ok);
        {
            db::Connection y = db::Connection::open(inst.year);
            db::Transaction t(y);
            for (int i = 0; i < 5000; ++i)
                y.exec(QStringLiteral("INSERT INTO StkMnt (StkId, PrdId, OpQty, RctQty, IsuQty, ClQty) VALUES (9, ?, 0, ?, 0, ?)"),
                       db::Params{1 + i % 5, i % 7, i * 1.5});
            ASSERT_TRUE(t.commit());
        }
        QFile f(sample(QStringLiteral("rptStkRun.rpt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        templateText = QString::fromUtf8(f.readAll());
        templateText.replace(QStringLiteral("groupheader Grp"), QStringLiteral("groupheader Grp repeat"));
        useTemplate(templateText);
        cr.setSelectionFormula(QStringLiteral("{StkMnt.StkId} = 9"));
        cr.setDataFile(0, inst.masters);
        cr.setDataFile(1, inst.masters);
        cr.setDataFile(2, inst.year);
        cr.setFormula(1, QStringLiteral("CompName= 'D'Souza & Sons'"));
        cr.setShowErrors(false);
        cr.setProgressHandler([](const QString&, int, int) { return true; });
        setPreviewPresenter([this](ReportPreview* p, const WindowOptions&) {
            shown = p;
            return true;
        });
    }

    void TearDown() override
    {
        setPreviewPresenter({});
        delete shown.data();
    }

    void useTemplate(const QString& text)
    {
        QFile f(inst.path(QStringLiteral("rptLongPreview.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        cr.setReportFileName(f.fileName());
    }

    // Lets the event loop run until the preview is complete or gone.
    bool waitForTheRest(int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (shown && !shown->isComplete() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return shown && shown->isComplete();
    }

    QString textFile()
    {
        const QString name = inst.path(QStringLiteral("long.txt"));
        cr.setDestination(Destination::File);
        cr.setPrintFileType(PrintFileType::Text);
        cr.setPrintFileName(name);
        EXPECT_TRUE(cr.run()) << cr.lastError().toStdString();
        cr.setDestination(Destination::Window);
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(LongPreview, FirstPageComesBeforeTheRestAndTheCountAfter)
{
    const QString text = textFile();
    const int pages = int(text.count(u'\f')) + 1;
    ASSERT_GT(pages, 20);

    cr.setDestination(Destination::Window);
    ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
    ASSERT_TRUE(shown);
    EXPECT_EQ(cr.preview(), shown.data());
    // Page 1 is on screen; the count and the pages after it are still coming.
    ASSERT_FALSE(shown->isComplete());
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("pageCount"))->text(), QStringLiteral("of ..."));
    EXPECT_FALSE(shown->findChild<QLabel*>(QStringLiteral("page"))->pixmap().isNull());
    EXPECT_FALSE(shown->findChild<QToolButton*>(QStringLiteral("print"))->isEnabled());
    QString error;
    EXPECT_FALSE(shown->exportToFile(inst.path(QStringLiteral("early.txt")), FileType::Text, &error));
    const QStringList early = pageText(shown->document().pageAt(0));
    shown->findChild<QToolButton*>(QStringLiteral("nextPage"))->click();
    EXPECT_EQ(shown->currentPage(), 1); // page 2 waits for its layout
    const QStringList footer = early.filter(QStringLiteral("Page 1 of "));
    ASSERT_EQ(footer.size(), 1);
    EXPECT_TRUE(footer[0].contains(QStringLiteral("Page 1 of @"))) << footer[0].toStdString();

    ASSERT_TRUE(waitForTheRest());
    EXPECT_EQ(shown->pageCount(), pages);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("pageCount"))->text(), QStringLiteral("of %1").arg(pages));
    EXPECT_EQ(shown->currentPage(), 2); // the page asked for came with the rest
    EXPECT_TRUE(shown->findChild<QToolButton*>(QStringLiteral("print"))->isEnabled());
    // The pages are those of the text file, and page 1 is the page shown early with its count.
    EXPECT_EQ(toPlainText(shown->document()), text);
    QStringList final = pageText(shown->document().pageAt(0));
    final.replaceInStrings(QStringLiteral("Page 1 of %1@").arg(pages), QStringLiteral("Page 1 of @"));
    EXPECT_EQ(final, early);
}

TEST_F(LongPreview, ClosingThePreviewStopsTheRunAndLeavesNothingOpen)
{
    // Closed after some steps of the run: while reading the rows, while laying them out.
    const int before = openHandles(inst.year);
    int stopped = 0;
    for (int steps : {0, 1, 2, 3}) {
        cr.setDestination(Destination::Window);
        ASSERT_TRUE(cr.run()) << cr.lastError().toStdString();
        ASSERT_TRUE(shown);
        ASSERT_FALSE(shown->isComplete());
        EXPECT_GT(openHandles(inst.year), before);
        std::function<void(int)> closeAfter = [&](int k) {
            if (k > 0) {
                QTimer::singleShot(0, [&, k] { closeAfter(k - 1); });
                return;
            }
            shown->close();
        };
        closeAfter(steps);
        QElapsedTimer t;
        t.start();
        // Until the window is gone and the stopped run has let go of the file.
        const auto settled = [&] {
            return shown.isNull() && (cr.lastDocument()->complete() || openHandles(inst.year) == before);
        };
        while (!settled() && t.elapsed() < 30000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // no event loop runs here
        }
        EXPECT_TRUE(shown.isNull()) << steps;
        if (cr.lastDocument()->complete())
            continue; // finished before the window went: the document stays with the control, as any run's does
        ++stopped;
        EXPECT_EQ(cr.lastDocument()->pageCount(), 1) << steps;
        EXPECT_EQ(openHandles(inst.year), before) << steps;
    }
    EXPECT_GE(stopped, 2);
}

TEST_F(LongPreview, CancelWhileReadingTheFirstRowsShowsNothing)
{
    int calls = 0;
    cr.setProgressHandler([&](const QString& stage, int, int) {
        ++calls;
        return stage != QLatin1String("Reading the data");
    });
    cr.setDestination(Destination::Window);
    EXPECT_FALSE(cr.run());
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(cr.lastRunCancelled());
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(cr.preview(), nullptr);
    EXPECT_EQ(openHandles(inst.year), 0);
}

TEST_F(LongPreview, FirstPageWaitsForTheTotalsItShows)
{
    // Page 1 is shown early only when its first rows settle it: a total of a group still open after
    // them, or of the whole report, waits for the whole run.
    struct Case {
        const char* what;
        QString from, to;
        bool early;
    };
    const Case cases[] = {
        {"no total on page 1", {}, {}, true},
        {"the group's total in its heading", QStringLiteral("\"Group : \" & {PrdGrpMst.PrdGrpName} bold"),
         QStringLiteral("\"Group : \" & {PrdGrpMst.PrdGrpName} & sum({StkMnt.ClQty}) bold"), false},
        {"the grand total in the page header", QStringLiteral("row all: \"Stock Movement Report\" center bold size 11"),
         QStringLiteral("row all: \"Stock Movement Report \" & count() center bold size 11"), false},
    };
    for (const Case& c : cases) {
        QString t = templateText;
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(t.contains(c.from)) << c.what;
            t.replace(c.from, c.to);
        }
        useTemplate(t);
        const QString text = textFile();
        cr.setDestination(Destination::Window);
        ASSERT_TRUE(cr.run()) << c.what << ": " << cr.lastError().toStdString();
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(!shown->isComplete(), c.early) << c.what;
        ASSERT_TRUE(waitForTheRest()) << c.what;
        EXPECT_EQ(toPlainText(shown->document()), text) << c.what;
        delete shown.data();
    }
}

} // namespace
