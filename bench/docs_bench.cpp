// palmor-docs-bench [--data=DIR] [benchmark options]
//
// The stock-document store on the large installation (made in DIR on the first run, ./bench-data
// by default, shared with the stock bench): saving a 20-line receipt and opening a saved one.
// Each save is a savepoint inside one transaction that is rolled back at the end, so the data stay
// as they were; the commit's own disk write is not counted.

#include "core/globals.h"
#include "core/wtrate.h"
#include "core/messages.h"
#include "core/stock.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/store/documentstore.h"
#include "documents/store/ledgerpost.h"
#include "ledger_raw.h"
#include "documents/store/lookups.h"
#include "documents/store/stockstore.h"
#include "benchmark_run.h"
#include "generate.h"
#include "platform/text/values.h"
#include "production/bomsave.h"
#include "production/pdnkinds.h"
#include "production/pdnsave.h"
#include "production/wip.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<qint64> g_products;
std::vector<qint64> g_parties;

// Marks the documents the committed saves leave, so that a run cut short is cleaned up by the next.
const QString kBenchDcNo = QStringLiteral("bench save");

StockDocument receipt(QRandomGenerator& rng, int n, int docId = 166, const QString& prefix = QStringLiteral("B/"))
{
    StockDocument d;
    d.docId = docId;
    d.docPref = prefix;
    d.docNo = QString::number(1 + n);
    d.docDate = benchdata::firstDay().addDays(rng.bounded(365));
    d.partyId = g_parties[rng.bounded(int(g_parties.size()))];
    d.dcNo = QStringLiteral("DC %1").arg(n);
    d.dcDate = d.poDate = d.lrDate = d.docDate;
    for (int l = 1; l <= 20; ++l) {
        StockLine line;
        line.srNo = l;
        line.prdId = g_products[rng.bounded(int(g_products.size()))];
        line.unitId = 1;
        line.qty = line.qty1 = 5 + rng.bounded(50);
        line.qty2 = l % 5 == 0 ? 1 : 0;
        line.qty3 = line.qty1 - line.qty2;
        d.lines << line;
    }
    d.extras = ExtraFieldsOfKind(cnMaster, gNewId, docId);
    return d;
}

bool saveOne(StockDocument& d, const Books& ctx)
{
    return SaveInTransaction(ctx.year, [&] { return SaveStockDocument(d, ctx); }, QStringLiteral("(Saving) ")).saved();
}

// Whether the step's transaction began; when it did not (another process held the file past the
// busy timeout) the step stops with its error before it writes anything, which would otherwise be
// committed as it goes and stay after the rollback.
bool begun(benchmark::State& state, const db::Transaction& t)
{
    if (t.active())
        return true;
    state.SkipWithError(qPrintable(t.error().description));
    return false;
}

// Times one save into `ms`; a failed one stops the benchmark with the messages it showed. False
// when it failed.
template <class Save>
bool timedSave(benchmark::State& state, std::vector<double>& ms, const MessageCollector& messages, Save save)
{
    const auto t0 = Clock::now();
    const bool ok = save();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!ok)
        state.SkipWithError(qPrintable(messages.texts().join(u' ')));
    return ok;
}

// The lines of the automatic issue a saved production receipt of `kind` made.
qint64 automaticIssueLines(const StockDocument& receipt, int kind)
{
    return cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM SPDet WHERE SPId = ?"), {AutomaticIssueOf(cnYear, receipt.spId, kind)})
        .toLongLong();
}

void BM_SaveReceipt20(benchmark::State& state)
{
    MessageCollector messages;
    const Books ctx = OpenBooks();
    QRandomGenerator rng(166);
    std::vector<double> ms;
    db::Transaction outer(cnYear);
    if (!begun(state, outer))
        return;
    int n = 0;
    for (auto _ : state) {
        StockDocument d = receipt(rng, n++);
        timedSave(state, ms, messages, [&] { return saveOne(d, ctx); });
    }
    static_cast<void>(outer.rollback()); // the bench goes on either way
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_SaveReceipt20)->Iterations(500)->Unit(benchmark::kMillisecond);

