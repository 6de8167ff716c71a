/*
 * Supports Load From Link. It lists the link definitions that feed a document kind, the source
 * documents a party offered on a definition up to a date, and each offer's products that still
 * have a quantity pending. LinkSelection then records the grid's ticks, and the ticked rows are
 * turned into receipt or dispatch lines along with header values copied from the source. The read
 * functions report database errors through an optional Error pointer and return empty results on
 * failure. Lines take their product data from the masters as they are now.
 */
#include "documents/store/linkrules.h"

#include "core/queries.h"
#include "core/stock.h"
#include "documents/store/gridrules.h"
#include "platform/text/values.h"

#include <QHash>
#include <algorithm>

namespace {

// Copies the error out when asked and answers whether there was one, so each read can return its
// empty result in one step.
bool failed(const db::Error& e, db::Error* error)
{
    if (error)
        *error = e;
    return bool(e);
}

} // namespace

QString BaseDocumentName(int docId)
{
    // Searched in order, the first match wins (155 always reads "GRN").
    static const std::pair<const char*, int> names[] = {
        {"DC 164", 164},         {"Sales 165", 165},        {"DC Sale", 128},          {"DC Processing", 130},
        {"DC Resale", 131},      {"RGDN", 156},             {"LRGDN", 152},            {"CGDN", 157},
        {"Returnable GDN", 158}, {"On Loan GDN", 159},      {"MRN Consupmtion", 125},  {"MRN Process & Return", 126},
        {"MRN Resale", 127},     {"GRN", 155},              {"RCIA", 153},             {"Debit Note", 154},
        {"Sales", 161},          {"Purchase Return", 155},  {"Purchase", 155},         {"Sales Return", 155},
        {"Sales Order", 1},      {"Purchase Order", 2},     {"Buying Requisition", 5}, {"Purchase Voucher", 170},
        {"GRN for Process ", 172}, {"GDN process return", 173}};
    // An id not in the table returns an empty name.
    for (const auto& [name, id] : names)
        if (id == docId)
            return QString::fromLatin1(name);
    return {};
}

QList<LinkDefinitionRow> LinksTargeting(const db::Connection& masters, int newId, int docType, int docId,
                                        db::Error* error)
{
    db::Error e;
    // DocType2 is compared as text, and each definition's source kind, DocId1, is named through
    // BaseDocumentName.
    const QList<db::Row> rows = masters.all(QStringLiteral("SELECT AgQDefId, LinkName, DocId1 FROM AgQDef WHERE NewId = ? "
                                                           "AND DocType2 = ? AND DocId2 = ? ORDER BY LinkName"),
                                            {newId, QString::number(docType), docId}, &e);
    QList<LinkDefinitionRow> out;
    if (failed(e, error))
        return out;
    for (const db::Row& r : rows)
        out.append({r.toInt(QStringLiteral("AgQDefId")), r.text(QStringLiteral("LinkName")),
                    BaseDocumentName(int(r.toInt(QStringLiteral("DocId1"))))});
    return out;
}

QList<LinkOfferRow> PartyOffers(const db::Connection& year, qint64 agQDefId, int newId, qint64 actId,
                                const QDate& upTo, db::Error* error)
{
    db::Error e;
    // Only the date part of DocDate is compared, so an offer stored with a time on the upTo day
    // still counts. Offers sort by date, then by prefix and number joined, with null parts read as
    // empty.
    const QList<db::Row> rows = year.all(
        QStringLiteral("SELECT LnkNew1Id, DocDate, DocPref, DocNo, TrnId FROM LnkNew1 WHERE AgQDefId = ? AND NewId = ? "
                       "AND ActId = ? AND substr(DocDate, 1, 10) <= ? "
                       "ORDER BY DocDate, COALESCE(DocPref, '') || COALESCE(DocNo, '')"),
        {agQDefId, newId, actId, text::toIso(upTo)}, &e);
    QList<LinkOfferRow> out;
    if (failed(e, error))
        return out;
    for (const db::Row& r : rows)
        out.append({r.toInt(QStringLiteral("LnkNew1Id")), text::fromIso(r.text(QStringLiteral("DocDate")).left(10)),
                    r.text(QStringLiteral("DocPref")) + r.text(QStringLiteral("DocNo")), r.toInt(QStringLiteral("TrnId"))});
    return out;
}

