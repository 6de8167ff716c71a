#include "merge/documents.h"

#include "core/messages.h"
#include "core/stock.h"
#include "core/stockcommon.h"
#include "documents/store/ledgerpost.h"
#include "documents/store/stockrows.h"
#include "documents/store/stockstore.h"
#include "platform/db/statement.h"
#include "platform/text/values.h"

#include <algorithm>

namespace merge {

namespace {

const NameKey& kGodown = refs::godown;
const NameKey& kCost = refs::cost;
const NameKey& kAccount = refs::account;
const NameKey& kRemoval = refs::removal;
const NameKey& kCategory = refs::category;
const NameKey& kProduct = refs::product;
const NameKey& kUnit = refs::unit;
const NameKey& kPack = refs::pack;
const NameKey& kSpField = refs::spField;

QList<MemberColumn> columns(Fill fill, std::initializer_list<const char*> names)
{
    return MemberColumns(fill, names);
}

MemberColumn lookup(const char* name, const NameKey& ref)
{
    return LookupColumn(name, ref);
}

// The SP columns that go over as the source holds them, as text, cut, or found by name.
const QList<MemberColumn>& headerColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = columns(
            Fill::Unchanged,
            {"DocId", "SttsId", "DocDate", "DueDays", "DCDate", "PODate", "DispDocDate", "BillDate", "DiscRate",
             "DiscVal", "STaxRate", "STaxVal", "SurRate", "SurVal", "TOTRate", "TOTVal", "AddOthRate", "AddOthVal",
             "LessOthRate", "LessOthVal", "RoundUp", "AmtRct", "IssDate", "RemvDate", "File1Id", "LRDate", "FreightVal",
             "LinkId", "DCGRN", "PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal", "ETRate", "ETVal", "TransIns",
             "OctrRate", "OctrVal", "AORate2", "AOVal2", "LORate2", "LOVal2", "Ext1", "Ext2", "Ext3"});
        c << columns(Fill::AsText, {"DCNo", "PONo", "DispThrough", "DispDocNo", "Destination", "TermsDelevary",
                                    "BillNo", "STaxType", "IssTime", "RemvTime", "DocRmk", "VehNo", "LRNo", "FreightType",
                                    "TPTName", "UpStk"});
        c << columns(Fill::Cut, {"IdMark1", "IdMark2"});
        c << lookup("GdnId", kGodown) << lookup("CostId", kCost) << lookup("SManId", kAccount)
          << lookup("Act1Id", kAccount) << lookup("Act2Id", kAccount) << lookup("CNTId", kAccount)
          << lookup("CustId", kAccount) << lookup("NatRmvId", kRemoval) << lookup("CatId", kCategory);
        c << MemberColumn{QStringLiteral("NewID"), Fill::Company, {}} << MemberColumn{QStringLiteral("OldId"), Fill::Year, {}}
          << MemberColumn{QStringLiteral("UserId"), Fill::User, {}};
        return c;
    }();
    return list;
}

// A bill's header: the same, its marks as text and not cut, and its voucher the one the merge writes.
const QList<MemberColumn>& billHeaderColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c;
        for (MemberColumn m : headerColumns()) {
            if (m.column == u"File1Id")
                continue;
            if (m.column.startsWith(u"IdMark"))
                m.fill = Fill::AsText;
            c << m;
        }
        c << MemberColumn{QStringLiteral("SpExt"), Fill::Empty, {}};
        return c;
    }();
    return list;
}

// The accounts a bill posts to by its type code: the voucher's own side (File1) and its line
// (File2); a group or account of -1 is the party's.
struct BillPosting {
    const char* docType;
    qint64 group1, account1;
    const char* effect1;
    qint64 group2, account2;
    const char* effect2;
};
constexpr qint64 kParty = -1;
// Account 2 takes sales and sales returns (group 6), account 3 purchases and purchase returns
// (group 7).
const BillPosting kPostings[] = {
    {"SALE", kParty, kParty, "1", 6, 2, "2"},
    {"PURC", kParty, kParty, "2", 7, 3, "1"},
    {"SLRT", 6, 2, "1", kParty, kParty, "2"},
    {"PRRT", kParty, kParty, "1", 7, 3, "2"},
};

const BillPosting* postingOf(const QString& docType)
{
    for (const BillPosting& p : kPostings)
        if (docType == QLatin1String(p.docType))
            return &p;
    return nullptr;
}

const QList<MemberColumn>& lineColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = columns(Fill::Unchanged, {"Qty", "RetlCode", "Rate", "MRPRate", "Disc1Rate", "Disc1Val",
                                                          "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit", "Qty1", "Qty2",
                                                          "Qty3", "Qty4", "ArtNo", "STax1Rate", "STax1Val", "EDRate", "EDVal"});
        c << columns(Fill::AsText, {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt4", "PrdExt5", "DRemark"});
        c << lookup("PrdId", kProduct) << lookup("UnitId", kUnit) << lookup("PackId", kPack);
        return c;
    }();
    return list;
}

double number(const db::Row& r, const char* column)
{
    return r.toDouble(QString::fromLatin1(column)); // empty counts 0
}

QDate dayOf(const QVariant& v)
{
    return text::fromIso(v.toString().left(10));
}

// A document as its note names it: its prefix and the number read, or what the source holds
// instead (its printable characters, cut); a blob is named so, since its bytes would read as a
// number it is not.
QString documentAsHeld(const QString& prefix, const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return prefix + QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::QByteArray)
        return prefix.isEmpty() ? QStringLiteral("(a blob)") : prefix + QStringLiteral(" (a blob)");
    const QString held = v.toString();
    QString shown;
    for (const QChar c : held)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && shown.size() < 24)
            shown += c;
    return prefix + shown;
}

// The amount of a source document: its lines less their discounts with their tax, then the
// header's charges and deductions.
double documentAmount(const db::Row& h, const QList<db::Row>& lines)
{
    double amount = 0;
    for (const db::Row& l : lines)
        amount += number(l, "Qty") * number(l, "Rate") - number(l, "Disc1Val") - number(l, "Disc2Val") + number(l, "STax1Val");
    for (const char* plus : {"PackChrgVal", "ExcVal", "ETVal", "STaxVal", "SurVal", "TOTVal", "AddOthVal", "TransIns", "AOVal2"})
        amount += number(h, plus);
    for (const char* less : {"DiscVal", "LessOthVal", "LOVal2"})
        amount -= number(h, less);
    return amount;
}

// Runs a look-up of the destination's rows of the open company (?1) and year (?2) of a kind (?3) and
// number (?4), each row its key and its prefix as stored, and answers the first whose prefix folds
// to `prefixKey`: its key, 0 for none; nullopt with the failure left in the writer.
std::optional<qint64> firstOfPrefix(DocumentRoad& road, db::Statement& st, int docId, qint64 docNo, const QString& prefixKey)
{
    const Books& b = road.books();
    st.bind(1, b.newId);
    st.bind(2, b.oldId);
    st.bind(3, docId);
    st.bind(4, docNo);
    while (st.step())
        if (DocPrefixKey(QString::fromUtf8(st.text(1))) == prefixKey)
            return st.int64(0);
    if (!st.ok()) {
        road.w.fail(st.error());
        return std::nullopt;
    }
    return 0;
}

