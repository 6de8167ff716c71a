// The report layer against a baseline that writes the same lines and page breaks straight through
// QPainter on QPdfWriter (PDF) and through a buffered stream (text), on one generated register:
// product groups, products, their stock lines, group and grand totals and "Page n of N".
//
//   report_bench [--rows N] [--data DIR] [--runs N] [--only pdf|text|preview]
//
// Every figure is measured in a process of its own (the program runs itself with --measure), so
// that the peak memory is that of the one job. With --runs the report layer and its baseline run in
// turn that many times; each run is listed with its wall and processor time and the machine's load
// when it started, then the medians, the ranges and the ratios of both times.
#include "platform/report/ui/reportcontrol.h"
#include "platform/text/values.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Each product's group is 1 + p % kGroups, so product 40 goes to group 1 and product 1 to group 2,
// and each of the 40 groups gets 20000 / 40 = 500 products.
constexpr int kGroups = 40;
constexpr int kProducts = 20000;

// ru_maxrss of this process alone, which Linux reports in kilobytes; it means one job's peak only
// because measure() runs each job in a process of its own.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// User and system time of this process in ms: on a loaded machine the wall time also counts the
// time spent waiting for a processor.
long cpuMs()
{
    // The two microsecond fields are added before dividing, so 600500 us and 700700 us give 1301
    // ms rather than 1300 from two separate truncations.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
}

// Returns the first field of /proc/loadavg, the one-minute load average, or -1 where the file
// cannot be opened; -1 then shows up as the load in the run listings.
double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readLine().split(' ').value(0).toDouble();
}

// Runs one or more ;-separated statements and stops at the first that fails, printing SQLite's
// message, or "?" when there is none.
bool exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// The register's data: groups, products and stock lines with quantities and rates of 2 decimals.
bool generate(const QString& file, int rows)
{
    QFile::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                       "CREATE TABLE PrdGrpMst (PrdGrpId INTEGER PRIMARY KEY, PrdGrpName TEXT);"
                       "CREATE TABLE PrdMst (PrdId INTEGER PRIMARY KEY, PrdGrpId INTEGER, PrdCode TEXT, PrdName TEXT);"
                       "CREATE TABLE StkLine (LineId INTEGER PRIMARY KEY, PrdId INTEGER, DocDate TEXT, DocNo TEXT, Qty REAL, Rate REAL);");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PrdGrpMst VALUES (?, ?)", -1, &st, nullptr);
    for (int g = 1; g <= kGroups; ++g) {
        // Zero-padding makes text order equal number order ("Group 02" before "Group 10"), which
        // matters because both the template and kQuery sort on PrdGrpName.
        const QByteArray name = QStringLiteral("Group %1").arg(g, 2, 10, QChar(u'0')).toUtf8();
        sqlite3_bind_int(st, 1, g);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO PrdMst VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    for (int p = 1; p <= kProducts; ++p) {
        // Five digits keep product codes in numeric order under text sorting, up to P-99999, so
        // the 20000 codes sort as their numbers.
        const QByteArray code = QStringLiteral("P-%1").arg(p, 5, 10, QChar(u'0')).toUtf8();
        const QByteArray name = QStringLiteral("Product %1 steel part").arg(p).toUtf8();
        sqlite3_bind_int(st, 1, p);
        sqlite3_bind_int(st, 2, 1 + p % kGroups);
        sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO StkLine VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    // A fixed-seed linear congruential generator: the same --rows always yields the same data.
    // Each call keeps 24 bits from bit 8 upward, a value from 0 to 16777215.
    quint32 seed = 12345;
    auto rnd = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffffff;
    };
    const QDate start(2024, 4, 1);
    for (int i = 1; i <= rows; ++i) {
        // Dates fall within 365 days of the start and are stored as ISO yyyy-MM-dd text, so
        // sorting on DocDate sorts by date.
        const QByteArray date = start.addDays(rnd() % 365).toString(Qt::ISODate).toUtf8();
        // Integer division gives about five lines per document: rows 1 to 4 get GRN/1, rows 5 to 9
        // GRN/2, and so on.
        const QByteArray doc = QStringLiteral("GRN/%1").arg(i / 5 + 1).toUtf8();
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, 1 + int(rnd() % kProducts));
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, doc.constData(), -1, SQLITE_TRANSIENT);
        // Quantities run from 0.00 to 999.99 and rates from 0.00 to 199.99, both with two
        // decimals.
        sqlite3_bind_double(st, 5, double(rnd() % 100000) / 100.0);
        sqlite3_bind_double(st, 6, double(rnd() % 20000) / 100.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // COMMIT runs only if the schema step succeeded. The inserts' own results do not feed into ok.
    ok = ok && exec(db, "COMMIT;");
    sqlite3_close(db);
    return ok;
}