QList<PendingProduct> PendingProducts(const Books& books, qint64 lnkNew1Id, bool* hasLines, db::Error* error)
{
    const db::Connection& year = books.year;
    const db::Connection& masters = books.masters;
    const int newId = books.newId;
    QList<PendingProduct> out;
    if (hasLines)
        *hasLines = false;
    db::Error e;
    // A missing offer is no error: the list comes back empty and hasLines stays false.
    const auto offer = year.one(QStringLiteral("SELECT * FROM LnkNew1 WHERE LnkNew1Id = ?"), {lnkNew1Id}, &e);
    if (failed(e, error) || !offer)
        return out;
    // The company's products read once, not per product.
    QHash<qint64, std::pair<QString, QString>> products;
    for (const db::Row& r : masters.all(QStringLiteral("SELECT PrdId, PrdCode, PrdName FROM PrdMst WHERE NewId = ?"),
                                        {newId}, &e))
        products.insert(r.toInt(QStringLiteral("PrdId")),
                        {r.text(QStringLiteral("PrdCode")), r.text(QStringLiteral("PrdName"))});
    // The id query is skipped when the product read failed, so e keeps the first error.
    const QList<db::Row> ids = e ? QList<db::Row>()
                                 : year.all(QStringLiteral("SELECT DISTINCT PrdId FROM LnkNew2 WHERE LnkNew1Id = ?"),
                                            {lnkNew1Id}, &e);
    if (failed(e, error))
        return out;
    // This counts lines in LnkNew2 even when every product turns out fully drawn, so no lines
    // differs from nothing pending.
    if (hasLines)
        *hasLines = !ids.isEmpty();
    const db::Row& o = *offer;
    for (const db::Row& id : ids) {
        PendingProduct p;
        p.prdId = id.toInt(QStringLiteral("PrdId"));
        // The pending quantity is asked once per product, passing the offer's own header fields.
        p.pending = GetPendingLinkQty(books, int(o.toInt(QStringLiteral("AgQDefId"))), int(o.toInt(QStringLiteral("NewID"))),
                                      int(o.toInt(QStringLiteral("OldId"))), o.text(QStringLiteral("DocType")),
                                      int(o.toInt(QStringLiteral("DocId"))), o.text(QStringLiteral("DocPref")),
                                      o.toInt(QStringLiteral("DocNo")),
                                      text::fromIso(o.text(QStringLiteral("DocDate")).left(10)),
                                      o.toInt(QStringLiteral("ActId")), p.prdId, &e);
        // A failure partway returns an empty list, not the products read so far.
        if (failed(e, error))
            return {};
        // A remainder of sums below any quantity's decimals is nothing left.
        if (QtyValue(p.pending, 9) <= 0)
            continue;
        // A product missing from the company's masters gets an empty code and name.
        const auto names = products.value(p.prdId);
        p.code = names.first;
        p.name = names.second;
        const auto first = year.one(QStringLiteral("SELECT LnkNew2Id, Rate, SrNo FROM LnkNew2 WHERE PrdId = ? AND "
                                                   "LnkNew1Id = ? ORDER BY SrNo, LnkNew2Id LIMIT 1"),
                                    {p.prdId, lnkNew1Id}, &e);
        if (failed(e, error))
            return {};
        // The first line by SrNo, then by id, supplies the rate, the line key and the serial
        // number; without one, lineFound stays false and the keys keep their defaults.
        if (first) {
            p.lineFound = true;
            p.rate = FormatDecimal(first->value(QStringLiteral("Rate")), 0);
            p.lnkNew2Id = first->toInt(QStringLiteral("LnkNew2Id"));
            p.lnkNew1Id = lnkNew1Id;
            p.srNo = int(first->toInt(QStringLiteral("SrNo")));
        }
        out << p;
    }
    // Listed in the text order of the first line's key, as the list sorts them.
    std::stable_sort(out.begin(), out.end(), [](const PendingProduct& a, const PendingProduct& b) {
        // Example: text order puts id 100 before id 20, because "1" sorts before "2".
        return QString::number(a.lnkNew2Id) < QString::number(b.lnkNew2Id);
    });
    return out;
}

