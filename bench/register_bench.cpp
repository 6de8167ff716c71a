// The date-wise register of one kind over a year of 1,000,000 stock lines: its fill (the run, as
// the dialog makes it: the previous run deleted, the id reserved, RegLine written, committed) and
// its report printed to a text file and to PDF, with the rows a second of each.
//
//   palmor-register-bench [--data=DIR] [--runs=N] [--kind=K]   (default bench-data-prdn, 5 runs,
//                                                                the non-returnable receipts, 125)
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figures, RegisterDateWiseWholeYear (the fill against its baseline read only and
// read and written) and RegisterDateWisePrinted (the report to text and PDF), which a call each
// measures. The installation is report_data.h's, shared with the production report's bench.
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

// The register's lines as the report defines them: the lines of the documents of the kind, company
// and year dated in the period, with the document's number and party and the line's product, and
// the amount of each line.
benchdata::Baseline baseline(const registers::RegisterChoice& c)
{
    const QByteArray from = c.from.toString(Qt::ISODate).toLatin1(), to = c.to.toString(Qt::ISODate).toLatin1();
    return {{QStringLiteral("RegLine"), QStringLiteral("RunId"),
             "SPId, DocDate, DocNo, ActId, ActName, SrNo, PrdId, PrdName, Qty, Rate, Amount",
             "SELECT H.SPId, H.DocDate, COALESCE(H.DocPref, '') || COALESCE(H.DocNo, 0), H.Act1Id, COALESCE(A.ActName, ''), "
             "L.SrNo, L.PrdId, COALESCE(P.PrdName, ''), L.Qty, L.Rate, L.Qty * L.Rate FROM y.SPDet L JOIN y.SP H ON H.SPId = L.SPId "
             "LEFT JOIN m.ActMst A ON A.ActId = H.Act1Id LEFT JOIN m.PrdMst P ON P.PrdId = L.PrdId "
             "WHERE H.DocDate BETWEEN '" + from + "' AND '" + to + "' AND H.NewID = 1 AND H.OldId = 1 AND H.DocId = "
                 + QByteArray::number(c.kind)}};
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
    const benchdata::Baseline base = baseline(choice);
    const reportrun::Fill fill = [&choice](reportrun::RunWriter& w) { return registers::FillRegister(w, choice); };
    if (const auto done = benchdata::startRunner(
            args, &books,
            [&](const Books& b) {
                return benchdata::makeBaselineTables(b, base)
                    && benchdata::fillAgreesWithBaseline(b, registers::RegisterTables(), fill, base, "date-wise register");
            },
            {"RegisterDateWiseWholeYear", "RegisterDateWisePrinted"}))
        return *done;
    if (benchdata::wanted(args, "RegisterDateWiseWholeYear")) {
        benchdata::WayTimes times;
        qint64 rows = 0;
        if (!benchdata::compareWays(args.runs,
                                    {[&] {
                                         return benchdata::timedFill(books, registers::RegisterTables(), fill,
                                                                     [&rows](const Books& b, const reportrun::ReportRun& run,
                                                                             benchdata::Timed*) {
                                                                         rows = b.work.scalar(QStringLiteral("SELECT COUNT(*) FROM RegLine WHERE RunId = ?"),
                                                                                              {run.id()})
                                                                                    .toLongLong();
                                                                     });
                                     },
                                     [&] { return benchdata::baselineRead(books, base); },
                                     [&] { return benchdata::baselineWrite(books, base); }},
                                    &times))
            return 1;
        benchdata::clearBaselineTables(books, base);
        benchdata::printAgainstBaseline(qPrintable(registers::RegisterTitle(choice) + QStringLiteral(", whole year")), times, rows);
    }
    if (!benchdata::wanted(args, "RegisterDateWisePrinted"))
        return 0;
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
