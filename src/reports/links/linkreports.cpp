/*
 * Fills TrnTmp and TrnDetTmp for the link reports and builds their print requests. FillLinkReport
 * turns the choice into an Offers condition and opens each earlier year's file under a read
 * snapshot. It writes the books' year's TrnTmp rows against y.SP, y.SpOrd and y.SPOrdSch. For each
 * earlier year, copySources first copies that year's source rows into temp.LkSP, temp.LkOrd and
 * temp.LkSch, and the rows are then written against them. writeLines turns the run's TrnTmp rows
 * into TrnDetTmp lines through LinkLines. FillLinkDocReport does the same for one source document;
 * LinkReport and LinkDocReport select the run by its id.
 */
#include "reports/links/linkreports.h"

#include "core/dockinds.h"
#include "core/session.h"
#include "platform/db/filecheck.h"
#include "platform/text/values.h"
#include "reports/links/linklines.h"

#include <memory>
#include <vector>

namespace links {

namespace {

// Gives yyyy-MM-dd, the form DrawnWindow takes and the form the DocDate bounds are compared
// against as text.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// The offers a report reads: a condition on y.LnkNew1 L and its values, and the part of it that
// LnkNew1_Party answers alone (on I), with its values.
struct Offers {
    // A condition on alias L that is ANDed into several statements; `params` hold its values in
    // placeholder order.
    QString where;
    db::Params params;
    // A full condition on alias I (link and company, plus the party when one is chosen), used
    // inside writeOffers' IN subquery; keyParams hold its values.
    QString keys;
    db::Params keyParams;
};

// The source documents' columns the reports read, as copies of an earlier year's rows take them.
const char* const kSourceTables =
    "DROP TABLE IF EXISTS temp.LkSP; DROP TABLE IF EXISTS temp.LkOrd; DROP TABLE IF EXISTS temp.LkSch;"
    "CREATE TEMP TABLE LkSP (SPId INTEGER PRIMARY KEY, IdMark1 TEXT, IdMark2 TEXT, CustId INTEGER, Act1Id INTEGER);"
    "CREATE TEMP TABLE LkOrd (SpOrdId INTEGER PRIMARY KEY, DocId INTEGER, IdMark1 TEXT, IdMark2 TEXT, CNTId INTEGER, "
    "  ActId INTEGER);"
    "CREATE TEMP TABLE LkSch (SpOrdSchId INTEGER PRIMARY KEY, SPOrdId INTEGER)";

// Copies the source rows of the year's offers from that year's file (read-only) into the
// temporary source tables.
bool copySources(reportrun::RunWriter& w, const db::Connection& file, const Offers& chosen, int oldId)
{
    // The temporary tables live on the work connection, which also reads y.LnkNew1; `file` is only
    // read from.
    const db::Connection& cn = w.work();
    db::Error e;
    // The tables are dropped and made again for each year, so one year's copied rows never join
    // another year's offers.
    if (!cn.execScript(QString::fromLatin1(kSourceTables), &e))
        return w.fail(e);
    // DISTINCT fetches a source document shared by several offers only once. This year's OldId
    // follows chosen.where, so its value comes after chosen.params.
    const QList<db::Row> offers = cn.all(
        QStringLiteral("SELECT DISTINCT trim(L.DocType) AS DocType, L.TrnId FROM y.LnkNew1 L WHERE ") + chosen.where + QStringLiteral(" AND L.OldId = ?"),
        chosen.params + db::Params{oldId}, &e);
    if (e)
        return w.fail(e);
    // Copies one order, either an order offer itself or a schedule's order. INSERT OR IGNORE keeps
    // a single row when the same order is reached both ways. A failure is left in `e` for the
    // check after the branches.
    auto copyOrder = [&](const QVariant& id) {
        const auto o = file.one(QStringLiteral("SELECT SpOrdId, DocId, IdMark1, IdMark2, CNTId, ActId FROM SpOrd WHERE SpOrdId = ?"),
                                {id}, &e);
        if (!e && o)
            cn.exec(QStringLiteral("INSERT OR IGNORE INTO temp.LkOrd VALUES (?, ?, ?, ?, ?, ?)"),
                    {o->value(0), o->value(1), o->value(2), o->value(3), o->value(4), o->value(5)}, &e);
        return !e;
    };
    for (const db::Row& r : offers) {
        const QString type = r.text(QStringLiteral("DocType")).trimmed();
        const QVariant id = r.value(QStringLiteral("TrnId"));
        // The trimmed type decides the source: "1" a stock document from SP, "2" an order, "3" a
        // schedule with its order. Any other type copies nothing.
        if (type == u"1") {
            const auto s = file.one(QStringLiteral("SELECT SPId, IdMark1, IdMark2, CustId, Act1Id FROM SP WHERE SPId = ?"), {id}, &e);
            if (!e && s)
                cn.exec(QStringLiteral("INSERT OR IGNORE INTO temp.LkSP VALUES (?, ?, ?, ?, ?)"),
                        {s->value(0), s->value(1), s->value(2), s->value(3), s->value(4)}, &e);
        } else if (type == u"2") {
            copyOrder(id);
        } else if (type == u"3") {
            const auto h = file.one(QStringLiteral("SELECT SpOrdSchId, SPOrdId FROM SPOrdSch WHERE SpOrdSchId = ?"), {id}, &e);
            // The schedule's order is copied only once the schedule row was read and inserted,
            // since its SPOrdId comes from that row.
            if (!e && h && cn.exec(QStringLiteral("INSERT OR IGNORE INTO temp.LkSch VALUES (?, ?)"), {h->value(0), h->value(1)}, &e) >= 0)
                copyOrder(h->value(1));
        }
        if (e)
            return w.fail(e);
    }
    return w.step();
}

// The TrnTmp rows of the chosen offers of one year that pass the marks, with the source
// document's marks and party from that year's source tables. The offers are found by their ids in
// LnkNew1_Party and then read in id order, as the source documents were saved: read through the
// index in its own (party) order every offer and its source document cost a seek far from the last.
bool writeOffers(reportrun::RunWriter& w, const LinkChoice& c, const Offers& chosen, int oldId, const QString& sp, const QString& ord,
                 const QString& sch)
{
    // Ids continue from the table's next key: with nextKey 41 the base is 40, and row_number gives
    // 41, 42, … in LnkNew1Id order. A key below 1 ends the fill with false.
    const qint64 trnBase = w.nextKey(QStringLiteral("TrnTmp"), QStringLiteral("TrnId")) - 1;
    if (trnBase < 0)
        return false;
    // The chosen marks are upper-cased and trimmed, the same way marksOf treats the source's
    // marks.
    const QString jw = text::upTrim(c.jobWork), color = text::upTrim(c.color);
    // Each mark test passes when the chosen mark is empty. One call takes four values in order:
    // job work twice, then colour twice.
    auto marksOf = [&](const QString& o) {
        return QStringLiteral("(COALESCE(?, '') = '' OR upper(trim(%1.IdMark1)) = ?) AND (COALESCE(?, '') = '' OR upper(trim(%1.IdMark2)) = ?)").arg(o);
    };
    // The party depends on the source type. A stock document gives CustId, or Act1Id when CustId
    // is 0 or null. An order gives CNTId when its DocId is 1, else ActId. A schedule gives its
    // order's ActId when that order's DocId is 2, else CNTId. OrdNo prefixes schedules with 'Sch'.
    // The final CASE passes every offer when both marks are empty, stock documents always, orders
    // and schedules only when their order row was found and its marks match, and any other type
    // never.
    const QString sql = QStringLiteral(
        "INSERT INTO TrnTmp (TrnId, TmpId, IdMark1, IdMark2, ActId, OrdNo, DocDate, LnkNew1Id) "
        "SELECT ? + row_number() OVER (ORDER BY L.LnkNew1Id), ?, "
        "COALESCE(CASE trim(L.DocType) WHEN '1' THEN S.IdMark1 WHEN '2' THEN R.IdMark1 WHEN '3' THEN RS.IdMark1 END, ''), "
        "COALESCE(CASE trim(L.DocType) WHEN '1' THEN S.IdMark2 WHEN '2' THEN R.IdMark2 WHEN '3' THEN RS.IdMark2 END, ''), "
        "COALESCE(CASE trim(L.DocType) WHEN '1' THEN CASE WHEN COALESCE(S.CustId, 0) = 0 THEN S.Act1Id ELSE S.CustId END "
        "  WHEN '2' THEN CASE WHEN R.DocId = 1 THEN R.CNTId ELSE R.ActId END "
        "  WHEN '3' THEN CASE WHEN RS.DocId = 2 THEN RS.ActId ELSE RS.CNTId END END, 0), "
        "CASE WHEN trim(L.DocType) = '3' THEN 'Sch' ELSE '' END || COALESCE(L.DocPref, '') || COALESCE(L.DocNo, 0), "
        "L.DocDate, L.LnkNew1Id "
        "FROM y.LnkNew1 L NOT INDEXED "
        "LEFT JOIN %1 S ON trim(L.DocType) = '1' AND S.SPId = L.TrnId "
        "LEFT JOIN %2 R ON trim(L.DocType) = '2' AND R.SpOrdId = L.TrnId "
        "LEFT JOIN %3 H ON trim(L.DocType) = '3' AND H.SpOrdSchId = L.TrnId "
        "LEFT JOIN %2 RS ON trim(L.DocType) = '3' AND H.SPOrdId > 0 AND RS.SpOrdId = H.SPOrdId "
        "WHERE L.LnkNew1Id IN (SELECT I.LnkNew1Id FROM y.LnkNew1 I WHERE %7 AND I.OldId = ?) AND %6 AND L.OldId = ? AND CASE WHEN COALESCE(?, '') = '' AND COALESCE(?, '') = '' THEN 1 "
        "  WHEN trim(L.DocType) = '1' THEN 1 "
        "  WHEN trim(L.DocType) = '2' THEN R.SpOrdId IS NOT NULL AND %4 "
        "  WHEN trim(L.DocType) = '3' THEN RS.SpOrdId IS NOT NULL AND %5 ELSE 0 END "
        "ORDER BY L.LnkNew1Id")
                            .arg(sp, ord, sch, marksOf(QStringLiteral("R")), marksOf(QStringLiteral("RS")), chosen.where, chosen.keys);
    // Values follow the placeholders: base and run id; I's condition and its OldId; L's condition
    // and its OldId; job work and colour for the all-empty test; then four each for the order and
    // schedule mark tests.
    return w.exec(sql, db::Params{trnBase, w.runId()} + chosen.keyParams + db::Params{oldId} + chosen.params
                           + db::Params{oldId, jw, color, jw, jw, color, color, jw, jw, color, color});
}

// The run's TrnDetTmp rows from its TrnTmp rows: the pending or the taken quantity per product.
bool writeLines(reportrun::RunWriter& w, Figure figure, qint64 agQDefId, const DrawnWindow& window, qint64 productId)
{
    // Line ids use the same base-plus-row_number scheme as the TrnTmp ids.
    const qint64 lineBase = w.nextKey(QStringLiteral("TrnDetTmp"), QStringLiteral("TrnDetTmpId")) - 1;
    if (lineBase < 0)
        return false;
    LinkLinesQuery q = LinkLines(w.runId(), agQDefId, w.books().newId, window, productId);
    // These come after LinkLines' values because the INSERT's own placeholders, the base and the
    // TmpId, follow the WITH text.
    q.params << lineBase << w.runId();
    // A remainder below any quantity's decimals is nothing.
    const QString figureSql = figure == Figure::Pending
        ? QStringLiteral("SELECT TrnId, Offer, PrdId, FirstSr, round(Offered - Taken, 9) AS Qty FROM Lines")
        : QStringLiteral("SELECT TrnId, Offer, PrdId, FirstSr, Taken AS Qty FROM Lines WHERE round(Taken - Offered, 9) <= 0");
    // Example: offered 10 and taken 4 give a pending line of 6 and an executed line of 4. Taken 12
    // of 10 gives pending -2, which the Qty > 0 test drops, and no executed line, since Taken
    // exceeds Offered. Nothing taken leaves no executed line. Ids go by offer, then the offer's
    // first line order, then product. FirstRateSql reads the rows through alias P.
    return w.exec(QStringLiteral("INSERT INTO TrnDetTmp (TrnDetTmpId, TrnId, TmpId, PrdId, Qty, Rate) ") + q.with
                      + QStringLiteral(", Listed AS (%1) SELECT ? + row_number() OVER (ORDER BY P.TrnId, P.FirstSr, P.PrdId), "
                                       "P.TrnId, ?, P.PrdId, P.Qty, %2 FROM Listed P WHERE round(P.Qty, 9) > 0 "
                                       "ORDER BY P.TrnId, P.FirstSr, P.PrdId")
                            .arg(figureSql, FirstRateSql()),
                  q.params);
}

// An earlier year's file of the company, by its plain name in OldMst, opened read-only.
db::Connection openYearFile(const Books& books, int oldId, db::Error* error)
{
    db::Error e;
    const QString name = books.system
                             .scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE NewId = ? AND OldId = ?"),
                                     {books.newId, oldId}, &e)
                             .toString()
                             .trimmed();
    if (e) {
        *error = e;
        return {};
    }
    // A name that IsPlainFileName refuses stops here before any file is opened; the caller gets a
    // closed connection and the message in `error`.
    if (!IsPlainFileName(name)) {
        *error = {-1, QStringLiteral("The year file name \"%1\" is not a file of the program folder.").arg(name)};
        return {};
    }
    db::FileCheck check;
    // Opened read-only through the check. Any failure the check reports becomes the error, and a
    // closed connection is returned.
    db::Connection cn = db::openCheckedReadOnly(books.file(name), &check);
    if (!check.ok()) {
        *error = {-1, check.message};
        return {};
    }
    return cn;
}

} // namespace

