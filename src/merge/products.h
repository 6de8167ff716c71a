#pragma once
// The products of a merge, found again by name: a source product the open company lacks is added
// with its sub group and main group (each only when the company lacks it too), the values of its
// five name parts, its suppliers, party rates and extra-field values. A product that stands is left
// as it is, and nothing of the source's product of that name goes over. A product whose levels are
// no figures allowed (ReadFigure), or a party rate the store would not take from outside
// (LineRateAllowed, read the same way), is left behind, noted in the step's notes; the documents
// that name a product left behind stay behind with it (see documents.h).

#include "core/books.h"
#include "merge/masters.h"
#include "merge/source.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace merge {

class StepNotes;

// What the product step added.
struct ProductCounts {
    qint64 mainGroups = 0;
    qint64 subGroups = 0;
    qint64 parts[5] = {0, 0, 0, 0, 0};
    qint64 products = 0;
};

// The step's log lines, main groups first, products last.
QStringList ProductLogLines(const ProductCounts& counts);

// The product step and its resolvers. Each writes the destination masters file inside the
// transaction its caller holds there and counts what it adds; nullopt with `error` set when a
// query, a look-up, a key or a write failed (nothing written may then be kept).
class ProductMerge {
public:
    // `notes`, where given, hears of the rows left behind; `left`, where given, gets each product
    // left behind as the source holds it, under its source key (PrdId, as the references read it).
    ProductMerge(const Books& destination, const Source& source, ColumnSizes& sizes, StepNotes* notes = nullptr,
                 QHash<qint64, db::Row>* left = nullptr)
        : m_destination(destination), m_source(source), m_sizes(sizes), m_notes(notes), m_left(left)
    {
    }

    // Every source product the open company lacks, added; the products added.
    std::optional<qint64> ImpProduct(const Progress& progress, db::Error* error);

    // The open company's sub group for the source's, found by name or added (with its main
    // group); 0 for an id below 1, a Null, or an id that names no source sub group.
    std::optional<qint64> ImpPrdGroup(const QVariant& sourceId, db::Error* error);
    // The open company's main group for the source's, found by name or added; 0 unless the id
    // is above 0.
    std::optional<qint64> ImpPrdMainGroup(const QVariant& sourceId, db::Error* error);
    // The open company's value of name-part list `list` (1 to 5) for the source's, found by name
    // or added; 0 for an id below 1 or a list outside 1 to 5.
    std::optional<qint64> ImpPrdPart(const QVariant& sourceId, int list, db::Error* error);

    const ProductCounts& counts() const { return m_counts; }

private:
    std::optional<qint64> addProduct(const db::Row& src, db::Error* error);
    void detail(int value) const
    {
        if (m_detail)
            m_detail(value, 10);
    }
    // Notes a source row left behind (a row of its own); false.
    bool noteLeft(const QString& line);
    // The source product's rows of `table` added for the new product, those `allowed` passes (all
    // when not given; it may read the row's figures in place, and fails with `error` set by
    // answering nullopt).
    bool copyRows(const QString& table, const QString& key, const QList<MemberColumn>& columns, const QVariant& sourcePrdId,
                  qint64 prdId, db::Error* error, const std::function<std::optional<bool>(db::Row&)>& allowed = {});
    // Reads in place the figures among `columns` of a source row of the masters' `table`, as SQLite
    // will use them (ReadFigures): whether every one is allowed; nullopt with `error` set when the
    // schema could not be read or SQLite not asked.
    std::optional<bool> readFigures(const QString& table, std::initializer_list<const char*> columns, db::Row& row,
                                    db::Error* error);

    const Books& m_destination;
    const Source& m_source;
    ColumnSizes& m_sizes;
    StepNotes* m_notes;
    QHash<qint64, db::Row>* m_left;
    ProductCounts m_counts;
    std::function<void(int, int)> m_detail; // the second bar of the last ImpProduct
};

} // namespace merge
