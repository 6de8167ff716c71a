/*
 * Turns what the search dialogs hold into SQL on PrdMst and runs it through one helper that reads
 * code, name and id by position from each row. BuildPatternSearch picks one of three conditions
 * from the typed text, and SearchProducts limits it to the company by NewID and sorts on the
 * searched column. The part, extra-field and source searches build their own conditions the same
 * way, with each typed value bound as a parameter. LoadSearchLists gathers the lists and labels
 * those dialogs show.
 */
#include "masters/productsearch.h"

#include "platform/text/keys.h"

namespace {

// Any query handed to run must select code, name and id in this order, since run reads columns 0,
// 1 and 2.
const QString kList = QStringLiteral("SELECT PrdCode, PrdName, PrdId FROM PrdMst ");

QList<ProductHit> run(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* error)
{
    QList<ProductHit> hits;
    db::Cursor c = cn.query(sql, params);
    while (c.next()) {
        const db::Row r = c.row();
        hits << ProductHit{r.value(0).toString(), r.value(1).toString(), r.value(2).toLongLong()};
    }
    // The cursor's error goes out whatever it holds; rows read before a failure are dropped, so a
    // failed query gives an empty list.
    if (error)
        *error = c.error();
    if (!c.ok())
        hits.clear();
    return hits;
}

} // namespace

bool AcceptSearchKey(const QString& text, int ascii)
{
    if (ascii == text::key::Apostrophe)
        return false;
    if (ascii == text::key::Backspace || ascii == text::key::Enter)
        return true;
    // A "*" after other characters, as in "ab*" (star 2), blocks every key but Backspace and
    // Enter.
    const int star = text.indexOf(u'*');
    if (star > 0)
        return false;
    // Taken only into an empty box, so a "*" the box accepts always stands first.
    if (ascii == '*')
        return text.isEmpty();
    if (ascii == '?')
        return star < 0;
    return true;
}

PatternSearch BuildPatternSearch(SearchField field, const QString& text)
{
    const QString col = field == SearchField::Name ? QStringLiteral("PrdName") : QStringLiteral("PrdCode");
    PatternSearch s;
    // The leading "*" is dropped by mid(1): "*bolt" finds products whose trimmed text holds
    // "bolt", case aside.
    if (text.contains(u'*')) {
        // Contains: an empty rest finds every product whose trimmed text is not empty.
        s.where = QStringLiteral("TRIM(%1) <> '' AND INSTR(UPPER(TRIM(%1)), UPPER(TRIM(?))) > 0").arg(col);
        s.params = {text.mid(1)};
        return s;
    }
    if (text.contains(u'?')) {
        int k = 0;
        while (k < text.size() && text[k] == u'?')
            ++k;
        // A "?" after the first other character, as in "a?b", makes the text unusable.
        if (text.indexOf(u'?', k) >= 0) {
            s.ok = false;
            return s;
        }
        // The stored text from position k + 1, as long as the rest typed.
        s.where = QStringLiteral("UPPER(TRIM(SUBSTR(%1, ?, ?))) = UPPER(TRIM(?))").arg(col);
        s.params = {k + 1, int(text.size()) - k, text.mid(k)};
        return s;
    }
    // Begins with: as many characters as typed, blanks included.
    s.where = QStringLiteral("SUBSTR(UPPER(TRIM(%1)), 1, ?) = UPPER(TRIM(?))").arg(col);
    // "bo" gives SUBSTR(..., 1, 2) compared with "BO", both sides upper-cased and trimmed.
    s.params = {int(text.size()), text};
    return s;
}

QList<ProductHit> SearchProducts(const db::Connection& cn, int newId, SearchField field, const QString& text,
                                 db::Error* error)
{
    const PatternSearch s = BuildPatternSearch(field, text);
    // An unusable pattern queries nothing and leaves an empty error.
    if (!s.ok) {
        if (error)
            *error = {};
        return {};
    }
    const QString order = field == SearchField::Name ? QStringLiteral("PrdName") : QStringLiteral("PrdCode");
    // newId is bound first because "NewID = ?" stands before the pattern's placeholders in the
    // text.
    return run(cn, kList + QStringLiteral("WHERE NewID = ? AND ") + s.where + QStringLiteral(" ORDER BY ") + order,
               db::Params{newId} + s.params, error);
}

