// Every template over a year of the demo: the demo installation as palmor-setup makes it (the firm
// and its two showcase companies, each with its masters and documents, and a year of production
// written through the production saves), and in each company every
// run-table report, every register, every stock document's print format and the master lists
// printed to a text file and a PDF. No value may be cut, shortened on paper or run into its
// neighbour, and every template the program folder holds is printed at least once.

#include "adjustments/adjustmentkinds.h"
#include "adjustments/openingstock.h"
#include "core/messages.h"
#include "core/saves.h"
#include "masters/printformats.h"
#include "production/bomsave.h"
#include "production/pdnkinds.h"
#include "production/pdnsave.h"
#include "platform/report/job.h"
#include "platform/report/painter.h"
#include "reports/common/printrequests.h"
#include "reports/common/productgroups.h"
#include "reports/links/linkreports.h"
#include "reports/production/materialrequirement.h"
#include "reports/production/productionreports.h"
#include "reports/registers/registers.h"
#include "reports/stock/ledgers.h"
#include "reports/stock/position.h"
#include "reports/stock/stockreports.h"
#include "setup/demo.h"
#include "setup/installation.h"
#include "support/companybooks.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using reportrun::ReportRun;
using reportrun::RunOutcome;

namespace {

// What a kind's print section hands its print dialog: the production and adjustment kinds' own,
// every other kind's the default.
PrintHandover printOf(int kind)
{
    // A non-null settings pointer marks a production kind, and that kind's own print report is
    // handed over; otherwise the shortage and excess kinds are matched by their document id.
    if (const DocumentKindSettings* production = productionKind(kind))
        return production->print.report;
    for (const DocumentKindSettings* adjustment : {&shortageKind(), &excessKind()})
        if (adjustment->docId == kind)
            return adjustment->print.report;
    // A kind that is neither production nor adjustment gets a default-constructed handover.
    return {};
}

// Prints requests to both kinds of file and keeps what was cut and which templates were printed.
class Sweep {
public:
    // The folder every printed output file is written into; the demo's templates live in a
    // subfolder of it, so the outputs never show up among them.
    explicit Sweep(QString outDir) : m_out(std::move(outDir)) {}

    // Each request is printed twice, once to a text file and once to a PDF, each through a fresh
    // job; a failed run is recorded with the label and the other file type is still tried.
    void print(const ReportRequest& request, const QString& what)
    {
        QString file = request.reportFile;
        // Backslashes are turned into slashes so that QFileInfo finds the bare file name even when
        // the template path was written with Windows separators.
        file.replace(u'\\', u'/');
        // The printed set holds lower-cased file names, so that the checks against the folder's
        // listing and the format map, which are lower-cased too, ignore case.
        m_printed.insert(QFileInfo(file).fileName().toLower());
        for (const char* ext : {".txt", ".pdf"}) {
            report::ReportJob job;
            ApplyReportRequest(job, request);
            job.setDestination(report::Destination::File);
            // The counter is shared by every print, so no output overwrites another: the first
            // request writes out1.txt and out2.pdf, the second out3.txt and out4.pdf.
            job.setPrintFileName(QDir(m_out).filePath(QStringLiteral("out%1").arg(++m_count) + QLatin1String(ext)));
            if (!job.run()) {
                m_faults << what + QStringLiteral(": ") + job.lastError();
                continue;
            }
            // Each fault once per template, named with the first report that showed it.
            if (job.lastDocument())
                for (QString c : report::CutValues(*job.lastDocument())) {
                    // The page prefix is stripped so that the same value cut on page 3 and on page
                    // 7 yields one key and is reported once.
                    c.remove(QRegularExpression(QStringLiteral("^page \\d+: ")));
                    // The key uses the template's file name as written, not lower-cased, followed
                    // by the cut text.
                    const QString key = QFileInfo(file).fileName() + QStringLiteral(": ") + c;
                    // Only the first report that shows a given cut in a given template is named;
                    // later reports with the same cut add nothing.
                    if (!m_seen.contains(key)) {
                        m_seen.insert(key);
                        m_faults << key + QStringLiteral(" (") + what + u')';
                    }
                }
        }
    }

    // A run of the report's fill, then its request printed.
    template <class Fill, class Request>
    void run(const Books& books, const QList<reportrun::WorkTable>& tables, const QString& what, Fill fill, Request request)
    {
        // The run fills its work tables through the given fill function.
        ReportRun r(tables);
        db::Error e;
        const RunOutcome o = r.run(books, fill, {}, &e);
        // A run that does not finish is reported with the database error's description, and
        // nothing is printed for it.
        if (o != RunOutcome::Done) {
            m_faults << what + QStringLiteral(": the run failed: ") + e.description;
            return;
        }
        // The request is built from the finished run and printed before the run is discarded,
        // since the request is made from r.
        print(request(r), what);
        r.discard(books);
    }

