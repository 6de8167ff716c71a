#pragma once
// The installation of the report benchmarks: the stock benchmarks' year of 1,000,000 lines (made on
// the first run), its stock documents copied once into the document tables the reports read (every
// line with a batch), the templates as an installation gets them, and the books open on it.

#include "core/books.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

struct sqlite3_stmt;
struct sqlite3;

namespace benchdata {

// A report runner's arguments: --data=DIR (default `dir`), --runs=N (default 5); listing is set when
// it is asked only for the list of its figures (--benchmark_list_tests, as scripts/bench asks), and
// filter is the figure scripts/bench names for a call (--benchmark_filter).
struct ReportArguments {
    QString dir;
    int runs = 5;
    bool listing = false;
    QByteArray filter;
};
ReportArguments parseReportArguments(int argc, char** argv, const QString& dir);

// Makes (when missing) and opens the installation in `dir`, with its documents and templates; false
// with the reason written to standard error.
bool openReportData(const QString& dir, Books* books);

// The products spread over 200 sub groups (PrdGrpId 1000 to 1199) under 20 main groups, once;
// false with the reason written to standard error.
bool spreadProductGroups(const Books& books);

// The median of a set of timings.
double median(std::vector<double> v);

// Steps every row of each statement on `db`, in ms, or -1 when one does not prepare (the reason
// written to standard error); rows counts them and checksum adds what rowSum reads of each row.
double stepRawQueries(sqlite3* db, const QList<QByteArray>& sql, const std::function<double(sqlite3_stmt*)>& rowSum,
                      qint64* rows, double* checksum);

} // namespace benchdata
