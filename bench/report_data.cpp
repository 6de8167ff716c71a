#include "report_data.h"

#include "generate.h"

#include "core/globals.h"
#include "setup/installation.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>

namespace benchdata {

ReportArguments parseReportArguments(int argc, char** argv, const QString& dir)
{
    ReportArguments a;
    a.dir = dir;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--benchmark_list_tests", 22) == 0)
            a.listing = true;
        if (qstrncmp(argv[i], "--benchmark_filter=", 19) == 0)
            a.filter = argv[i] + 19;
        if (qstrncmp(argv[i], "--data=", 7) == 0)
            a.dir = QString::fromLocal8Bit(argv[i] + 7);
        else if (qstrncmp(argv[i], "--runs=", 7) == 0)
            a.runs = std::max(1, std::atoi(argv[i] + 7));
    }
    return a;
}

std::optional<int> startRunner(const ReportArguments& args, Books* books, const std::function<bool(const Books&)>& prepare,
                               std::initializer_list<const char*> figures)
{
    if (!openReportData(args.dir, books) || !prepare(*books))
        return 1;
    if (!args.listing)
        return std::nullopt;
    for (const char* figure : figures)
        std::printf("%s\n", figure);
    return 0;
}

bool wanted(const ReportArguments& args, const char* figure)
{
    return args.filter.isEmpty() || args.filter == "." || args.filter.contains(figure);
}

namespace {

bool copyDocuments(const Books& books)
{
    if (books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM SP")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "copying the documents ...\n");
    db::Error e;
    db::Transaction t(books.year);
    if (books.year.exec(QStringLiteral("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, File1Id) "
                                       "SELECT SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId, 0 FROM SF1"),
                        {}, &e)
            < 0
        || books.year.exec(QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, Qty1, Qty2, Qty3, SPDetExt) "
                                          "SELECT SF2Id, SF1Id, SrNo, PrdId, Qty, Rate, Qty, 0, Qty, 'B' || (SF1Id % 997) FROM SF2"),
                           {}, &e)
               < 0
        || !t.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
        return false;
    }
    return true;
}

} // namespace

