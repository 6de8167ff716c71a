#pragma once
// Running a report without any window: read the template, parse the program's settings, attach the
// data files read-only to a connection of our own, run one query for the report and one for each
// subreport, and lay the rows out into pages.

#include "platform/db/connection.h"
#include "platform/report/document.h"
#include "platform/report/template.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace report {

// The settings the program makes for the main report or for one subreport.
struct ReportSettings {
    QString selectionFormula;
    QMap<int, QString> formulas;   // index -> "Name= 'value'"
    QMap<int, QString> sortFields; // index -> "+{Table.Field}" or "-{Table.Field}"
    QMap<int, QString> dataFiles;  // index -> path of the file holding the template's table of that index
};

struct RunRequest {
    QString templatePath;
    ReportSettings main;
    QMap<QString, ReportSettings> subreports; // by name, upper case
};


struct RunResult {
    std::shared_ptr<Document> document; // null on failure
    QString error;                      // what went wrong, for the user
    bool cancelled = false;
};

RunResult buildReport(const RunRequest& request, const ProgressFn& progress = {});

// The same run taken a step at a time, so that the program's one thread can show the first page of a
// long report and stay responsive while the rest is read and laid out.
class ReportBuild {
public:
    explicit ReportBuild(const RunRequest& request);
    ~ReportBuild(); // an unfinished run leaves nothing behind
    ReportBuild(const ReportBuild&) = delete;
    ReportBuild& operator=(const ReportBuild&) = delete;

    // The template, the settings, the data files and the subreports' rows; false on an error.
    bool prepare(const ProgressFn& progress);
    // The first page as the whole run will make it, but for an empty page count, from the main
    // report's first `rows` rows, when those settle it. `more`: the report has at least that many.
    std::optional<OutPage> firstPage(int rows, const ProgressFn& progress, bool* more);

    enum Status { Working, Done, Failed };
    // Reads, then lays out, up to `rows` more rows of the main report.
    Status step(const ProgressFn& progress, int rows);

    void describe(Document& doc) const;              // title, paper and grid, known after prepare()
    std::shared_ptr<Document> document() const;      // once Done
    QString error() const;
    bool cancelled() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// "CompName= 'Shah's Traders'" -> CompName, text "Shah's Traders"; "Stock = 1" -> Stock, number 1.
// The value is data: it is never read as formula text, whatever quotes it holds.
bool parseFormulaAssignment(const QString& text, QString& name, Value& value, QString* error);

// "+{Table.Field}" (ascending) or "-{Table.Field}" (descending).
bool parseSortField(const QString& text, SortKey& key, ParseError* error);

// A selection predicate as SQL with bound values. columnSql names a field's column in the query
// (it is called only for fields); the text of the formula never reaches the SQL.
struct SqlPredicate {
    QString sql;
    db::Params params;
};
SqlPredicate predicateToSql(const Expr& e, const std::function<QString(const Expr& field)>& columnSql);

// A readable form of a parsed expression, for messages and tests:
// and(ge({Sp.docdate}, date(2004-04-01)), eq({SP.NewId}, 3)).
QString describe(const ExprPtr& e);

// A file name the program passes: backslashes (as the paths are written) become slashes, and a
// file that is not there under its exact name is looked for without regard to case in its folder.
QString resolveFileName(const QString& path);

} // namespace report
