#pragma once
// One row of each table a stock document is kept in, as every writer of those rows writes it: the
// store's steps (a document typed), production's automatic documents (through the store's steps)
// and the merge (a source's document copied under new keys). Each builder gives the row's columns
// with its key taken from the writer; a writer that keeps columns of its own (the merge's copied
// figures, an extension column) adds them to the row before it inserts it:
//
//   w.insert(QStringLiteral("SF2"), stockrows::SF2(w, {sf1Id, srNo, prdId, qty, unitId, rate}));
//
// Widget-free; every row is written inside the caller's transaction.

#include "core/books.h"
#include "platform/db/columns.h"
#include "platform/db/rowwriter.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace stockrows {

// SP: a new header's key, its prefix with the prefix's folded key (by which its series and the
// merge find it) and its number. The rest of the header is the writer's own.
db::Columns SP(qint64 spId, const QString& prefix, const QVariant& number);

// SF1: the stock header of the open books' company, year, place, stock status and user.
struct SF1Values {
    QVariant docId;
    QVariant docDate;      // ISO text; null for none
    QVariant partyId = 0;
    QVariant salesman = 0;
    QVariant godown = 0;
    QVariant linkId = 0;
};
db::Columns SF1(const Books& b, const SF1Values& v);
// SF1's key, prefix and number, for a new stock header.
db::Columns SF1Number(qint64 sf1Id, const QString& prefix, const QVariant& number);

// SPDet: a line of header `spId` under a new key, numbered `srNo`. Its figures are the writer's.
db::Columns SPDet(db::RowWriter& w, qint64 spId, int srNo);

// SF2: a stock line of stock header `sf1Id` under a new key.
struct SF2Values {
    qint64 sf1Id = 0;
    int srNo = 0;
    QVariant prdId;
    QVariant qty;
    QVariant unitId;
    QVariant rate;
};
db::Columns SF2(db::RowWriter& w, const SF2Values& v);
// The columns of an SF2 line that copy its header's NewID, OldId, DocId and DocDate (as SF1 writes
// them for the books and these values). Given with the line, they spare the year's trigger
// rewriting it.
db::Columns SF2Head(const Books& b, const QVariant& docId, const QVariant& docDate);

// LnkNew2: a line offered under the offer `offer` under a new key; its amount the quantity times
// the rate to two decimals unless given.
struct LnkNew2Values {
    qint64 offer = 0;
    int srNo = 0;
    QVariant prdId;
    QVariant qty;
    QVariant rate;
    QString remark{};
    std::optional<QVariant> amount{};
};
db::Columns LnkNew2(db::RowWriter& w, const LnkNew2Values& v);

// SpFldDet: an extra field's value of document `spId` ("1") or order ("2") under a new key.
db::Columns SpFldDet(db::RowWriter& w, qint64 spId, const QVariant& fieldId, const QVariant& value,
                       const QString& docType = QStringLiteral("1"));

// MdlsDefM: the engine tie of document `spId` of that day to one of its headers (engine 1 its
// voucher, 2 its stock header, 3 its work-in-process header), without its key (an edit rewrites
// the tie in place).
db::Columns MdlsDefM(const Books& b, qint64 spId, const QDate& date, int engine, qint64 headerId);
// The same under a new key.
db::Columns NewMdlsDefM(db::RowWriter& w, const Books& b, qint64 spId, const QDate& date, int engine, qint64 headerId);

} // namespace stockrows