    // Lets callers record faults that arise outside a print, such as a report refusing its choice.
    void fault(const QString& text) { m_faults << text; }
    const QStringList& faults() const { return m_faults; }
    const QSet<QString>& printed() const { return m_printed; }

private:
    // The output folder given at construction.
    QString m_out;
    // Numbers the output files across the whole sweep; it is incremented once per file type, so by
    // two for each fully printed request.
    int m_count = 0;
    // Every fault in the order it was found; the test expects this to be empty.
    QStringList m_faults;
    // Lower-cased file names of every template handed to print, whether or not its run succeeded.
    QSet<QString> m_printed;
    // The template-and-cut keys already reported, used to drop repeats.
    QSet<QString> m_seen;
};

// The longest name of a query's rows (id, name): the value most likely to be cut.
std::pair<qint64, QString> longest(const db::Connection& cn, const QString& sql, const db::Params& params)
{
    // The query must select columns named Id and Name and must not already end in ORDER BY or
    // LIMIT; ties in length go to the lowest Id, so names "Bolt" (id 3) and "Cart" (id 2) give id
    // 2.
    const auto row = cn.one(sql + QStringLiteral(" ORDER BY length(Name) DESC, Id LIMIT 1"), params);
    // With no rows the pair is id 0 and an empty name.
    return row ? std::pair{row->toInt(QStringLiteral("Id")), row->text(QStringLiteral("Name"))} : std::pair{qint64(0), QString()};
}

// A year of production in the demo firm's way, written through the production saves (the demo
// itself writes receipts and dispatches only): every month a receipt from production of the bill
// whose output has the longest name, with its inputs, and an issue of the inputs the next day;
// every quarter the same bill received and issued as a batch.
QString writeProductionYear(const Books& b)
{
    // The bill whose output product has the longest name in this company, ties broken by the
    // lowest bill id.
    db::Error e;
    const auto bill = b.masters.one(QStringLiteral("SELECT B.BOM1Id, B.OPPrdId, B.OpQty, P.PrdUnit1Id FROM BOM1 B "
                                                   "JOIN PrdMst P ON P.PrdId = B.OPPrdId WHERE B.NewId = ? "
                                                   "ORDER BY length(P.PrdName) DESC, B.BOM1Id LIMIT 1"),
                                    {b.newId}, &e);
    // An empty return means success, so any failure is returned as a non-empty message naming what
    // went wrong.
    if (!bill)
        return QStringLiteral("The demo firm has no bill of materials.");
    // The bill's output product and its output quantity drive every receipt and the batch size
    // below.
    const qint64 bom1Id = bill->toInt(QStringLiteral("BOM1Id")), output = bill->toInt(QStringLiteral("OPPrdId"));
    const double opQty = bill->toDouble(QStringLiteral("OpQty"));
    // The bill's inputs in their serial order; the same order is kept in every issue and in the
    // batch's per-line bill quantities.
    const QList<db::Row> inputs = b.masters.all(QStringLiteral("SELECT B.IPPrdId, B.IPQty, P.PrdUnit1Id FROM BOM2 B JOIN PrdMst P "
                                                               "ON P.PrdId = B.IPPrdId WHERE B.BOM1Id = ? ORDER BY B.SrNo"),
                                                {bom1Id});
    // The company's account with the longest name among accounts numbered above 30 is made the
    // party of every production document.
    const qint64 party = b.masters.scalar(QStringLiteral("SELECT ActId FROM ActMst WHERE NewID = ? AND ActId > 30 "
                                                         "ORDER BY length(ActName) DESC, ActId LIMIT 1"),
                                          {b.newId})
                             .toLongLong();
    // Builds one stock line: qty and qty1 are the full quantity, qty2 the rejected part and qty3
    // the accepted rest; the rate rises by 7.25 per serial number from 40. For example serial 1,
    // quantity 5, one rejected gives qty3 4, rate 47.25 and amount 236.25.
    auto line = [](int sr, qint64 prd, qint64 unit, double qty, double rejected) {
        StockLine l;
        l.srNo = sr;
        l.prdId = prd;
        l.unitId = unit;
        l.qty = l.qty1 = qty;
        l.qty2 = rejected;
        l.qty3 = qty - rejected;
        l.rate = 40 + sr * 7.25;
        l.amount = l.qty * l.rate;
        return l;
    };
    // Dereferences the production settings of the kind without a check, so it is only called with
    // the kinds 179, 180, 181 and 182 used below.
    auto document = [&](int kind, const QString& prefix, int number, const QDate& date) {
        StockDocument d;
        d.docId = kind;
        d.rules = productionKind(kind)->rules;
        d.docPref = prefix;
        d.docNo = QString::number(number);
        d.docDate = date;
        d.partyId = party;
        d.docRmk = QStringLiteral("Monthly production");
        d.sttsId = QStringLiteral("1");
        return d;
    };
    // Its texts are what a failed save's returned message is built from.
    MessageCollector messages;
    // Each save runs in its own transaction on the year's connection with the given message
    // prefix; only whether it saved is returned.
    auto saved = [&](StockDocument& d, const std::function<SaveResult(StockDocument&)>& save) {
        return SaveInTransaction(b.year, d, save, QStringLiteral("(Saving document) ")).saved();
    };
    for (int month = 0; month < 12; ++month) {
        // The twenty-first day of each month of the year: a year from 2024-04-01 gives 2024-04-21
        // for month 0 and 2025-03-21 for month 11; the later documents are at most three days
        // after, so all stay in the year.
        const QDate day = b.yearFrom.addMonths(month).addDays(20);
        // Receipt numbers run PR/1 to PR/12, one per month.
        StockDocument receipt = document(180, QStringLiteral("PR/"), month + 1, day);
        // The output quantity grows by one a month from 5, and one unit is rejected in months 0,
        // 3, 6 and 9: month 3 receives 8 with 7 accepted.
        receipt.lines << line(1, output, bill->toInt(QStringLiteral("PrdUnit1Id")), 5 + month, month % 3 == 0 ? 1 : 0);
        // Input quantity per line is 50 plus 40 times the bill's input quantity per unit of output
        // rounded up; input 3 per output 2 gives ceil(1.5) = 2 and 130. Dividing by at least 1
        // keeps a zero output quantity from dividing by zero.
        for (const db::Row& in : inputs)
            receipt.lines << line(int(receipt.lines.size()) + 1, in.toInt(QStringLiteral("IPPrdId")),
                                  in.toInt(QStringLiteral("PrdUnit1Id")),
                                  // enough for the automatic issue, the month's issue and the batch
                                  50 + 20 * std::ceil(in.toDouble(QStringLiteral("IPQty")) / qMax(opQty, 1.0)) * 2, 0);
        // A failed save stops the whole year and returns its kind with the collected messages.
        if (!saved(receipt, [&](StockDocument& d) { return SaveReceiptFromProduction(d, b); }))
            return QStringLiteral("receipt from production: ") + messages.texts().join(u' ');
        // The next day each input is issued to production at 12.5 apiece.
        StockDocument issue = document(179, QStringLiteral("PI/"), month + 1, day.addDays(1));
        for (const db::Row& in : inputs)
            issue.lines << line(int(issue.lines.size()) + 1, in.toInt(QStringLiteral("IPPrdId")), in.toInt(QStringLiteral("PrdUnit1Id")),
                                12.5, 0);
        if (!saved(issue, [&](StockDocument& d) { return SaveIssueToProduction(d, b); }))
            return QStringLiteral("issue to production: ") + messages.texts().join(u' ');
        // Only months 1, 4, 7 and 10 go on to a batch, so four batches a year.
        if (month % 3 != 1)
            continue;
        // The batch block: two batches of the bill, so quantity and produced are twice its output
        // quantity, with one unit rejected.
        BomBlock block;
        block.bom1Id = bom1Id;
        block.outputId = output;
        block.outputUnitId = bill->toInt(QStringLiteral("PrdUnit1Id"));
        block.batchSize = 2;
        block.qty = block.produced = opQty * 2;
        block.rejected = 1;
        block.rate = 95.5;
        // The batch number is 2024 times 100 plus the month index: month 1 gives BATCH-202401.
        block.batchNo = QStringLiteral("BATCH-%1").arg(2024 * 100 + month);
        // The batch issue comes two days after the receipt, each input at twice its bill quantity.
        StockDocument batchIssue = document(181, QStringLiteral("BI/"), month + 1, day.addDays(2));
        for (const db::Row& in : inputs) {
            batchIssue.lines << line(int(batchIssue.lines.size()) + 1, in.toInt(QStringLiteral("IPPrdId")),
                                     in.toInt(QStringLiteral("PrdUnit1Id")), in.toDouble(QStringLiteral("IPQty")) * 2, 0);
            // The per-batch bill quantity of each input, in step with the issue's lines.
            block.lineBomQtys << in.toDouble(QStringLiteral("IPQty"));
        }
        if (!saved(batchIssue, [&](StockDocument& d) { return SaveIssueWithBOM(d, block, b); }))
            return QStringLiteral("issue with a bill: ") + messages.texts().join(u' ');
        // The batch receipt comes three days after the monthly receipt, the output at the block's
        // quantity with one rejected.
        StockDocument batchReceipt = document(182, QStringLiteral("BR/"), month + 1, day.addDays(3));
        batchReceipt.lines << line(1, output, block.outputUnitId, block.qty, 1);
        if (!saved(batchReceipt, [&](StockDocument& d) { return SaveReceiptWithBOM(d, block, b); }))
            return QStringLiteral("receipt with a bill: ") + messages.texts().join(u' ');
    }
    // Every month saved: no message.
    return {};
}

// Prints every report family of one company's books through the sweep, over the company's whole
// year.
void printCompany(Sweep& sweep, const Books& b)
{
    const QDate from = b.yearFrom, to = b.yearTo;
    // Prefixes every label and fault so that faults from different companies stay apart.
    const QString co = b.company.name + QStringLiteral(": ");

    // The parties and products the year's documents name, by their longest names.
    const QString partiesOfYear = QStringLiteral("SELECT A.ActId AS Id, A.ActName AS Name FROM ActMst A WHERE A.NewID = ? "
                                                 "AND A.ActId IN (SELECT Act1Id FROM y.SP)");
    // Attached before the three queries that read y, and detached right after the last one.
    b.masters.attach(b.yearFile, QStringLiteral("y"));
    const std::pair<qint64, QString> party = longest(b.masters, partiesOfYear, {b.newId});
    const qint64 partyId = party.first;
    const QString partyName = party.second;
    // The longest-named product that appears on any document line of the year, used for the
    // product ledger.
    const qint64 productId = longest(
        b.masters, QStringLiteral("SELECT PrdId AS Id, PrdName AS Name FROM PrdMst WHERE NewID = ? AND PrdId IN (SELECT PrdId FROM y.SPDet)"),
        {b.newId})
                                 .first;
    // The product's code goes with its id into the product ledger's choice.
    const QString productCode = b.masters.scalar(QStringLiteral("SELECT PrdCode FROM PrdMst WHERE PrdId = ?"), {productId}).toString();
    // Every party of the year, each getting its own party ledger below.
    const QList<db::Row> yearParties = b.masters.all(partiesOfYear, {b.newId});
    b.masters.detach(QStringLiteral("y"));

    // A product set holding every sub-group of every main group, so stock reports cover all
    // products.
    stockreport::ProductSet all;
    for (const stockreport::MainGroup& g : stockreport::ProductGroups(b))
        for (const stockreport::SubGroup& s : g.subGroups)
            all.subGroups << s.id;
    const QList<stockreport::ProductSource> sources = stockreport::ProductSources(b);
    // The source with the longest name is kept; on equal lengths the first one stays, and with no
    // sources it stays empty.
    std::optional<stockreport::ProductSource> source;
    for (const stockreport::ProductSource& s : sources)
        if (!source || s.name.size() > source->name.size())
            source = s;

    // ---- The registers: every layout of every kind with a template, over the whole year. --------
    using namespace registers;
    // The distinct kinds of this company's documents, ascending.
    const QList<int> kindsOfYear = [&] {
        QList<int> out;
        for (const db::Row& r : b.year.all(QStringLiteral("SELECT DISTINCT DocId FROM SP WHERE NewID = ? ORDER BY DocId"), {b.newId}))
            out << int(r.toInt(QStringLiteral("DocId")));
        return out;
    }();
    // Every kind from 1 to 299 is tried in each of the seven layouts, and only pairs with a
    // template are printed.
    for (int kind = 1; kind < 300; ++kind)
        for (Layout layout : {Layout::DateWise, Layout::Summary, Layout::PartyWise, Layout::ProductWise, Layout::PartyProduct,
                              Layout::ProductParty, Layout::Consumption}) {
            if (!HasTemplate(b, layout, kind))
                continue;
            for (const bool rejected : {false, true}) {
                // The rejected variant is printed only for kind 125, and never in the consumption
                // layout.
                if (rejected && (kind != 125 || layout == Layout::Consumption))
                    continue;
                // A kind the demo holds no document of prints the lines of one it does: every
                // template meets the demo's values.
                int lines = kind;
                // For a kind with no documents, the lines come from the first kind of the year, in
                // ascending order, that has a template in this layout; the consumption layout
                // always keeps its own kind, and with no such kind the lines stay the kind's own.
                if (!kindsOfYear.contains(kind) && layout != Layout::Consumption)
                    for (int k : kindsOfYear)
                        if (!TemplateName(layout, k).isEmpty()) {
                            lines = k;
                            break;
                        }
                // c is the choice the report is titled and laid out with; filled is the one whose
                // lines are written, and differs in its kind.
                RegisterChoice c{layout, kind, from, to};
                c.rejected = rejected;
                // filled is copied before the party is chosen, so the party set below goes to c
                // only.
                RegisterChoice filled = c;
                filled.kind = lines;
                QString party;
                // The date-wise register names a party in its title: the longest.
                if (layout == Layout::DateWise && kindsOfYear.contains(kind)) {
                    c.partyId = partyId;
                    party = partyName;
                }
                // The label shows the layout's number, the kind and whether it is the rejected
                // variant.
                const QString what = co + QStringLiteral("register %1 of kind %2%3").arg(int(layout)).arg(kind).arg(rejected ? " rejected" : "");
                sweep.run(b, RegisterTables(), what, [&](reportrun::RunWriter& w) { return FillRegister(w, filled); },
                          [&](const ReportRun& r) {
                              ReportRequest req;
                              QString message;
                              // A report that refuses its choice is recorded as a fault with its
                              // message, yet the request is still returned and printed.
                              if (!RegisterReport(b, r, c, party, req, &message))
                                  sweep.fault(what + QStringLiteral(": ") + message);
                              return req;
                          });
                // A register that named a party is printed a second time over all parties, with no
                // party name and without checking the report's result.
                if (c.partyId != 0) {
                    c.partyId = filled.partyId = 0;
                    sweep.run(b, RegisterTables(), what + QStringLiteral(" all parties"),
                              [&](reportrun::RunWriter& w) { return FillRegister(w, filled); }, [&](const ReportRun& r) {
                                  ReportRequest req;
                                  RegisterReport(b, r, c, {}, req);
                                  return req;
                              });
                }
            }
        }
    // The bill registers of the batch issue and receipt kinds need no run and are printed straight
    // from their requests.
    for (int kind : {181, 182})
        sweep.print(prdnreport::BomRegisterReport(b, kind, from, to), co + QStringLiteral("bill register %1").arg(kind));

    // ---- The production reports. ----------------------------------------------------------------
    using namespace prdnreport;
    // Over all parties and the longest-named party, each in summary and detail: four prints; the
    // party name is passed only when a party is chosen.
    for (const qint64 party : {qint64(0), partyId})
        for (const bool detail : {false, true}) {
            const PrdnChoice c{from, to, party};
            sweep.run(b, PrdnTables(), co + QStringLiteral("production report"), [&](reportrun::RunWriter& w) { return FillPrdn(w, c); },
                      [&](const ReportRun& r) { return PrdnReport(b, r, c, detail, party ? partyName : QString()); });
        }
    {
        PrdVarChoice c;
        c.from = from;
        c.to = to;
        sweep.run(b, PrdVarTables(), co + QStringLiteral("production variance"), [&](reportrun::RunWriter& w) { return FillPrdVar(w, c); },
                  [&](const ReportRun& r) { return PrdVarReport(b, r); });
    }
    // Consumption in summary and in detail.
    for (const bool detail : {false, true}) {
        const ConsChoice c{from, to};
        sweep.run(b, ConsTables(), co + QStringLiteral("consumption"), [&](reportrun::RunWriter& w) { return FillCons(w, c); },
                  [&](const ReportRun& r) { return ConsReport(b, r, c, detail); });
    }
    // Reconciliation for a named party and in-house, each in summary and detail; the in-house form
    // has no party and no party name.
    for (const bool inHouse : {false, true})
        for (const bool detail : {false, true}) {
            MrChoice c;
            c.inHouse = inHouse;
            c.from = from;
            c.to = to;
            c.partyId = inHouse ? 0 : partyId;
            sweep.run(b, MrTables(), co + QStringLiteral("reconciliation"), [&](reportrun::RunWriter& w) { return FillMr(w, c); },
                      [&](const ReportRun& r) { return MrReport(b, r, c, detail, inHouse ? QString() : partyName); });
        }

    // ---- The material requirement, over every sales-order link (or none). -----------------------
    {
        // With no sales-order link, one default link is used so the requirement is still printed
        // once.
        QList<mtrlrqmt::LinkChoice> orderLinks = mtrlrqmt::SalesOrderLinks(b);
        if (orderLinks.isEmpty())
            orderLinks << mtrlrqmt::LinkChoice{};
        for (const mtrlrqmt::LinkChoice& link : orderLinks) {
            ReportRun r(mtrlrqmt::MtrlRqmtTables());
            // A failed orders fill is a fault for that link and the next link is tried.
            if (r.run(b, [&](reportrun::RunWriter& w) { return mtrlrqmt::FillOrders(w, {link.agQDefId, from, to}); }) != RunOutcome::Done) {
                sweep.fault(co + QStringLiteral("requirement orders of ") + link.linkName);
                continue;
            }
            QList<qint64> orders;
            QString heading;
            // Every pending order is ticked; the heading ends up as the number and party of the
            // last order listed.
            for (const mtrlrqmt::PendingOrder& o : mtrlrqmt::PendingOrders(b, r.id())) {
                orders << o.trnId;
                heading = o.ordNo + QStringLiteral(" ") + o.party;
            }
            QList<mtrlrqmt::BomCycle> cycles;
            // The same run is rewritten into the requirement tables from the ticked orders, as of
            // the year's end.
            r.rewrite(b, mtrlrqmt::RequirementTables(),
                      [&](reportrun::RunWriter& w) { return mtrlrqmt::FillRequirements(w, orders, to, &cycles); });
            // Three layouts each with and without party grouping: six prints per link.
            for (mtrlrqmt::Layout layout : {mtrlrqmt::Layout::GeneralSummary, mtrlrqmt::Layout::Detail, mtrlrqmt::Layout::Summary})
                for (const bool byParty : {false, true}) {
                    mtrlrqmt::RequestChoice c;
                    c.layout = layout;
                    c.byParty = byParty;
                    c.asOn = to;
                    c.showStock = true;
                    // The count of ticked orders.
                    c.ticked = int(orders.size());
                    c.heading = heading;
                    sweep.print(mtrlrqmt::MtrlRqmtReport(b, r, c), co + QStringLiteral("requirement ") + link.linkName);
                }
            // Discarded only after all six prints, which all read this run.
            r.discard(b);
        }
    }

    // ---- The link reports: every link, pending and executed, the year and one document. ---------
    for (const QString& name : links::LinkNames(b)) {
        // The link's kinds and definition, looked up by the name listed.
        const links::ChosenLink link = links::LinkByName(b, name);
        // Each link is printed twice, for pending and for executed figures.
        for (const links::Figure figure : {links::Figure::Pending, links::Figure::Executed}) {
            links::LinkChoice c;
            c.figure = figure;
            c.agQDefId = link.agQDefId;
            c.from = from;
            c.to = to;
            sweep.run(b, links::LinkTables(), co + QStringLiteral("link ") + name,
                      [&](reportrun::RunWriter& w) { return links::FillLinkReport(w, c); },
                      [&](const ReportRun& r) { return links::LinkReport(b, r, figure, link.kindName, from, to); });
            // The lowest-numbered document of the link's first kind; its number joins the prefix,
            // empty when null, to the document number, so prefix 'PR/' and number 4 give 'PR/4'.
            const auto doc = b.year.one(QStringLiteral("SELECT COALESCE(DocPref, '') || DocNo AS Number FROM SP WHERE NewID = ? "
                                                       "AND DocId = ? ORDER BY SPId LIMIT 1"),
                                        {b.newId, link.docId1});
            // With no such document an empty link document is used, so the document report is
            // still printed.
            const links::LinkDocument document =
                doc ? links::DocumentByNumber(b, link, doc->text(QStringLiteral("Number"))) : links::LinkDocument{};
            sweep.run(b, links::LinkTables(), co + QStringLiteral("link document ") + name,
                      [&](reportrun::RunWriter& w) { return links::FillLinkDocReport(w, figure, link, document); },
                      [&](const ReportRun& r) { return links::LinkDocReport(b, r, figure, link.kindName); });
        }
    }

    // ---- The stock reports. ---------------------------------------------------------------------
    using namespace stockreport;
    // Detailed or simple, with or without value, and one of three extras; the simple form takes no
    // extra, so eight prints in all.
    for (const bool simple : {false, true})
        for (const bool value : {false, true})
            for (const int extra : {0, 1, 2}) {
                if (simple && extra)
                    continue;
                StkMntChoice c;
                c.from = from;
                c.to = to;
                c.products = all;
                c.simple = simple;
                c.withValue = value;
                // Extra 1 adds the sales quantity, extra 2 the excess and shortage; 0 adds
                // neither.
                c.salesQty = extra == 1;
                c.excessShortage = extra == 2;
                // Fills the in and out document types with their defaults.
                DefaultDocTypes(c.inDocTypes, c.outDocTypes);
                // The template is chosen from the same four flags the fill uses.
                const QString tpl = StkMntTemplate(simple, value, c.salesQty, c.excessShortage);
                sweep.run(b, StkMntTables(), co + QStringLiteral("movement"), [&](reportrun::RunWriter& w) { return FillStkMnt(w, c); },
                          [&](const ReportRun& r) { return StkMntReport(b, r, tpl, from, to, source); });
            }
    // The selection movement, with value, once with physical figures and once without.
    for (const bool physical : {false, true}) {
        StkMntSelChoice c;
        c.from = from;
        c.to = to;
        c.products = all;
        c.withValue = true;
        const QString tpl = StkMntSelTemplate(false, true, physical);
        sweep.run(b, StkMntTables(), co + QStringLiteral("movement by selection"),
                  [&](reportrun::RunWriter& w) { return FillStkMntSel(w, c); },
                  [&](const ReportRun& r) { return StkMntReport(b, r, tpl, from, to, source); });
    }
    {
        using namespace stockledger;
        // The product ledger of the longest-named product of the year.
        const ProductLedgerChoice product{from, to, productId, productCode};
        sweep.run(b, StkLdgrTables(), co + QStringLiteral("product ledger"), [&](reportrun::RunWriter& w) { return FillStockLedger(w, product); },
                  [&](const ReportRun& r) { return LedgerReport(b, r, kLedgerTemplate, from, to); });
        // The tree ledger over every sub-group.
        const TreeLedgerChoice tree{from, to, all.subGroups};
        sweep.run(b, StkLdgrTables(), co + QStringLiteral("tree ledger"), [&](reportrun::RunWriter& w) { return FillStockLedgerTree(w, tree); },
                  [&](const ReportRun& r) { return LedgerReport(b, r, kTreeLedgerTemplate, from, to); });
        // One party ledger for each party of the year, labelled with its name.
        for (const db::Row& p : yearParties) {
            const PartyLedgerChoice party{from, to, p.toInt(QStringLiteral("Id")), p.text(QStringLiteral("Name"))};
            sweep.run(b, StkLdgrTables(), co + QStringLiteral("party ledger ") + party.partyName,
                      [&](reportrun::RunWriter& w) { return FillPartyLedger(w, party); },
                      [&](const ReportRun& r) { return LedgerReport(b, r, kPartyLedgerTemplate, from, to); });
        }
        // The date-wise ledger of every product of the company, in name order.
        DateLedgerChoice dated{from, to, {}};
        for (const db::Row& p : b.masters.all(QStringLiteral("SELECT PrdId, PrdName FROM PrdMst WHERE NewID = ? ORDER BY PrdName"), {b.newId}))
            dated.products << DatedProduct{p.toInt(QStringLiteral("PrdId")), p.text(QStringLiteral("PrdName"))};
        sweep.run(b, StkMntDtPrdTables(), co + QStringLiteral("date-wise ledger"),
                  [&](reportrun::RunWriter& w) { return FillStkMntDtPrd(w, dated); },
                  [&](const ReportRun& r) { return LedgerReport(b, r, kDateLedgerTemplate, from, to); });
    }
    {
        // The position at the year's end over all products.
        StkPosChoice c;
        c.date = to;
        c.products = all;
        sweep.run(b, StkPosTables(), co + QStringLiteral("position"), [&](reportrun::RunWriter& w) { return FillStkPos(w, c); },
                  [&](const ReportRun& r) { return StkPosReport(b, r, to, source); });
        // The valuation at the year's end, with its heading made from that date.
        const StkValChoice v{to};
        sweep.run(b, TempTbl1Tables(), co + QStringLiteral("valuation"), [&](reportrun::RunWriter& w) { return FillStkVal(w, v); },
                  [&](const ReportRun& r) { return StkValReport(b, r, StkValHeading(to)); });
        // Fast, slow and non-moving products over the year.
        for (const MovingKind kind : {MovingKind::Fast, MovingKind::Slow, MovingKind::NonMoving}) {
            MovingChoice m;
            m.kind = kind;
            m.from = from;
            m.to = to;
            sweep.run(b, TempTbl1Tables(), co + QStringLiteral("moving"), [&](reportrun::RunWriter& w) { return FillMoving(w, m); },
                      [&](const ReportRun& r) { return MovingReport(b, r, m); });
        }
        // The bank statement with and without rates, at 12.5 percent.
        for (const bool rate : {false, true}) {
            BankStockChoice k;
            k.from = from;
            k.to = to;
            k.products = all;
            k.withRate = rate;
            k.percent = 12.5;
            sweep.run(b, StkMntTables(), co + QStringLiteral("bank statement"), [&](reportrun::RunWriter& w) { return FillBnkStk(w, k); },
                      [&](const ReportRun& r) {
                          ReportRequest req = StkMntReport(b, r, BankStockTemplate(rate), from, to, source);
                          return req;
                      });
        }
    }

    // ---- Every stock document of the year in its kind's print format. ---------------------------
    for (const db::Row& d : b.year.all(QStringLiteral("SELECT SPId, DocId FROM SP WHERE NewID = ? ORDER BY SPId"), {b.newId})) {
        // Each document is printed in print format 1 of its kind: the first entry is the template
        // file and the second goes with it to the document report.
        const int kind = int(d.toInt(QStringLiteral("DocId")));
        const QStringList format = GetDocPrintFormat(b, kind, 1);
        // A kind with no template file is a fault and its document is skipped.
        if (format.value(0).isEmpty()) {
            sweep.fault(co + QStringLiteral("kind %1 has no print format").arg(kind));
            continue;
        }
        sweep.print(StockDocumentReport(b, d.toInt(QStringLiteral("SPId")), format.value(0), format.value(1), printOf(kind)),
                    co + QStringLiteral("document %1 of kind %2").arg(d.toInt(QStringLiteral("SPId"))).arg(kind));
    }

    // The print formats of kinds the demo holds no document of, over the demo's documents.
    QMap<QString, std::pair<int, QString>> formats;
    {
        // Keeps a missing format file's message from showing; the missing file is caught by the
        // folder check at the end.
        MessageCollector quiet; // a kind whose format file is missing says so; the sweep misses it below
        // Format files are keyed by lower-cased name, and a file shared by several kinds keeps the
        // lowest kind.
        for (int kind = 1; kind < 300; ++kind) {
            const QStringList format = GetDocPrintFormat(b, kind, 1);
            if (!format.value(0).isEmpty() && !formats.contains(format.value(0).toLower()))
                formats.insert(format.value(0).toLower(), {kind, format.value(1)});
        }
    }
    // A format not printed above is printed once for every document of the year, using the
    // handover of the kind it was found under.
    for (auto f = formats.begin(); f != formats.end(); ++f) {
        // This lookup works because both the printed set and these keys are lower-cased.
        if (sweep.printed().contains(f.key()))
            continue;
        for (const db::Row& d : b.year.all(QStringLiteral("SELECT SPId FROM SP WHERE NewID = ? ORDER BY SPId"), {b.newId}))
            sweep.print(StockDocumentReport(b, d.toInt(QStringLiteral("SPId")), f.key(), f->second, printOf(f->first)),
                        co + QStringLiteral("document %1 in the format of kind %2").arg(d.toInt(QStringLiteral("SPId"))).arg(f->first));
    }

    // ---- The master lists and the stock adjustments' prints. ------------------------------------
    sweep.print(ProductListReport(b), co + QStringLiteral("product list"));
    // The unit list.
    sweep.print(UnitListReport(b), co + QStringLiteral("unit list"));
    // The user list.
    sweep.print(UserListReport(b), co + QStringLiteral("user list"));
    ReportRequest opening;
    // Printed only when a request can be built; otherwise nothing is printed and no fault is
    // recorded.
    if (StockReport(b, OpeningStockPrint(), 0, opening))
        sweep.print(opening, co + QStringLiteral("opening stock"));
    ReportRequest shortage; // the year's adjustments, or the layout alone when it has none
    // The shortage print with no document chosen.
    if (StockReport(b, shortageKind().print.report, 0, shortage))
        sweep.print(shortage, co + QStringLiteral("shortage"));
    // Each adjustment document of kinds 82 and 83 in the year file, in id order.
    for (const db::Row& a : b.year.all(QStringLiteral("SELECT SF1Id, DocId FROM SF1 WHERE DocId IN (82, 83) ORDER BY SF1Id"))) {
        ReportRequest r;
        // printOf picks the handover from the document's kind.
        if (StockReport(b, printOf(int(a.toInt(QStringLiteral("DocId")))), a.toInt(QStringLiteral("SF1Id")), r))
            sweep.print(r, co + QStringLiteral("adjustment %1").arg(a.toInt(QStringLiteral("SF1Id"))));
    }
}

} // namespace