void LinkSelection::record(const PendingProduct& p, bool ticked)
{
    // Rows are keyed by line and offer id together. A recorded row keeps its place and only
    // changes its tick, so ticked() keeps the order of first ticking.
    for (Row& r : m_rows)
        if (r.lnkNew2Id == p.lnkNew2Id && r.lnkNew1Id == p.lnkNew1Id) {
            r.ticked = ticked;
            return;
        }
    // Unticking a row never recorded adds nothing.
    if (ticked)
        m_rows.append({p.prdId, p.pending, p.rate, p.lnkNew2Id, p.lnkNew1Id, true, p.srNo});
}

std::optional<bool> LinkSelection::recorded(const PendingProduct& p) const
{
    // nullopt means the row was never ticked; a row ticked and then cleared gives false.
    for (const Row& r : m_rows)
        if (r.lnkNew2Id == p.lnkNew2Id && r.lnkNew1Id == p.lnkNew1Id)
            return r.ticked;
    return std::nullopt;
}

QList<LinkSelection::Row> LinkSelection::ticked() const
{
    QList<Row> out;
    for (const Row& r : m_rows)
        if (r.ticked)
            out << r;
    return out;
}

namespace {

// A drawn line's product: code, name, first unit and decimals as the masters hold them now.
StockLine productLine(const db::Connection& masters, const LinkSelection::Row& r, int srNo)
{
    const ProductForLine p = LineProductById(masters, r.prdId);
    StockLine l;
    l.srNo = srNo;
    l.prdId = r.prdId;
    l.prdCode = p.code;
    l.prdName = p.name;
    l.decimals = p.decimals;
    l.unitId = p.unitId;
    l.unitName = p.unitName;
    l.sourceOfferId = r.lnkNew1Id;
    return l;
}

// The boxes a source fills: S order and transport, B its bill, D its DC (all three from its stock
// header), I and C its own number and date as invoice or as DC, M the header's own number and bill
// date as invoice.
enum CopySet { S = 1, B = 2, D = 4, I = 8, C = 16, M = 32 };

int copySets(LinkCopy copy, const QString& code)
{
    // Codes other than SALE, DLCH and the four receipt codes copy nothing.
    const bool sale = code == u"SALE", challan = code == u"DLCH";
    const bool receipt = code == u"MRNS" || code == u"PURC" || code == u"SLRT" || code == u"PRRT";
    if (!sale && !challan && !receipt)
        return 0;
    // Example: a DLCH source drawn for a dispatch rejection fills C, B and S, which are its number
    // and date as DC, its bill, and its order and transport.
    switch (copy) {
    case LinkCopy::Receipt:
        return sale ? S : challan ? C | S : D | S;
    case LinkCopy::DispatchRejection:
        return sale ? I | D | S : challan ? C | B | S : D | B | S;
    case LinkCopy::DispatchPlain:
        return sale ? I | S : B | S;
    case LinkCopy::DispatchProcessReturn:
        // Only the process-return copy treats MRNS apart from the other receipt codes.
        return sale ? I | S : code == u"MRNS" ? M | D | S : B | S;
    }
    return 0;
}

} // namespace

QList<StockLine> LinkedReceiptLines(const db::Connection& masters, const QList<LinkSelection::Row>& rows)
{
    QList<StockLine> out;
    for (const LinkSelection::Row& r : rows) {
        // Serial numbers run from 1 in the order of the ticked rows.
        StockLine l = productLine(masters, r, int(out.size()) + 1);
        const double q = QtyValue(r.pending, l.decimals);
        // These four all take the pending quantity rounded to the product's decimals, and qty2
        // starts at 0.
        l.qty = l.qty1 = l.qty3 = l.linkBalance = q;
        l.rate = text::val(r.rate); // kept where the kind keeps rates
        l.qty2 = 0;
        out << l;
    }
    return out;
}

