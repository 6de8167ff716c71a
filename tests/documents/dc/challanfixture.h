#pragma once
// A sales challan of either kind on the store tests' masters: a department to issue to, stock to
// issue, the company's stock-control setting, and automatic production documents as a challan's
// save writes them.

#include "documents/dc/challansave.h"
#include "documents/dc/dckinds.h"
#include "documents/store/storefixture.h"

namespace storetest {

constexpr qint64 kDept = 7; // "STR" Stores; no account has this id
constexpr qint64 kBox = 3;  // a packing method

inline const QDate kChallanDay(2024, 6, 12);

inline StockDocument challan(int docId, const QString& number)
{
    StockDocument d = receipt(docId, QStringLiteral("DC/"), number, kChallanDay);
    d.rules = salesChallanKind(docId)->rules;
    d.partyId = docId == 209 ? kDept : kParty;
    d.dcNo.clear();
    d.billNo = QStringLiteral("INV 9");
    d.billDate = QDate(2024, 6, 11);
    StockLine a = line(1, kBolt, 4, 0, 0, 0);
    a.prdName = QStringLiteral("BOLT M8");
    a.rate = 12.5;
    a.amount = 50;
    a.dispatch.artNo = 2;
    a.dispatch.packId = kBox;
    a.dispatch.remark = QStringLiteral("top shelf");
    a.dispatch.removalReason = QStringLiteral("sold");
    StockLine b = line(2, kOil, 1.25, 0, 0, 0);
    b.prdName = QStringLiteral("CUTTING OIL");
    b.rate = 2;
    b.amount = 2.5;
    b.dispatch.removalReason = QStringLiteral("sample");
    d.lines = {a, b};
    return d;
}

// A failed save or delete is told once; a failed write of a challan's save in its own two boxes
// ("Saving: " and the error, then the error and "Please save this bill once again").
inline void expectFailureTold(const MessageCollector& messages, int statement)
{
    const QStringList said = messages.texts();
    if (said.size() == 2) {
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("Saving: "))) << said[0].toStdString();
        EXPECT_TRUE(said[1].endsWith(QStringLiteral("\r\n\r\nPlease save this bill once again")));
        EXPECT_EQ(messages.messages()[1].title, "Help message");
    } else {
        EXPECT_EQ(said.size(), 1) << "statement " << statement;
    }
}

class ChallanTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        s.masters.exec("INSERT INTO DeptMst (DeptId, NewId, LocId, DeptCode, DeptName) VALUES (7, 1, 0, 'STR', 'Stores')");
        openingStock(s, kBolt, 100);
        openingStock(s, kOil, 100);
        stockSetting(QStringLiteral("0"));
    }
    // The company's stock-control character: "1" refuses, "2" asks, else nothing.
    void stockSetting(const QString& c)
    {
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QStringLiteral("0000000") + c, s.newId()});
    }
    void autoProduction(const QString& set1)
    {
        s.settings.exec("UPDATE SysSet SET Set1 = ? WHERE NewId = ?", {set1, s.newId()});
    }
    // An automatic document of `kind` (179 or 180) as the challan's save writes it: SP and a line,
    // SF1/SF2, PSF1/PSF2, its two ties and the System row naming the challan. Its SPId.
    qint64 automatic(const StockDocument& from, int kind)
    {
        const db::Connection& y = s.year;
        auto next = [&](const char* table, const char* key) {
            return y.scalar(QStringLiteral("SELECT COALESCE(MAX(%2), 0) + 1 FROM %1").arg(QLatin1String(table), QLatin1String(key)))
                .toLongLong();
        };
        const qint64 sp = next("SP", "SPId"), sf1 = next("SF1", "SF1Id"), psf1 = next("PSF1", "PSF1Id");
        y.exec("INSERT INTO SP (SPId, NewID, OldId, DocId, DocPref, DocPrefKey, DocNo, DocDate) VALUES (?, 1, ?, ?, 'Auto', 'AUTO', ?, ?)",
               {sp, s.oldId(), kind, sp, "2024-06-12"});
        y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty) VALUES (?, ?, 1, ?, 4)", {next("SPDet", "SPDetId"), sp, kBolt});
        y.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate) VALUES (?, 1, ?, ?, '2024-06-12')", {sf1, s.oldId(), kind});
        y.exec("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty) VALUES (?, ?, 1, ?, 4)", {next("SF2", "SF2Id"), sf1, kBolt});
        y.exec("INSERT INTO PSF1 (PSF1Id, NewID, OldId, DocId, DocDate) VALUES (?, 1, ?, ?, '2024-06-12')", {psf1, s.oldId(), kind});
        y.exec("INSERT INTO PSF2 (PSF2Id, PSF1Id, SrNo, PrdId, Qty) VALUES (?, ?, 1, ?, 4)", {next("PSF2", "PSF2Id"), psf1, kBolt});
        for (const auto& [engine, header] : {std::pair{2, sf1}, std::pair{3, psf1}})
            y.exec("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (?, 19, ?, ?, ?)",
                   {next("MdlsDefM", "MdlDefMId"), sp, engine, header});
        y.exec("INSERT INTO System (SystemId, ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId) VALUES (?, '1', ?, ?, '1', ?, ?)",
               {next("System", "SystemId"), from.spId, from.docId, sp, kind});
        return sp;
    }
};

// Every row of the store's and the work-in-process tables, to tell whether a year file changed.
inline QStringList yearRows(const db::Connection& year)
{
    QStringList out = storeRows(year);
    for (const char* t : {"PSF1", "PSF2", "System"})
        for (const db::Row& r : year.all(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)))) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            out << QLatin1String(t) + u':' + v.join(u'|');
        }
    return out;
}

} // namespace storetest