// The report layer's description of the same register the Baseline writes. Its five column widths
// add up to 12+14+14+12+18 = 70 characters, the width both baseline outputs lay out.
const char* kTemplate = R"(title "Stock Register"
page A4 portrait
font 9
table StkLine
table PrdMst
table PrdGrpMst
join PrdMst on {PrdMst.PrdId} = {StkLine.PrdId}
join PrdGrpMst on {PrdGrpMst.PrdGrpId} = {PrdMst.PrdGrpId}
formula Amount = {StkLine.Qty} * {StkLine.Rate}
column Date 12
column Doc 14
column Qty 14 right
column Rate 12 right
column Amount 18 right
group Grp {PrdGrpMst.PrdGrpName}
group Prd {PrdMst.PrdCode}
sort {StkLine.DocDate} {StkLine.LineId}
pageheader
  row all: "Stock Register" center bold
  row Date: "Date" bold | Doc: "Document" bold | Qty: "Quantity" bold | Rate: "Rate" bold | Amount: "Amount" bold
  rule
groupheader Grp
  row Date..Doc: {PrdGrpMst.PrdGrpName} bold
groupheader Prd repeat
  row Date..Qty: {PrdMst.PrdCode} & "  " & {PrdMst.PrdName} italic
detail
  row Date: {StkLine.DocDate} format "dd/MM/yyyy" | Doc: {StkLine.DocNo} | Qty: {StkLine.Qty} format "#,##0.00" | Rate: {StkLine.Rate} format "#,##0.00" | Amount: {@Amount} format "#,##0.00"
groupfooter Prd
  row Doc: "Total" | Qty: sum({StkLine.Qty}) format "#,##0.00" | Amount: sum({@Amount}) format "#,##0.00"
groupfooter Grp
  row Doc: "Group total" bold | Qty: sum({StkLine.Qty}) format "#,##0.00" bold | Amount: sum({@Amount}) format "#,##0.00" bold
reportfooter
  rule double
  row Doc: "Grand total" bold | Qty: sum({StkLine.Qty}) format "#,##0.00" bold | Amount: sum({@Amount}) format "#,##0.00" bold
pagefooter
  row all: "Page " & pagenumber() & " of " & pagecount() center
)";

// The baseline's one pass. Ordering by group name, product code, date and line id gives the order
// of the template's two groups and its sort, and walk() reads the columns by these positions, 0 to
// 6.
const char* kQuery = "SELECT g.PrdGrpName, p.PrdCode, p.PrdName, l.DocDate, l.DocNo, l.Qty, l.Rate FROM StkLine l "
                     "JOIN PrdMst p ON p.PrdId = l.PrdId JOIN PrdGrpMst g ON g.PrdGrpId = p.PrdGrpId "
                     "ORDER BY g.PrdGrpName, p.PrdCode, l.DocDate, l.LineId";

// Commas are inserted from right to left, so each insert leaves the earlier positions intact.
// -1234567.891 gives "1234567.89"; commas go in at 4 and then 1, giving "-1,234,567.89".
QString money(double v)
{
    // Plain formatting, as a program writing its own lines would do it.
    QString s = QString::number(std::fabs(v), 'f', 2);
    for (int pos = int(s.indexOf(u'.')) - 3; pos > 0; pos -= 3)
        s.insert(pos, u',');
    return v < 0 ? u'-' + s : s;
}

