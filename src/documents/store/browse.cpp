/*
 * Reads stored documents back for browsing and picking, and checks link definitions before an edit
 * or delete. ReadDocumentSeries gives the ordered rows that DocumentSeries keeps with a position.
 * press drives that series through the Handlers: it opens it on the first press, steps on later
 * ones and passes over documents deleted since. DocumentsForPick fills party names from the
 * masters file with one extra query. DeleteDocumentChecked repeats LinksAllow inside the delete's
 * transaction.
 */
#include "documents/store/browse.h"

#include "core/messages.h"
#include "core/stock.h"
#include "documents/store/lookups.h"
#include "platform/text/values.h"

#include <QHash>

namespace {

const QString kLinkError = QStringLiteral("(Checking links) ");

QString shownNumber(const db::Row& r, const char* prefixColumn)
{
    return r.text(QString::fromLatin1(prefixColumn)) + QStringLiteral("  ") + r.text(QStringLiteral("DocNo"));
}

// The names of ids read at once from one table; "" for an id not there.
QHash<qint64, QString> namesOf(const db::Connection& cn, const QString& sql, const QList<qint64>& ids,
                               db::Error* error)
{
    QHash<qint64, QString> names;
    if (ids.isEmpty())
        return names;
    // With no ids the query is skipped, so no empty IN list is sent. The closing bracket completes
    // the one the caller's SQL ends with.
    for (const db::Row& r : cn.all(sql + db::idList(ids) + u')', {}, error))
        names.insert(r.value(0).toLongLong(), r.value(1).toString());
    return names;
}

} // namespace

QList<SeriesRow> ReadDocumentSeries(const db::Connection& year, int newId, int oldId, int docId,
                                    const QString& prefix, db::Error* error)
{
    QString sql = QStringLiteral("SELECT SPId, DocNo FROM SP WHERE DocId = ? AND NewId = ? AND OldId = ?");
    db::Params params = {docId, newId, oldId};
    if (!prefix.isEmpty()) {
        sql += QStringLiteral(" AND DocPrefKey = ?");
        params << DocPrefixKey(prefix);
    }
    QList<SeriesRow> rows;
    for (const db::Row& r : year.all(sql + QStringLiteral(" ORDER BY SPId"), params, error))
        rows.append({r.toInt(QStringLiteral("SPId")), r.toInt(QStringLiteral("DocNo"))});
    return rows;
}

void DocumentSeries::close()
{
    m_rows.clear();
    m_pos = 0;
}

void DocumentSeries::open(const QList<SeriesRow>& rows, Direction direction, const QString& numberText,
                          const QString& prefix, PastEnd pastEnd)
{
    m_rows = rows;
    m_pos = 0;
    m_prefix = prefix;
    bool isNumber = false;
    const double number = numberText.toDouble(&isNumber);
    // Text that is no number leaves the position on the first row. A number that no row has does
    // the same, because the loop ends without a match.
    if (!isNumber)
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        if (double(m_rows.at(i).docNo) == number) {
            // Take documents numbered 1, 2, 3 and the text "3" pressed Up: to is 3, past the end,
            // so StayAtEnd clamps to 2 (the third row again) and FirstRow gives 0. Pressed Down on
            // "1", to is -1 and StayAtEnd clamps it to 0.
            const int to = i + (direction == Up ? 1 : -1);
            if (to >= 0 && to < m_rows.size())
                m_pos = to;
            else
                m_pos = pastEnd == PastEnd::FirstRow ? 0 : qBound(0, to, int(m_rows.size()) - 1);
            return;
        }
}

bool DocumentSeries::step(Direction direction)
{
    const int to = m_pos + (direction == Up ? 1 : -1);
    if (to < 0 || to >= m_rows.size())
        return false;
    m_pos = to;
    return true;
}

bool DocumentSeries::dropCurrent(Direction direction)
{
    if (!isOpen())
        return false;
    // Removing a row shifts the later rows down one, so going Up the same index already holds the
    // next document, while Down steps back to the previous one. With rows A, B, C standing at B,
    // Up leaves C current and Down leaves A.
    m_rows.removeAt(m_pos);
    if (direction == Down)
        --m_pos;
    if (m_pos >= 0 && m_pos < m_rows.size())
        return true;
    // An out-of-range position means the removed row was the last one that way. The clamp puts the
    // position on the row at that end, or at 0 on an emptied series, where isOpen is false.
    m_pos = qBound(0, m_pos, qMax(int(m_rows.size()) - 1, 0));
    return false;
}