// A 20-line valued receipt (kind 125, every line with a rate): /0 the document's rows alone, /1 with
// the weighted-average ledger of its products following them (and the DC number's check). Savepoints
// rolled back at the end, as above.
void BM_SaveValuedReceipt20(benchmark::State& state)
{
    MessageCollector messages;
    const Books ctx = OpenBooks();
    KindRules rules = valuedReceiptKind(125)->rules;
    if (state.range(0) == 0)
        rules.writerSteps.reset(); // every kind's steps: no check of the DC number, no ledger
    QRandomGenerator rng(125);
    std::vector<double> ms;
    db::Transaction outer(cnYear);
    if (!begun(state, outer))
        return;
    int n = 0;
    for (auto _ : state) {
        StockDocument d = receipt(rng, n++, 125, QStringLiteral("BV/"));
        d.rules = rules;
        for (StockLine& l : d.lines)
            l.rate = 10 + rng.bounded(90);
        timedSave(state, ms, messages, [&] { return saveOne(d, ctx); });
    }
    static_cast<void>(outer.rollback()); // the bench goes on either way
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_SaveValuedReceipt20)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// A 20-line receipt from production (180) with its automatic issue: every product of the year has
// a bill of three inputs (added for the run and rolled back with it), the company asks for the
// automatic issue, so each save writes the receipt, its work-in-process lines (60), the issue of 60
// lines with its own work-in-process lines and the System row. /0 without the weighted-average
// ledger, /1 with the ledger of the receipt's products rebuilt inside the save. Savepoints rolled
// back at the end, as above.
void BM_SaveProductionReceipt20(benchmark::State& state)
{
    MessageCollector messages;
    const Books ctx = OpenBooks();
    db::Transaction bills(ctx.masters);
    db::Transaction setting(ctx.settings);
    if (!begun(state, bills) || !begun(state, setting))
        return;
    db::Error e;
    ctx.settings.exec(QStringLiteral("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')"), {ctx.newId}, &e);
    if (!e)
        ctx.masters.exec(QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                                        "SELECT 1000000 + PrdId, ?, 0, 'BB', PrdId, ?, PrdId, 4, 1 FROM PrdMst"),
                         {ctx.newId, text::toIso(benchdata::firstDay())}, &e);
    for (int i = 1; i <= 3 && !e; ++i)
        ctx.masters.exec(QStringLiteral("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) "
                                        "SELECT 1000000 + PrdId, ?, COALESCE((SELECT MIN(p.PrdId) FROM PrdMst p WHERE p.PrdId > PrdMst.PrdId + ?), "
                                        "(SELECT MIN(PrdId) FROM PrdMst)), ?, 1, 12.5 "
                                        "FROM PrdMst"),
                         {i, i * 37, i}, &e);
    if (e) {
        state.SkipWithError(qPrintable(e.description));
        return;
    }
    WriterSteps steps = *ProductionWriterSteps(180);
    if (state.range(0) == 0)
        steps.replace(QStringLiteral("lines"), StockWriterSteps().step(QStringLiteral("lines"))); // no ledger
    const KindRules rules = productionKind(180)->rules;
    QRandomGenerator rng(180);
    std::vector<double> ms;
    db::Transaction outer(cnYear);
    if (!begun(state, outer))
        return;
    int n = 0;
    qint64 issueLines = 0;
    for (auto _ : state) {
        StockDocument d = receipt(rng, n++, 180, QStringLiteral("BP/"));
        d.rules = rules;
        d.extras.clear();
        for (StockLine& l : d.lines)
            l.rate = 100 + rng.bounded(400);
        const auto save = [&] {
            return SaveInTransaction(ctx.year, [&] { return SaveStockDocumentWith(d, ctx, steps); }, QStringLiteral("(Saving) ")).saved();
        };
        if (timedSave(state, ms, messages, save) && n == 1)
            issueLines = automaticIssueLines(d, 180);
    }
    static_cast<void>(outer.rollback()); // the bench goes on either way
    static_cast<void>(setting.rollback()); // the bench goes on either way
    static_cast<void>(bills.rollback()); // the bench goes on either way
    state.counters["issue_lines"] = double(issueLines);
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_SaveProductionReceipt20)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// A receipt with a bill of materials (182) whose automatic issue explodes a chain of five levels:
// the receipt's bill has 200 inputs, one of which has a bill of 200 inputs of its own, and so on
// down five bills, 1,000 issue lines with their stock and work-in-process lines, besides the
// receipt's own 200 work-in-process lines: about 3,400 rows. The bills are added for the run and
// rolled back with it; each save is a savepoint in a transaction of its own, rolled back after it.
void BM_SaveBomReceiptChain(benchmark::State& state)
{
    constexpr int kLevels = 5, kInputs = 200;
    MessageCollector messages;
    const Books ctx = OpenBooks();
    db::Transaction bills(ctx.masters);
    db::Transaction setting(ctx.settings);
    if (!begun(state, bills) || !begun(state, setting))
        return;
    db::Error e;
    ctx.settings.exec(QStringLiteral("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')"), {ctx.newId}, &e);
    // Level k makes the first input of level k - 1 from products of its own, so no bill reaches itself.
    const qint64 top = g_products.at(0);
    qint64 output = top;
    for (int k = 1; k <= kLevels && !e; ++k) {
        const qint64 bom1Id = 2000000 + k;
        ctx.masters.exec(QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                                        "VALUES (?, ?, 0, 'BC', ?, ?, ?, 4, 1)"),
                         {bom1Id, ctx.newId, k, text::toIso(benchdata::firstDay()), output}, &e);
        for (int i = 0; i < kInputs && !e; ++i)
            ctx.masters.exec(QStringLiteral("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (?, ?, ?, ?, 1, 12.5)"),
                             {bom1Id, i + 1, g_products.at(size_t(1 + (k - 1) * kInputs + i)), 1 + i % 7}, &e);
        output = g_products.at(size_t(1 + (k - 1) * kInputs));
    }
    if (e) {
        state.SkipWithError(qPrintable(e.description));
        return;
    }
    BomBlock block;
    block.bom1Id = 2000001;
    block.outputId = top;
    block.outputUnitId = 1;
    block.batchSize = 2;
    block.qty = block.produced = 8;
    block.rate = 150;
    const KindRules rules = productionKind(182)->rules;
    QRandomGenerator rng(182);
    std::vector<double> ms;
    int n = 0;
    qint64 issueLines = 0;
    for (auto _ : state) {
        // Each save meets the year as it was: 3,400 rows a save would otherwise pile up in one
        // transaction beyond the page cache, which no clerk's save does.
        db::Transaction outer(cnYear);
        if (!begun(state, outer))
            break;
        StockDocument d;
        d.docId = 182;
        d.rules = rules;
        d.docPref = QStringLiteral("BB/");
        d.docNo = QString::number(++n);
        d.docDate = benchdata::firstDay().addDays(rng.bounded(365));
        block.batchNo = QStringLiteral("CHAIN %1").arg(n);
        const auto save = [&] {
            return SaveInTransaction(ctx.year, [&] { return SaveReceiptWithBOM(d, block, ctx); }, QStringLiteral("(Saving) ")).saved();
        };
        if (timedSave(state, ms, messages, save) && n == 1)
            issueLines = automaticIssueLines(d, 182);
        static_cast<void>(outer.rollback()); // the bench goes on either way
    }
    static_cast<void>(setting.rollback()); // the bench goes on either way
    static_cast<void>(bills.rollback()); // the bench goes on either way
    state.counters["issue_lines"] = double(issueLines);
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_SaveBomReceiptChain)->Iterations(100)->Unit(benchmark::kMillisecond);

