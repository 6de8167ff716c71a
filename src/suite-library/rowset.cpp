/*
 * Walks rows held in memory by a position. findForward advances the position until a test holds,
 * and GetData searches from the first row for a field's text. OpnPrd resumes a prefix search at
 * the bookmark that a ProductSearch kept from its last call.
 */
#include "suite-library/rowset.h"

#include "core/messages.h"
#include "core/queries.h"

namespace {
const QChar CR = u'\r';
}

RowSet RowSet::read(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* error)
{
    return RowSet(cn.all(sql, params, error));
}

bool RowSet::moveTo(int bookmark)
{
    // The end position, one past the last row, is a valid bookmark, so a set of 5 rows accepts 0
    // to 5.
    if (bookmark < 0 || bookmark > m_rows.size())
        return false;
    m_pos = bookmark;
    return true;
}

bool RowSet::findForward(const std::function<bool(const db::Row&)>& test)
{
    while (!eof()) {
        if (test(m_rows.at(m_pos)))
            return true;
        ++m_pos;
    }
    return false;
}

QString GetData(RowSet& rs, const std::function<bool(const db::Row&)>& criterion, const QString& fieldName)
{
    // An empty set is already at its end, so findForward fails at once and "" is returned.
    if (rs.recordCount() > 0)
        rs.moveFirst();
    if (!rs.findForward(criterion))
        return {};
    const db::Row row = rs.current();
    if (!row.has(fieldName)) {
        ShowMessage(QStringLiteral("Vantrel library detected following error.") + CR + CR
                        + QStringLiteral("3265 Item cannot be found in the collection corresponding to the requested name or ordinal.")
                        + CR + CR + SupportClosingText(),
                    MsgCritical, QStringLiteral("Vantrel internal error(GetData)"));
        return {};
    }
    return row.text(fieldName);
}

void OpnPrd(const QString& prdName, RowSet& rs, ProductSearch& search)
{
    std::optional<int>& last = search.lastMatch;
    const bool any = rs.recordCount() > 0;
    // The search resumes at the last match itself, so a match on "Abacus" stays put while the
    // clerk goes on to type "aba".
    if (any && last && !rs.moveTo(*last))
        rs.moveFirst(); // a shorter set than the one the match was found in
    if (prdName.isEmpty()) {
        if (any)
            rs.moveFirst();
        return;
    }
    auto startsWith = [&](const db::Row& row) {
        return row.text(QStringLiteral("PrdName")).startsWith(prdName, Qt::CaseInsensitive);
    };
    if (rs.findForward(startsWith)) {
        last = rs.bookmark();
        return;
    }
    if (any)
        rs.moveFirst();
    if (rs.findForward(startsWith)) {
        last = rs.bookmark();
        return;
    }
    // With no match anywhere, the first row becomes the last match. An empty set leaves the
    // position and the last match as they were.
    if (any) {
        rs.moveFirst();
        last = rs.bookmark();
    }
}
