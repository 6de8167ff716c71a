#include "report_data.h"

#include "generate.h"

#include "core/globals.h"
#include "setup/installation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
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
    if (!QFileInfo::exists(QDir(dir).filePath(setup::systemFile()))) {
        std::fprintf(stderr, "making the benchmark installation in %s ...\n", qPrintable(dir));
        if (!generate(dir, Size(), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
    }
    if (!open(dir, &error) || !setup::copyTemplates(dir, &error)) {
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

} // namespace benchdata