// The source's own stock lines of a document by line number: what it moved (a receipt moves its
// accepted quantity, not the challan's), its figures as read (`allowed` false when one is not).
struct SourceStockLine {
    QVariant qty, rate, unitId;
    bool allowed = true;
};

// The figures of a stock line (SF2) a merge copies: what it moves and at what rate, and for a
// shortage or excess its base quantity and rate.
const QList<MemberColumn>& stockLineFigures()
{
    static const QList<MemberColumn> list = columns(Fill::Unchanged, {"Qty", "Rate"});
    return list;
}
const QList<MemberColumn>& adjustmentLineFigures()
{
    static const QList<MemberColumn> list = columns(Fill::Unchanged, {"Qty", "Rate", "BasQty", "BasRate"});
    return list;
}
// What a shortage or excess header copies as the source holds it (stockHeader): its kind and link.
const QList<MemberColumn>& adjustmentHeaderColumns()
{
    static const QList<MemberColumn> list = columns(Fill::Unchanged, {"DocId", "LinkId"});
    return list;
}

} // namespace

DocumentRoad::DocumentRoad(StepContext& c) : context(c), w(c.destination.year), yearSizes(c.destination.year) {}

qint64 DocumentRoad::ref(const NameKey& ref, const QVariant& sourceId)
{
    if (!w.ok())
        return 0;
    db::Error e;
    const std::optional<qint64> id = context.references.find(ref, sourceId, books(), context.source, &e);
    if (!id)
        w.fail(e);
    return id.value_or(0);
}

qint64 DocumentRoad::groupOf(qint64 actId)
{
    if (!w.ok())
        return 0;
    db::Error e;
    const std::optional<qint64> group = context.references.groupOf(actId, books(), &e);
    if (!group)
        w.fail(e);
    return group.value_or(0);
}

std::optional<db::Row> DocumentRoad::masterLeft(const NameKey& masters, const QVariant& sourceId)
{
    // Keyed as the references read a source key.
    db::Error e;
    const std::optional<qint64> id = ReadReference(books().year, sourceId, &e);
    if (!id) {
        w.fail(e);
        return std::nullopt;
    }
    const QHash<qint64, db::Row>& left = context.leftOf(masters.table);
    const auto it = left.constFind(*id);
    if (*id == 0 || it == left.constEnd() || ref(masters, sourceId) != 0 || !w.ok())
        return std::nullopt;
    return *it;
}

QString DocumentRoad::mastersLeftBehind(const QList<db::Row>& fields, const QString& baseType, int docId)
{
    for (const db::Row& f : fields) {
        const std::optional<db::Row> field = masterLeft(kSpField, f.value(QStringLiteral("SPFldId")));
        if (field)
            return QStringLiteral("its extra field %1 was not merged").arg(field->text(kSpField.name).trimmed());
    }
    if (baseType.isEmpty() || !w.ok())
        return {};
    // A link definition's offers are written as a document goes over, never later: one left
    // behind holds back the documents it would offer, those of its base kind, or every one of its
    // class when that kind cannot be read.
    const QString id = baseType + u'|' + QString::number(docId);
    auto known = m_linksLeft.constFind(id);
    if (known == m_linksLeft.constEnd()) {
        bool held = false;
        for (const db::Row& link : std::as_const(context.leftOf(QStringLiteral("AgQDef")))) {
            if (link.text(QStringLiteral("DocType1")).trimmed() != baseType)
                continue;
            QVariant kind;
            db::Error e;
            const FigureRead read = ReadWhole(books().masters, link.value(QStringLiteral("DocId1")), true, Whole::Key, &kind, &e);
            if (read == FigureRead::Failed) {
                w.fail(e);
                return {};
            }
            held = held || read == FigureRead::Refused || (!kind.isNull() && kind.toLongLong() == docId);
        }
        known = m_linksLeft.insert(id, held);
    }
    return *known ? QStringLiteral("a link definition of its kind was not merged") : QString();
}

const QList<int>& DocumentRoad::positions(const QList<MemberColumn>& columns, const db::Row& src)
{
    QList<int>& positions = m_positions[&columns];
    if (positions.size() != columns.size() || positions.value(0) >= src.count()
        || src.record().fieldName(positions.value(0)).compare(columns.at(0).column, Qt::CaseInsensitive) != 0) {
        positions.clear();
        for (const MemberColumn& c : columns)
            positions << int(src.record().indexOf(c.column));
    }
    return positions;
}

const QList<FigurePlace>* DocumentRoad::figurePlaces(const QString& table, const QList<MemberColumn>& columns,
                                                     const db::Row& src)
{
    auto it = m_figures.find(&columns);
    if (it == m_figures.end() || it->table != table) {
        Figures f{table, {}, {}, {}, {}, {}};
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).fill != Fill::Unchanged)
                continue;
            db::Error e;
            const std::optional<ColumnShape> shape = yearSizes.shape(table, columns.at(i).column, &e);
            if (!shape) {
                w.fail(e);
                return nullptr;
            }
            // A whole number copied unchanged is a key, a kind or a number of the source's (its
            // document's number the road has read already).
            if (shape->figures || shape->whole) {
                f.inList << i;
                f.nullable << !shape->notNull;
                f.whole << (shape->whole ? std::optional<Whole>(Whole::Key) : std::nullopt);
            }
        }
        it = m_figures.insert(&columns, f);
    }
    const QList<int>& at = positions(columns, src);
    if (it->positions != at) {
        it->positions = at;
        it->places.clear();
        for (qsizetype k = 0; k < it->inList.size(); ++k)
            if (const int i = at.at(it->inList.at(k)); i >= 0)
                it->places << FigurePlace{i, it->nullable.at(k), it->whole.at(k)};
    }
    return &it->places;
}

bool DocumentRoad::readFigures(const QString& table, const QList<MemberColumn>& columns, db::Row& src)
{
    if (!w.ok())
        return false;
    const QList<FigurePlace>* places = figurePlaces(table, columns, src);
    return places && readPlaces(src, *places);
}

bool DocumentRoad::readPlaces(db::Row& src, const QList<FigurePlace>& places)
{
    db::Error e;
    switch (ReadFigures(books().year, src, places, &e)) {
    case FigureRead::Read:
        return true;
    case FigureRead::Refused:
        return false;
    case FigureRead::Failed:
        w.fail(e);
        return false;
    }
    return false;
}

bool DocumentRoad::readKey(db::Row& src, const QString& column)
{
    return w.ok() && readPlaces(src, {FigurePlace{int(src.record().indexOf(column)), false, Whole::Key}});
}