// The run's rows in both tables carry its id in TmpId, as writeOffers, writeLines and
// FillLinkDocReport write it.
QList<reportrun::WorkTable> LinkTables()
{
    return {{QStringLiteral("TrnTmp"), QStringLiteral("TmpId")}, {QStringLiteral("TrnDetTmp"), QStringLiteral("TmpId")}};
}

// ORDER BY AgQDefId gives the stored order.
QStringList LinkNames(const Books& books, db::Error* error)
{
    QStringList out;
    for (const db::Row& r :
         books.masters.all(QStringLiteral("SELECT LinkName FROM AgQDef WHERE NewID = ? ORDER BY AgQDefId"), {books.newId}, error))
        out << r.text(QStringLiteral("LinkName"));
    return out;
}

// Names are matched trimmed and upper-cased on both sides. If several links share a name, the
// lowest AgQDefId is taken. With no row every field keeps its default, so agQDefId 0 tells the
// caller there is no link.
ChosenLink LinkByName(const Books& books, const QString& name, db::Error* error)
{
    ChosenLink link;
    const auto r = books.masters.one(QStringLiteral("SELECT AgQDefId, DocId1, DocType1 FROM AgQDef WHERE NewID = ? "
                                                    "AND upper(trim(LinkName)) = ? ORDER BY AgQDefId"),
                                     {books.newId, text::upTrim(name)}, error);
    if (!r)
        return link;
    link.agQDefId = r->toInt(QStringLiteral("AgQDefId"));
    link.docId1 = int(r->toInt(QStringLiteral("DocId1")));
    link.docType1 = r->text(QStringLiteral("DocType1"));
    link.kindName = GetDocName(books, link.docId1, link.docType1);
    return link;
}