// Deletes the documents the committed saves left (marked by their DC number); false on a failure.
bool removeBenchDocuments(const Books& ctx)
{
    for (const db::Row& r : cnYear.all(QStringLiteral("SELECT SPId FROM SP WHERE DCNo = ?"), {kBenchDcNo})) {
        StockDocument d;
        if (!LoadStockDocument(r.toInt(QStringLiteral("SPId")), d, ctx))
            return false;
        if (!SaveInTransaction(ctx.year, [&] { return DeleteStockDocument(d, ctx); }, QStringLiteral("(Deleting) ")).saved())
            return false;
    }
    return true;
}

// A 20-line receipt of the year's busiest receipt kind (125, 18 % of the documents, with the
// prefix its documents carry), each save committed on its own as a clerk's is; the documents are
// deleted again afterwards. The time includes the commit's write to the disk.
void BM_SaveCommitted(benchmark::State& state)
{
    MessageCollector messages;
    const Books ctx = OpenBooks();
    const int kind = int(state.range(0));
    const QString prefix = cnYear.scalar(QStringLiteral("SELECT DocPref FROM SP WHERE DocId = ? ORDER BY SPId DESC LIMIT 1"),
                                         {kind}).toString();
    if (!removeBenchDocuments(ctx)) {
        state.SkipWithError("the documents of an earlier run could not be deleted");
        return;
    }
    QRandomGenerator rng(125);
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        StockDocument d = receipt(rng, n++, kind, prefix);
        d.dcNo = kBenchDcNo;
        timedSave(state, ms, messages, [&] { return saveOne(d, ctx); });
    }
    state.counters["kind_share"] =
        cnYear.scalar(QStringLiteral("SELECT 1.0 * SUM(DocId = ?) / COUNT(*) FROM SP WHERE DCNo <> ?"), {kind, kBenchDcNo}).toDouble();
    if (!removeBenchDocuments(ctx))
        state.SkipWithError("the saved documents could not be deleted");
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_SaveCommitted)->Arg(125)->Iterations(500)->Unit(benchmark::kMillisecond);