db::Columns DocumentRoad::fill(const QString& table, const QList<MemberColumn>& columns, const db::Row& src)
{
    if (!w.ok())
        return {};
    // Every family reads its figures first and leaves a document with one not allowed behind; a
    // row that gets here with one unread (a text, a blob) stops the step rather than write it.
    const QList<FigurePlace>* places = figurePlaces(table, columns, src);
    if (!places)
        return {};
    if (!FiguresRead(src, *places)) {
        w.fail({-1, QStringLiteral("A figure of %1 that was not read as a number was about to be written.").arg(table)});
        return {};
    }
    db::Error e;
    const std::optional<db::Columns> row = FillColumns(NameKey{table, {}, {}, {}}, columns, src, books(), context.source,
                                                       yearSizes, &e, &context.references, &positions(columns, src));
    if (!row)
        w.fail(e);
    return row.value_or(db::Columns{});
}

QList<db::Row> DocumentRoad::source(const QString& sql, const db::Params& params)
{
    if (!w.ok())
        return {};
    db::Error e;
    const QList<db::Row> rows = context.sourceYear.all(sql, params, &e);
    if (e)
        w.fail(db::namingDamagedFile(e, context.sourceYearFile));
    return rows;
}

db::Cursor DocumentRoad::sourceCursor(const QString& sql, const db::Params& params)
{
    if (!w.ok())
        return {};
    db::Cursor c = context.sourceYear.query(sql, params);
    if (!c.ok())
        w.fail(db::namingDamagedFile(c.error(), context.sourceYearFile));
    return c;
}

bool DocumentRoad::next(db::Cursor& cursor)
{
    if (!w.ok())
        return false;
    if (cursor.next())
        return true;
    if (!cursor.ok())
        w.fail(db::namingDamagedFile(cursor.error(), context.sourceYearFile));
    return false;
}

QHash<qint64, QList<db::Row>> DocumentRoad::sourceBy(const QString& table, const QString& column, const QList<qint64>& keys,
                                                     const QString& order, const QString& where)
{
    QHash<qint64, QList<db::Row>> out;
    if (keys.isEmpty())
        return out;
    // The keys were read as numbers from the source's own rows.
    for (const db::Row& r : source(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)%4 ORDER BY %2, %5")
                                       .arg(table, column, db::idList(keys), where, order),
                                   {}))
        out[r.toInt(column)] << r;
    return out;
}

QVariant DocumentRoad::first(const QByteArray& sql, const QList<QVariant>& params)
{
    if (!w.ok())
        return {};
    db::Statement st(books().year, sql, db::Statement::keepPrepared);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.typeId() == QMetaType::QString)
            st.bind(i + 1, v.toString());
        else
            st.bind(i + 1, v.toLongLong());
    }
    QVariant out;
    if (st.step())
        out = st.isNull(0) ? QVariant() : QVariant(st.int64(0));
    if (!st.ok())
        w.fail(st.error());
    return out;
}

void DocumentRoad::moved(qint64 prdId, const QDate& date)
{
    m_products.insert(prdId);
    if (!date.isValid())
        m_wholeYear = true;
    else if (!m_from.isValid() || date < m_from)
        m_from = date;
}

bool DocumentRoad::followLedger()
{
    if (!w.ok() || m_products.isEmpty())
        return w.ok();
    QList<qint64> products(m_products.begin(), m_products.end());
    std::sort(products.begin(), products.end());
    // The repost reports its own failure; the run's stop is the one message, with the repost's words.
    MessageCollector said;
    // A product's ledger stands alone, and a repost holds its products' lines of the year while it
    // replays them: a few products at a time keep that within bounds however many were moved.
    SaveResult r;
    for (qsizetype i = 0; i < products.size() && r.saved(); i += kLedgerProducts) {
        r = RepostWeightedRates(books(), products.mid(i, kLedgerProducts), m_wholeYear ? QDate() : m_from);
        // The reposts make no progress call of their own, and may take seconds in all.
        if (context.progress.painting)
            context.progress.painting();
    }
    if (r.saved()) {
        said.reportDistinct();
        return w.ok();
    }
    if (r.error.isSet())
        w.fail(r.error);
    else
        w.fail({-1, said.texts().isEmpty() ? QStringLiteral("The weighted-average rates could not be made again.")
                                           : said.texts().join(u'\n')});
    return w.ok();
}

std::optional<qint64> DocumentRoad::presentByPrefix(const QString& table, const QString& key, const QString& prefixColumn,
                                                    int docId, qint64 docNo, const QString& prefixKey)
{
    if (!w.ok())
        return std::nullopt;
    const Books& b = books();
    // The names are the family's own, never the source's.
    db::Statement st(b.year,
                     QStringLiteral("SELECT %1, %2 FROM %3 WHERE NewID = ?1 AND OldId = ?2 AND DocId = ?3 AND DocNo = ?4")
                         .arg(key, prefixColumn, table)
                         .toUtf8(),
                     db::Statement::keepPrepared);
    return firstOfPrefix(*this, st, docId, docNo, prefixKey);
}

QList<qint64> DocumentRoad::offeringLinks(const QString& baseType, int docId)
{
    const QString id = baseType + u'|' + QString::number(docId);
    if (const auto it = m_links.constFind(id); it != m_links.constEnd())
        return *it;
    if (!w.ok())
        return {};
    db::Error e;
    QList<qint64> links;
    for (const db::Row& r : books().masters.all(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND DocType1 = ? "
                                                               "AND DocId1 = ? ORDER BY AgQDefId"),
                                                {books().newId, baseType, docId}, &e))
        links << r.toInt(QStringLiteral("AgQDefId"));
    if (e) {
        w.fail(e);
        return {};
    }
    m_links.insert(id, links);
    return links;
}

