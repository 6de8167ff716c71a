#pragma once
// The product searches of the search dialogs: by name or code with the "*text", "??text" and
// prefix forms, by name parts, by extra-field values and by source account. Each gives the rows of
// the product list in query order; every typed text goes into the query as a bound value.

#include "masters/product.h"
#include "platform/db/connection.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <utility>
#include <QString>

struct ProductHit {
    QString code;
    QString name;
    qint64 id = 0;
    bool operator==(const ProductHit&) const = default;
};

enum class SearchField { Name, Code };

// Whether a key typed into the name or code box is taken: the apostrophe never; Backspace and
// Enter always; "*" only into an empty box; "?" not while the text holds a "*"; nothing more
// once a "*" stands after other characters.
bool AcceptSearchKey(const QString& text, int ascii);

// A name or code search as typed. `ok` false: the text has a "?" after other characters
// ("Selection Criteria string is not correct."), nothing is searched.
struct PatternSearch {
    bool ok = true;
    QString where;      // condition on PrdMst, with "?" placeholders
    db::Params params;
};
PatternSearch BuildPatternSearch(SearchField field, const QString& text);

// Runs a name or code search for the company; an empty list when nothing matches or the query
// fails (`error`).
QList<ProductHit> SearchProducts(const db::Connection& cn, int newId, SearchField field, const QString& text,
                                 db::Error* error = nullptr);

// Products having any one of the chosen parts (index 0 to 4 = part 1 to 5; ids of 0 or less are
// not chosen); every product of the company when none is chosen.
QList<ProductHit> SearchByParts(const db::Connection& cn, int newId, const QList<qint64>& partIds,
                                db::Error* error = nullptr);

// One row per matching value row (a product matching two values stands twice); with no value,
// every product once for each of its extra-field values.
struct FieldValue {
    qint64 fieldId = 0;
    QString value;
};
QList<ProductHit> SearchByExtraFields(const db::Connection& cn, int newId, const QList<FieldValue>& values,
                                      db::Error* error = nullptr);

QList<ProductHit> SearchBySource(const db::Connection& cn, int newId, qint64 actId, db::Error* error = nullptr);

// The characters a cell of the extra-field grid takes for its field's validation code (a cell
// opens only where ExtraFieldEditable says so).
bool GridKeyAccepted(const QString& code, QChar c);

// What the search dialog's lists and labels show, read when it opens.
struct SearchLists {
    QStringList sources;                  // names of the accounts a source may name
    std::optional<QStringList> captions;  // the company's five part captions, when it has them
    QList<QStringList> parts;             // the names of each of the five part lists
    QList<ProductFieldValue> fields;      // the company's extra fields (values empty)
};
SearchLists LoadSearchLists(const db::Connection& cn, int newId);

// "12,7,40" from the ids in list order.
QString JoinIds(const QList<qint64>& ids);
