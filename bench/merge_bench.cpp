// palmor-merge-bench [DOCUMENTS [HELD [off]]]
//
// The transactions merge of a 10,000-document source year (a runner of its own): two fresh
// installations in a temporary folder, the source filled with receipts and dispatch notes of 1 to
// 5 lines, shortage and excess documents and opening stock over 500 products, the destination
// holding the same masters under other keys. Times one run of the five stock families into the
// destination (each family one transaction, its commit included) and a second run of the same
// source, which finds every document present and adds nothing. With HELD, the destination's year
// first receives HELD documents of other numbers, merged from a third installation (untimed).
// Each figure gives the process's peak resident memory while it ran (the peak is reset before it)
// and the longest the window's thread would go without being let to paint through the steps. With
// "off" the run is given no painting (no progress handler, no paced calls), as before it came.
// Under valgrind's callgrind (--instr-atstart=no) only the first timed run is instrumented.

#include "core/globals.h"
#include "core/messages.h"
#include "generate.h"
#include "merge/run.h"
#include "setup/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

constexpr int kProducts = 500;
constexpr int kParties = 50;

bool fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return false;
}

bool run(const db::Connection& cn, const QString& sql, const db::Params& p = {})
{
    db::Error e;
    cn.exec(sql, p, &e);
    return !e || fail(e.description + QStringLiteral(" in ") + sql);
}

// The masters of one side: products, parties, two godowns; keys shifted by `offset`.
bool masters(const db::Connection& m, qint64 offset)
{
    db::Transaction t(m);
    if (!t.active())
        return fail(t.error().description);
    for (int i = 1; i <= kProducts; ++i)
        if (!run(m, QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdUnit1Id) VALUES (?, 1, ?, 1)"),
                 {offset + i, QStringLiteral("PRODUCT %1").arg(i)}))
            return false;
    for (int i = 1; i <= kParties; ++i)
        if (!run(m, QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) VALUES (?, 1, ?, 5)"),
                 {100 + offset + i, QStringLiteral("PARTY %1").arg(i)}))
            return false;
    for (int i = 1; i <= 2; ++i)
        if (!run(m, QStringLiteral("INSERT INTO GdnMst (GdnId, NewId, GdnName) VALUES (?, 1, ?)"),
                 {offset + i, QStringLiteral("GODOWN %1").arg(i)}))
            return false;
    return t.commit() || fail(t.error().description);
}

// The source year: `documents` documents dated over the year, nine in ten receipts and dispatch
// notes, the rest shortage and excess; opening stock of every product.
bool sourceYear(const db::Connection& y, int documents, const QString& prefix, quint32 seed)
{
    QRandomGenerator random(seed);
    db::Transaction t(y);
    if (!t.active())
        return fail(t.error().description);
    qint64 sf2 = 0, det = 0;
    const int kinds[] = {125, 126, 128, 157};
    for (int n = 1; n <= documents; ++n) {
        const QString date = QDate(2024, 4, 1).addDays(random.bounded(365)).toString(Qt::ISODate);
        const qint64 party = 100 + 1 + random.bounded(kParties);
        const bool adjustment = n % 10 == 0;
        const int kind = adjustment ? (n % 20 == 0 ? 82 : 83) : kinds[random.bounded(4)];
        if (!adjustment
            && !run(y, QStringLiteral("INSERT INTO SP (SPId, DocPref, DocPrefKey, DocNo, NewID, OldId, DocId, DocDate, "
                                      "Act1Id, GdnId, SttsId) VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?, 1, '1')"),
                    {n, prefix, prefix, n, kind, date, party}))
            return false;
        if (!run(y, QStringLiteral("INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId, GdnId) "
                                   "VALUES (?, ?, ?, 1, 1, ?, ?, ?, 1)"),
                 {n, prefix, n, kind, date, party}))
            return false;
        const int lines = 1 + random.bounded(5);
        for (int l = 1; l <= lines; ++l) {
            const qint64 prd = 1 + random.bounded(kProducts);
            const double qty = 1 + random.bounded(50), rate = 1 + random.bounded(100);
            if (!adjustment
                && !run(y, QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Qty3, UnitId, Rate) "
                                          "VALUES (?, ?, ?, ?, ?, ?, 1, ?)"),
                        {++det, n, l, prd, qty, qty, rate}))
                return false;
            if (!run(y, QStringLiteral("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?, ?, ?, ?, ?, 1, ?)"),
                     {++sf2, n, l, prd, qty, rate}))
                return false;
        }
        if (!adjustment
            && !run(y, QStringLiteral("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrDate, MdlToDate, MdlFrTrnId, MdlToTrnId, "
                                      "EngnId, EngnFrTrnId, EngnToTrnId) VALUES (?, 19, ?, ?, ?, ?, 2, ?, ?)"),
                    {n, date, date, n, n, n, n}))
            return false;
    }
    for (int i = 1; i <= kProducts; ++i)
        if (!run(y, QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, GdnId, DocId, SrNo, PrdId, Qty, UnitId, Rate, RefId) "
                                   "VALUES (?, 1, 1, ?, 85, ?, ?, 100, 1, 10, 1)"),
                 {i, 1 + i % 2, i, i}))
            return false;
    return t.commit() || fail(t.error().description);
}

bool install(const QString& dir)
{
    setup::Options o;
    o.yearFrom = benchdata::firstDay();
    o.yearTo = benchdata::lastDay();
    o.superUserPassword = QStringLiteral("bench");
    o.copyTemplates = false;
    QString error;
    return setup::createInstallation(dir, o, &error) || fail(error);
}

QStringList counts(const Books& books)
{
    QFile f(books.file(merge::MergeLog::fileName()));
    QStringList out;
    if (f.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral("Merged : ")))
                out << line;
    return out;
}

