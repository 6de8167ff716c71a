#pragma once
// The product selection of the group-tree reports: the company's main and sub groups, the
// accounts that supply products (product sources), and the products that ticked sub groups and a
// source choose. Widget-free; the tree and source controls are GroupTreePick in forms/.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace stockreport {

struct SubGroup {
    qint64 id = 0;
    QString name;
};
struct MainGroup {
    qint64 id = 0;
    QString name;
    QList<SubGroup> subGroups; // by name
};

// The company's main groups by name, each with its sub groups by name (a Null name reads "").
QList<MainGroup> ProductGroups(const Books& books, db::Error* error = nullptr);

struct ProductSource {
    qint64 actId = 0;
    QString name; // as ActMst stores it
};

// The company's accounts that supply at least one product, by name.
QList<ProductSource> ProductSources(const Books& books, db::Error* error = nullptr);

// The source a typed name means: the company's account of that name (trimmed, any case; of two
// of one name the first), when it supplies a product. Nothing for a name that is no product source.
std::optional<ProductSource> FindProductSource(const Books& books, const QString& typed, db::Error* error = nullptr);

// The products of a tree report: those of the ticked sub groups, and with a source only those it
// supplies, each once. No ticked sub group: no product.
struct ProductSet {
    QList<qint64> subGroups; // in tree order
    qint64 sourceId = 0;     // 0: every source
    bool isEmpty() const { return subGroups.isEmpty(); }
};

// The product ids of the set, read on the masters file.
QList<qint64> ProductSetIds(const Books& books, const ProductSet& set, db::Error* error = nullptr);

} // namespace stockreport