void DocumentSeries::press(Direction direction, const QString& numberText, const QString& prefix, const Handlers& how)
{
    if (isOpen()) {
        // Past the end the last one is shown again: it may be gone since.
        if (!step(direction))
            how.atEnd(direction);
    } else {
        db::Error e;
        const QList<SeriesRow> rows = how.read(&e);
        if (e) {
            how.failed(e);
            return;
        }
        if (rows.isEmpty()) {
            how.noRecords();
            return;
        }
        open(rows, direction, numberText, prefix, how.pastEnd);
    }
    // A document that cannot be shown is sorted out by stored. If it is still there, show has
    // reported it; a read error is passed on; if it is gone, it is dropped and the next one that
    // way is tried.
    while (!how.show(current())) {
        db::Error e;
        if (how.stored(current(), &e))
            return; // there, but it could not be read: said already
        if (e) {
            how.failed(e);
            return;
        }
        if (dropCurrent(direction))
            continue;
        if (!isOpen()) {
            how.noRecords();
            return;
        }
        how.atEnd(direction);
        // At an end the direction turns, so a further drop moves back toward the other end. The
        // loop ends because every round that does not return has removed a row.
        direction = direction == Up ? Down : Up;
    }
}

void DocumentSeries::reread(const QList<SeriesRow>& rows)
{
    m_rows = rows;
    m_pos = 0;
}

QList<PickRow> DocumentsForPick(const db::Connection& year, const db::Connection& masters, int newId, int oldId,
                                int docId, db::Error* error)
{
    db::Error e;
    const QList<db::Row> rows = year.all(QStringLiteral("SELECT SPId, DocPref, DocNo, DocDate, Act1Id FROM SP "
                                                        "WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                                        "ORDER BY DocPref, DocNo, SPId"),
                                         {newId, oldId, docId}, &e);
    QList<qint64> parties;
    for (const db::Row& r : rows)
        parties << r.toInt(QStringLiteral("Act1Id"));
    // Party names are read only when the documents were read. The single error is then handed to
    // the caller, and a failure in either query returns an empty list rather than rows without
    // names.
    const QHash<qint64, QString> names =
        e ? QHash<qint64, QString>()
          : namesOf(masters, QStringLiteral("SELECT ActId, ActName FROM ActMst WHERE ActId IN ("), parties, &e);
    if (error)
        *error = e;
    QList<PickRow> list;
    if (e)
        return list;
    for (const db::Row& r : rows)
        list.append({shownNumber(r, "DocPref"), text::fromIso(r.text(QStringLiteral("DocDate"))),
                     names.value(r.toInt(QStringLiteral("Act1Id"))), r.toInt(QStringLiteral("SPId"))});
    return list;
}

QList<PickRow> StockHeadersForPick(const db::Connection& year, int newId, int oldId, int docId, db::Error* error)
{
    QList<PickRow> list;
    for (const db::Row& r : year.all(QStringLiteral("SELECT SF1Id, DocPrefix, DocNo, DocDate FROM SF1 "
                                                    "WHERE DocId = ? AND NewId = ? AND OldId = ? ORDER BY SF1Id"),
                                     {docId, newId, oldId}, error))
        list.append({shownNumber(r, "DocPrefix"), text::fromIso(r.text(QStringLiteral("DocDate"))), QString(),
                     r.toInt(QStringLiteral("SF1Id"))});
    return list;
}

bool LinksAllow(LinkGuard action, const Books& ctx, int docId, qint64 spId, bool* consumed)
{
    db::Error e;
    const bool drawnOn = IsConsumed(ctx.year, spId, &e);
    if (consumed)
        *consumed = drawnOn;
    bool forbidden = false;
    // The link definitions are read only for a consumed document. Edit looks for BaseEdit "2" and
    // Delete for "1", each together with "4". An error from either query is reported and refuses.
    if (!e && drawnOn)
        forbidden = ctx.masters
                        .scalar(QStringLiteral("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND DocType1 = '1' "
                                               "AND DocId1 = ? AND BaseEdit IN (?, '4') LIMIT 1"),
                                {ctx.newId, docId, action == LinkGuard::Edit ? QStringLiteral("2") : QStringLiteral("1")},
                                &e)
                        .isValid();
    if (e) {
        ReportSaveError(kLinkError, e);
        return false;
    }
    if (!forbidden)
        return true;
    if (action == LinkGuard::Edit)
        ShowMessage(QStringLiteral("In Link defination it is defined that it can not be Edited."), MsgInformation,
                    QStringLiteral("Validation Message"));
    else
        ShowMessage(QStringLiteral("In Link defination it is defined that it can not be Deleted."), MsgCritical,
                    QStringLiteral("Validation Message"));
    return false;
}

SaveResult DeleteDocumentChecked(const StockDocument& doc, const Books& ctx)
{
    // Without the caller's transaction nothing is checked or deleted, so the link check and the
    // delete see the same data.
    if (!InTransaction(ctx.year))
        return NoTransaction(QStringLiteral("(Deleting document) "));
    if (!LinksAllow(LinkGuard::Delete, ctx, doc.docId, doc.spId))
        return SaveResult::refused();
    return DeleteStockDocument(doc, ctx);
}