QList<StockLine> LinkedDispatchLines(const db::Connection& masters, const QList<LinkSelection::Row>& rows)
{
    QList<StockLine> out;
    for (const LinkSelection::Row& r : rows) {
        StockLine l = productLine(masters, r, int(out.size()) + 1);
        // Unlike receipt lines, the pending quantity is taken unrounded.
        l.qty = l.linkBalance = r.pending;
        // A source line without a rate is drawn at 1.
        double rate = text::val(FormatDecimal(r.rate, 0));
        if (rate == 0)
            rate = 1;
        l.rate = l.dispatch.linkRate = rate;
        // The amount is the quantity times the rate, passed through the same formatting as the
        // rate and parsed back.
        l.amount = text::val(FormatDecimal(l.qty * rate, 0));
        out << l;
    }
    return out;
}

LinkedHeader LinkSourceHeader(const db::Connection& year, const db::Connection& docDef, qint64 lnkNew1Id,
                              LinkCopy copy, db::Error* error)
{
    LinkedHeader h;
    db::Error e;
    const auto offer = year.one(QStringLiteral("SELECT * FROM LnkNew1 WHERE LnkNew1Id = ?"), {lnkNew1Id}, &e);
    // A missing offer gives an empty header.
    if (failed(e, error) || !offer)
        return h;
    auto date = [](const QVariant& v) { return text::fromIso(v.toString().left(10)); };
    const QString number = offer->text(QStringLiteral("DocPref")) + offer->text(QStringLiteral("DocNo"));
    const QDate offerDate = date(offer->value(QStringLiteral("DocDate")));
    const QString type = offer->text(QStringLiteral("DocType")).trimmed();
    const qint64 docId = offer->toInt(QStringLiteral("DocId"));
    if (docId == 1 && type == u"2") { // a sales order
        h.poNo = number;
        h.poDate = offerDate;
        return h;
    }
    // Any type other than 1 copies nothing more.
    if (type != u"1")
        return h;
    // The source kind's code is read from DocIdDef, then trimmed and upper-cased so copySets can
    // compare it exactly.
    const QString code = docDef.scalar(QStringLiteral("SELECT DocType FROM DocIdDef WHERE DocId = ? AND TRIM(ERPDocType) = '1'"),
                                       {docId}, &e)
                             .toString()
                             .trimmed()
                             .toUpper();
    if (failed(e, error))
        return h;
    const int sets = copySets(copy, code);
    if (sets & I) {
        h.billNo = number;
        h.billDate = offerDate;
    }
    if (sets & C) {
        h.dcNo = number;
        h.dcDate = offerDate;
    }
    // The SP row is read only when a set needs values from the source's stock header.
    if (!(sets & (S | B | D | M)))
        return h;
    const auto sp = year.one(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {offer->value(QStringLiteral("TrnId"))}, &e);
    if (failed(e, error) || !sp)
        return h;
    if (sets & S) {
        h.poNo = sp->text(QStringLiteral("PONo"));
        h.poDate = date(sp->value(QStringLiteral("PODate")));
        h.lrDate = date(sp->value(QStringLiteral("LRDate")));
        h.lrNo = sp->text(QStringLiteral("LRNo"));
        h.vehNo = sp->text(QStringLiteral("VehNo"));
        h.tptName = sp->text(QStringLiteral("TPTName"));
    }
    if (sets & B)
        h.billNo = sp->text(QStringLiteral("BillNo"));
    if (sets & M)
        h.billNo = sp->text(QStringLiteral("DocPref")) + sp->text(QStringLiteral("DocNo"));
    // B and M both take the bill date from the stock header.
    if (sets & (B | M))
        h.billDate = date(sp->value(QStringLiteral("BillDate")));
    if (sets & D) {
        h.dcNo = sp->text(QStringLiteral("DCNo"));
        h.dcDate = date(sp->value(QStringLiteral("DCDate")));
    }
    return h;
}

const LinkDraw& ReceiptLinkDraw()
{
    // A single static instance, built on the first call, pairs the receipt line builder with the
    // receipt copy set and its label text.
    static const LinkDraw draw{LinkedReceiptLines, LinkCopy::Receipt, QStringLiteral("(Load From Link) ")};
    return draw;
}
