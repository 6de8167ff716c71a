/*
 * Builds and opens the benchmark installation. generate() makes an installation through setup,
 * then fills its masters file with products and parties and its year file with opening stock,
 * orders and stock documents, all drawn from a QRandomGenerator seeded with size.seed and written
 * through reusable prepared SQLite statements inside one transaction per file. open() resets the
 * globals and points the shared connections at an existing installation, taking its first
 * financial year. makeAndOpen() generates only when asked and no system file exists, then opens.
 * parseArguments() takes --data= out of the arguments and passes the rest on to the benchmark
 * library.
 */
#include "generate.h"

#include "core/globals.h"
#include "core/session.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"
#include "setup/installation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace benchdata {

namespace {

// Kinds and their share of the documents: receipts, dispatches, production, adjustments and the
// commercial kinds, roughly as a manufacturing firm's year runs.
struct KindShare {
    int kind;
    // Relative weight: pickKind draws a kind with probability weight over the sum of all weights.
    int weight;
    // When false the document is written with PartyId 0; when true with a random party id from the
    // range the masters received.
    bool party;
};
// The weights sum to 102, so kind 128 takes about 22 documents in 102 and kind 125 about 18.
const KindShare kMix[] = {
    {125, 18, true}, {172, 3, true}, {126, 3, true}, {127, 2, true}, {166, 1, true}, {167, 1, true},
    {168, 2, true},  {169, 1, true}, {199, 1, true}, {128, 22, true}, {130, 5, true}, {131, 2, true},
    {152, 1, true},  {156, 1, true}, {157, 2, true}, {158, 1, true}, {159, 1, true}, {173, 1, true},
    {209, 5, false}, {179, 8, false}, {180, 6, false}, {181, 2, false}, {182, 2, false}, {82, 1, false},
    {83, 1, false},  {170, 3, true}, {161, 2, true}, {165, 2, true}, {11, 1, true},   {12, 1, true},
};

// Wraps one prepared statement for repeated inserts: the binders return the statement so calls
// chain, and each run() leaves it reset for the next row's bindings.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : m_db(db) { sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr); }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt& i(int n, qint64 v)
    {
        sqlite3_bind_int64(m_s, n, v);
        return *this;
    }
    Stmt& d(int n, double v)
    {
        sqlite3_bind_double(m_s, n, v);
        return *this;
    }
    Stmt& t(int n, const QByteArray& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as isoDay()'s result
        // may go as soon as the call returns.
        sqlite3_bind_text(m_s, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True only on SQLITE_DONE; a step that fails or returns a row gives false. The reset happens
    // either way, so the statement can run again.
    bool run()
    {
        const int rc = sqlite3_step(m_s);
        sqlite3_reset(m_s);
        return rc == SQLITE_DONE;
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_s = nullptr;
};

// On failure SQLite's message is copied into `error` when one is given, and the message is freed
// in both cases.
bool execRaw(sqlite3* db, const char* sql, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Day 0 is firstDay(); the date goes out as ISO text in UTF-8 bytes for binding.
QByteArray isoDay(int dayOfYear)
{
    return text::toIso(firstDay().addDays(dayOfYear)).toUtf8();
}

} // namespace

bool generate(const QString& dir, const Size& size, QString* error)
{
    setup::Options o;
    o.yearFrom = firstDay();
    o.yearTo = lastDay();
    o.superUserPassword = QStringLiteral("bench-only");
    o.copyTemplates = false;
    setup::Result made;
    if (!setup::createInstallation(dir, o, error, &made))
        return false;

    QRandomGenerator rnd(size.seed);
    // The count includes both ends, because rnd.bounded(days) never returns `days` itself; the +1
    // lets lastDay() be drawn.
    const int days = int(firstDay().daysTo(lastDay())) + 1;
    // At least 1, so bounded(hot) never gets 0. With 1,000 products, hot is 200, and product()
    // returns 1..200 four times in five and 1..1,000 otherwise. Ids start at 1, as the PrdMst rows
    // do.
    const int hot = std::max(1, size.products / 5);
    auto product = [&] {
        // Four lines in five concern the busiest fifth of the products.
        return 1 + (rnd.bounded(5) < 4 ? rnd.bounded(hot) : rnd.bounded(size.products));
    };

    // Masters: products and parties.
    {
        db::Error e;
        db::Connection m = db::Connection::openExisting(QDir(dir).filePath(setup::mastersFile(made.newId)), &e);
        sqlite3* h = m.handle();
        if (!h || !execRaw(h, "BEGIN", error))
            return false;
        Stmt prd(h, "INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId, PrdUnit1Id, PrdExt1) "
                    "VALUES (?1, ?2, ?3, ?4, 1, 1, '0122')");
        for (int p = 1; p <= size.products; ++p)
            if (!prd.i(1, p).i(2, made.newId).t(3, QByteArray("PRODUCT ") + QByteArray::number(p)).t(4, "P" + QByteArray::number(p)).run()) {
                *error = prd.error();
                return false;
            }
        Stmt act(h, "INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) VALUES (?1, ?2, ?3, ?4)");
        // Party ids start at 31, and the groups alternate: 5 for even `a`, 4 for odd. Orders and
        // documents draw 31 + bounded(parties), which is this same range.
        for (int a = 0; a < size.parties; ++a)
            if (!act.i(1, 31 + a).i(2, made.newId).t(3, "PARTY " + QByteArray::number(a + 1)).i(4, a % 2 ? 4 : 5).run()) {
                *error = act.error();
                return false;
            }
        if (!execRaw(h, "COMMIT", error))
            return false;
    }

    db::Error e;
    db::Connection y = db::Connection::openExisting(QDir(dir).filePath(made.yearFile), &e);
    sqlite3* h = y.handle();
    if (!h) {
        *error = e.description;
        return false;
    }
    if (!execRaw(h, "BEGIN", error))
        return false;

    // Opening stock of four products in five.
    {
        // The running id serves as both OpStkId and SrNo.
        Stmt op(h, "INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, SrNo, PrdId, Qty, UnitId, Rate, RefId) "
                   "VALUES (?1, ?2, ?3, 85, ?1, ?4, ?5, 1, ?6, 1)");
        qint64 id = 0;
        // `id` advances only for a product that gets a row, so the ids stay dense even though one
        // product in five is skipped.
        for (int p = 1; p <= size.products; ++p)
            if (rnd.bounded(5) < 4 && !op.i(1, ++id).i(2, made.newId).i(3, made.oldId).i(4, p)
                                           .d(5, rnd.bounded(1000)).d(6, 10 + rnd.bounded(990) + rnd.bounded(100) / 100.0).run()) {
                *error = op.error();
                return false;
            }
    }

    // Orders: purchase orders, buying requisitions and sales orders.
    {
        Stmt ord(h, "INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocNo, DocDate, ActId, STaxRate, ETRate) "
                    "VALUES (?1, ?2, ?3, ?4, ?1, ?5, ?6, ?7, 0)");
        Stmt det(h, "INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, SrNo, PrdId, Qty, UnitId, Rate, EDRate) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7)");
        // One order for each 160 document lines, and at least one. The dates are sorted so that
        // order numbers rise with their dates.
        const int orders = int(std::max<qint64>(1, size.lines / 160));
        std::vector<int> dates(static_cast<size_t>(orders));
        for (int& d : dates)
            d = rnd.bounded(days);
        std::sort(dates.begin(), dates.end());
        qint64 lineId = 0;
        for (int o = 1; o <= orders; ++o) {
            const int r = rnd.bounded(20);
            // r runs over 0..19: 0-11 give kind 2 (12 in 20), 12-14 give kind 5, and 15-19 give
            // kind 1.
            const int kind = r < 12 ? 2 : r < 15 ? 5 : 1;
            if (!ord.i(1, o).i(2, kind).i(3, made.newId).i(4, made.oldId).t(5, isoDay(dates[size_t(o - 1)]))
                     .i(6, 31 + rnd.bounded(size.parties)).d(7, rnd.bounded(3) ? 0 : 4).run()) {
                *error = ord.error();
                return false;
            }
            const int n = 1 + rnd.bounded(8);
            for (int l = 1; l <= n; ++l)
                if (!det.i(1, ++lineId).i(2, o).i(3, l).i(4, product()).d(5, 1 + rnd.bounded(500))
                         .d(6, 10 + rnd.bounded(990)).d(7, rnd.bounded(4) ? 0 : 12.5).run()) {
                    *error = det.error();
                    return false;
                }
        }
    }

    // The stock documents, numbered in date order as they are entered.
    {
        int totalWeight = 0;
        for (const KindShare& k : kMix)
            totalWeight += k.weight;
        // Walks the weights downwards. For example, w = 20 passes kind 125 (weight 18) leaving 2,
        // which is below 172's weight of 3, so the pick is 172. The final return is reached only
        // if the weights total differently.
        auto pickKind = [&]() -> const KindShare& {
            int w = rnd.bounded(totalWeight);
            for (const KindShare& k : kMix) {
                if (w < k.weight)
                    return k;
                w -= k.weight;
            }
            return kMix[0];
        };
        std::vector<int> docLines;
        qint64 remaining = size.lines;
        while (remaining > 0) {
            // Documents take 1..9 lines and the last takes what remains (4 left with a draw of 7
            // gives 4), so the lines add up to exactly size.lines.
            const int n = int(std::min<qint64>(remaining, 1 + rnd.bounded(9)));
            docLines.push_back(n);
            remaining -= n;
        }
        std::vector<int> dates(docLines.size());
        for (int& d : dates)
            d = rnd.bounded(days);
        // Sorted so that SF1Id, which is also the DocNo through ?1, rises with the date.
        std::sort(dates.begin(), dates.end());

        Stmt sf1(h, "INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId, SttsId, UserId) "
                    "VALUES (?1, '', ?1, ?2, ?3, ?4, ?5, ?6, '1', -1)");
        Stmt sf2(h, "INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6)");
        qint64 lineId = 0;
        for (size_t d = 0; d < docLines.size(); ++d) {
            const KindShare& k = pickKind();
            const qint64 docId = qint64(d) + 1;
            if (!sf1.i(1, docId).i(2, made.newId).i(3, made.oldId).i(4, k.kind).t(5, isoDay(dates[d]))
                     .i(6, k.party ? 31 + rnd.bounded(size.parties) : 0).run()) {
                *error = sf1.error();
                return false;
            }
            for (int l = 1; l <= docLines[d]; ++l)
                if (!sf2.i(1, ++lineId).i(2, docId).i(3, l).i(4, product())
                         .d(5, 1 + rnd.bounded(200) + (rnd.bounded(4) ? 0 : 0.5)).d(6, 10 + rnd.bounded(990)).run()) {
                    *error = sf2.error();
                    return false;
                }
        }
    }
    if (!execRaw(h, "COMMIT", error))
        return false;
    // Moves the write-ahead log into the main file and truncates the log, so the year file stands
    // complete on its own.
    return execRaw(h, "PRAGMA wal_checkpoint(TRUNCATE)", error);
}

// The globals are reset before gAppPath is set and InitGlobals runs. The year chosen is the lowest
// NewId with the earliest OldFrDt. gUserId -1 matches the UserId the generated documents carry.
bool open(const QString& dir, QString* error)
{
    ResetGlobals();
    gAppPath = QDir(dir).absolutePath();
    InitGlobals();
    db::Error e;
    auto openFile = [&](const QString& name, db::Connection& into) {
        into = db::Connection::openExisting(appFile(name), &e);
        // The message is written only when `error` is given; the result still reports the failure.
        if (!into.isOpen() && error)
            *error = name + QStringLiteral(": ") + e.description;
        return into.isOpen();
    };
    if (!openFile(setup::systemFile(), cnSys))
        return false;
    cnSys2 = cnSys;
    const auto year = cnSys.one(QStringLiteral("SELECT * FROM OldMst ORDER BY NewId, OldFrDt LIMIT 1"));
    if (!year) {
        *error = QStringLiteral("No financial year in %1").arg(dir);
        return false;
    }
    gNewId = int(year->toInt(QStringLiteral("NewId")));
    gOldId = int(year->toInt(QStringLiteral("OldId")));
    gFrDt = text::fromIso(year->text(QStringLiteral("OldFrDt")));
    gToDt = text::fromIso(year->text(QStringLiteral("OldToDt")));
    gUserId = -1;
    // The masters and settings files are named by gNewId, so they can only be opened after the
    // year row has set it.
    if (!openFile(setup::docDefFile(), cnDocDef) || !openFile(setup::mastersFile(gNewId), cnMaster)
        || !openFile(setup::settingsFile(gNewId), cnSettings) || !openFile(setup::workFile(), cnWork)
        || !openFile(year->text(QStringLiteral("dbName")), cnYear))
        return false;
    SizeYearCache(cnYear);
    cnMaster2 = cnMaster;
    cnWork2 = cnWork;
    cnYear2 = cnYear;
    return true;
}

// An installation already present is reused as it stands; only a missing system file, with `make`
// set, triggers generation with the default Size.
bool makeAndOpen(const QString& dir, bool make, QString* error)
{
    if (make && !QFileInfo::exists(QDir(dir).filePath(setup::systemFile()))) {
        QElapsedTimer t;
        t.start();
        std::fprintf(stderr, "making the benchmark installation in %s ...\n", qPrintable(dir));
        if (!generate(dir, Size(), error))
            return false;
        std::fprintf(stderr, "made in %.1f s\n", t.elapsed() / 1000.0);
    }
    return open(dir, error);
}

// argv[0] is not --data=, so it stays first in `rest` and the benchmark library still sees a
// program name. --benchmark_list_tests is both marked and kept in `rest`, so the library still
// lists; the prefix match also catches forms such as --benchmark_list_tests=true.
Arguments parseArguments(int argc, char** argv)
{
    Arguments a;
    for (int i = 0; i < argc; ++i) {
        if (qstrncmp(argv[i], "--data=", 7) == 0)
            a.dir = QString::fromLocal8Bit(argv[i] + 7);
        else
            a.rest.push_back(argv[i]);
        if (qstrncmp(argv[i], "--benchmark_list_tests", 22) == 0)
            a.listing = true;
    }
    return a;
}

} // namespace benchdata
