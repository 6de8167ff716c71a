#pragma once
// Report templates: a declarative text (see README.md) read into the structures below. Reading needs
// no database; fields are checked against the data files when a report runs.

#include "platform/report/expression.h"

#include <QString>
#include <optional>
#include <vector>

namespace report {

enum class Align { Default, Left, Right, Center };

struct Column {
    QString name;
    int start = 0; // in characters from the left edge
    int width = 0;
    Align align = Align::Default;
};

struct Cell {
    int start = 0;
    int width = 0;      // start -1 / width 0: the whole width of the page
    bool wholeWidth = false;
    ExprPtr expr;
    QString format;     // number or date mask
    Align align = Align::Default;
    bool bold = false;
    bool italic = false;
    double size = 0.0;  // points; 0 = the template's font size
};

struct BandLine {
    enum Kind { Row, Rule, DoubleRule, Space, Insert };
    Kind kind = Row;
    std::vector<Cell> cells;
    int count = 1;       // Space: blank lines
    QString subreport;   // Insert
    int subreportIndex = -1;
    int line = 0;        // line of the template, for messages
};

struct Band {
    std::vector<BandLine> lines;
    bool empty() const { return lines.empty(); }
};

struct TableDef {
    QString name;     // the name the template uses: {name.Field}
    QString realName; // the table in the data file
    int file = 0;     // the data file it is read from: its place in the list unless named
};

struct JoinDef {
    int table = 0;
    bool left = false;
    ExprPtr on;
};

struct FormulaDef {
    QString name;
    ExprPtr expr; // null: a value the program sets (empty until it does)
};

struct SortKey {
    ExprPtr field;
    bool descending = false;
};

struct GroupDef {
    QString name;
    SortKey key;
    Band header, footer;
    bool repeatHeader = false; // the header opens again a page that starts inside the group
};

// The main report or one subreport.
struct ReportDef {
    QString name; // a subreport's name; empty for the main report
    std::vector<TableDef> tables; // in the order listed
    int from = 0;
    std::vector<JoinDef> joins;   // in the order they are made
    std::vector<FormulaDef> formulas;
    std::vector<Column> columns;
    std::vector<SortKey> sorts;   // used when the program sets no sort field
    std::vector<GroupDef> groups; // outermost first
    Band reportHeader, pageHeader, detail, pageFooter, reportFooter;
    ExprPtr linkField;  // subreport: its field ...
    ExprPtr linkMaster; // ... equal to this field of the main report's current row
    int width() const;
    int tableIndex(const QString& name) const; // case-insensitive; -1 when absent
    const FormulaDef* formula(const QString& name) const;
};

struct PageSetup {
    QString paper = QStringLiteral("A4");
    double widthMm = 210.0;  // portrait measures
    double heightMm = 297.0;
    bool landscape = false;
    double marginTop = 12.0, marginRight = 12.0, marginBottom = 12.0, marginLeft = 12.0;
    double fontSize = 9.0;
    double pageWidthPt() const;  // as printed, orientation applied
    double pageHeightPt() const;
};

// The kinds of file a report is written to.
enum class FileType { Pdf, Text, WordProcessor };

struct Template {
    QString title;
    PageSetup page;
    std::optional<FileType> fileType; // the template's own, used when the program sets none
    ReportDef main;
    std::vector<ReportDef> subreports;
    int gridWidth() const; // characters across the page
    int subreportIndex(const QString& name) const;
};

struct TemplateError {
    int line = 0;
    int column = 0;
    QString message;
    bool isSet() const { return !message.isEmpty(); }
    QString toString() const;
};

bool readTemplate(const QString& text, Template& out, TemplateError* error);

} // namespace report