// Builds the demo, writes a year of production for each company, prints everything, then checks
// for faults and for templates never printed.
TEST(DemoYear, EveryTemplatePrintsEveryValueWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The demo goes into a subfolder, so the numbered output files in the temporary folder never
    // mix with its templates.
    const QString folder = dir.filePath(QStringLiteral("demo"));
    QString error;
    // The demo must build before anything else is tried; the message says why it failed.
    ASSERT_TRUE(testsupport::makeDemoShowcase(folder, &error)) << qPrintable(error);

    Sweep sweep(dir.path());
    // The system file lists the companies of the installation.
    db::Connection system = db::Connection::openExisting(QDir(folder).filePath(setup::systemFile()));
    const QList<db::Row> companies = system.all(QStringLiteral("SELECT NewId FROM NewMst ORDER BY NewId"));
    // Three companies are expected, the firm and its two showcase companies; this does not stop
    // the test, so the companies found are still printed.
    EXPECT_EQ(companies.size(), 3);
    for (const db::Row& c : companies) {
        const Books b = testsupport::companyBooks(folder, int(c.toInt(QStringLiteral("NewId"))), &error);
        // A company whose books do not open ends the test.
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        // Each company must already hold documents, since the sweep prints over them.
        ASSERT_GT(b.year.scalar(QStringLiteral("SELECT COUNT(*) FROM SP WHERE NewID = ?"), {b.newId}).toInt(), 0);
        // Production is written before printing, so the production reports and registers meet real
        // rows.
        const QString production = writeProductionYear(b);
        ASSERT_TRUE(production.isEmpty()) << qPrintable(b.company.name + QStringLiteral(": ") + production);
        printCompany(sweep, b);
    }
    // All faults are listed, one per line, with their count.
    EXPECT_TRUE(sweep.faults().isEmpty()) << sweep.faults().size() << " faults:\n" << qPrintable(sweep.faults().join(u'\n'));

    QStringList missed;
    // Every template file in the demo folder, matched without case against the names the sweep
    // printed.
    for (const QString& t : QDir(folder).entryList({QStringLiteral("*.rpt")}, QDir::Files))
        if (!sweep.printed().contains(t.toLower()))
            missed << t;
    EXPECT_TRUE(missed.isEmpty()) << "never printed: " << qPrintable(missed.join(u' '));
}
