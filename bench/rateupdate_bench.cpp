// The two rate updates over the bench year, each timed against plain SQL of the same rates.
//
// The issues to production: 100,000 of their lines, every line re-rated at the weighted-average rate
// of its day with its document left out (a replay of its product's documents), written into the
// line, its store line and its work-in-process line, in one transaction, committed. The receipts
// (--receipts): the 176,866 lines of the non-returnable GRNs priced from the party's newest order,
// written into the line and its store line (a third of the receipts are given an order of their
// own before them: the generated orders alone price under 1 % of the lines).
//
//   palmor-rateupdate-bench [--receipts] [--data=DIR] [--runs=N]   the program's update, N runs (5)
//   palmor-rateupdate-bench [--receipts] --baseline [--runs=N]     the plain SQL of the same rates
//   palmor-rateupdate-bench --check [--sample=N]     after one update, every written rate (with a
//                                                    sample, every Nth line's) against its own
//                                                    line's replay, bit for bit
//   palmor-rateupdate-bench --receipts --check [--sample=N]   after one update, every written rate
//                                                    against its line's own order query and net
//                                                    rate (with a sample, of the documents whose
//                                                    id N divides)
//   palmor-rateupdate-bench [--receipts] --check-baseline   the program's rates, then the plain
//                                                    SQL's over rates wiped, compared bit for bit
//
// scripts/bench calls it as a Google Benchmark program: --benchmark_list_tests prepares the data
// and names the figure, RateUpdateWholeYear. The installation is report_data.h's, in a folder of
// its own (bench-data-rate; bench-data-receipt for --receipts, so that the receipts' new rates do
// not move the issues'): production documents of the other kinds become issues to production until
// the year has 100,000 issue lines, each issue gets its work-in-process header and lines with the
// ties a save writes, and each receipt its store header's tie.
#include "rate_baselines.h"
#include "report_data.h"

#include "core/messages.h"
#include "core/rates.h"
#include "core/wtrate.h"
#include "platform/text/values.h"
#include "production/rateupdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace {

constexpr qint64 kLines = 100000;
constexpr int kIssueKind = 179, kReceiptKind = 125;

qint64 issueLines(const Books& books)
{
    return books.year
        .scalar(QStringLiteral("SELECT COUNT(*) FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.DocId = 179 "
                               "AND SP.NewID = ? AND SP.OldId = ?"),
                {books.newId, books.oldId})
        .toLongLong();
}

bool receiptsMode = false;

// The generated orders rarely meet a receipt's party and product: in the receipts' installation
// every third receipt gets a purchase order (a requisition for every other one of those) of its
// party, one to twenty days before it, with its products at rates and percentages of their own.
bool orderReceipts(const Books& books)
{
    const db::Connection& y = books.year;
    if (y.scalar(QStringLiteral("SELECT COUNT(*) FROM SpOrd WHERE DocRmk = 'before a receipt'")).toLongLong() > 0)
        return true;
    db::Error e;
    db::Transaction t(y);
    const bool ok = t.active()
        && y.exec(QStringLiteral("CREATE TEMP TABLE Ordered AS SELECT SPId, (SELECT MAX(SpOrdId) FROM SpOrd) "
                              "+ row_number() OVER (ORDER BY SPId) AS SpOrdId FROM SP WHERE DocId = ? AND SPId % 3 = 0"),
               {kReceiptKind}, &e) >= 0
        && y.exec(QStringLiteral("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocPref, DocNo, DocDate, ActId, DocRmk, "
                                 "ETRate, PackChrgRate, LessOthRate, STaxRate) "
                                 "SELECT O.SpOrdId, CASE WHEN SP.SPId % 2 = 0 THEN 2 ELSE 5 END, SP.NewID, SP.OldId, 'R', O.SpOrdId, "
                                 "date(SP.DocDate, '-' || (1 + SP.SPId % 20) || ' days'), SP.Act1Id, 'before a receipt', "
                                 "SP.SPId % 3, (SP.SPId % 4) * 0.5, (SP.SPId % 2) * 1.25, (SP.SPId % 5) * 2.5 "
                                 "FROM temp.Ordered O JOIN SP ON SP.SPId = O.SPId"),
                  {}, &e) >= 0
        && y.exec(QStringLiteral("INSERT INTO SpOrdDet (SpOrdId, SrNo, PrdId, Qty, Rate, EDRate) "
                                 "SELECT O.SpOrdId, D.SrNo, D.PrdId, D.Qty, 20 + (D.PrdId % 300) * 0.37 + (D.SPDetId % 7) * 0.01, "
                                 "(D.SPDetId % 3) * 4 FROM temp.Ordered O JOIN SPDet D ON D.SPId = O.SPId"),
                  {}, &e) >= 0
        && y.exec(QStringLiteral("DROP TABLE temp.Ordered"), {}, &e) >= 0;
    if (!ok || !t.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
        return false;
    }
    return true;
}

