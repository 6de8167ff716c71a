#pragma once
// Finding stored documents again: the series the browse buttons step through, the lists of the
// pick dialogs, and whether the links of a kind let a consumed document be edited or deleted.
// Widget-free; messages go through the message sink.

#include "documents/store/stockstore.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// One document of a browse series.
struct SeriesRow {
    qint64 spId = 0;
    qint64 docNo = 0;
};

// The kind's documents of the company and year in the order they were entered; with a prefix,
// only those whose prefix folds (DocPrefixKey) to the same.
QList<SeriesRow> ReadDocumentSeries(const db::Connection& year, int newId, int oldId, int docId,
                                    const QString& prefix, db::Error* error = nullptr);

// The browse position, kept between presses of the two buttons. Up is the next document, Down
// the previous one.
class DocumentSeries {
public:
    enum Direction { Up, Down };
    // Where a first press from the last (Up) or first (Down) document lands: there, or on the
    // series' first document.
    enum class PastEnd { StayAtEnd, FirstRow };

    // What a window's browse buttons do on a press (press()).
    struct Handlers {
        std::function<QList<SeriesRow>(db::Error*)> read;        // the series, read on the first press
        std::function<bool(qint64 id)> show;                     // false when it could not be shown
        std::function<bool(qint64 id, db::Error*)> stored;       // whether the document is still there
        std::function<void(Direction)> atEnd;                    // "Last/First record of the series"
        std::function<void()> noRecords;                         // the series is empty
        std::function<void(const db::Error&)> failed;            // a read failed
        PastEnd pastEnd = PastEnd::StayAtEnd;                    // the first press past either end
    };
    // One press of a browse button: an open series steps (atEnd when it would pass the end, and
    // stays there), a closed one is read and opened on the document numbered `numberText`; the
    // current document is then shown. A document deleted elsewhere since the series was read is
    // passed over.
    void press(Direction direction, const QString& numberText, const QString& prefix, const Handlers& how);

    bool isOpen() const { return !m_rows.isEmpty(); }
    void close();
    // First press: stands one row on from the document numbered `numberText` (the first row when
    // the text is empty or names none; past either end as `pastEnd` says). An empty series stays
    // closed.
    void open(const QList<SeriesRow>& rows, Direction direction, const QString& numberText,
              const QString& prefix = {}, PastEnd pastEnd = PastEnd::StayAtEnd);
    // The prefix the series was read with.
    QString prefix() const { return m_prefix; }
    // A press while open: false when it would pass the end; the position then stays at that end.
    bool step(Direction direction);
    // The current document is gone (deleted on another workstation): it leaves the series and the
    // one after it that way becomes current. False when none is left that way; the position is then
    // at that end (the series closed when it is empty).
    bool dropCurrent(Direction direction);
    // The series read again (after a delete): on its first row; closed when empty.
    void reread(const QList<SeriesRow>& rows);
    qint64 current() const { return isOpen() ? m_rows.at(m_pos).spId : 0; }

private:
    QList<SeriesRow> m_rows;
    int m_pos = 0;
    QString m_prefix;
};

// One entry of a pick list: number as shown ("prefix  number"), date, the name column (party, or
// a bill's output product) and the id handed back.
struct PickRow {
    QString docNo;
    QDate date;
    QString name;
    qint64 id = 0;
    bool operator==(const PickRow&) const = default;
};

// The kind's documents of the company and year by prefix and number, with the party's name ("" for
// a party gone).
QList<PickRow> DocumentsForPick(const db::Connection& year, const db::Connection& masters, int newId, int oldId,
                                int docId, db::Error* error = nullptr);
// The stock headers of a kind (shortage 82, excess 83) in order of entry; no name.
QList<PickRow> StockHeadersForPick(const db::Connection& year, int newId, int oldId, int docId,
                                   db::Error* error = nullptr);

// What a link whose base is the kind may forbid on a document a later one drew on: BaseEdit "2"
// or "4" forbid an edit, "1" or "4" a delete.
enum class LinkGuard { Edit, Delete };

// Whether the links let the document be edited or deleted: true when no later document drew on
// it, or none of the kind's links forbids it. A refusal is shown; a check that could not read is
// reported and refuses. `consumed` tells whether a later document drew on it.
bool LinksAllow(LinkGuard action, const Books& ctx, int docId, qint64 spId, bool* consumed = nullptr);

// Deletes the document inside the caller's transaction, the links' check run again there: a later
// document may have drawn on it since the question was asked.
SaveResult DeleteDocumentChecked(const StockDocument& doc, const Books& ctx);
