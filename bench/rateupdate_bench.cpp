// The rate update of the issues to production over a year of 100,000 of their lines: every line
// re-rated at the weighted-average rate of its day with its document left out (each a replay of
// its product's documents), written into the line, its store line and its work-in-process line,
// in one transaction, committed.
//
//   palmor-rateupdate-bench [--data=DIR] [--runs=N]     (default bench-data-rate, 5 runs)
//   palmor-rateupdate-bench --check [--data=DIR]        after one update, every written rate
//                                                      against its own line's replay, bit for bit
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figure, RateUpdateWholeYear. The installation is report_data.h's, in a folder of
// its own: production documents of the other kinds become issues to production until the year
// has 100,000 issue lines, and each issue gets its work-in-process header and lines with the ties
// a save writes.
#include "report_data.h"

#include "core/messages.h"
#include "core/wtrate.h"
#include "platform/text/values.h"
#include "production/rateupdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kLines = 100000;

qint64 issueLines(const Books& books)
{
    return books.year
        .scalar(QStringLiteral("SELECT COUNT(*) FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.DocId = 179 "
                               "AND SP.NewID = ? AND SP.OldId = ?"),
                {books.newId, books.oldId})
        .toLongLong();
}

bool prepare(const Books& books)
{
    if (books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM PSF1")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "making %lld issue lines with their work in process ...\n", static_cast<long long>(kLines));
    const db::Connection& y = books.year;
    db::Error e;
    db::Transaction t(y);
    const qint64 missing = kLines - issueLines(books);
    // Whole documents of the other production kinds, in id order, while they fit.
    const bool ok = y.exec(QStringLiteral("CREATE TEMP TABLE Moved AS SELECT SPId FROM (SELECT SP.SPId AS SPId, "
                                          "SUM(COUNT(*)) OVER (ORDER BY SP.SPId) AS UpTo FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                                          "WHERE SP.DocId IN (181, 182, 180) GROUP BY SP.SPId) WHERE UpTo <= ?"),
                           {missing}, &e)
            >= 0
        && y.exec(QStringLiteral("UPDATE SP SET DocId = 179 WHERE SPId IN (SELECT SPId FROM temp.Moved)"), {}, &e) >= 0
        && y.exec(QStringLiteral("UPDATE SF1 SET DocId = 179 WHERE SF1Id IN (SELECT SPId FROM temp.Moved)"), {}, &e) >= 0
        // The store header of a copied document has its id; the work-in-process header gets it too.
        && y.exec(QStringLiteral("INSERT INTO PSF1 (PSF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate) "
                                 "SELECT SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate FROM SF1 WHERE DocId = 179"),
                  {}, &e)
            >= 0
        && y.exec(QStringLiteral("INSERT INTO PSF2 (PSF1Id, SrNo, PrdId, Qty, Rate) SELECT SF2.SF1Id, SF2.SrNo, SF2.PrdId, "
                                 "SF2.Qty, SF2.Rate FROM SF2 JOIN PSF1 ON PSF1.PSF1Id = SF2.SF1Id"),
                  {}, &e)
            >= 0
        && y.exec(QStringLiteral("INSERT INTO MdlsDefM (MdlId, MdlFrTrnId, MdlToTrnId, EngnId, EngnFrTrnId, EngnToTrnId) "
                                 "SELECT 19, SPId, SPId, E.EngnId, SPId, SPId FROM SP, (SELECT 2 AS EngnId UNION ALL SELECT 3) E "
                                 "WHERE SP.DocId = 179 AND NOT EXISTS (SELECT 1 FROM MdlsDefM M WHERE M.MdlId = 19 "
                                 "AND M.EngnId = E.EngnId AND M.MdlFrTrnId = SP.SPId)"),
                  {}, &e)
            >= 0
        && y.exec(QStringLiteral("DROP TABLE temp.Moved"), {}, &e) >= 0;
    if (!ok || !t.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
        return false;
    }
    return true;
}

// Every issue line's rate as written, against CalcWeightedRate of its product, day and document
// (what the update did line by line before it replayed each product once). Slow: one replay a line.
int check(const Books& books)
{
    const QList<db::Row> rows = books.year.all(QStringLiteral(
        "SELECT SP.SPId, SP.DocDate, D.PrdId, D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = 179 "
        "AND SP.NewID = ? AND SP.OldId = ? ORDER BY SP.SPId, D.SPDetId"),
        {books.newId, books.oldId});
    qint64 differing = 0;
    QElapsedTimer t;
    t.start();
    for (qint64 i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        db::Error e;
        const double replayed = CalcWeightedRate(books, r.toInt(QStringLiteral("PrdId")),
                                                 text::fromIso(r.text(QStringLiteral("DocDate")).left(10)),
                                                 r.toInt(QStringLiteral("SPId")), 1, &e);
        const double written = r.toDouble(QStringLiteral("Rate"));
        if (e) {
            std::fprintf(stderr, "the replay failed: %s\n", qPrintable(e.description));
            return 1;
        }
        if (std::memcmp(&replayed, &written, sizeof written) != 0 && ++differing <= 10)
            std::fprintf(stderr, "  line %lld: written %.17g, replayed %.17g\n", static_cast<long long>(i), written, replayed);
        if ((i + 1) % 10000 == 0)
            std::fprintf(stderr, "  %lld lines checked, %.0f s\n", static_cast<long long>(i + 1), t.elapsed() / 1000.0);
    }
    std::printf("rate check: %lld issue lines, %lld differing from their own replay (%.0f s for the line-by-line replays)\n",
                static_cast<long long>(rows.size()), static_cast<long long>(differing), t.elapsed() / 1000.0);
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchdata::ReportArguments args = benchdata::parseReportArguments(argc, argv, QStringLiteral("bench-data-rate"));
    Books books;
    if (const auto done = benchdata::startRunner(args, &books, prepare, {"RateUpdateWholeYear"}))
        return *done;
    const qint64 lines = issueLines(books);
    const bool checking = app.arguments().contains(QStringLiteral("--check"));
    std::vector<double> times;
    for (int i = 0; i < (checking ? 1 : args.runs); ++i) {
        MessageCollector messages; // "Rate Updated"
        QElapsedTimer t;
        t.start();
        qint64 done = 0;
        db::Error e;
        const RateUpdateOutcome outcome = UpdateIssueRates(
            books, 179, ExistingRate::OverWrite,
            [&](qint64 value, qint64) {
                done = value;
                return true;
            },
            &e);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (outcome != RateUpdateOutcome::Done || done != lines) {
            std::fprintf(stderr, "the update failed: %s\n", qPrintable(e.description));
            return 1;
        }
        std::fprintf(stderr, "  run %d: %.0f ms, rate checksum %.2f\n", i + 1, times.back(),
                     books.year
                         .scalar(QStringLiteral("SELECT TOTAL(D.Rate) FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
                                                "WHERE SP.DocId = 179"))
                         .toDouble());
    }
    if (checking)
        return check(books);
    const double m = benchdata::median(times);
    std::printf("rate update of the issues to production, whole year: %lld lines in %.0f ms (median of %d), "
                "%.0f us a line\n",
                static_cast<long long>(lines), m, args.runs, 1000.0 * m / double(lines));
    return 0;
}
