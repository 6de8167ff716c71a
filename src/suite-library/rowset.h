#pragma once
// Rows read once and walked with a current position, a record count and bookmarks, for the
// routines that continue from where the last one stopped: the list fillers, GetData and the
// incremental product find.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class RowSet {
public:
    RowSet() = default;
    explicit RowSet(QList<db::Row> rows) : m_rows(std::move(rows)) {}
    static RowSet read(const db::Connection& cn, const QString& sql, const db::Params& params = {},
                       db::Error* error = nullptr);

    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size(); }
    // The current row; an empty row at the end.
    db::Row current() const { return eof() ? db::Row() : m_rows.at(m_pos); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { if (!eof()) ++m_pos; }
    int bookmark() const { return int(m_pos); }
    // False (and no move) for a bookmark the set does not have.
    bool moveTo(int bookmark);
    // Moves to the first row from the current one on that meets the test; to the end when none does.
    bool findForward(const std::function<bool(const db::Row&)>& test);

private:
    QList<db::Row> m_rows;
    qsizetype m_pos = 0;
};

// The text of fieldName in the first row that meets the criterion, searched from the first row;
// "" when none does (the set is then at its end). A field the rows lack is reported and gives "".
QString GetData(RowSet& rs, const std::function<bool(const db::Row&)>& criterion, const QString& fieldName);

// The last match of one incremental product search. Each search keeps its own, so two lists
// searched in turn do not move each other.
struct ProductSearch {
    std::optional<int> lastMatch;
};

// The incremental find of a product list that follows what the clerk types: leaves rs on the first
// product from the search's last match on whose name starts with prdName, else on the first such
// product, else on the first row; an empty prdName goes to the first row and keeps the last match.
// The typed text is a plain prefix of PrdName, without regard to case; wildcard characters in it
// stand for themselves.
void OpnPrd(const QString& prdName, RowSet& rs, ProductSearch& search);