QList<ProductHit> SearchByParts(const db::Connection& cn, int newId, const QList<qint64>& partIds, db::Error* error)
{
    QStringList terms;
    db::Params params{newId};
    // At most five ids are read; index k tests column PrdId(k+1), so {0, 7} gives only "PrdId2 =
    // ?" with 7.
    for (int k = 0; k < partIds.size() && k < 5; ++k) {
        if (partIds[k] <= 0)
            continue;
        terms << QStringLiteral("PrdId%1 = ?").arg(k + 1);
        params << partIds[k];
    }
    QString sql = kList + QStringLiteral("WHERE NewID = ?");
    // The terms are joined with OR inside one bracket so the NewID condition still holds for each
    // of them.
    if (!terms.isEmpty())
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    return run(cn, sql + QStringLiteral(" ORDER BY PrdName"), params, error);
}

QList<ProductHit> SearchByExtraFields(const db::Connection& cn, int newId, const QList<FieldValue>& values,
                                      db::Error* error)
{
    QStringList terms;
    db::Params params{newId};
    for (const FieldValue& v : values) {
        if (v.value.isEmpty())
            continue;
        // Each term pairs a field id with its value; the join with PrdDetFld yields one row per
        // matching value row.
        terms << QStringLiteral("(PrdDetFld.PrdFldId = ? AND PrdDetFld.PrdFldVal = ?)");
        params << v.fieldId << v.value;
    }
    QString sql = QStringLiteral("SELECT PrdMst.PrdCode, PrdMst.PrdName, PrdMst.PrdId FROM PrdMst, PrdDetFld "
                                 "WHERE PrdMst.NewID = ? AND PrdMst.PrdId = PrdDetFld.PrdId");
    if (!terms.isEmpty())
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    return run(cn, sql + QStringLiteral(" ORDER BY PrdName"), params, error);
}

QList<ProductHit> SearchBySource(const db::Connection& cn, int newId, qint64 actId, db::Error* error)
{
    return run(cn,
               QStringLiteral("SELECT PrdMst.PrdCode, PrdMst.PrdName, PrdMst.PrdId FROM PrdMst, PrdSource "
                              "WHERE PrdMst.NewID = ? AND PrdMst.PrdId = PrdSource.PrdId AND PrdSource.ActId = ? "
                              "ORDER BY PrdName"),
               {newId, actId}, error);
}

bool GridKeyAccepted(const QString& code, QChar c)
{
    if (c.unicode() == text::key::Apostrophe)
        return false;
    // Codes 0 and 1 take any key but the apostrophe; 2 and 3 digits, "." and "/"; 4 also "+", ","
    // and "-"; any other code takes nothing.
    if (code == u"0" || code == u"1")
        return true;
    if (code == u"2" || code == u"3")
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'/';
    if (code == u"4")
        return (c >= u'0' && c <= u'9') || QStringLiteral("+,-./").contains(c);
    return false;
}

SearchLists LoadSearchLists(const db::Connection& cn, int newId)
{
    SearchLists l;
    l.sources = SourceAccountNames(cn, newId);
    // Only the lowest PrdCaptionId row is read; without one, captions stays unset rather than
    // empty.
    if (const auto cap = cn.one(QStringLiteral("SELECT * FROM PrdCaption WHERE NewId = ? ORDER BY PrdCaptionId LIMIT 1"),
                                {newId})) {
        l.captions = QStringList();
        for (int k = 1; k <= 5; ++k)
            *l.captions << cap->text(QStringLiteral("Cap%1").arg(k));
    }
    // parts holds five lists, index 0 for part 1.
    for (int k = 1; k <= 5; ++k)
        l.parts << NamePartTexts(cn, k, newId);
    l.fields = LoadProductFields(cn, newId, 0);
    return l;
}

QString JoinIds(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    // No spaces; an empty list gives "".
    return parts.join(u',');
}
