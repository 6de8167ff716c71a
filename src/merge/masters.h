#pragma once
// The masters of a merge, found again by name: a source row is added to the open company only when
// no row of its name (trimmed, upper case) is there; nothing that stands is changed. References go
// over by the referenced row's name, codes only when no row uses them, and texts are cut to the
// destination column's declared size. One table of members drives them all.

#include "core/books.h"
#include "merge/source.h"
#include "platform/db/columns.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace merge {

class StepNotes;

// Where a name is looked for: the table, its key and name column, and its company column when it
// has one (empty: a table without one).
struct NameKey {
    QString table;
    QString key;
    QString name;
    QString company;
};

// What the destination's schema says of a column: its declared size (VARCHAR(n); 0 when it declares
// none), whether it holds figures (HoldsFigures), whether it refuses Null, and whether it holds
// whole numbers (HoldsWholeNumbers).
struct ColumnShape {
    int size = 0;
    bool figures = false;
    bool notNull = false;
    bool whole = false;
};

// The declared sizes and shapes of the destination's columns, read once per table.
class ColumnSizes {
public:
    explicit ColumnSizes(const db::Connection& cn) : m_cn(cn) {}
    const db::Connection& connection() const { return m_cn; }
    // The column's size; 0 when it declares none. nullopt with `error` set when the schema could
    // not be read.
    std::optional<int> size(const QString& table, const QString& column, db::Error* error);
    // The column's shape; nullopt with `error` set when the schema could not be read.
    std::optional<ColumnShape> shape(const QString& table, const QString& column, db::Error* error);
    // The value as text (Null: empty), cut to the column's size.
    std::optional<QString> cut(const QString& table, const QString& column, const QVariant& value, db::Error* error);

private:
    db::Connection m_cn;
    QHash<QString, QHash<QString, ColumnShape>> m_shapes; // table (upper case) -> column (upper case) -> shape
};

// The key of the row of `sizes`' file whose name, trimmed and in upper case, equals `name` as the
// file would store it (cut to the name column's declared size), trimmed and in upper case, within
// `companyId` when the table has a company column: 0 when there is none; nullopt with `error` set
// when the query or the column's size failed. A name longer than the column so finds the row it
// was added as. Every value is bound, so a name with an apostrophe is found.
std::optional<qint64> FindByName(ColumnSizes& sizes, const NameKey& where, const QString& name, qint64 companyId,
                                 db::Error* error);

// How a member fills a column of the row it adds.
enum class Fill {
    Cut,       // the source value as text, cut to the column's size
    AsText,    // the source value as text (Null: empty)
    Unchanged, // the source value as read
    Code,      // the code rule: the source code, cut, when no row of the company uses it, else ""
    Lookup,    // a reference found again by the referenced row's name
    Company,   // the open company
    Year,      // the open year
    User,      // the user
    Empty,     // empty text
};

struct MemberColumn {
    QString column;
    Fill fill = Fill::Cut;
    NameKey ref; // Lookup: the referenced table, key and name (the same in source and destination)
};

struct MasterMember;

// Run for each source row of a member after its match, with the destination row's key (found or
// just added): what else of the row goes over (an account's details). False with `error` set when
// it failed.
using MemberFollow = std::function<bool(const MasterMember& member, const db::Row& source, qint64 key,
                                        const Books& destination, const merge::Source& from, ColumnSizes& sizes,
                                        db::Error* error)>;

struct MasterMember {
    QString name;     // ImpCountry
    QString table;
    QString key;
    QString nameColumn;
    QString company;  // the company column, empty for tables without one
    QString caption;  // shown while it runs; empty: the shown caption stays
    QString label;    // its log line's text before the count
    QList<MemberColumn> columns; // after the key, in the order written
    qint64 firstKey = 1;         // the lowest key it gives (account groups start above the suite's own)
    bool matchByLinkKinds = false; // link definitions: matched by their kinds, not a name
    MemberFollow follow = {};      // empty: nothing more of a row goes over
};

// The members in the order of the run (the cost centres, which no run calls, last). Accounts are
// one of them: their details follow each account.
const QList<MasterMember>& MasterMembers();
const MasterMember* FindMember(const QString& name);