// Saves as the document window saves them: the kind's own rules (its store, writer steps, checks and
// postings), each save committed on its own (BEGIN IMMEDIATE ... COMMIT, the commit's write to the
// disk included). /0 the program; /1 its raw equivalent: the same save with the weighted-average
// postings made by raw SQL (ledger_raw.cpp) in their place, in the same transaction. /2 and /3 the
// same without the commit: every save a savepoint inside one transaction rolled back at the end, so
// the disk's part is left out (as BM_SaveValuedReceipt20 does). Before timing,
// /1 checks on a few documents that both give the same ledger rows, keys and bits included. The saved
// documents are deleted through the kind's own delete afterwards (and a run cut short leaves them
// marked for the next run to delete first).
const QString kWindowDcNo = QStringLiteral("bench window ");

bool removeWindowDocuments(const Books& ctx, const KindRules& rules)
{
    for (const db::Row& r : cnYear.all(QStringLiteral("SELECT SPId FROM SP WHERE DCNo LIKE 'bench window %' AND DocPref <> 'Auto'"))) {
        StockDocument d;
        if (!LoadStockDocument(r.toInt(QStringLiteral("SPId")), d, ctx))
            return false;
        d.rules = rules;
        const auto remove = [&] { return rules.deleteDocument ? rules.deleteDocument(d, ctx) : DeleteStockDocument(d, ctx); };
        if (!SaveInTransaction(ctx.year, remove, QStringLiteral("(Deleting) ")).saved())
            return false;
    }
    return true;
}