std::optional<qint64> RunDocumentRoad(const RoadFamily& family, StepContext& context, db::Error* error)
{
    DocumentRoad road(context);
    auto fail = [&]() -> std::optional<qint64> {
        if (error)
            *error = road.w.error();
        return std::nullopt;
    };
    const Books& books = context.destination;
    if (context.progress.start)
        context.progress.start(0);
    QString from = QStringLiteral(" FROM %1 WHERE NewID = ? AND OldId = ? AND DocId IN (%2) "
                                  "AND substr(DocDate, 1, 10) >= ? AND substr(DocDate, 1, 10) <= ?")
                       .arg(family.table, stockdetail::kindList(context.kinds));
    if (family.ownOnly)
        from += QStringLiteral(" AND COALESCE(SttsId, '') <> '2'");
    const db::Params params{context.source.newId, context.source.oldId, text::toIso(books.yearFrom), text::toIso(books.yearTo)};
    // The source stands still for the step (its read snapshot): the count is the walk's length.
    const QList<db::Row> count = road.source(QStringLiteral("SELECT COUNT(*) AS n") + from, params);
    db::Cursor headers = road.sourceCursor(QStringLiteral("SELECT *") + from + QStringLiteral(" ORDER BY ") + family.key, params);
    if (!road.w.ok())
        return fail();
    if (context.progress.start)
        context.progress.start(count.isEmpty() ? 0 : int(count.first().toInt(QStringLiteral("n"))));

    // The headers are walked in batches, so that what a family reads of them (their lines, fields
    // and ties) is held for one batch at a time, whatever the source's size. Those the destination
    // holds at the batch's start are known first, so that only the others' lines are read; the
    // others are tested again when their turn comes, against the rows written since.
    auto present = [&](const db::Row& h) {
        return family.present(road, int(h.toInt(QStringLiteral("DocId"))), h.toInt(QStringLiteral("DocNo")),
                              DocPrefixKey(h.text(family.prefix)));
    };
    // A header's number is read once, as SQLite reads it and the destination will store it (a
    // whole number from 1 to kLargestWhole): that number is what is tested and written. A header
    // without one could never be found again, and is left behind.
    auto numbered = [&](db::Row& h) -> std::optional<bool> {
        db::Error e;
        switch (ReadFigures(books.year, h, {FigurePlace{int(h.record().indexOf(QStringLiteral("DocNo"))), false, Whole::DocumentNumber}},
                            &e)) {
        case FigureRead::Read:
            return true;
        case FigureRead::Refused:
            return false;
        case FigureRead::Failed:
            break;
        }
        road.w.fail(e);
        return std::nullopt;
    };
    qint64 added = 0;
    QList<db::Row> batch;
    QList<bool> hasKey; // its own key, which pairs its rows, read as SQLite compares it
    QList<bool> hasNumber;
    QList<bool> heldBefore;
    QList<qint64> keys;
    auto walk = [&]() -> bool {
        heldBefore.clear();
        keys.clear();
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const db::Row& h = batch.at(i);
            const std::optional<qint64> found = hasKey.at(i) && hasNumber.at(i) ? present(h) : std::optional<qint64>(0);
            if (!found || !road.w.ok())
                return false;
            heldBefore << (*found != 0);
            if (*found == 0 && hasKey.at(i))
                keys << h.toInt(family.key);
        }
        if (family.prepare && !keys.isEmpty() && (!family.prepare(road, keys) || !road.w.ok()))
            return false;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const db::Row& h = batch.at(i);
            if (!hasKey.at(i)) { // its rows cannot be told, nor counted
                NoteRefusedKey(road, h, family.prefix, QStringLiteral("its header"), 0, family.noun);
                if (context.progress.advance)
                    context.progress.advance();
                continue;
            }
            if (!hasNumber.at(i)) {
                if (const std::optional<qsizetype> lines = family.lines ? family.lines(h) : std::optional<qsizetype>(0))
                    NoteLeftBehind(road, h, family.prefix,
                                   QStringLiteral("its number is no whole number from 1 to %1").arg(kLargestWhole), *lines,
                                   family.noun);
                if (context.progress.advance)
                    context.progress.advance();
                continue;
            }
            const std::optional<qint64> found = heldBefore.at(i) ? std::optional<qint64>(1) : present(h);
            if (!found || !road.w.ok())
                return false;
            if (*found == 0) {
                const RoadWrite written = family.write(road, h);
                if (written.outcome == RoadWrite::Failed || !road.w.ok())
                    return false;
                if (written.outcome == RoadWrite::Added)
                    ++added;
            }
            if (context.progress.advance)
                context.progress.advance();
        }
        batch.clear();
        hasKey.clear();
        hasNumber.clear();
        return true;
    };
    while (road.next(headers)) {
        db::Row h = headers.row();
        const bool keyed = road.readKey(h, family.key);
        const std::optional<bool> number = road.w.ok() ? numbered(h) : std::nullopt;
        if (!number)
            return fail();
        batch << h;
        hasKey << keyed;
        hasNumber << *number;
        if (batch.size() == kRoadBatch && !walk())
            return fail();
    }
    if (!road.w.ok() || (!batch.isEmpty() && !walk()))
        return fail();
    if (!road.followLedger())
        return fail();
    if (error)
        *error = {};
    return added;
}

