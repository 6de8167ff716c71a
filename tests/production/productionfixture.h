#pragma once
// Stored production documents as a production save leaves them: the store's rows, a
// work-in-process header of two lines with its tie, and the System row of an automatic issue.

#include "documents/store/storefixture.h"

namespace pdntest {

inline const QDate kDay(2024, 6, 3);

// A production save test: the delete through the kind's own rule, a document read back as stored,
// and rows of a query as text.
class ProductionTest : public storetest::StoreTest {
protected:
    SaveResult remove(const StockDocument& d)
    {
        return SaveInTransaction(ctx.year, [&] { return d.rules.deleteDocument(d, ctx); }, QStringLiteral("(Deleting) "));
    }
    StockDocument reread(const StockDocument& d)
    {
        StockDocument e;
        EXPECT_TRUE(LoadStockDocument(d.spId, e, ctx));
        e.rules = d.rules;
        return e;
    }
    QStringList rows(const char* sql, const db::Params& p = {})
    {
        QStringList out;
        for (const db::Row& r : s.year.all(QString::fromLatin1(sql), p)) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
        return out;
    }
};


// A stored document of the kind with its work-in-process rows; prefix "P", or "Auto" for one that
// stands for a document another save wrote.
inline StockDocument storedProduction(testsupport::Installation& s, const Books& ctx, int kind, const QString& number,
                                      const QString& prefix = QStringLiteral("P"))
{
    StockDocument d = storetest::receipt(kind, prefix, number, kDay);
    EXPECT_TRUE(storetest::save(d, ctx).saved());
    const qint64 psf1 = storetest::count(s.year, "SELECT COALESCE(MAX(PSF1Id), 0) + 1 FROM PSF1");
    s.year.exec("INSERT INTO PSF1 (PSF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate) VALUES (?, 'P', ?, 1, 1, ?, ?)",
                {psf1, number, kind, kDay.toString(Qt::ISODate)});
    s.year.exec("INSERT INTO PSF2 (PSF1Id, SrNo, PrdId, Qty) VALUES (?, 1, ?, 4), (?, 1, ?, 2)",
                {psf1, storetest::kBolt, psf1, storetest::kOil});
    s.year.exec("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, MdlToTrnId, EngnId, EngnFrTrnId, EngnToTrnId) "
                "VALUES ((SELECT MAX(MdlDefMId) + 1 FROM MdlsDefM), 19, ?, ?, 3, ?, ?)",
                {d.spId, d.spId, psf1, psf1});
    return d;
}

// `made` was written by the save of `source`.
inline void tie(testsupport::Installation& s, qint64 source, int sourceKind, qint64 made, int madeKind)
{
    s.year.exec("INSERT INTO System (ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId, SysExt) "
                "VALUES ('1', ?, ?, '1', ?, ?, ' ')",
                {source, sourceKind, made, madeKind});
}

// Every row of the store's and production's year tables.
inline QStringList productionRows(const db::Connection& year)
{
    QStringList out = storetest::storeRows(year);
    for (const char* t : {"PSF1", "PSF2", "System"})
        for (const db::Row& r : year.all(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)))) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << QLatin1String(t) + u':' + v.join(u'|');
        }
    return out;
}

// The stored document of that key, as LoadStockDocument reads it.
inline StockDocument storedDocument(const Books& ctx, qint64 spId)
{
    StockDocument d;
    EXPECT_TRUE(LoadStockDocument(spId, d, ctx));
    return d;
}

// Every row of one stored document: its header, lines, stock and work-in-process rows through its
// ties, and the System rows naming it.
inline QStringList documentRows(const db::Connection& year, qint64 spId)
{
    QStringList out;
    auto add = [&](const QString& sql, const db::Params& p) {
        for (const db::Row& r : year.all(sql, p)) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << v.join(u'|');
        }
    };
    add(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {spId});
    add(QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId"), {spId});
    add(QStringLiteral("SELECT * FROM MdlsDefM WHERE MdlId = 19 AND MdlFrTrnId = ? ORDER BY MdlDefMId"), {spId});
    add(QStringLiteral("SELECT h.*, l.* FROM SF1 h JOIN MdlsDefM t ON t.EngnFrTrnId = h.SF1Id AND t.EngnId = 2 "
                       "LEFT JOIN SF2 l ON l.SF1Id = h.SF1Id WHERE t.MdlId = 19 AND t.MdlFrTrnId = ? ORDER BY l.SF2Id"),
        {spId});
    add(QStringLiteral("SELECT h.*, l.* FROM PSF1 h JOIN MdlsDefM t ON t.EngnFrTrnId = h.PSF1Id AND t.EngnId = 3 "
                       "LEFT JOIN PSF2 l ON l.PSF1Id = h.PSF1Id WHERE t.MdlId = 19 AND t.MdlFrTrnId = ? ORDER BY l.PSF2Id"),
        {spId});
    add(QStringLiteral("SELECT * FROM System WHERE DstId = ? OR ScrId = ? ORDER BY SystemId"), {spId, spId});
    return out;
}

} // namespace pdntest