// The save's postings by raw SQL; the products asked are kept in `asked`.
std::function<SaveResult(const Books&, const QList<qint64>&, const QDate&)> rawRepost(QList<qint64>* asked = nullptr)
{
    return [asked](const Books& b, const QList<qint64>& prdIds, const QDate& from) -> SaveResult {
        std::vector<qint64> products;
        for (const qint64 id : prdIds)
            if (id != 0 && std::find(products.begin(), products.end(), id) == products.end())
                products.push_back(id);
        std::sort(products.begin(), products.end());
        if (asked)
            *asked << prdIds;
        QString error;
        if (products.empty()
            || rawledger::repost(b, products, from.isValid() ? text::toIso(from).toUtf8() : QByteArray(), &error))
            return {};
        return SaveResult::failed({-1, error});
    };
}

// The program's postings, the products asked kept in `asked`.
std::function<SaveResult(const Books&, const QList<qint64>&, const QDate&)> programRepost(QList<qint64>* asked)
{
    return [asked](const Books& b, const QList<qint64>& prdIds, const QDate& from) {
        *asked << prdIds;
        return RepostWeightedRates(b, prdIds, from);
    };
}

// The kind's writer steps with another repost put in for the whole save.
WriterSteps withRepost(const WriterSteps& steps, std::function<SaveResult(const Books&, const QList<qint64>&, const QDate&)> repost)
{
    WriterSteps s = steps;
    s.insertBefore(stepname::Checks, QStringLiteral("bench repost"), [repost](StockSave& save) {
        save.repost = repost;
        return SaveResult{};
    });
    return s;
}

struct WindowKind {
    int kind;
    KindRules rules;
    QString prefix;
    std::function<void(StockDocument&, QRandomGenerator&)> shape; // the kind's own fields of a new document
};

// Saves `d` as the window does with `steps` (committed, or a savepoint when a transaction is open).
bool windowSave(StockDocument& d, const Books& ctx, const WriterSteps& steps)
{
    return SaveInTransaction(ctx.year, d, [&](StockDocument& x) { return SaveStockDocumentWith(x, ctx, steps); },
                             QStringLiteral("(Saving) "))
        .saved();
}

void runWindowSaves(benchmark::State& state, const Books& ctx, const WindowKind& k)
{
    MessageCollector messages;
    const bool raw = state.range(0) % 2 == 1;
    const bool committed = state.range(0) < 2;
    QString error;
    if (!rawledger::prepare(ctx, &error) || !removeWindowDocuments(ctx, k.rules)) {
        state.SkipWithError(qPrintable(error.isEmpty() ? QStringLiteral("the documents of an earlier run could not be deleted") : error));
        return;
    }
    const WriterSteps& own = k.rules.writerSteps ? *k.rules.writerSteps : StockWriterSteps();
    const WriterSteps rawSteps = withRepost(own, rawRepost());
    QRandomGenerator rng(quint32(k.kind));
    int n = 0;
    const auto next = [&] {
        StockDocument d = receipt(rng, n, k.kind, k.prefix);
        d.rules = k.rules;
        d.dcNo = kWindowDcNo + QString::number(++n);
        k.shape(d, rng);
        return d;
    };
    if (raw) {
        // The raw postings must give the program's rows: a few saves each way on the same year.
        for (int i = 0; i < 3; ++i) {
            const StockDocument doc = next();
            QList<qint64> products;
            QByteArray sums[2];
            for (int way = 0; way < 2; ++way) {
                db::Transaction outer(cnYear);
                if (!begun(state, outer))
                    return;
                StockDocument d = doc;
                const WriterSteps steps = withRepost(own, way == 0 ? programRepost(&products) : rawRepost());
                if (!windowSave(d, ctx, steps)) {
                    state.SkipWithError(qPrintable(messages.texts().join(u' ')));
                    return;
                }
                std::vector<qint64> list(products.begin(), products.end());
                std::sort(list.begin(), list.end());
                list.erase(std::unique(list.begin(), list.end()), list.end());
                sums[way] = rawledger::fingerprint(ctx, list);
                static_cast<void>(outer.rollback()); // the bench goes on either way
            }
            if (sums[0] != sums[1]) {
                state.SkipWithError("the raw postings give other ledger rows than the program's");
                return;
            }
        }
        std::fprintf(stderr, "raw postings: the same ledger rows as the program's on 3 saves\n");
    }
    std::vector<double> ms;
    std::optional<db::Transaction> outer; // without the commit: every save a savepoint in it
    if (!committed) {
        outer.emplace(cnYear);
        if (!begun(state, *outer))
            return;
    }
    for (auto _ : state) {
        StockDocument d = next();
        timedSave(state, ms, messages, [&] { return windowSave(d, ctx, raw ? rawSteps : own); });
    }
    if (outer)
        static_cast<void>(outer->rollback()); // the bench goes on either way
    if (!removeWindowDocuments(ctx, k.rules))
        state.SkipWithError("the saved documents could not be deleted");
    benchdata::reportTimes(state, ms);
}