namespace {

// The stock header of the open year for a source document, its references found already: the
// source's kind, number, date and link, the open books' company, year, place, status and user.
db::Columns stockHeader(const Books& b, qint64 sf1Id, const db::Row& h, const QString& prefix, const QVariant& salesman,
                        qint64 party, const QVariant& godown, const QVariant& cost)
{
    return stockrows::SF1Number(sf1Id, prefix, h.value(QStringLiteral("DocNo")))
        .add(stockrows::SF1(b, {h.value(QStringLiteral("DocId")), h.value(QStringLiteral("DocDate")), party, salesman,
                                        godown, h.value(QStringLiteral("LinkId"))}))
        .add(QStringLiteral("CostId"), cost)
        .add(QStringLiteral("SF1Ext"), QString());
}

// What the stock-document family reads of the source documents before it walks them.
struct SourceDocuments {
    QHash<qint64, QList<db::Row>> lines;         // SPId -> SPDet
    QHash<qint64, QList<db::Row>> fields;        // SPId -> SpFldDet
    QHash<qint64, QList<db::Row>> ties;          // SPId -> its stock header's tie
    QHash<qint64, QList<db::Row>> stock;         // SF1Id -> SF2
};

bool readSourceDocuments(DocumentRoad& road, SourceDocuments& into, const QList<qint64>& headers)
{
    into.lines = road.sourceBy(QStringLiteral("SPDet"), QStringLiteral("SPId"), headers, QStringLiteral("SrNo, SPDetId"));
    into.fields = road.sourceBy(QStringLiteral("SpFldDet"), QStringLiteral("SPId"), headers, QStringLiteral("SpFldDetId"),
                                QStringLiteral(" AND SpFldDocType = '1'"));
    into.ties = road.sourceBy(QStringLiteral("MdlsDefM"), QStringLiteral("MdlFrTrnId"), headers, QStringLiteral("MdlDefMId"),
                              QStringLiteral(" AND MdlId = 19 AND EngnId = 2"));
    // A tie whose stock header is no whole number leaves its document behind (writeStockDocument).
    QList<qint64> stockHeaders;
    for (const QList<db::Row>& tie : std::as_const(into.ties))
        if (db::Row t = tie.first(); road.readKey(t, QStringLiteral("EngnFrTrnId")))
            stockHeaders << t.toInt(QStringLiteral("EngnFrTrnId"));
    into.stock = road.sourceBy(QStringLiteral("SF2"), QStringLiteral("SF1Id"), stockHeaders, QStringLiteral("SF2Id"));
    return road.w.ok();
}

// A stock document, or a bill when `bill` is given: a bill writes its stock rows only when it
// moves stock (UpStk "1"), posts its amount as one voucher with one line, and is tied to both. A
// document with a header figure not allowed, or a line the store's line check refuses, is not
// merged, and logged: its amount would reach the offers and the accounts.
RoadWrite writeStockDocument(DocumentRoad& road, const db::Row& header, SourceDocuments& read, const BillPosting* bill = nullptr)
{
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    // The document's figures as read: what is checked, summed and written.
    db::Row h = header;
    const qint64 sourceId = h.toInt(QStringLiteral("SPId"));
    QList<db::Row> lines = read.lines.value(sourceId);
    const QList<db::Row> fields = read.fields.value(sourceId);
    const QList<MemberColumn>& spColumns = bill ? billHeaderColumns() : headerColumns();
    // Its stock lines are paired with its lines by their line numbers as SQLite compares them: a
    // key that is no whole number leaves the document behind, as it would move another line.
    QHash<qint64, SourceStockLine> stock;
    if (const auto tie = read.ties.constFind(sourceId); tie != read.ties.constEnd()) {
        db::Row t = tie->first();
        if (!road.readKey(t, QStringLiteral("EngnFrTrnId"))) {
            if (!w.ok())
                return false;
            NoteRefusedKey(road, h, QStringLiteral("DocPref"), QStringLiteral("its stock tie"), lines.size());
            return RoadWrite::NotAdded;
        }
        const QList<db::Row> stockLines = read.stock.value(t.toInt(QStringLiteral("EngnFrTrnId")));
        for (int i = 0; i < stockLines.size(); ++i) {
            db::Row s = stockLines.at(i);
            if (!road.readKey(s, QStringLiteral("SrNo"))) {
                if (!w.ok())
                    return false;
                NoteRefusedKey(road, h, QStringLiteral("DocPref"), QStringLiteral("stock line %1").arg(i + 1), lines.size());
                return RoadWrite::NotAdded;
            }
            if (!stock.contains(s.toInt(QStringLiteral("SrNo")))) {
                const bool allowed = road.readFigures(QStringLiteral("SF2"), stockLineFigures(), s);
                if (!w.ok())
                    return false;
                stock.insert(s.toInt(QStringLiteral("SrNo")), {s.value(QStringLiteral("Qty")), s.value(QStringLiteral("Rate")),
                                                               s.value(QStringLiteral("UnitId")), allowed});
            }
        }
    }
    for (int i = 0; i < lines.size(); ++i) {
        db::Row& l = lines[i];
        if (!stock.isEmpty() && !road.readKey(l, QStringLiteral("SrNo"))) {
            if (!w.ok())
                return false;
            NoteRefusedKey(road, h, QStringLiteral("DocPref"), QStringLiteral("line %1").arg(i + 1), lines.size());
            return RoadWrite::NotAdded;
        }
        const auto moved = stock.constFind(l.toInt(QStringLiteral("SrNo")));
        const bool own = moved != stock.constEnd();
        const bool figures = road.readFigures(QStringLiteral("SPDet"), lineColumns(), l) && (!own || moved->allowed);
        if (!w.ok())
            return false;
        const double qty = (own ? moved->qty : l.value(QStringLiteral("Qty"))).toDouble();
        const QVariant rate = own ? moved->rate : l.value(QStringLiteral("Rate"));
        // Every figure it copies (its discounts and tax too) allowed, what it moves above 0, and
        // both its rates (the stock line's and its own) allowed.
        if (!figures || !(qty > 0)
            || !SourceLineAllowed({rate, l.value(QStringLiteral("Rate"))},
                                  {qty, l.toDouble(QStringLiteral("Qty")), l.toDouble(QStringLiteral("Qty1")),
                                   l.toDouble(QStringLiteral("Qty2")), l.toDouble(QStringLiteral("Qty3"))})) {
            NoteRefusedLine(road, h, QStringLiteral("DocPref"), i + 1, lines.size());
            return RoadWrite::NotAdded;
        }
        const bool productLeft = road.productLeft(l.value(QStringLiteral("PrdId")));
        if (!w.ok())
            return false;
        if (productLeft) {
            NoteRefusedLine(road, h, QStringLiteral("DocPref"), i + 1, lines.size(), {}, LineRefusal::Product);
            return RoadWrite::NotAdded;
        }
    }
    if (!road.readFigures(QStringLiteral("SP"), spColumns, h)) {
        if (!w.ok())
            return false;
        NoteRefusedFigure(road, h, QStringLiteral("DocPref"), QStringLiteral("its header"), lines.size());
        return RoadWrite::NotAdded;
    }
    const QString mastersLeft = road.mastersLeftBehind(fields, QStringLiteral("1"), int(h.toInt(QStringLiteral("DocId"))));
    if (!w.ok())
        return false;
    if (!mastersLeft.isEmpty()) {
        NoteLeftBehind(road, h, QStringLiteral("DocPref"), mastersLeft, lines.size());
        return RoadWrite::NotAdded;
    }

    // The header.
    db::Columns sp = road.fill(QStringLiteral("SP"), spColumns, h);
    if (!w.ok())
        return false;
    const bool stockRows = !bill || h.text(QStringLiteral("UpStk")).trimmed() == u"1";
    // A bill names the voucher written for it.
    const qint64 file1Id = bill ? w.key(QStringLiteral("File1"), QStringLiteral("File1Id")) : 0;
    if (bill)
        sp.add(QStringLiteral("File1Id"), file1Id);
    const qint64 party = sp.values().at(sp.names().indexOf(QStringLiteral("Act1Id"))).toLongLong();
    const qint64 other = sp.values().at(sp.names().indexOf(QStringLiteral("Act2Id"))).toLongLong();
    const QVariant salesman = sp.values().at(sp.names().indexOf(QStringLiteral("SManId")));
    const QVariant godown = sp.values().at(sp.names().indexOf(QStringLiteral("GdnId")));
    const QVariant cost = sp.values().at(sp.names().indexOf(QStringLiteral("CostId")));
    const qint64 group = road.groupOf(party);
    const qint64 otherGroup = road.groupOf(other);
    const qint64 spId = w.key(QStringLiteral("SP"), QStringLiteral("SPId"));
    const QString prefix = h.text(QStringLiteral("DocPref"));
    const QDate date = dayOf(h.value(QStringLiteral("DocDate")));
    // The prefix as text, never Null, as the copied texts are.
    sp.add(stockrows::SP(spId, prefix.isNull() ? QStringLiteral("") : prefix, h.value(QStringLiteral("DocNo"))))
        .add(QStringLiteral("LocId"), b.locId)
        .add(QStringLiteral("Grp1Id"), group)
        .add(QStringLiteral("Grp2Id"), otherGroup);
    w.insert(QStringLiteral("SP"), sp);

    // The stock header.
    const qint64 sf1Id = stockRows ? w.key(QStringLiteral("SF1"), QStringLiteral("SF1Id")) : 0;
    if (stockRows)
        w.insert(QStringLiteral("SF1"), stockHeader(b, sf1Id, h, prefix, salesman, party, godown, cost));

    // The offers the destination's links ask for.
    QList<qint64> offers;
    const OfferedDocument offered{spId, sf1Id, h.value(QStringLiteral("DocId")), prefix, h.value(QStringLiteral("DocNo")),
                                  h.value(QStringLiteral("DocDate")), group, party, documentAmount(h, lines)};
    const double docAmt = offered.docAmt;
    for (qint64 def : road.offeringLinks(QStringLiteral("1"), int(h.toInt(QStringLiteral("DocId"))))) {
        offers << WriteOffer(w, b, def, offered);
        if (!w.ok())
            return false;
    }

    // The lines, numbered from 1, each with its stock line and its offered lines.
    int srNo = 0;
    for (const db::Row& l : lines) {
        if (!w.ok())
            return false;
        ++srNo;
        db::Columns det = road.fill(QStringLiteral("SPDet"), lineColumns(), l);
        if (!w.ok())
            return false;
        const QVariant prdId = det.values().at(det.names().indexOf(QStringLiteral("PrdId")));
        const QVariant unitId = det.values().at(det.names().indexOf(QStringLiteral("UnitId")));
        w.insert(QStringLiteral("SPDet"), stockrows::SPDet(w, spId, srNo).add(det).add(QStringLiteral("SPDetExt"), QString()));
        // What the source's stock line of this line moved; the line's own figures when it has none.
        const auto moved = stock.constFind(l.toInt(QStringLiteral("SrNo")));
        const bool own = moved != stock.constEnd();
        const double qty = (own ? moved->qty : l.value(QStringLiteral("Qty"))).toDouble();
        const double rate = (own ? moved->rate : l.value(QStringLiteral("Rate"))).toDouble();
        const QVariant stockUnit = own ? QVariant(road.ref(kUnit, moved->unitId)) : unitId;
        if (stockRows) {
            w.insert(QStringLiteral("SF2"), stockrows::SF2(w, {sf1Id, srNo, prdId, qty, stockUnit, rate})
                                                .add(QStringLiteral("SF2Ext"), QString())
                                                .add(stockrows::SF2Head(b, h.value(QStringLiteral("DocId")),
                                                                        h.value(QStringLiteral("DocDate")))));
            road.moved(prdId.toLongLong(), date);
        }
        for (qint64 offer : offers)
            w.insert(QStringLiteral("LnkNew2"),
                     stockrows::LnkNew2(w, {offer, srNo, prdId, qty, rate, l.text(QStringLiteral("DRemark"))}));
    }

    // A bill's posting: its amount on both sides, the party's side by its type code.
    if (bill) {
        const QString remark = h.text(QStringLiteral("DocRmk"));
        const QString today = text::toIso(b.today);
        auto account = [&](qint64 fixed) { return fixed == kParty ? party : fixed; };
        auto groupFor = [&](qint64 fixed) { return fixed == kParty ? group : fixed; };
        w.insert(QStringLiteral("File1"),
                 {{QStringLiteral("File1Id"), file1Id}, {QStringLiteral("NewID"), b.newId},
                  {QStringLiteral("OldId"), b.oldId}, {QStringLiteral("SttsId"), QStringLiteral("1")},
                  {QStringLiteral("SManId"), 0}, {QStringLiteral("DocPref"), h.value(QStringLiteral("DocPref"))},
                  {QStringLiteral("DocNo"), h.value(QStringLiteral("DocNo"))},
                  {QStringLiteral("DocDate"), h.value(QStringLiteral("DocDate"))}, {QStringLiteral("DocTime"), QStringLiteral("00:00")},
                  {QStringLiteral("DocId"), QString::number(h.toInt(QStringLiteral("DocId")))}, {QStringLiteral("LocId"), b.locId},
                  {QStringLiteral("GrpId"), groupFor(bill->group1)}, {QStringLiteral("ActId"), account(bill->account1)},
                  {QStringLiteral("ActEffect"), QString::fromLatin1(bill->effect1)}, {QStringLiteral("DocAmt"), docAmt},
                  {QStringLiteral("DocRmk"), remark}, {QStringLiteral("ChqNo"), QString()}, {QStringLiteral("ChqDate"), today},
                  {QStringLiteral("DrawnBank"), 0}, {QStringLiteral("LnId"), 0}, {QStringLiteral("LinkId"), 0},
                  {QStringLiteral("UserId"), b.userId}, {QStringLiteral("CostId"), cost}});
        w.insert(QStringLiteral("File2"),
                 {{QStringLiteral("File2Id"), w.key(QStringLiteral("File2"), QStringLiteral("File2Id"))},
                  {QStringLiteral("File1Id"), file1Id}, {QStringLiteral("GrpId"), groupFor(bill->group2)},
                  {QStringLiteral("ActId"), account(bill->account2)},
                  {QStringLiteral("ActEffect"), QString::fromLatin1(bill->effect2)}, {QStringLiteral("Amt"), docAmt},
                  {QStringLiteral("DocRmk"), remark}, {QStringLiteral("ChqNo"), QString()}, {QStringLiteral("ChqDate"), today},
                  {QStringLiteral("DrawnBank"), 0}});
    }

    // The extra-field values and the engine ties.
    for (const db::Row& f : fields) {
        const qint64 field = road.ref(kSpField, f.value(QStringLiteral("SPFldId")));
        w.insert(QStringLiteral("SpFldDet"), stockrows::SpFldDet(w, spId, field, f.value(QStringLiteral("SpFldVal"))));
    }
    if (bill)
        w.insert(QStringLiteral("MdlsDefM"), stockrows::NewMdlsDefM(w, b, spId, date, 1, file1Id));
    w.insert(QStringLiteral("MdlsDefM"), stockrows::NewMdlsDefM(w, b, spId, date, 2, sf1Id));
    return w.ok();
}

// The stock header of the kind, number and prefix key in the destination: its key, 0 for none.
// The number index (SF1_Number) leads with the prefix as stored, not its key: the kind's distinct
// prefixes are walked through it, one seek each, and the number looked up under each, so the test
// does not read every header of the kind as a look-up by kind and number alone would. The prefixes
// are folded here, as everywhere.
std::optional<qint64> presentStockHeader(DocumentRoad& road, int docId, qint64 docNo, const QString& prefixKey)
{
    db::RowWriter& w = road.w;
    if (!w.ok())
        return std::nullopt;
    const Books& b = road.books();
    db::Statement st(b.year,
                     "WITH RECURSIVE prefixes(p) AS ("
                     " SELECT MIN(DocPrefix) FROM SF1 WHERE NewID = ?1 AND OldId = ?2 AND DocId = ?3"
                     " UNION ALL SELECT (SELECT MIN(DocPrefix) FROM SF1 WHERE NewID = ?1 AND OldId = ?2 AND DocId = ?3"
                     " AND DocPrefix > prefixes.p) FROM prefixes WHERE p IS NOT NULL) "
                     "SELECT SF1.SF1Id, SF1.DocPrefix FROM prefixes JOIN SF1 ON SF1.NewID = ?1 AND SF1.OldId = ?2"
                     " AND SF1.DocId = ?3 AND SF1.DocPrefix = prefixes.p AND SF1.DocNo = ?4 "
                     "UNION ALL SELECT SF1Id, DocPrefix FROM SF1 WHERE NewID = ?1 AND OldId = ?2 AND DocId = ?3"
                     " AND DocPrefix IS NULL AND DocNo = ?4",
                     db::Statement::keepPrepared);
    return firstOfPrefix(road, st, docId, docNo, prefixKey);
}

RoadWrite writeStockAdjustment(DocumentRoad& road, const db::Row& header, const QHash<qint64, QList<db::Row>>& read)
{
    db::Row h = header; // its whole numbers as read: what is written
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    QList<db::Row> lines = read.value(h.toInt(QStringLiteral("SF1Id")));
    for (int i = 0; i < lines.size(); ++i) {
        db::Row& l = lines[i];
        const bool figures = road.readFigures(QStringLiteral("SF2"), adjustmentLineFigures(), l);
        if (!w.ok())
            return false;
        const double qty = l.toDouble(QStringLiteral("Qty"));
        if (!figures || !(qty > 0) || !SourceLineAllowed({l.value(QStringLiteral("Rate"))}, {qty})) {
            NoteRefusedLine(road, h, QStringLiteral("DocPrefix"), i + 1, lines.size());
            return RoadWrite::NotAdded;
        }
        const bool productLeft = road.productLeft(l.value(QStringLiteral("PrdId")));
        if (!w.ok())
            return false;
        if (productLeft) {
            NoteRefusedLine(road, h, QStringLiteral("DocPrefix"), i + 1, lines.size(), {}, LineRefusal::Product);
            return RoadWrite::NotAdded;
        }
    }
    // The header's own whole numbers (its link), as its stock header will hold them.
    if (!road.readFigures(QStringLiteral("SF1"), adjustmentHeaderColumns(), h)) {
        if (!w.ok())
            return false;
        NoteRefusedFigure(road, h, QStringLiteral("DocPrefix"), QStringLiteral("its header"), lines.size());
        return RoadWrite::NotAdded;
    }
    const qint64 party = road.ref(kAccount, h.value(QStringLiteral("PartyId")));
    const qint64 salesman = road.ref(kAccount, h.value(QStringLiteral("SManId")));
    const qint64 godown = road.ref(kGodown, h.value(QStringLiteral("GdnId")));
    const qint64 cost = road.ref(kCost, h.value(QStringLiteral("CostId")));
    if (!w.ok())
        return false;
    const qint64 sf1Id = w.key(QStringLiteral("SF1"), QStringLiteral("SF1Id"));
    const QDate date = dayOf(h.value(QStringLiteral("DocDate")));
    w.insert(QStringLiteral("SF1"),
             stockHeader(b, sf1Id, h, h.text(QStringLiteral("DocPrefix")), salesman, party, godown, cost));
    int srNo = 0;
    for (const db::Row& l : lines) {
        const qint64 prdId = road.ref(kProduct, l.value(QStringLiteral("PrdId")));
        const qint64 unitId = road.ref(kUnit, l.value(QStringLiteral("UnitId")));
        const qint64 place = road.ref(kGodown, l.value(QStringLiteral("PGdnId")));
        if (!w.ok())
            return false;
        w.insert(QStringLiteral("SF2"),
                 stockrows::SF2(w, {sf1Id, ++srNo, prdId, l.value(QStringLiteral("Qty")), unitId, l.value(QStringLiteral("Rate"))})
                     .add(QStringLiteral("BasQty"), l.value(QStringLiteral("BasQty")))
                     .add(QStringLiteral("BasRate"), l.value(QStringLiteral("BasRate")))
                     .add(QStringLiteral("SF2Ext"), QString())
                     .add(QStringLiteral("PGdnId"), place)
                     .add(stockrows::SF2Head(b, h.value(QStringLiteral("DocId")), h.value(QStringLiteral("DocDate")))));
        road.moved(prdId, date);
    }
    return w.ok();
}

} // namespace