// Each receipt's store header (the copied document's id) tied as a save ties it, once.
bool tieReceipts(const Books& books)
{
    if (receiptsMode && !orderReceipts(books))
        return false;
    db::Error e;
    books.year.exec(QStringLiteral("INSERT INTO MdlsDefM (MdlId, MdlFrTrnId, MdlToTrnId, EngnId, EngnFrTrnId, EngnToTrnId) "
                                   "SELECT 19, SPId, SPId, 2, SPId, SPId FROM SP WHERE SP.DocId = %1 AND NOT EXISTS "
                                   "(SELECT 1 FROM MdlsDefM M WHERE M.MdlId = 19 AND M.EngnId = 2 AND M.MdlFrTrnId = SP.SPId)")
                        .arg(kReceiptKind),
                    {}, &e);
    if (e)
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
    return !e;
}

bool prepare(const Books& books)
{
    if (books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM PSF1")).toLongLong() > 0)
        return tieReceipts(books);
    std::fprintf(stderr, "making %lld issue lines with their work in process ...\n", static_cast<long long>(kLines));
    const db::Connection& y = books.year;
    db::Error e;
    db::Transaction t(y);
    const qint64 missing = kLines - issueLines(books);
    // Whole documents of the other production kinds, in id order, while they fit.
    const bool ok = t.active()
        && y.exec(QStringLiteral("CREATE TEMP TABLE Moved AS SELECT SPId FROM (SELECT SP.SPId AS SPId, "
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
    return tieReceipts(books);
}

// Every issue line's rate as written, against CalcWeightedRate of its product, day and document
// (what the update did line by line before it replayed each product once). Slow: one replay a line.
// `sample` above 1 checks every sample-th line.
int check(const Books& books, qint64 sample)
{
    const QList<db::Row> rows = books.year.all(QStringLiteral(
        "SELECT SP.SPId, SP.DocDate, D.PrdId, D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = 179 "
        "AND SP.NewID = ? AND SP.OldId = ? ORDER BY SP.SPId, D.SPDetId"),
        {books.newId, books.oldId});
    qint64 differing = 0, checked = 0;
    QElapsedTimer t;
    t.start();
    for (qint64 i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        if (i % sample != 0)
            continue;
        ++checked;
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
        if (checked % 10000 == 0)
            std::fprintf(stderr, "  %lld lines checked, %.0f s\n", static_cast<long long>(checked), t.elapsed() / 1000.0);
    }
    std::printf("rate check: %lld of %lld issue lines, %lld differing from their own replay (%.0f s for the line-by-line "
                "replays)\n",
                static_cast<long long>(checked), static_cast<long long>(rows.size()), static_cast<long long>(differing),
                t.elapsed() / 1000.0);
    return differing == 0 ? 0 : 1;
}


// The rates of the kind's lines, store lines and work-in-process lines, in key order, as stored.
struct Rates {
    std::vector<qint64> keys;
    std::vector<double> rates;
    std::vector<bool> nulls;
};

const char* const kRateRows[] = {
    "SELECT D.SPDetId, D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId WHERE SP.DocId = ?1 AND SP.NewID = ?2 "
    "AND SP.OldId = ?3 ORDER BY D.SPDetId",
    "SELECT F.rowid, F.Rate FROM SF1 JOIN SF2 F ON F.SF1Id = SF1.SF1Id WHERE SF1.DocId = ?1 AND SF1.NewID = ?2 "
    "AND SF1.OldId = ?3 ORDER BY F.rowid",
    "SELECT F.rowid, F.Rate FROM PSF1 JOIN PSF2 F ON F.PSF1Id = PSF1.PSF1Id WHERE PSF1.DocId = ?1 AND PSF1.NewID = ?2 "
    "AND PSF1.OldId = ?3 ORDER BY F.rowid",
};

Rates readRates(const Books& books, int kind)
{
    Rates out;
    for (const char* sql : kRateRows) {
        db::Cursor cur = books.year.query(QString::fromLatin1(sql), {kind, books.newId, books.oldId});
        while (cur.next()) {
            const db::Row r = cur.row();
            out.keys.push_back(r.value(0).toLongLong());
            out.nulls.push_back(r.value(1).isNull());
            out.rates.push_back(r.value(1).toDouble());
        }
    }
    return out;
}

// Every rate the updates write set to -1, committed: a rate left unwritten shows.
bool wipeRates(const Books& books, int kind)
{
    db::Error e;
    db::Transaction t(books.year);
    const db::Params p{kind, books.newId, books.oldId};
    const bool ok = t.active()
        && books.year.exec(QStringLiteral("UPDATE SPDet SET Rate = -1 WHERE SPId IN (SELECT SPId FROM SP WHERE DocId = ? AND NewID = ? AND OldId = ?)"), p, &e) >= 0
        && books.year.exec(QStringLiteral("UPDATE SF2 SET Rate = -1 WHERE SF1Id IN (SELECT SF1Id FROM SF1 WHERE DocId = ? AND NewID = ? AND OldId = ?)"), p, &e) >= 0
        && books.year.exec(QStringLiteral("UPDATE PSF2 SET Rate = -1 WHERE PSF1Id IN (SELECT PSF1Id FROM PSF1 WHERE DocId = ? AND NewID = ? AND OldId = ?)"), p, &e) >= 0;
    if (!ok || !t.commit()) {
        std::fprintf(stderr, "the rates could not be wiped: %s\n", qPrintable(e.description + t.error().description));
        return false;
    }
    return true;
}

// Counts the rates of `got` that differ from `want` in their bits (or in being null), the first few
// written out.
qint64 differing(const Rates& want, const Rates& got, const char* wantName, const char* gotName)
{
    if (want.keys != got.keys) {
        std::fprintf(stderr, "the rows differ: %zu against %zu\n", want.keys.size(), got.keys.size());
        return qint64(std::max(want.keys.size(), got.keys.size()));
    }
    qint64 n = 0;
    for (size_t i = 0; i < want.keys.size(); ++i)
        if (want.nulls[i] != got.nulls[i] || std::memcmp(&want.rates[i], &got.rates[i], sizeof(double)) != 0)
            if (++n <= 10)
                std::fprintf(stderr, "  row %lld: %s %.17g, %s %.17g\n", static_cast<long long>(want.keys[i]), wantName,
                             want.rates[i], gotName, got.rates[i]);
    return n;
}

// The receipts' rates as written, against what the update did line by line before it read the
// orders once: per line, the party's newest order of the product up to the document's day (of one
// day the one entered last) by its own query, and GetNetRate of it; a line without one keeps its
// rate (-1 here). A store line has the rate of its product's lines. `sample` above 1 checks the
// documents whose id it divides, with their store lines.
int checkReceipts(const Books& books, qint64 sample)
{
    QElapsedTimer t;
    t.start();
    const QList<db::Row> rows = books.year.all(QStringLiteral(
        "SELECT SP.SPId, SP.DocDate, SP.Act1Id, D.PrdId, D.Rate FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
        "WHERE SP.DocId = ? AND SP.NewID = ? AND SP.OldId = ? ORDER BY D.SPDetId"),
        {kReceiptKind, books.newId, books.oldId});
    const QString orderSql = QStringLiteral(
        "SELECT SpOrd.SpOrdId FROM SpOrdDet CROSS JOIN SpOrd ON SpOrd.SpOrdId = SpOrdDet.SpOrdId "
        "WHERE SpOrdDet.PrdId = ? AND SpOrd.ActId = ? AND SpOrd.NewId = ? AND SpOrd.OldId = ? "
        "AND SpOrd.DocId IN (2, 5) AND SpOrd.DocDate <= ? ORDER BY SpOrd.DocDate DESC, SpOrd.SpOrdId DESC LIMIT 1");
    qint64 lines = 0, priced = 0, wrong = 0;
    std::map<std::pair<qint64, qint64>, double> ofProduct; // document, product: its lines' rate
    for (const db::Row& r : rows) {
        db::Error e;
        const qint64 prdId = r.toInt(QStringLiteral("PrdId")), spId = r.toInt(QStringLiteral("SPId"));
        if (spId % sample != 0)
            continue;
        const QVariant order = books.year.scalar(orderSql, {prdId, r.toInt(QStringLiteral("Act1Id")), books.newId, books.oldId,
                                                            r.text(QStringLiteral("DocDate")).left(10)},
                                                 &e);
        double want = -1;
        if (!e && order.isValid() && !order.isNull()) {
            want = GetNetRate(order.toLongLong(), prdId, books.year, books.newId, books.oldId, 2, 1, &e);
            ++priced;
        }
        if (e) {
            std::fprintf(stderr, "the reference failed: %s\n", qPrintable(e.description));
            return 1;
        }
        const double got = r.toDouble(QStringLiteral("Rate"));
        if (std::memcmp(&want, &got, sizeof got) != 0 && ++wrong <= 10)
            std::fprintf(stderr, "  line %lld: written %.17g, its order's %.17g\n", static_cast<long long>(lines), got, want);
        if (want != -1)
            ofProduct[{spId, prdId}] = want;
        ++lines;
    }
    qint64 storeLines = 0;
    for (const db::Row& r : books.year.all(QStringLiteral(
             "SELECT SF1.SF1Id, F.PrdId, F.Rate FROM SF1 JOIN SF2 F ON F.SF1Id = SF1.SF1Id WHERE SF1.DocId = ? "
             "AND SF1.NewID = ? AND SF1.OldId = ? ORDER BY F.rowid"),
             {kReceiptKind, books.newId, books.oldId})) {
        if (r.toInt(QStringLiteral("SF1Id")) % sample != 0)
            continue;
        const auto it = ofProduct.find({r.toInt(QStringLiteral("SF1Id")), r.toInt(QStringLiteral("PrdId"))});
        const double want = it == ofProduct.end() ? -1 : it->second, got = r.toDouble(QStringLiteral("Rate"));
        if (std::memcmp(&want, &got, sizeof got) != 0 && ++wrong <= 10)
            std::fprintf(stderr, "  store line of %lld: written %.17g, its order's %.17g\n",
                         static_cast<long long>(r.toInt(QStringLiteral("SF1Id"))), got, want);
        ++storeLines;
    }
    std::printf("rate check: %lld receipt lines (%lld priced from an order) and %lld store lines, %lld differing from "
                "their line's own order query and net rate (%.0f s)\n",
                static_cast<long long>(lines), static_cast<long long>(priced), static_cast<long long>(storeLines),
                static_cast<long long>(wrong), t.elapsed() / 1000.0);
    return wrong == 0 ? 0 : 1;
}

// One update of the program's over the kind, timed in ms; -1 when it failed.
double programUpdate(const Books& books, int kind, qint64* done)
{
    MessageCollector messages; // "Rate Updated"
    QElapsedTimer t;
    t.start();
    db::Error e;
    const auto progress = [&](qint64 value, qint64) {
        *done = value;
        return true;
    };
    const RateUpdateOutcome outcome = kind == kReceiptKind ? UpdateRatesFromPO(books, kind, progress, &e)
                                                           : UpdateIssueRates(books, kind, ExistingRate::OverWrite, progress, &e);
    const double ms = t.nsecsElapsed() / 1e6;
    if (outcome != RateUpdateOutcome::Done) {
        std::fprintf(stderr, "the update failed: %s\n", qPrintable(e.description));
        return -1;
    }
    return ms;
}

double baselineUpdate(const Books& books, int kind)
{
    QString error;
    QElapsedTimer t;
    t.start();
    const bool ok = kind == kReceiptKind ? benchdata::ReceiptRatesBySql(books, kind, &error)
                                         : benchdata::IssueRatesBySql(books, kind, &error);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok) {
        std::fprintf(stderr, "the plain SQL failed: %s\n", qPrintable(error));
        return -1;
    }
    return ms;
}

// The program's rates and the plain SQL's, each written over wiped rates, bit for bit.
int checkBaseline(const Books& books, int kind)
{
    qint64 done = 0;
    if (!wipeRates(books, kind) || programUpdate(books, kind, &done) < 0)
        return 1;
    const Rates program = readRates(books, kind);
    if (!wipeRates(books, kind) || baselineUpdate(books, kind) < 0)
        return 1;
    const Rates sql = readRates(books, kind);
    qint64 unwritten = 0;
    for (const double r : program.rates)
        unwritten += r == -1;
    const qint64 n = differing(program, sql, "program", "plain SQL");
    std::printf("baseline check: %zu rates of kind %d (lines, store lines, work-in-process lines; %lld left unwritten by both), "
                "%lld differing between the program and the plain SQL\n",
                program.keys.size(), kind, static_cast<long long>(unwritten), static_cast<long long>(n));
    return n == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList options = app.arguments();
    const bool receipts = options.contains(QStringLiteral("--receipts"));
    const int kind = receipts ? kReceiptKind : kIssueKind;
    receiptsMode = receipts;
    const benchdata::ReportArguments args =
        benchdata::parseReportArguments(argc, argv, receipts ? QStringLiteral("bench-data-receipt") : QStringLiteral("bench-data-rate"));
    Books books;
    if (const auto done = benchdata::startRunner(args, &books, prepare, {"RateUpdateWholeYear"}))
        return *done;
    if (options.contains(QStringLiteral("--check-baseline")))
        return checkBaseline(books, kind);
    const bool checking = options.contains(QStringLiteral("--check")), baseline = options.contains(QStringLiteral("--baseline"));
    qint64 sample = 1;
    for (const QString& o : options)
        if (o.startsWith(QStringLiteral("--sample=")))
            sample = std::max(qint64(1), o.mid(9).toLongLong());
    if (checking && receipts && !wipeRates(books, kind))
        return 1;
    const qint64 lines = books.year
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.DocId = ? "
                                                    "AND SP.NewID = ? AND SP.OldId = ?"),
                                     {kind, books.newId, books.oldId})
                             .toLongLong();
    std::vector<double> times;
    for (int i = 0; i < (checking ? 1 : args.runs); ++i) {
        qint64 done = 0;
        const std::clock_t cpu = std::clock();
        const double ms = baseline ? baselineUpdate(books, kind) : programUpdate(books, kind, &done);
        if (ms < 0)
            return 1;
        times.push_back(ms);
        // The processor time too: on a shared machine the wall time is mostly the others' load.
        std::fprintf(stderr, "  run %d: %.0f ms (%.0f ms processor), rate checksum %.2f\n", i + 1, ms,
                     1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC,
                     books.year
                         .scalar(QStringLiteral("SELECT TOTAL(D.Rate) FROM SP JOIN SPDet D ON D.SPId = SP.SPId "
                                                "WHERE SP.DocId = ?"),
                                 {kind})
                         .toDouble());
    }
    if (checking)
        return receipts ? checkReceipts(books, sample) : check(books, sample);
    std::sort(times.begin(), times.end());
    std::printf("%s%s, whole year: %lld lines in %.0f ms (median of %d; %.0f to %.0f), %.0f us a line\n",
                receipts ? "rate update of the receipts from orders" : "rate update of the issues to production",
                baseline ? " by plain SQL" : "", static_cast<long long>(lines), benchdata::median(times), int(times.size()),
                times.front(), times.back(), 1000.0 * benchdata::median(times) / double(lines));
    return 0;
}