// The baseline: the page count from a grouped query, then the lines in one pass.
struct Baseline {
    // db must be open before walk() or countPages() is called. lineH is 9 pt × 1.45 = 13.05 pt.
    sqlite3* db = nullptr;
    double lineH = 9 * 1.45;
    // A4's 297 mm minus 12 mm top and bottom, in points: 273 × 72 / 25.4 ≈ 773.86 pt.
    double usable = (297.0 - 24.0) * 72.0 / 25.4;
    // Four lines are reserved, leaving ≈ 721.66 pt: 55 lines of 13.05 pt fit (717.75 pt) and a
    // 56th does not.
    double bodyH = usable - 3 * 9 * 1.45 - 9 * 1.45; // page header, footer

    // line() gets the five column texts of one output line. pageBreak() is called before a line
    // that would not fit, never before the first line and never after the last, so the caller
    // writes the last page's footer itself.
    template <class Line, class Break>
    void walk(Line line, Break pageBreak)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        QString grp, prd;
        double used = 0, pq = 0, pa = 0, gq = 0, ga = 0, tq = 0, ta = 0;
        auto put = [&](const QString& a, const QString& b, const QString& c, const QString& d, const QString& e) {
            if (used + lineH > bodyH) {
                pageBreak();
                used = 0;
            }
            used += lineH;
            line(a, b, c, d, e);
        };
        bool first = true;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString g = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString p = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            // The closing lines go out in nesting order: the old product's total, then the old
            // group's total, then the new group's heading, then the new product's heading.
            // countPages() counts lines in this same order.
            if (!first && p != prd) {
                put({}, QStringLiteral("Total"), money(pq), {}, money(pa));
                pq = pa = 0;
            }
            if (!first && g != grp) {
                put({}, QStringLiteral("Group total"), money(gq), {}, money(ga));
                gq = ga = 0;
            }
            if (first || g != grp)
                put(g, {}, {}, {}, {});
            if (first || p != prd)
                put(p + QStringLiteral("  ") + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))), {}, {}, {}, {});
            first = false;
            grp = g;
            prd = p;
            // Amounts are summed unrounded as doubles; money() rounds only when a line is written.
            const double q = sqlite3_column_double(st, 5), r = sqlite3_column_double(st, 6), a = q * r;
            pq += q; gq += q; tq += q;
            pa += a; ga += a; ta += a;
            // The ISO text is parsed and rewritten as dd/MM/yyyy, the format the template's detail
            // row asks for.
            const QDate d = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))), Qt::ISODate);
            put(d.toString(QStringLiteral("dd/MM/yyyy")), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))),
                money(q), money(r), money(a));
        }
        // These three closing lines are written even when the query returns no rows; the totals
        // are then 0.00 and there are no headings.
        put({}, QStringLiteral("Total"), money(pq), {}, money(pa));
        put({}, QStringLiteral("Group total"), money(gq), {}, money(ga));
        put({}, QStringLiteral("Grand total"), money(tq), {}, money(ta));
        sqlite3_finalize(st);
    }

    // The page count as a program writing its own report would get it: the number of lines of each
    // product from one grouped query, laid out as walk() lays out the lines, no row formatted.
    int countPages()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT g.PrdGrpName, p.PrdCode, COUNT(*) FROM StkLine l JOIN PrdMst p ON p.PrdId = l.PrdId "
                           "JOIN PrdGrpMst g ON g.PrdGrpId = p.PrdGrpId GROUP BY g.PrdGrpName, p.PrdCode "
                           "ORDER BY g.PrdGrpName, p.PrdCode",
                           -1, &st, nullptr);
        // Uses the same rule as walk()'s put(): the page changes before a line that would pass
        // bodyH.
        int pages = 1;
        double used = 0;
        auto put = [&](qint64 n) {
            for (qint64 i = 0; i < n; ++i) {
                if (used + lineH > bodyH) {
                    ++pages;
                    used = 0;
                }
                used += lineH;
            }
        };
        QByteArray grp;
        bool first = true;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Only the group name is kept between rows. Each row is a new product, because the
            // query returns one row per product code.
            const QByteArray g(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (!first)
                put(1); // the previous product's total
            if (!first && g != grp)
                put(1); // the previous group's total
            if (first || g != grp)
                put(1); // the group's heading
            // Lines are counted one at a time through put(), so a product whose lines cross a page
            // boundary moves to the next page at the same line where walk() breaks.
            put(1 + sqlite3_column_int64(st, 2)); // the product's heading and lines
            first = false;
            grp = g;
        }
        // Matches walk()'s three unconditional closing lines, including the case of no rows.
        put(3); // the last product's, group's and grand totals
        sqlite3_finalize(st);
        return pages;
    }
};