bool SourceLineAllowed(std::initializer_list<QVariant> rates, std::initializer_list<double> quantities)
{
    for (const double v : quantities)
        if (!FigureAllowed(v))
            return false;
    for (const QVariant& rate : rates)
        if (rate.isNull() || !LineRateAllowed(rate.toDouble(), quantities))
            return false;
    return true;
}

void NoteLeftBehind(DocumentRoad& road, const db::Row& h, const QString& prefixColumn, const QString& why,
                    qsizetype lines, const QString& noun)
{
    road.context.notes.leftBehind(QStringLiteral("%1 %2 (kind %3) of %4 not merged: %5")
                                      .arg(noun, documentAsHeld(h.text(prefixColumn).trimmed(), h.value(QStringLiteral("DocNo"))),
                                           QString::number(h.toInt(QStringLiteral("DocId"))),
                                           LogDate(dayOf(h.value(QStringLiteral("DocDate")))), why),
                                  1, lines);
}

void NoteRefusedFigure(DocumentRoad& road, const db::Row& h, const QString& prefixColumn, const QString& where,
                       qsizetype lines, const QString& noun)
{
    NoteLeftBehind(road, h, prefixColumn, where + QStringLiteral(" has a figure that is not allowed"), lines, noun);
}

void NoteRefusedKey(DocumentRoad& road, const db::Row& h, const QString& prefixColumn, const QString& where,
                    qsizetype lines, const QString& noun)
{
    NoteLeftBehind(road, h, prefixColumn,
                   where + QStringLiteral(" has a key that is no whole number from 0 to %1").arg(kLargestWhole), lines, noun);
}