// The non-returnable receipt (125) as its window saves it: the DC number's check and the
// weighted-average ledger of its 20 products from its date.
void BM_WindowSaveGrn125(benchmark::State& state)
{
    const Books ctx = OpenBooks();
    WindowKind k{125, valuedReceiptKind(125)->rules, QStringLiteral("BW/"), [](StockDocument& d, QRandomGenerator& rng) {
                     for (StockLine& l : d.lines)
                         l.rate = 10 + rng.bounded(90);
                 }};
    runWindowSaves(state, ctx, k);
}
BENCHMARK(BM_WindowSaveGrn125)->DenseRange(0, 3)->Iterations(100)->Unit(benchmark::kMillisecond);

// The receipt from production (180) as its window saves it, with its automatic issue of 60 lines
// (every product has a bill of three inputs, added for the run and rolled back with it): the
// ledger of the receipt's 20 products and of the issue's inputs from its date.
void BM_WindowSaveProduction180(benchmark::State& state)
{
    const Books ctx = OpenBooks();
    db::Transaction bills(ctx.masters);
    db::Transaction setting(ctx.settings);
    if (!begun(state, bills) || !begun(state, setting))
        return;
    db::Error e;
    ctx.settings.exec(QStringLiteral("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')"), {ctx.newId}, &e);
    if (!e)
        ctx.masters.exec(QStringLiteral("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                                        "SELECT 1000000 + PrdId, ?, 0, 'BB', PrdId, ?, PrdId, 4, 1 FROM PrdMst"),
                         {ctx.newId, text::toIso(benchdata::firstDay())}, &e);
    for (int i = 1; i <= 3 && !e; ++i)
        ctx.masters.exec(QStringLiteral("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) "
                                        "SELECT 1000000 + PrdId, ?, COALESCE((SELECT MIN(p.PrdId) FROM PrdMst p WHERE p.PrdId > PrdMst.PrdId + ?), "
                                        "(SELECT MIN(PrdId) FROM PrdMst)), ?, 1, 12.5 "
                                        "FROM PrdMst"),
                         {i, i * 37, i}, &e);
    if (e) {
        state.SkipWithError(qPrintable(e.description));
        return;
    }
    WindowKind k{180, productionKind(180)->rules, QStringLiteral("BQ/"), [](StockDocument& d, QRandomGenerator& rng) {
                     d.extras.clear();
                     for (StockLine& l : d.lines)
                         l.rate = 100 + rng.bounded(400);
                 }};
    runWindowSaves(state, ctx, k);
    static_cast<void>(setting.rollback()); // the bench goes on either way
    static_cast<void>(bills.rollback()); // the bench goes on either way
}
BENCHMARK(BM_WindowSaveProduction180)->DenseRange(0, 3)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_OpenReceipt20(benchmark::State& state)
{
    MessageCollector messages;
    const Books ctx = OpenBooks();
    QRandomGenerator rng(167);
    db::Transaction outer(cnYear);
    if (!begun(state, outer))
        return;
    std::vector<qint64> saved;
    for (int n = 0; n < 500; ++n) {
        StockDocument d = receipt(rng, n);
        if (!saveOne(d, ctx)) {
            state.SkipWithError("the receipts to open could not be saved");
            return;
        }
        saved.push_back(d.spId);
    }
    std::vector<double> ms;
    size_t i = 0;
    for (auto _ : state) {
        StockDocument d;
        const auto t0 = Clock::now();
        const bool ok = LoadStockDocument(saved[i++ % saved.size()], d, ctx);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!ok || d.lines.size() != 20)
            state.SkipWithError("a saved receipt could not be opened");
    }
    static_cast<void>(outer.rollback()); // the bench goes on either way
    benchdata::reportTimes(state, ms);
}
BENCHMARK(BM_OpenReceipt20)->Iterations(500)->Unit(benchmark::kMillisecond);