bool openReportData(const QString& dir, Books* books)
{
    QString error;
    if (!makeAndOpen(dir, true, &error) || !setup::copyTemplates(dir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    *books = OpenBooks();
    // The files a run attaches, from the connections opened above.
    books->workFile = books->work.path();
    books->yearFile = books->year.path();
    books->masterFile = books->masters.path();
    return copyDocuments(*books);
}

// 200 sub groups under 20 main groups, the products spread over them; once.
bool spreadProductGroups(const Books& books)
{
    if (books.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdGrpMst WHERE PrdGrpId >= 1000")).toLongLong() > 0)
        return true;
    std::fprintf(stderr, "making the product groups ...\n");
    db::Error e;
    db::Transaction t(books.masters);
    const bool ok = books.masters.exec(QStringLiteral("WITH RECURSIVE N(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i < 19) "
                                                      "INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName) "
                                                      "SELECT 1000 + i, ?, 'MAIN GROUP ' || i FROM N"),
                                       {books.newId}, &e)
            >= 0
        && books.masters.exec(QStringLiteral("WITH RECURSIVE N(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i < 199) "
                                             "INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) "
                                             "SELECT 1000 + i, ?, 1000 + i / 10, 'SUB GROUP ' || i FROM N"),
                              {books.newId}, &e)
            >= 0
        && books.masters.exec(QStringLiteral("UPDATE PrdMst SET PrdGrpId = 1000 + PrdId % 200"), {}, &e) >= 0 && t.commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(e.description + t.error().description));
    return ok;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QByteArray kindList(const QList<int>& kinds)
{
    QByteArray out;
    for (int k : kinds)
        out += (out.isEmpty() ? "" : ",") + QByteArray::number(k);
    return out;
}

QByteArray newestRateSql(const QByteArray& kinds)
{
    return "SELECT PrdId, Rate FROM (SELECT D.PrdId AS PrdId, D.Rate AS Rate, row_number() OVER (PARTITION BY D.PrdId "
           "ORDER BY SP.DocDate DESC, SP.SPId DESC, D.SPDetId DESC) AS N FROM y.SP SP JOIN y.SPDet D ON D.SPId = SP.SPId "
           "WHERE SP.NewID = 1 AND SP.OldId = 1 AND SP.DocDate <= '2025-03-31' AND SP.DocId IN (" + kinds + ")) WHERE N = 1";
}

sqlite3* openRaw(const Books& books)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(books.workFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    const QByteArray attach = "ATTACH '" + QFile::encodeName(books.yearFile) + "' AS y; ATTACH '"
        + QFile::encodeName(books.masterFile) + "' AS m;";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    return db;
}

double stepRawQueries(sqlite3* db, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum)
{
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    double sum = 0;
    for (const QByteArray& q : sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return -1;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            sum += rowSum(st);
        }
        sqlite3_finalize(st);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    *rows = n;
    *checksum = sum;
    return ms;
}

double stepRawQueries(const Books& books, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum)
{
    sqlite3* db = openRaw(books);
    if (!db)
        return -1;
    const double ms = stepRawQueries(db, sql, rowSum, rows, checksum);
    sqlite3_close(db);
    return ms;
}

RunMeasure countAndChecksum(const QString& sql)
{
    return [sql](const Books& books, const reportrun::ReportRun& run, Timed* out) {
        const auto row = books.work.one(sql, {run.id()});
        out->rows = row ? row->value(0).toLongLong() : 0;
        out->checksum = row ? row->value(1).toDouble() : 0;
    };
}

Timed timedFill(const Books& books, const QList<reportrun::WorkTable>& tables, const reportrun::Fill& fill,
                const RunMeasure& measure, const char* stepsVariable)
{
    reportrun::ReportRun run(tables);
    QElapsedTimer t;
    t.start();
    db::Error e;
    const bool steps = stepsVariable && qEnvironmentVariableIsSet(stepsVariable);
    qint64 last = -1;
    const auto outcome = run.run(
        books, fill,
        [&](qint64 value, qint64, const QString&) {
            // The callback is also asked while a long statement runs: a step once.
            if (steps && value != last)
                std::fprintf(stderr, "  step %lld at %.0f ms\n", static_cast<long long>(last = value), t.nsecsElapsed() / 1e6);
            return true;
        },
        &e);
    Timed out;
    const double ms = t.nsecsElapsed() / 1e6;
    if (steps)
        std::fprintf(stderr, "  committed at %.0f ms\n", ms);
    if (outcome != reportrun::RunOutcome::Done) {
        std::fprintf(stderr, "the fill failed: %s\n", qPrintable(e.description));
        return out;
    }
    measure(books, run, &out);
    out.ms = ms;
    run.discard(books);
    return out;
}

bool compareRuns(int runs, const std::function<Timed(int run)>& first, const std::function<Timed(int run)>& second,
                 Comparison* out)
{
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            out->lastFirst = first(i);
            out->lastSecond = second(i);
        } else {
            out->lastSecond = second(i);
            out->lastFirst = first(i);
        }
        out->first.push_back(out->lastFirst.ms);
        out->second.push_back(out->lastSecond.ms);
        if (out->lastFirst.ms < 0 || out->lastSecond.ms < 0)
            return false;
    }
    return true;
}

bool lastRunsAgree(const Comparison& c, double tolerance, const char* what, const char* firstName, const char* secondName)
{
    const Timed& a = c.lastFirst;
    const Timed& b = c.lastSecond;
    if (a.rows == b.rows && std::abs(a.checksum - b.checksum) <= tolerance * std::max(1.0, std::abs(a.checksum)))
        return true;
    std::fprintf(stderr, "%s: the %s (%lld rows, checksum %.6f) and the %s (%lld rows, checksum %.6f) differ\n", what, firstName,
                 static_cast<long long>(a.rows), a.checksum, secondName, static_cast<long long>(b.rows), b.checksum);
    return false;
}

void printRuns(const std::vector<double>& a, const char* what, const std::vector<double>& b, const char* other)
{
    std::fprintf(stderr, "  %s runs:", what);
    for (double v : a)
        std::fprintf(stderr, " %.0f", v);
    std::fprintf(stderr, "; %s runs:", other);
    for (double v : b)
        std::fprintf(stderr, " %.0f", v);
    std::fprintf(stderr, "\n");
}

} // namespace benchdata