void NoteRefusedLine(DocumentRoad& road, const db::Row& h, const QString& prefixColumn, int line, qsizetype lines,
                     const QString& schedule, LineRefusal why)
{
    const QString of = schedule.isEmpty() ? QString() : QStringLiteral(" of schedule ") + schedule;
    const QString where = QStringLiteral("line %1%2").arg(QString::number(line), of);
    if (why == LineRefusal::Product)
        NoteLeftBehind(road, h, prefixColumn, where + QStringLiteral(" names a product that was not merged"), lines);
    else
        NoteRefusedFigure(road, h, prefixColumn, where, lines);
}

std::optional<qint64> PresentDocument(DocumentRoad& road, int docId, qint64 docNo, const QString& prefixKey)
{
    const Books& b = road.books();
    const QVariant v = road.first("SELECT SPId FROM SP WHERE NewID = ?1 AND OldId = ?2 AND DocId = ?3 "
                                  "AND DocPrefKey = ?4 AND DocNo = ?5",
                                  {b.newId, b.oldId, docId, prefixKey, docNo});
    if (!road.w.ok())
        return std::nullopt;
    return v.isNull() ? 0 : v.toLongLong();
}

std::optional<qint64> MergeStockDocuments(StepContext& context, db::Error* error)
{
    SourceDocuments read;
    RoadFamily family;
    family.table = QStringLiteral("SP");
    family.key = QStringLiteral("SPId");
    family.prefix = QStringLiteral("DocPref");
    family.ownOnly = true;
    family.present = PresentDocument;
    family.prepare = [&read](DocumentRoad& road, const QList<qint64>& headers) { return readSourceDocuments(road, read, headers); };
    family.write = [&read](DocumentRoad& road, const db::Row& h) { return writeStockDocument(road, h, read); };
    family.lines = [&read](const db::Row& h) { return std::optional<qsizetype>(read.lines.value(h.toInt(QStringLiteral("SPId"))).size()); };
    return RunDocumentRoad(family, context, error);
}

