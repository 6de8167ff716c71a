// The date-wise register of one kind over a year of 1,000,000 stock lines: its fill (the run, as
// the dialog makes it: the previous run deleted, the id reserved, RegLine written, committed) and
// its report printed to a text file and to PDF, with the rows a second of each.
//
//   palmor-register-bench [--data=DIR] [--runs=N] [--kind=K]   (default bench-data-prdn, 5 runs,
//                                                                the non-returnable receipts, 125)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the one figure, RegisterDateWiseWholeYear, which a second call measures. The
// installation is report_data.h's, shared with the production report's bench.
#include "generate.h"
#include "report_data.h"

#include "platform/report/job.h"
#include "reports/registers/registers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The register's report of the run written to a file, in ms; -1 on failure.
double printed(const Books& books, const reportrun::ReportRun& run, const registers::RegisterChoice& choice,
               const char* extension)
{
    ReportRequest request;
    QString message;
    if (!registers::RegisterReport(books, run, choice, {}, request, &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return -1;
    }
    report::ReportJob job;
    ApplyReportRequest(job, request);
    job.setDestination(report::Destination::File);
    job.setPrintFileName(QDir(books.appPath).filePath(QStringLiteral("register-bench.") + QLatin1String(extension)));
    QElapsedTimer t;
    t.start();
    if (!job.run()) {
        std::fprintf(stderr, "%s\n", qPrintable(job.lastError()));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // The PDF is drawn with fonts: a GUI application, without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-prdn"));
    registers::RegisterChoice choice{registers::Layout::DateWise, 125, benchdata::firstDay(), benchdata::lastDay()};
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--kind=", 7) == 0)
            choice.kind = std::atoi(argv[i] + 7);
    Books books;
    if (const auto done = benchdata::startRunner(args, &books, [](const Books&) { return true; }, {"RegisterDateWiseWholeYear"}))
        return *done;
    std::vector<double> filled;
    qint64 rows = 0;
    double text = 0, pdf = 0;
    for (int i = 0; i < args.runs; ++i) {
        reportrun::ReportRun run(registers::RegisterTables());
        db::Error e;
        QElapsedTimer t;
        t.start();
        const auto outcome = run.run(books, [&](reportrun::RunWriter& w) { return registers::FillRegister(w, choice); }, {}, &e);
        filled.push_back(t.nsecsElapsed() / 1e6);
        if (outcome != reportrun::RunOutcome::Done) {
            std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
            return 1;
        }
        rows = books.work.scalar(QStringLiteral("SELECT COUNT(*) FROM RegLine WHERE RunId = ?"), {run.id()}).toLongLong();
        // The files once, from the last run.
        if (i == args.runs - 1) {
            text = printed(books, run, choice, "txt");
            pdf = printed(books, run, choice, "pdf");
            if (text < 0 || pdf < 0)
                return 1;
        }
        run.discard(books);
    }
    const double f = benchdata::median(filled);
    std::printf("%s, whole year: fill %.0f ms (%lld rows written, %.0f rows a second)\n",
                qPrintable(registers::RegisterTitle(choice)), f, static_cast<long long>(rows), rows / (f / 1000));
    std::printf("its report (%s): text %.0f ms (%.0f rows a second), PDF %.0f ms (%.0f rows a second)\n",
                qPrintable(registers::TemplateName(choice.layout, choice.kind)), text, rows / (text / 1000), pdf,
                rows / (pdf / 1000));
    return 0;
}