// What a step shows while it runs.
struct Progress {
    std::function<void(const QString&)> caption;
    std::function<void(int rows)> start;
    std::function<void()> advance;
    // The second bar, over the parts of one product added (of 10) or the schedules of one order;
    // -1 hides it.
    std::function<void(int value, int maximum)> detail;
    // A read with no rows to count (the check of the source): true as it starts, false as it ends.
    std::function<void(bool)> waiting;
    // Called on the run's thread about 25 times a second while such a read goes on (on a thread of
    // its own, over a connection the run leaves alone meanwhile).
    std::function<void()> working;
    // Called on the run's thread from inside the steps, after one of the calls above when a tenth of
    // a second has passed since the last: the step's transaction is open on the destination, so it
    // is time for the windows to paint, never for anything that could start other work.
    std::function<void()> painting;
};

// A reference of a source row found again in the destination's masters file (`masterSizes`, over
// `destination.masters`) by the referenced row's name (within the open company where `ref` has a
// company column); 0 when the source names no row (its key read as SQLite compares it,
// ReadReference: 9.5 names neither row 9 nor 10) or the destination has none of that name; nullopt
// with `error` set when a query failed.
std::optional<qint64> FindReference(const NameKey& ref, const QVariant& sourceId, const Books& destination,
                                    const Source& source, ColumnSizes& masterSizes, db::Error* error);

// FindReference with its answers kept: the masters stand still while a year step runs, and its
// documents ask for the same few parties, products and units again and again.
class ReferenceCache {
public:
    std::optional<qint64> find(const NameKey& ref, const QVariant& sourceId, const Books& destination,
                               const Source& source, db::Error* error);
    // The account group of a destination account; 0 for none.
    std::optional<qint64> groupOf(qint64 actId, const Books& destination, db::Error* error);

private:
    QHash<QString, QHash<qint64, qint64>> m_keys; // table|company column -> source key -> destination key
    QHash<qint64, qint64> m_groups;
    std::optional<ColumnSizes> m_sizes; // the destination masters file's, made at the first look-up
};

// The values of a row to add to `self.table` from the source row `src`, filled as `columns` say
// (the code rule within `self.company`, in `sizes`' file), texts cut to `sizes`' columns,
// references through `cache` when given. `positions`,
// when given, holds each column's index in `src` (rows of one query share them, and finding a
// column by name costs more than the rest of the fill). nullopt with `error` set when a look-up or
// size failed.
std::optional<db::Columns> FillColumns(const NameKey& self, const QList<MemberColumn>& columns, const db::Row& src,
                                       const Books& destination, const Source& source, ColumnSizes& sizes,
                                       db::Error* error, ReferenceCache* cache = nullptr,
                                       const QList<int>* positions = nullptr);

// Adds `row` to `table` of the destination masters file, keyed `key` (the key column first); false
// with `error` set when no row was added.
bool AddRow(const db::Connection& cn, const QString& table, const QString& keyColumn, qint64 key, const db::Columns& row,
            db::Error* error);

// One member over the source company's rows, writing the destination masters file inside the
// transaction its caller holds there. A whole number or figure it copies unchanged (a link's kinds)
// is read first as the column will keep it (ReadFigures), and that is what it matches and writes; a
// row with one that is not allowed is left behind, noted and counted in `notes` where given, and
// kept in `left` where given, under its source key (as the references read a key) as the source
// holds it. Returns the rows added; nullopt with `error` set when a query, a look-up, a key or a
// write failed (nothing it wrote may then be kept).
std::optional<qint64> MergeMember(const MasterMember& member, const Books& destination, const Source& source,
                                  ColumnSizes& sizes, const Progress& progress, db::Error* error,
                                  StepNotes* notes = nullptr, QHash<qint64, db::Row>* left = nullptr);

// Makes sure the company's masters file holds account 29 "TDS" (any row with id 29 counts), in one
// transaction on it (a savepoint inside the caller's). False with `error` set on failure.
bool EnsureTdsAccount(const Books& books, db::Error* error);

} // namespace merge