// Runs one job and prints its figures on one line, separated by spaces. File jobs print elapsed
// ms, peak kB and cpu ms. The preview prints first-page ms, peak kB, elapsed ms, page count,
// longest pause and cpu ms. main() reads these fields by position. The result is 1 on any failure.
int measure(const QString& what, const QString& dataFile, const QString& out)
{
    QElapsedTimer t;
    t.start();
    if (what.startsWith(u"ours")) {
        // The template is written beside the output file. This happens after t starts, so writing
        // it counts toward the report layer's time.
        const QString tpl = QFileInfo(out).absolutePath() + QStringLiteral("/bench.rpt");
        QFile f(tpl);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kTemplate);
        f.close();
        report::ReportControl cr;
        cr.setShowErrors(false);
        cr.setProgressHandler([](const QString&, int, int) { return true; });
        cr.setReportFileName(tpl);
        // Indices 0 to 2 all get the one file, which holds every table the template names.
        for (int k = 0; k < 3; ++k)
            cr.setDataFile(k, dataFile);
        qint64 firstPage = -1;
        QPointer<report::ReportPreview> preview;
        if (what == u"ours-preview") {
            // The presenter records the time and keeps the preview. QPointer turns null if the
            // preview is destroyed before it is used below.
            report::setPreviewPresenter([&](report::ReportPreview* p, const report::WindowOptions&) {
                firstPage = t.elapsed(); // the preview has drawn its first page when it is made
                preview = p;
                return true;
            });
            cr.setDestination(report::Destination::Window);
        } else {
            cr.setDestination(report::Destination::File);
            cr.setPrintFileName(out);
            cr.setPrintFileType(what == u"ours-text" ? report::PrintFileType::Text : report::PrintFileType::Default);
        }
        if (!cr.run()) {
            std::fprintf(stderr, "%s\n", qPrintable(cr.lastError()));
            return 1;
        }
        if (what == u"ours-preview") {
            // The rest is laid out from the event loop; the page count comes at its end.
            if (!preview)
                return 1;
            // A timer every 10 ms measures the longest time the window could not answer meanwhile.
            QEventLoop loop;
            // isComplete() is checked before entering the loop, because completion that came
            // before this connect would never end the loop.
            QObject::connect(preview, &report::ReportPreview::completed, &loop, &QEventLoop::quit);
            QElapsedTimer gap;
            qint64 longest = 0;
            QTimer beat;
            QObject::connect(&beat, &QTimer::timeout, [&] {
                // restart() gives the time since the previous tick. With nothing blocking, each
                // gap is about 10 ms, and a layout step that holds the event loop for 250 ms shows
                // up as a gap of at least 250 ms.
                longest = std::max(longest, gap.restart());
            });
            gap.start();
            beat.start(10);
            if (!preview->isComplete())
                loop.exec();
            // The order of the six fields must match the parsing in main()'s run lambda.
            std::printf("%lld %ld %lld %d %lld %ld\n", firstPage, peakKb(), t.elapsed(), preview->pageCount(), longest, cpuMs());
            delete preview;
            return 0;
        }
        std::printf("%lld %ld %ld\n", t.elapsed(), peakKb(), cpuMs());
        return 0;
    }
    Baseline b;
    // countPages() runs before any output is written, and its time counts in the baseline's
    // figure, as getting "of N" costs the report layer too.
    sqlite3_open_v2(QFile::encodeName(dataFile).constData(), &b.db, SQLITE_OPEN_READONLY, nullptr);
    const int pages = b.countPages();
    int page = 1;
    if (what == u"base-text") {
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QTextStream s(&file);
        // Writes three lines, the three bodyH reserves. "Stock Register" is 14 characters, and
        // right-justifying it to 42 puts 28 spaces before it, centring it in the 70 columns.
        auto header = [&] { s << QStringLiteral("Stock Register").rightJustified(42) << "\nDate        Document            Quantity        Rate            Amount\n" << QString(70, u'-') << '\n'; };
        header();
        b.walk(
            [&](const QString& a, const QString& d, const QString& q, const QString& r, const QString& m) {
                // Only the left columns truncate. The right-aligned columns widen the line rather
                // than cut a longer number.
                s << a.leftJustified(12, u' ', true) << d.leftJustified(14, u' ', true) << q.rightJustified(14) << r.rightJustified(12)
                  << m.rightJustified(18) << '\n';
            },
            [&] {
                // The footer uses the current page's number, then page increments and a form feed
                // starts the next page.
                s << "\n" << QStringLiteral("Page %1 of %2").arg(page++).arg(pages) << "\n\f";
                header();
            });
        // The last page's footer, which walk() never asks for.
        s << "\n" << QStringLiteral("Page %1 of %2").arg(page).arg(pages) << "\n";
    } else {
        QPdfWriter w(out);
        w.setResolution(600);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        // After this scale, painter units are points at the writer's 600 dpi, so Baseline's point
        // measures apply directly.
        p.scale(600 / 72.0, 600 / 72.0);
        QFont font(QStringLiteral("DejaVu Sans"));
        // Divides out the scale above. With a logical DPI of 600, 9 × 72 / 600 = 1.08 pt, which
        // the ×600/72 scale brings back to 9 pt.
        font.setPointSizeF(9 * 72.0 / w.logicalDpiY());
        p.setFont(font);
        // A 12 mm left margin ≈ 34.02 pt. charW = 186 mm / 70 ≈ 7.53 pt, so 70 characters span the
        // page between 12 mm margins.
        const double left = 12 * 72 / 25.4, charW = (210 - 24) * 72 / 25.4 / 70;
        double y = 0;
        auto header = [&] {
            // Only the title is drawn, but y moves down by the three header lines bodyH reserves.
            // The body then starts at ≈ 73.17 pt, and 55 lines end at ≈ 790.92 pt, above the
            // footer's top at ≈ 794.82 pt.
            y = 12 * 72 / 25.4;
            p.drawText(QRectF(left, y, 70 * charW, b.lineH), Qt::AlignHCenter, QStringLiteral("Stock Register"));
            y += 3 * b.lineH;
        };
        auto footer = [&] {
            p.drawText(QRectF(left, (297 - 12) * 72 / 25.4 - b.lineH, 70 * charW, b.lineH), Qt::AlignHCenter,
                       QStringLiteral("Page %1 of %2").arg(page).arg(pages));
        };
        header();
        b.walk(
            [&](const QString& a, const QString& d, const QString& q, const QString& r, const QString& m) {
                p.drawText(QRectF(left, y, 12 * charW, b.lineH), Qt::AlignLeft, a);
                p.drawText(QRectF(left + 12 * charW, y, 14 * charW, b.lineH), Qt::AlignLeft, d);
                p.drawText(QRectF(left + 26 * charW, y, 14 * charW, b.lineH), Qt::AlignRight, q);
                p.drawText(QRectF(left + 40 * charW, y, 12 * charW, b.lineH), Qt::AlignRight, r);
                p.drawText(QRectF(left + 52 * charW, y, 18 * charW, b.lineH), Qt::AlignRight, m);
                y += b.lineH;
            },
            [&] {
                // Closes the full page with its own number before moving on, so the first page is
                // numbered 1.
                footer();
                ++page;
                w.newPage();
                header();
            });
        footer();
    }
    sqlite3_close(b.db);
    // The same three fields, in the same order, as the report layer's file jobs print.
    std::printf("%lld %ld %ld\n", t.elapsed(), peakKb(), cpuMs());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Lets QApplication start without a display unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name, const QString& fallback) {
        const int i = int(args.indexOf(name));
        // Gives the argument after the flag, or the fallback when the flag is absent or is the
        // last argument.
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString dir = option(QStringLiteral("--data"), QDir::current().filePath(QStringLiteral("report-bench-data")));
    const int rows = option(QStringLiteral("--rows"), QStringLiteral("1000000")).toInt();
    // The row count is in the file name, so each --rows value keeps its own data file, which is
    // then reused on later runs.
    const QString data = dir + QStringLiteral("/register-%1.sdb").arg(rows);
    // Child mode: this process measures one job and exits with measure()'s result.
    if (args.contains(QStringLiteral("--measure")))
        return measure(option(QStringLiteral("--measure"), {}), data, option(QStringLiteral("--out"), {}));

    QDir().mkpath(dir);
    if (!QFileInfo::exists(data)) {
        std::printf("Making %d rows in %s ...\n", rows, qPrintable(data));
        std::fflush(stdout);
        if (!generate(data, rows))
            return 1;
    }
    struct Result {
        // -1 in ms, cpu or the preview fields means the child failed or did not report that
        // figure.
        qint64 ms = -1;
        long kb = 0;
        long cpu = -1;
        double load = -1; // the machine's load average when the run started
        qint64 allMs = -1; // the preview: until its page count is known
        int pages = 0;
        qint64 pauseMs = -1; // the preview: the longest time its window did not answer meanwhile
    };
    auto run = [&](const QString& what, const QString& ext) {
        QProcess p;
        const QString out = dir + QStringLiteral("/%1.%2").arg(what, ext);
        Result r;
        // The load is read just before the child starts, so it describes the machine the run began
        // on.
        r.load = loadAverage();
        p.start(app.applicationFilePath(),
                {QStringLiteral("--measure"), what, QStringLiteral("--rows"), QString::number(rows), QStringLiteral("--data"), dir,
                 QStringLiteral("--out"), out});
        // Waits with no time limit. A hung child holds up the whole series.
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        // cpu is taken from the last field because it comes last in both the three-field and the
        // six-field format; the preview fields are read only from six.
        if (p.exitCode() == 0 && f.size() >= 3) {
            r.ms = f[0].toLongLong();
            r.kb = f[1].toLong();
            r.cpu = f.last().toLong();
            if (f.size() == 6) {
                r.allMs = f[2].toLongLong();
                r.pages = f[3].toInt();
                r.pauseMs = f[4].toLongLong();
            }
        } else {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(what), p.readAllStandardError().constData());
        }
        // The output is deleted after each run so that repeated runs do not pile up large files.
        QFile::remove(out);
        return r;
    };
    // An absent or non-numeric --runs gives toInt() 0, which becomes one run.
    const int runs = std::max(1, option(QStringLiteral("--runs"), QStringLiteral("1")).toInt());
    const QString only = option(QStringLiteral("--only"), {});
    // With no --only, all three jobs run.
    auto wanted = [&](const char* what) { return only.isEmpty() || only == QLatin1String(what); };
    std::printf("%d rows\n", rows);
    std::fflush(stdout);

    // The report layer and its baseline in turn, `runs` times; every run listed as it ends.
    struct Series {
        std::vector<Result> ours, base;
    };
    auto pair = [&](const char* name, const QString& oursWhat, const QString& baseWhat, const QString& ext) {
        Series s;
        // Ours and the baseline alternate within each run, so slow drift in the machine's load
        // falls on both alike.
        for (int k = 0; k < runs; ++k) {
            s.ours.push_back(run(oursWhat, ext));
            s.base.push_back(run(baseWhat, ext));
            const Result& o = s.ours.back();
            const Result& b = s.base.back();
            std::printf("%-5s run %d  ours %8.2f s (cpu %8.2f s, %6.1f MB, load %5.2f)   baseline %8.2f s (cpu %8.2f s, %6.1f MB, load %5.2f)\n",
                        name, k + 1, o.ms / 1000.0, o.cpu / 1000.0, o.kb / 1024.0, o.load, b.ms / 1000.0, b.cpu / 1000.0,
                        b.kb / 1024.0, b.load);
            std::fflush(stdout);
        }
        return s;
    };
    struct Stats {
        double median = 0, p90 = 0, low = 0, high = 0;
    };
    // The vector is taken by value and sorted there. Odd n takes the middle value and even n the
    // mean of the two middle ones. p90 is the ceil(0.9n)-th smallest: for n = 5, ceil(4.5) = 5
    // gives the largest, and for n = 1 the only value.
    auto stats = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        Stats st;
        if (v.empty())
            return st;
        const size_t n = v.size();
        st.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        st.p90 = v[std::min(n - 1, size_t(std::ceil(0.9 * double(n))) - 1)];
        st.low = v.front();
        st.high = v.back();
        return st;
    };
    auto of = [](const std::vector<Result>& rs, auto get) {
        std::vector<double> v;
        for (const Result& r : rs)
            v.push_back(get(r));
        return v;
    };
    auto summary = [&](const char* name, const Series& s, const char* target) {
        const auto wall = [](const Result& r) { return r.ms / 1000.0; };
        const auto cpu = [](const Result& r) { return r.cpu / 1000.0; };
        const Stats ow = stats(of(s.ours, wall)), bw = stats(of(s.base, wall));
        const Stats oc = stats(of(s.ours, cpu)), bc = stats(of(s.base, cpu));
        // Memory and load are summarised from the report layer's runs only.
        const Stats ok = stats(of(s.ours, [](const Result& r) { return r.kb / 1024.0; }));
        const Stats ld = stats(of(s.ours, [](const Result& r) { return r.load; }));
        std::vector<double> wallRatios, cpuRatios;
        for (size_t k = 0; k < s.ours.size(); ++k) {
            // Each run is paired with the baseline run that followed it. A zero baseline time is
            // clamped to 1 so that the ratio stays finite.
            wallRatios.push_back(double(s.ours[k].ms) / double(std::max<qint64>(1, s.base[k].ms)));
            cpuRatios.push_back(double(s.ours[k].cpu) / double(std::max<long>(1, s.base[k].cpu)));
        }
        const Stats wr = stats(wallRatios), cr = stats(cpuRatios);
        std::printf("%s, %d runs (target %s), load %.1f to %.1f\n", name, runs, target, ld.low, ld.high);
        std::printf("  wall: ours median %.2f s (p90 %.2f, %.2f to %.2f)  baseline median %.2f s (p90 %.2f, %.2f to %.2f)  "
                    "ratio of medians %.2fx, of pairs %.2fx to %.2fx\n",
                    ow.median, ow.p90, ow.low, ow.high, bw.median, bw.p90, bw.low, bw.high, ow.median / bw.median, wr.low, wr.high);
        std::printf("  cpu:  ours median %.2f s (p90 %.2f, %.2f to %.2f)  baseline median %.2f s (p90 %.2f, %.2f to %.2f)  "
                    "ratio of medians %.2fx, of pairs %.2fx to %.2fx\n",
                    oc.median, oc.p90, oc.low, oc.high, bc.median, bc.p90, bc.low, bc.high, oc.median / bc.median, cr.low, cr.high);
        std::printf("  peak memory of the report layer: %.1f MB to %.1f MB\n", ok.low, ok.high);
        std::fflush(stdout);
    };
    // Summaries are printed after every series has run, so the run-by-run lines come first.
    std::optional<Series> text, pdf;
    if (wanted("text"))
        text = pair("text", QStringLiteral("ours-text"), QStringLiteral("base-text"), QStringLiteral("txt"));
    if (wanted("pdf"))
        pdf = pair("pdf", QStringLiteral("ours-pdf"), QStringLiteral("base-pdf"), QStringLiteral("pdf"));
    if (text)
        summary("text", *text, "<= 2x, <= 100 MB");
    if (pdf)
        summary("PDF", *pdf, "<= 1.2x, <= 100 MB");
    if (wanted("preview")) {
        for (int k = 0; k < runs; ++k) {
            // There is no baseline for the preview. "none" only names an output path, which the
            // preview job does not write. ms here is the first-page time, the first field preview
            // mode prints.
            const Result preview = run(QStringLiteral("ours-preview"), QStringLiteral("none"));
            std::printf("preview run %d: first page shown %.2f s (%.1f MB, load %.2f; target <= 1 s); page count known %.2f s "
                        "(%d pages; the window's longest pause meanwhile %lld ms)\n",
                        k + 1, preview.ms / 1000.0, preview.kb / 1024.0, preview.load, preview.allMs / 1000.0, preview.pages,
                        preview.pauseMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