// A source installation in `dir`: the masters and a year of `documents` documents numbered with
// `prefix`.
bool makeSource(const QString& dir, int documents, const QString& prefix, quint32 seed)
{
    if (!install(dir))
        return false;
    db::Error e;
    const db::Connection m = db::Connection::openExisting(QDir(dir).filePath(setup::mastersFile(1)), &e);
    const QString yearName = db::Connection::openExisting(QDir(dir).filePath(setup::systemFile()), &e)
                                 .scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE NewId = 1"))
                                 .toString();
    const db::Connection y = db::Connection::openExisting(QDir(dir).filePath(yearName), &e);
    if (!m.isOpen() || !y.isOpen() || !masters(m, 0) || !sourceYear(y, documents, prefix, seed))
        return fail(QStringLiteral("The source could not be filled: ") + e.description);
    return true;
}

// The process's resident memory now and at its peak since the last reset (kB); the reset makes the
// peak that of what runs next (Linux: writing 5 to clear_refs).
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int held = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool painting = !(argc > 3 && std::strcmp(argv[3], "off") == 0);
    MessageCollector messages;
    QTemporaryDir tmp;
    const QString srcDir = tmp.filePath(QStringLiteral("source")), dstDir = tmp.filePath(QStringLiteral("destination")),
                  heldDir = tmp.filePath(QStringLiteral("held"));
    if (!tmp.isValid() || !makeSource(srcDir, documents, QStringLiteral("B/"), 20240401) || !install(dstDir)
        || (held > 0 && !makeSource(heldDir, held, QStringLiteral("A/"), 20250331)))
        return 1;
    QString error;
    if (!benchdata::open(dstDir, &error))
        return fail(error), 1;
    Books books = OpenBooks();
    books.today = QDate(2024, 9, 15);
    if (!masters(books.masters, 1000)
        || !run(books.masters, QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2) "
                                              "VALUES (100, 1, 'Receipt to dispatch', '1', 125, '1', 157)")))
        return 1;
    QString message;
    const merge::RunChoice choice{.families = {"ChDC", "ChGRN", "ChOpStk", "ChExStk", "ChShStk"}};
    if (held > 0) {
        const std::optional<merge::Source> heldSource = merge::OpenSource(heldDir, 1, 1, &message);
        if (!heldSource)
            return fail(message), 1;
        QElapsedTimer timer;
        timer.start();
        if (!merge::RunMerge(books, *heldSource, choice, {}, {}, QDateTime::currentDateTime()).completed)
            return fail(messages.texts().join(u'\n')), 1;
        std::printf("destination filled: %d documents held, %lld ms\n", held, timer.elapsed());
    }
    const std::optional<merge::Source> source = merge::OpenSource(srcDir, 1, 1, &message);
    if (!source)
        return fail(message), 1;

    // Wall time and the process's CPU time: on a loaded machine the first waits for the second.
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
    };
    // The window's thread through the steps: told when the run lets it paint (`painting`, here
    // running the process's events as the window runs them); the longest it went untold, from the
    // check's end, a call or the run's end to the next. Without `painting` (as before it came) the
    // window was told nothing from the check's end to the run's: the steps' whole time.
    struct Untold {
        QElapsedTimer clock;
        qint64 stepsFrom = -1, last = -1, longest = 0;
        QString caption, longestIn; // the caption shown when the longest began
        void told()
        {
            const qint64 now = clock.elapsed();
            if (last >= 0 && now - last > longest) {
                longest = now - last;
                longestIn = caption;
            }
            last = now;
        }
    };
    auto timed = [&](const char* what, bool instrumented) {
        Untold untold;
        merge::Progress progress;
        progress.waiting = [&](bool on) {
            if (!on) {
                untold.stepsFrom = untold.clock.elapsed();
                untold.last = untold.stepsFrom;
            }
        };
        progress.caption = [&](const QString& caption) { untold.caption = caption; };
        // As the window paints through the steps: the repaints asked for, sent by type.
        if (painting)
            progress.painting = [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                untold.told();
            };
        const long before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        untold.clock.start();
        const double cpu0 = cpuMs();
        if (instrumented)
            CALLGRIND_START_INSTRUMENTATION;
        const merge::RunOutcome out = merge::RunMerge(books, *source, choice, {}, progress, QDateTime::currentDateTime());
        if (instrumented)
            CALLGRIND_STOP_INSTRUMENTATION;
        const qint64 ms = timer.elapsed();
        const double cpu = cpuMs() - cpu0;
        untold.told();
        std::printf("%-26s %6lld ms wall %6.0f ms cpu  peak %4ld MB (%ld MB before)  %s\n", what, ms, cpu,
                    statusKb("VmHWM:") / 1024, before / 1024, qPrintable(counts(books).join(QStringLiteral(", "))));
        std::printf("%-26s steps %lld ms, the longest the window went untold in them %lld ms (%s)\n", "",
                    untold.clock.elapsed() - untold.stepsFrom, untold.longest, qPrintable(untold.longestIn));
        std::fflush(stdout);
        return out.completed;
    };
    std::printf("source: %d documents, destination holding %d, painting %s\n", documents, held, painting ? "on" : "off");
    std::fflush(stdout);
    if (!timed("BM_MergeStockFamilies", true) || !timed("BM_MergeAgainAddsNothing", false))
        return fail(messages.texts().join(u'\n')), 1;
    const qint64 merged = books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM SF1")).toLongLong();
    std::printf("destination: %lld stock headers, %lld ledger rows\n", merged,
                books.year.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toLongLong());
    return merged == documents + held ? 0 : 1;
}
