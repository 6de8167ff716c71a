#pragma once
// The document merge road: every merge of stored documents takes the source's documents of the
// family's kinds dated inside the open year, passes over one whose number, prefix (trimmed, in
// upper case) and kind the open year already holds (the step's own rows, not yet committed,
// included), and writes the rest with new keys, their masters found again by name, their lines
// numbered from 1 and their texts cut to the destination's columns. A family gives the road its
// header table and writes one document; the road counts it. Nothing that stands is changed.
//
// The families here: the stock documents (SP with their stock rows, link offers, extra fields and
// engine tie), the bills (the same, posted to the accounts), the orders with their schedules, the
// quotations, the shortage and excess documents (stock rows alone) and the opening stock. Each
// runs inside the step's transaction on the destination's year file, and the weighted-average
// ledger of the products it wrote follows, as it follows the program's own saves.

#include "documents/store/stockwriter.h"
#include "merge/figures.h"
#include "merge/run.h"

#include <QDate>
#include <QSet>
#include <functional>
#include <initializer_list>
#include <optional>

namespace merge {

class DocumentRoad;

// The masters a document names, found again by name (within the open company where a company
// column is named).
namespace refs {
inline const NameKey godown{QStringLiteral("GdnMst"), QStringLiteral("GdnId"), QStringLiteral("GdnName"), QStringLiteral("NewId")};
inline const NameKey anyGodown{QStringLiteral("GdnMst"), QStringLiteral("GdnId"), QStringLiteral("GdnName"), {}};
inline const NameKey cost{QStringLiteral("CostMst"), QStringLiteral("CostId"), QStringLiteral("CostName"), QStringLiteral("NewId")};
inline const NameKey anyCost{QStringLiteral("CostMst"), QStringLiteral("CostId"), QStringLiteral("CostName"), {}};
inline const NameKey account{QStringLiteral("ActMst"), QStringLiteral("ActId"), QStringLiteral("ActName"), QStringLiteral("NewId")};
inline const NameKey removal{QStringLiteral("NatRmvMst"), QStringLiteral("NatRmvId"), QStringLiteral("NatOfRmv"), {}};
inline const NameKey category{QStringLiteral("CngeeCat"), QStringLiteral("CatId"), QStringLiteral("Category"), {}};
inline const NameKey product{QStringLiteral("PrdMst"), QStringLiteral("PrdId"), QStringLiteral("PrdName"), QStringLiteral("NewId")};
inline const NameKey unit{QStringLiteral("UnitMst"), QStringLiteral("UnitId"), QStringLiteral("UnitName"), {}};
inline const NameKey pack{QStringLiteral("PackMst"), QStringLiteral("TypeId"), QStringLiteral("PackType"), {}};
inline const NameKey spField{QStringLiteral("SpFldMst"), QStringLiteral("SPFldId"), QStringLiteral("SpFldName"),
                             QStringLiteral("SpFldNewId")};
inline const NameKey term{QStringLiteral("TermMst"), QStringLiteral("TermId"), QStringLiteral("TermName"), {}};
} // namespace refs

// Columns of one fill, and a column found by name.
inline QList<MemberColumn> MemberColumns(Fill fill, std::initializer_list<const char*> names)
{
    QList<MemberColumn> out;
    for (const char* n : names)
        out << MemberColumn{QString::fromLatin1(n), fill, {}};
    return out;
}
inline MemberColumn LookupColumn(const char* name, const NameKey& ref)
{
    return {QString::fromLatin1(name), Fill::Lookup, ref};
}

// What a family's writer did with one document: a writer that answers true or false added it or
// failed; NotAdded leaves nothing of it (its own test passed it over, or it undid its rows) and it
// is not counted.
struct RoadWrite {
    enum Outcome { Failed, Added, NotAdded };
    Outcome outcome;
    RoadWrite(bool written) : outcome(written ? Added : Failed) {}
    RoadWrite(Outcome o) : outcome(o) {}
};

// What a family of the road is.
struct RoadFamily {
    QString table;        // the header table, in the source and the destination: "SP", "SF1"
    QString key;          // its key column
    QString prefix;       // its prefix column
    bool ownOnly = false; // documents drawn from a link (status "2") are not taken
    // Reads what the family needs of the source headers about to be walked (their lines; one
    // batch of headers at a time, each call replacing what the last one read); false with the
    // failure left in the writer. Optional.
    std::function<bool(DocumentRoad& road, const QList<qint64>& headers)> prepare;
    // The destination's document of that kind, number and prefix key, if any: its key, 0 for none.
    std::function<std::optional<qint64>(DocumentRoad& road, int docId, qint64 docNo, const QString& prefixKey)> present;
    // Writes one source document that is not present, a document without lines as its header
    // alone; Failed with the failure left in the writer.
    std::function<RoadWrite(DocumentRoad& road, const db::Row& header)> write;
    // The lines of a source header of the batch prepared, as the note of a header left behind
    // counts them; nullopt: the family passes it over unnoted (a voucher a bill posted goes over
    // with its bill). Optional: none.
    std::function<std::optional<qsizetype>(const db::Row& header)> lines;
    QString noun = QStringLiteral("Document"); // as its notes name a header
};

// One run of the road: the step's context, the writer of its rows (keys as the maximum plus one,
// counted on inside the transaction), the masters found by name, and what the ledger must follow.
class DocumentRoad {
public:
    explicit DocumentRoad(StepContext& context);