std::optional<qint64> MergeBillDocuments(StepContext& context, const QString& docType, db::Error* error)
{
    const BillPosting* bill = postingOf(docType);
    if (!bill) {
        if (error)
            *error = {-1, QStringLiteral("No posting is known for the bills of %1.").arg(docType)};
        return std::nullopt;
    }
    SourceDocuments read;
    RoadFamily family;
    family.table = QStringLiteral("SP");
    family.key = QStringLiteral("SPId");
    family.prefix = QStringLiteral("DocPref");
    family.ownOnly = true;
    family.present = PresentDocument;
    family.prepare = [&read](DocumentRoad& road, const QList<qint64>& headers) { return readSourceDocuments(road, read, headers); };
    family.write = [&read, bill](DocumentRoad& road, const db::Row& h) { return writeStockDocument(road, h, read, bill); };
    family.lines = [&read](const db::Row& h) { return std::optional<qsizetype>(read.lines.value(h.toInt(QStringLiteral("SPId"))).size()); };
    return RunDocumentRoad(family, context, error);
}

std::optional<qint64> MergeStockAdjustments(StepContext& context, db::Error* error)
{
    RoadFamily family;
    family.table = QStringLiteral("SF1");
    family.key = QStringLiteral("SF1Id");
    family.prefix = QStringLiteral("DocPrefix");
    QHash<qint64, QList<db::Row>> lines;
    family.present = presentStockHeader;
    family.prepare = [&lines](DocumentRoad& road, const QList<qint64>& headers) {
        lines = road.sourceBy(QStringLiteral("SF2"), QStringLiteral("SF1Id"), headers, QStringLiteral("SrNo, SF2Id"));
        return road.w.ok();
    };
    family.write = [&lines](DocumentRoad& road, const db::Row& h) { return writeStockAdjustment(road, h, lines); };
    family.lines = [&lines](const db::Row& h) { return std::optional<qsizetype>(lines.value(h.toInt(QStringLiteral("SF1Id"))).size()); };
    return RunDocumentRoad(family, context, error);
}

std::optional<qint64> MergeOpeningStock(StepContext& context, db::Error* error)
{
    const Books& b = context.destination;
    const QDate from = context.source.yearFrom;
    // Only a source year that begins inside the open one brings its opening stock.
    if (!from.isValid() || from < b.yearFrom || from > b.yearTo) {
        if (error)
            *error = {};
        return 0;
    }
    DocumentRoad road(context);
    db::RowWriter& w = road.w;
    auto fail = [&]() -> std::optional<qint64> {
        if (error)
            *error = w.error();
        return std::nullopt;
    };
    if (context.progress.start)
        context.progress.start(0);
    // Whether a product has opening stock is decided on the destination as it stood before the
    // step: every source row of a product it lacked goes over, one per godown.
    db::Error e;
    QSet<qint64> held;
    for (const db::Row& r : b.year.all(QStringLiteral("SELECT DISTINCT PrdId FROM OpStk WHERE NewId = ? AND OldId = ?"),
                                       {b.newId, b.oldId}, &e))
        held.insert(r.toInt(QStringLiteral("PrdId")));
    if (e) {
        w.fail(e);
        return fail();
    }
    // The rows are read as a stream: the walk's length is the count's (the source stands still).
    const QString sourceRows = QStringLiteral(" FROM OpStk WHERE NewId = ? AND OldId = ? AND DocId = 85 AND RefId = 1");
    const db::Params params{context.source.newId, context.source.oldId};
    const QList<db::Row> count = road.source(QStringLiteral("SELECT COUNT(*) AS n") + sourceRows, params);
    db::Cursor rows = road.sourceCursor(QStringLiteral("SELECT *") + sourceRows + QStringLiteral(" ORDER BY OpStkId"), params);
    if (!w.ok())
        return fail();
    if (context.progress.start)
        context.progress.start(count.isEmpty() ? 0 : int(count.first().toInt(QStringLiteral("n"))));
    static const QList<MemberColumn> copied =
        columns(Fill::AsText, {"Rmk", "PrdExt1", "PrdExt2", "PrdExt3", "PrdExt4", "PrdExt5"})
        + columns(Fill::Unchanged, {"DocId", "Qty", "Rate", "BasQty", "BasRate"});
    qint64 added = 0;
    while (road.next(rows)) {
        db::Row r = rows.row();
        const qint64 prdId = road.ref(kProduct, r.value(QStringLiteral("PrdId")));
        const bool figures = road.readFigures(QStringLiteral("OpStk"), copied, r);
        // A product the destination lacks is passed over, but one this run left behind keeps its
        // opening stock behind with it.
        const bool productLeft = prdId == 0 && road.productLeft(r.value(QStringLiteral("PrdId")));
        if (!w.ok())
            return fail();
        const double qty = r.toDouble(QStringLiteral("Qty"));
        const bool allowed = figures && qty > 0 && SourceLineAllowed({r.value(QStringLiteral("Rate"))}, {qty});
        if (prdId > 0 && !held.contains(prdId) && !allowed)
            context.notes.leftBehind(QStringLiteral("Opening stock of product %1 not merged: %2")
                                         .arg(QString::number(r.toInt(QStringLiteral("PrdId"))),
                                              figures && !r.value(QStringLiteral("Qty")).isNull() && !(qty > 0)
                                                  ? QStringLiteral("its quantity is not above 0")
                                                  : QStringLiteral("a figure of it is not allowed")),
                                     0, 1);
        if (productLeft)
            context.notes.leftBehind(QStringLiteral("Opening stock of product %1 not merged: the product was not merged")
                                         .arg(r.toInt(QStringLiteral("PrdId"))),
                                     0, 1);
        if (prdId > 0 && !held.contains(prdId) && allowed) {
            const qint64 unitId = road.ref(kUnit, r.value(QStringLiteral("UnitId")));
            const qint64 godown = road.ref(kGodown, r.value(QStringLiteral("GdnId")));
            const qint64 cost = road.ref(kCost, r.value(QStringLiteral("CostId")));
            db::Columns row = road.fill(QStringLiteral("OpStk"), copied, r);
            if (!w.ok())
                return fail();
            row.add(QStringLiteral("OpStkId"), w.key(QStringLiteral("OpStk"), QStringLiteral("OpStkId")))
                .add(QStringLiteral("NewID"), b.newId)
                .add(QStringLiteral("OldId"), b.oldId)
                .add(QStringLiteral("LocId"), b.locId)
                .add(QStringLiteral("GdnId"), godown)
                .add(QStringLiteral("CostId"), cost)
                .add(QStringLiteral("SrNo"), w.key(QStringLiteral("OpStk"), QStringLiteral("SrNo")))
                .add(QStringLiteral("PrdId"), prdId)
                .add(QStringLiteral("UnitId"), unitId)
                .add(QStringLiteral("RefId"), 1)
                .add(QStringLiteral("UserId"), b.userId);
            w.insert(QStringLiteral("OpStk"), row);
            road.moved(prdId, QDate());
            ++added;
        }
        if (context.progress.advance)
            context.progress.advance();
    }
    if (!w.ok() || !road.followLedger())
        return fail();
    if (error)
        *error = {};
    return added;
}

} // namespace merge