// The generated year holds stock headers and lines only; the store's documents get their SP and
// SPDet rows and engine ties from them once, so that numbers and keys are looked up among 200,000
// documents and 1,000,000 lines as in a real year.
bool addDocumentHeaders(QString* error)
{
    if (cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM SP")).toLongLong() > 0)
        return true;
    db::Transaction t(cnYear);
    if (!t.active()) {
        *error = t.error().description;
        return false;
    }
    db::Error e;
    for (const char* sql : {
             "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, SttsId, UpStk) "
             "SELECT SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate, PartyId, '1', '1' FROM SF1",
             "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Qty1, Qty3) "
             "SELECT SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Qty, Qty FROM SF2",
             "INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlEntType, MdlFrDate, MdlToDate, MdlFrTrnId, MdlToTrnId, EngnId, "
             "EngnEntType, EngnFrTrnId, EngnToTrnId) "
             "SELECT SF1Id, 19, '1', DocDate, DocDate, SF1Id, SF1Id, 2, '1', SF1Id, SF1Id FROM SF1"}) {
        if (cnYear.exec(QString::fromLatin1(sql), {}, &e) < 0) {
            *error = e.description;
            return false;
        }
    }
    // The folded prefix as the store writes it, one update per prefix as typed.
    for (const db::Row& r : cnYear.all(QStringLiteral("SELECT DISTINCT DocPref FROM SP"), {}, &e)) {
        const QString prefix = r.text(QStringLiteral("DocPref"));
        if (cnYear.exec(QStringLiteral("UPDATE SP SET DocPrefKey = ? WHERE DocPref = ?"), {DocPrefixKey(prefix), prefix}, &e) < 0)
            break;
    }
    if (e) {
        *error = e.description;
        return false;
    }
    if (!t.commit()) {
        *error = t.error().description;
        return false;
    }
    return true;
}

int run(const QString& dir, bool listing, int& argc, char** argv)
{
    QString error;
    if (!benchdata::makeAndOpen(dir, listing, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (listing && !addDocumentHeaders(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // A year in use has its weighted-average ledger, and the saves post into it (the generator makes
    // none): on an empty ledger the raw postings' check would compare postings no year meets.
    if (cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toLongLong() == 0 && RecalcWTRates(OpenBooks()) != RecalcResult::Done) {
        std::fprintf(stderr, "cannot build the weighted-average ledger of %s\n", qPrintable(dir));
        return 1;
    }
    for (const db::Row& r : cnMaster.all(QStringLiteral("SELECT PrdId FROM PrdMst ORDER BY PrdId")))
        g_products.push_back(r.toInt(QStringLiteral("PrdId")));
    for (const PartyEntry& p : PartyList(cnMaster, gNewId))
        g_parties.push_back(p.actId);
    if (g_products.empty() || g_parties.empty()) {
        std::fprintf(stderr, "%s holds no products or parties\n", qPrintable(dir));
        return 1;
    }
    benchdata::runBenchmarks(argc, argv);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return benchdata::benchmarkMain<QCoreApplication>(argc, argv, run);
}