    StepContext& context;
    db::RowWriter w;
    ColumnSizes yearSizes; // the destination year's columns

    const Books& books() const { return context.destination; }
    // The destination key of a source reference, found by name; 0 with the failure left in the
    // writer when the look-up failed.
    qint64 ref(const NameKey& ref, const QVariant& sourceId);
    qint64 groupOf(qint64 actId);
    // The source row of the master that `sourceId` names through `ref` when it is one this run
    // left behind (StepContext::mastersLeft) and the destination has none of its name: what names it
    // stays behind, so a later run brings both. A master the destination merely lacks is none (it
    // goes over as 0). None with the failure left in the writer when the look-up failed.
    std::optional<db::Row> masterLeft(const NameKey& ref, const QVariant& sourceId);
    bool productLeft(const QVariant& sourceId) { return masterLeft(refs::product, sourceId).has_value(); }
    // Why a document of that kind with the extra-field values `fields` (SpFldDet) stays behind with
    // a master this run left behind: an extra field of it, or, when it offers itself under the
    // links whose base is its class `baseType` ("1" a document, "2" an order; empty: it offers
    // nothing), a link definition of that base or of a base kind that is no whole number (its
    // offers would be missing for good). Empty when none, or with the failure left in the writer.
    QString mastersLeftBehind(const QList<db::Row>& fields, const QString& baseType, int docId);
    // A row filled as `columns` say (cut to the year's `table`); empty with the failure left in
    // the writer. A row whose figures were not read (readFigures) is never written: the step
    // fails.
    db::Columns fill(const QString& table, const QList<MemberColumn>& columns, const db::Row& src);
    // Reads in place every figure and whole number that `columns` copy unchanged from `src` into
    // the year's `table` (a column of figures or of whole numbers there) as SQLite will use or store
    // it (ReadFigure, ReadWhole as a key), so that what the family checks, sums and writes is that
    // number; false when one is not allowed, or with the failure
    // left in the writer. A family reads before anything of its document is written, and leaves a
    // document that fails behind.
    bool readFigures(const QString& table, const QList<MemberColumn>& columns, db::Row& src);
    // Reads in place a key that pairs source rows (a header's own key, a stock line's line number,
    // a detail's line, a schedule's) as SQLite compares it: a whole number from 0 to kLargestWhole
    // (ReadWhole as a key; Null pairs nothing), never as Qt reads it (1.5 or a blob '2' would be 2).
    // False when it is none, or with the failure left in the writer; a family leaves what it pairs
    // behind.
    bool readKey(db::Row& src, const QString& column);
    // Rows of the source year; a failure is left in the writer, naming the source file.
    QList<db::Row> source(const QString& sql, const db::Params& params);
    // The rows of a source query as a stream, for a walk whose length is the source's; `next`
    // steps it, false at its end or with a failure left in the writer (naming the source file).
    db::Cursor sourceCursor(const QString& sql, const db::Params& params);
    bool next(db::Cursor& cursor);
    // The rows of a source table whose `column` is one of `keys`, by that column, each group in
    // the order of `order`.
    QHash<qint64, QList<db::Row>> sourceBy(const QString& table, const QString& column, const QList<qint64>& keys,
                                           const QString& order, const QString& where = {});
    // The destination's first value of a query run often (kept prepared); null for none. A failure
    // is left in the writer.
    QVariant first(const QByteArray& sql, const QList<QVariant>& params);
    // The destination's row of `table` of that kind, number and prefix key (`prefixColumn` folded
    // here), in the open company and year: its key, 0 for none; nullopt with the failure left in
    // the writer.
    std::optional<qint64> presentByPrefix(const QString& table, const QString& key, const QString& prefixColumn, int docId,
                                          qint64 docNo, const QString& prefixKey);
    // The destination's link definitions whose base is the kind of that class ("1" a document, "2"
    // an order), read once per kind; empty with the failure left in the writer.
    QList<qint64> offeringLinks(const QString& baseType, int docId);
    // A product written on a stock line, or priced by an order, of that day (null: an opening
    // stock, the whole year): its ledger is made again after the family.
    void moved(qint64 prdId, const QDate& date);
    // Rebuilds the ledger of the products moved, from the earliest day moved.
    bool followLedger();

private:
    // Each column list's indexes in the rows it fills (one query's rows share them).
    QHash<const QList<MemberColumn>*, QList<int>> m_positions;
    const QList<int>& positions(const QList<MemberColumn>& columns, const db::Row& src);
    // Each column list's figures and whole numbers in its table, placed in the rows it reads
    // (rebuilt with positions).
    struct Figures {
        QString table;
        QList<qsizetype> inList;  // the figures' places in the list
        QList<bool> nullable;
        QList<std::optional<Whole>> whole; // a whole number's kind; none for a figure
        QList<int> positions;     // the positions the places were taken from
        QList<FigurePlace> places;
    };
    QHash<const QList<MemberColumn>*, Figures> m_figures;
    // nullptr with the failure left in the writer when the year's schema could not be read.
    const QList<FigurePlace>* figurePlaces(const QString& table, const QList<MemberColumn>& columns, const db::Row& src);
    // Reads the places in `src` in place; false when one is refused, or on a failure (the step fails).
    bool readPlaces(db::Row& src, const QList<FigurePlace>& places);
    QHash<QString, QList<qint64>> m_links; // class|kind -> the links it offers under
    QHash<QString, bool> m_linksLeft;      // class|kind -> whether a link left behind has it as its base
    QSet<qint64> m_products;
    QDate m_from;
    bool m_wholeYear = false;
};

// The destination's document (SP) of that kind, number and prefix key in the open year: its key, 0
// for none.
std::optional<qint64> PresentDocument(DocumentRoad& road, int docId, qint64 docNo, const QString& prefixKey);

// The one check of a source line's figures (read already: DocumentRoad::readFigures), before
// anything of its document is written: its quantities are figures allowed (FigureAllowed), and each
// of its `rates` is one the store takes from outside (LineRateAllowed with every one of the
// quantities), never Null. A family whose lines move stock asks besides that what a line moves is
// above 0.
bool SourceLineAllowed(std::initializer_list<QVariant> rates, std::initializer_list<double> quantities);

// Logged before the family's count line and counted: a source document (its prefix in
// `prefixColumn`; a voucher when `noun` says so) left behind with its `lines` lines, for `why` ("its
// number is ...", "line 2 has a figure that is not allowed").
void NoteLeftBehind(DocumentRoad& road, const db::Row& header, const QString& prefixColumn, const QString& why,
                    qsizetype lines, const QString& noun = QStringLiteral("Document"));
// The same for a figure of `where` ("its header", "line 2", "term 1") the check refused.
void NoteRefusedFigure(DocumentRoad& road, const db::Row& header, const QString& prefixColumn, const QString& where,
                       qsizetype lines, const QString& noun = QStringLiteral("Document"));
// The same for a key of `where` ("stock line 1", "detail 2", "its header") that pairs rows and is
// no whole number (DocumentRoad::readKey).
void NoteRefusedKey(DocumentRoad& road, const db::Row& header, const QString& prefixColumn, const QString& where,
                    qsizetype lines, const QString& noun = QStringLiteral("Document"));
// Why a line is left behind: a figure the check refused, or a product this run left behind.
enum class LineRefusal { Figure, Product };
// The same for its line `line` (of its schedule `schedule`, when given).
void NoteRefusedLine(DocumentRoad& road, const db::Row& header, const QString& prefixColumn, int line, qsizetype lines,
                     const QString& schedule = {}, LineRefusal why = LineRefusal::Figure);

// How many source headers the road walks at a time (what their families read of them is held for
// one batch).
constexpr int kRoadBatch = 256;
// How many products the ledger is made again for at a time after a family.
constexpr int kLedgerProducts = 64;

// Runs the road for `family` over the kinds handed over. The documents added; nullopt with
// `error` set when a read, a look-up, a key or a write failed (the caller rolls back).
std::optional<qint64> RunDocumentRoad(const RoadFamily& family, StepContext& context, db::Error* error);

// The delivery challans and goods receipts (kinds of DLCH, MRNS): SP, SPDet, SF1, SF2, the link
// offers the destination's own link definitions ask for (LnkNew1, LnkNew2), SpFldDet, MdlsDefM.
// A document drawn from a link is not taken, and nothing of the source's links goes over.
std::optional<qint64> MergeStockDocuments(StepContext& context, db::Error* error);

// The sales bills, purchase bills, sales returns and purchase returns (kinds of SALE, PURC, SLRT,
// PRRT, the code given): as the stock documents, the stock rows only for a bill that moves stock
// (UpStk "1", else its stock-header id is 0), and each bill posted as one File1 voucher with one
// File2 line worth its amount, on the party and account 2 (group 6, sales and their returns) or 3
// (group 7, purchases and their returns), the sides by the code; SP.File1Id names that voucher and
// a second engine tie (engine 1) points to it.
std::optional<qint64> MergeBillDocuments(StepContext& context, const QString& docType, db::Error* error);

// The excess and shortage documents (kinds of EXST, SHST): SF1 and SF2 only.
std::optional<qint64> MergeStockAdjustments(StepContext& context, db::Error* error);

// The store's opening stock (OpStk, kind 85, RefId 1), when the source year begins inside the open
// year. A product the destination lacks is passed over; so is every source row of a product that
// held opening stock in the destination before the step. Each other row is copied, so a product
// held in two godowns keeps both. The rows added.
std::optional<qint64> MergeOpeningStock(StepContext& context, db::Error* error);

// The orders of one kind (1 sales, 2 purchase) not drawn from a link: SpOrd, SpOrdDet, SPOrdTerm,
// SpFldDet ('2'), the offers of an open order (OrdIsOpen "2") under the destination's links whose
// base is the kind, each line offered whole, and the order's schedules (MergeOrderSchedules'
// part): SPOrdSch with its offers (valid over the schedule's days, worth 0), SpOrdSchD numbered
// from 1 within each schedule, and PrdSch under each line with the line's product. A purchase
// order's products have their weighted-average ledger made again from its date, since the ledger
// prices a receipt at the newest order's rate.
std::optional<qint64> MergeOrders(StepContext& context, int kind, db::Error* error);

// The quotations (kind 77, any status): SP with SttsId "1", the salesman as the source holds it,
// the header's godown and cost centre found among every company's; SPDet numbered from 1; SpTerm.
constexpr int kQuotationKind = 77;
std::optional<qint64> MergeQuotations(StepContext& context, db::Error* error);

} // namespace merge