bool FillLinkReport(reportrun::RunWriter& w, const LinkChoice& c, qint64* offers)
{
    const Books& books = w.books();
    const db::Connection& cn = w.work();
    const bool pending = c.figure == Figure::Pending;
    // One offer by its number over the year; otherwise the period's.
    const QDate from = c.single ? books.yearFrom : c.from;
    const QDate to = c.single ? books.yearTo : c.to;

    // Both conditions start with the link and company. `where` grows with the choice; `keys` grows
    // only with the party.
    Offers chosen{QStringLiteral("L.AgQDefId = ? AND L.NewID = ?"), {c.agQDefId, books.newId},
                  QStringLiteral("I.AgQDefId = ? AND I.NewID = ?"), {c.agQDefId, books.newId}};
    // Executed reads only the books' year, which also leaves no earlier year for the loop below.
    if (!pending) {
        chosen.where += QStringLiteral(" AND L.OldId = ?");
        chosen.params << books.oldId;
    }
    if (c.single) {
        // The offer's prefix and number are matched without case against the trimmed typed text;
        // party and period are not applied.
        chosen.where += QStringLiteral(" AND (COALESCE(L.DocPref, '') || L.DocNo) = ? COLLATE NOCASE");
        chosen.params << c.docNo.trimmed();
    } else {
        // The day after `to` is the exclusive upper bound, so offers dated on the `to` day itself
        // still count.
        chosen.where += QStringLiteral(" AND L.DocDate >= ? AND L.DocDate < ?");
        chosen.params << iso(from) << iso(to.addDays(1));
        // The party narrows both conditions, so the IN subquery in writeOffers is narrowed by it
        // too.
        if (c.partyId > 0) {
            chosen.where += QStringLiteral(" AND L.ActId = ?");
            chosen.params << c.partyId;
            chosen.keys += QStringLiteral(" AND I.ActId = ?");
            chosen.keyParams << c.partyId;
        }
    }

    db::Error e;
    // The count is taken before the marks are tested, so it can exceed the TrnTmp rows written.
    if (offers) {
        *offers = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM y.LnkNew1 L WHERE ") + chosen.where, chosen.params, &e).toLongLong();
        if (e)
            return w.fail(e);
    }
    // Every earlier year's file is opened before a row is written: one that fails stops the run.
    // Another workstation may be writing there: each is read as it stood when opened, to the end.
    QList<std::pair<int, db::Connection>> earlier;
    std::vector<std::unique_ptr<db::ReadSnapshot>> snapshots;
    // These are the other years the selected offers belong to, in OldId order. The books' own year
    // is written from its own tables.
    const QList<db::Row> years = cn.all(QStringLiteral("SELECT DISTINCT L.OldId FROM y.LnkNew1 L WHERE ") + chosen.where
                                            + QStringLiteral(" AND L.OldId <> ? ORDER BY L.OldId"),
                                        chosen.params + db::Params{books.oldId}, &e);
    if (e)
        return w.fail(e);
    for (const db::Row& r : years) {
        const int oldId = int(r.toInt(QStringLiteral("OldId")));
        db::Connection file = openYearFile(books, oldId, &e);
        if (!file.isOpen())
            return w.fail(e);
        // The unique_ptrs keep each snapshot alive until FillLinkReport returns, past every
        // copySources read of its file.
        snapshots.push_back(std::make_unique<db::ReadSnapshot>(file));
        if (snapshots.back()->error())
            return w.fail(snapshots.back()->error());
        earlier.append({oldId, file});
    }
    // Two steps per earlier year (copy and offers), plus two for the books' year's offers and the
    // lines.
    w.setSteps(qint64(earlier.size()) * 2 + 2);

    // The books' year's offers read its own source tables.
    if (!writeOffers(w, c, chosen, books.oldId, QStringLiteral("y.SP"), QStringLiteral("y.SpOrd"), QStringLiteral("y.SPOrdSch")))
        return false;
    // Each year's copy replaces the temporary tables before that year's offers are written against
    // them, so the two calls must stay paired in this order.
    for (const auto& [oldId, file] : earlier)
        if (!copySources(w, file, chosen, oldId)
            || !writeOffers(w, c, chosen, oldId, QStringLiteral("temp.LkSP"), QStringLiteral("temp.LkOrd"), QStringLiteral("temp.LkSch")))
            return false;
    // The lines need every offer's TrnTmp row to exist first. The drawing window is the same
    // period, ending before the day after `to`.
    if (!writeLines(w, c.figure, c.agQDefId, {iso(from), iso(to.addDays(1))}, c.productId))
        return false;
    // The temporary tables are dropped only on success; after a failure they stay until the next
    // copySources drops them.
    if (!cn.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.LkSP; DROP TABLE IF EXISTS temp.LkOrd; DROP TABLE IF EXISTS temp.LkSch"), &e))
        return w.fail(e);
    return true;
}

// Only stock documents and orders are looked up; a schedule link or any other type leaves `r`
// empty and the id 0. In the order query the first value is docId1, for the CASE that takes CNTId
// as the party when the kind is 1. The number is matched trimmed and upper-cased, and the lowest
// id wins when several match.
LinkDocument DocumentByNumber(const Books& books, const ChosenLink& link, const QString& number, db::Error* error)
{
    LinkDocument doc;
    const QString type = link.docType1.trimmed();
    std::optional<db::Row> r;
    if (type == u"1")
        r = books.year.one(QStringLiteral("SELECT SPId AS Id, CASE WHEN COALESCE(CustId, 0) = 0 THEN Act1Id ELSE CustId END AS Party, "
                                          "IdMark1 FROM SP WHERE NewID = ? AND OldId = ? AND DocId = ? "
                                          "AND upper(trim(COALESCE(DocPref, '') || DocNo)) = ? ORDER BY SPId"),
                           {books.newId, books.oldId, link.docId1, text::upTrim(number)}, error);
    else if (type == u"2")
        r = books.year.one(QStringLiteral("SELECT SpOrdId AS Id, CASE WHEN ? = 1 THEN CNTId ELSE ActId END AS Party, IdMark1 "
                                          "FROM SpOrd WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                          "AND upper(trim(COALESCE(DocPref, '') || DocNo)) = ? ORDER BY SpOrdId"),
                           {link.docId1, books.newId, books.oldId, link.docId1, text::upTrim(number)}, error);
    // With no row the document keeps id 0, party 0 and an empty mark.
    if (r) {
        doc.id = r->toInt(QStringLiteral("Id"));
        doc.partyId = r->toInt(QStringLiteral("Party"));
        doc.idMark1 = r->text(QStringLiteral("IdMark1"));
    }
    return doc;
}

bool FillLinkDocReport(reportrun::RunWriter& w, Figure figure, const ChosenLink& link, const LinkDocument& doc)
{
    // Two steps: the TrnTmp rows, then the lines.
    w.setSteps(2);
    const qint64 trnBase = w.nextKey(QStringLiteral("TrnTmp"), QStringLiteral("TrnId")) - 1;
    if (trnBase < 0)
        return false;
    // The pending report names the offer's party, the executed one the document's.
    const QString party = figure == Figure::Pending ? QStringLiteral("COALESCE(L.ActId, 0)") : QStringLiteral("?");
    // For executed, the extra value puts the document's party into ActId; it comes first because
    // %1 precedes CustId's placeholder. Pending takes ActId from the offer. CustId is the
    // document's party in both cases.
    db::Params params{trnBase, w.runId()};
    if (figure == Figure::Executed)
        params << doc.partyId;
    // Offers are matched by link, trimmed upper type and source id only; no period, party or marks
    // narrow them.
    params << doc.partyId << doc.idMark1 << link.agQDefId << link.docType1.trimmed().toUpper() << doc.id;
    // writeLines runs only when the insert succeeded. An empty window and product 0 count every
    // drawing document and every product.
    return w.exec(QStringLiteral("INSERT INTO TrnTmp (TrnId, TmpId, ActId, CustId, IdMark1, IdMark2, OrdNo, DocDate, LnkNew1Id) "
                                 "SELECT ? + row_number() OVER (ORDER BY L.LnkNew1Id), ?, %1, ?, ?, '', "
                                 "CASE WHEN trim(L.DocType) = '3' THEN 'Sch' ELSE '' END || COALESCE(L.DocPref, '') "
                                 "|| COALESCE(L.DocNo, 0), L.DocDate, L.LnkNew1Id FROM y.LnkNew1 L "
                                 "WHERE L.AgQDefId = ? AND upper(trim(L.DocType)) = ? AND L.TrnId = ? ORDER BY L.LnkNew1Id")
                      .arg(party),
                  params)
        && writeLines(w, figure, link.agQDefId, {}, 0);
}

namespace {

// Selects the run's rows in both tables by TmpId, and with `joined` also ties each line to its
// TrnTmp row by TrnId. The company pin and phones go, quoted, into formulas 5 and 6. Data slots 0
// and 1 get the work file; slots 2 and 3 get the master file.
ReportRequest linkRequest(const Books& books, const reportrun::ReportRun& run, const QString& templateName, bool joined)
{
    ReportRequest r;
    r.reportFile = books.appPath + u'\\' + templateName;
    const QString id = QString::number(run.id());
    r.selectionFormula = QStringLiteral("{TrnTmp.TmpId} = ") + id + QStringLiteral(" and {TrnDetTmp.TmpId} = ") + id;
    if (joined)
        r.selectionFormula += QStringLiteral(" And {TrnTmp.TrnId} = {TrnDetTmp.TrnId}");
    AddCompanyHeading(books, CompanyHeading::B, r);
    r.formulas[5] = QStringLiteral("CompPin= '") + books.company.pin + u'\'';
    r.formulas[6] = QStringLiteral("CompPhone='") + books.company.phone + QStringLiteral(" / ") + books.company.phone2 + u'\'';
    r.dataFiles[0] = books.workFile;
    r.dataFiles[1] = books.workFile;
    r.dataFiles[2] = books.masterFile;
    r.dataFiles[3] = books.masterFile;
    return r;
}

QString word(Figure figure)
{
    return figure == Figure::Pending ? QStringLiteral("Pending") : QStringLiteral("Executed");
}

} // namespace

ReportRequest LinkReport(const Books& books, const reportrun::ReportRun& run, Figure figure, const QString& kindName,
                         const QDate& from, const QDate& to)
{
    // The period report always joins the two tables. The heading quotes the figure word, the
    // source kind and both dates as dd-MM-yyyy.
    ReportRequest r = linkRequest(books, run, QStringLiteral("RptPend_NonPend.rpt"), true);
    r.formulas[7] = QStringLiteral("RptHdng=' ") + word(figure) + u' ' + kindName + QStringLiteral(" Report         From Date ")
        + from.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" To Date ") + to.toString(QStringLiteral("dd-MM-yyyy"))
        + u'\'';
    return r;
}

ReportRequest LinkDocReport(const Books& books, const reportrun::ReportRun& run, Figure figure, const QString& kindName)
{
    // Joined only for the executed figure; the pending one also gets the master file in data slot
    // 4.
    ReportRequest r = linkRequest(books, run, QStringLiteral("RptPend_NonPendDoc.rpt"), figure == Figure::Executed);
    r.formulas[7] = QStringLiteral("RptHdng=' ") + word(figure) + u' ' + kindName + QStringLiteral(" Report of Document'");
    if (figure == Figure::Pending)
        r.dataFiles[4] = books.masterFile;
    return r;
}

} // namespace links
