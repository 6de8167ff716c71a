#pragma once
// A small production story in one year file: two bills of materials of a table (the second a
// revision dated inside May), one of a chair, receipts and issues in May and June with batches,
// the stock lying with party 21 and in house, and the documents of a second company that the
// first company's reports must not show.

#include "support/fixture.h"

#include <gtest/gtest.h>

namespace prdnstory {

enum : qint64 { kTable = 1, kTop = 2, kLeg = 3, kGlue = 4, kChair = 5, kSeat = 6, kParty = 21 };

inline void make(testsupport::Installation& s)
{
    db::Connection& m = s.masters;
    for (const auto& [id, name, code] : std::initializer_list<std::tuple<int, const char*, const char*>>{
             {1, "TABLE", "T1"}, {2, "TOP", "P2"}, {3, "LEG", "L3"}, {4, "GLUE", "G4"}, {5, "CHAIR", "C5"}, {6, "SEAT", "S6"}})
        ASSERT_GE(m.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (?, 1, ?, ?)",
                         {id, QString::fromLatin1(name), QString::fromLatin1(code)}),
                  0);
    // bill, date, output, output quantity; lines: serial, input, quantity
    m.exec("INSERT INTO BOM1 (BOM1Id, NewId, DocDate, OPPrdId, OpQty) VALUES "
           "(10, 1, '2024-04-01', 1, 2), (11, 1, '2024-05-15', 1, 1), (12, 1, '2024-04-01', 5, 0)");
    m.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty) VALUES "
           "(10, 1, 2, 2), (10, 2, 3, 8), (10, 3, 3, 1), "  // the leg listed twice
           "(11, 1, 2, 1), (11, 2, 3, 4), (11, 3, 4, 0.5), "
           "(12, 1, 3, 4), (12, 2, 6, 1)");

    db::Connection& y = s.year;
    // document: id, prefix, number, company, kind, date, party, bill
    y.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, File1Id) VALUES "
           "(1, 'R', 1, 1, 1, 182, '2024-05-03', 21, 10), "
           "(2, 'R', 2, 1, 1, 180, '2024-05-10', 0, 0), "
           "(3, 'I', 1, 1, 1, 181, '2024-05-02', 21, 10), "
           "(4, 'I', 2, 1, 1, 179, '2024-05-20', 0, 12), "
           "(5, 'R', 3, 1, 1, 182, '2024-06-05', 0, 11), "
           "(6, 'I', 3, 1, 1, 181, '2024-06-04', 0, 11), "
           "(7, 'R', 1, 2, 1, 182, '2024-05-05', 21, 10), "
           "(8, 'I', 1, 2, 1, 181, '2024-05-05', 21, 10)");
    // line: id, document, serial, product, quantity, rate, produced, rejected, accepted, batch (a receipt
    // with a bill keeps what it accepted as its quantity, as its save writes it)
    y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, Qty1, Qty2, Qty3, SPDetExt) VALUES "
           "(1, 1, 1, 1, 4, 100, 5, 1, 0, 'B-1'), "
           "(2, 2, 1, 5, 2, 50, 0, 0, 2, ''), "
           "(3, 3, 1, 2, 4, 10, 5, 1, 0, 'b-1 '), "
           "(4, 3, 2, 3, 18, 7, 5, 1, 0, 'b-1 '), "
           "(5, 3, 3, 4, 1, 3, 5, 1, 0, 'b-1 '), "
           "(6, 4, 1, 3, 3, 7, 0, 0, 0, ''), "
           "(7, 5, 1, 1, 2, 100, 2, 0, 0, 'B-2'), "
           "(8, 5, 2, 5, 1, 50, 1, 0, 0, 'B-2'), "
           "(9, 6, 1, 2, 2.5, 10, 0, 0, 0, 'B-2'), "
           "(10, 7, 1, 1, 9, 100, 9, 0, 0, 'B-1'), "
           "(11, 8, 1, 2, 30, 10, 9, 0, 0, 'B-1')");
    // Stock with party 21 before May: 50 opening, 5 legs sent out, 2 came back; in house 10 legs.
    y.exec("INSERT INTO OpStkPrty (NewId, OldId, ActId, PrdId, Qty) VALUES (1, 1, 21, 3, 50), (2, 1, 21, 3, 500)");
    y.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate, PartyId) VALUES "
           "(1, 1, 1, 130, '2024-04-20', 21), (2, 1, 1, 1, '2024-04-25', 21), (3, 1, 1, 1, '2024-04-10', 0), "
           "(4, 1, 1, 1, '2024-05-01', 21), (5, 2, 1, 1, '2024-04-25', 21)");
    y.exec("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty) VALUES (1, 1, 3, 5), (2, 1, 3, 2), (3, 1, 3, 10), (4, 1, 3, 1000), "
           "(5, 1, 3, 70)");
}

// What was consumed in May: issues to production (179) and a dispatch for processing (130) of the
// first company and year, beside the weighted-average ledger of the legs; an issue of another year
// and the second company's ledger that the first company's figures must not take.
inline void addConsumption(testsupport::Installation& s)
{
    db::Connection& y = s.year;
    y.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, File1Id) VALUES "
           "(9, 'D', 1, 1, 1, 130, '2024-05-12', 21, 0), "
           "(10, 'I', 4, 1, 1, 179, '2024-05-01', 0, 0), "
           "(11, 'I', 5, 1, 1, 179, '2024-04-30', 0, 0), "
           "(12, 'I', 1, 1, 2, 179, '2024-05-12', 0, 0)");
    y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate) VALUES "
           "(12, 9, 1, 3, 6, 0), (13, 9, 2, 2, 1, 0), (14, 10, 1, 3, 2, 0), (15, 11, 1, 3, 40, 0), (16, 12, 1, 3, 70, 0)");
    // legs: 6 from April, 7.5 from 12 May, 9 from 25 May; the second company's 100 from 10 May
    y.exec("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES "
           "(1, 1, '2024-04-01', 3, 10, 6), (2, 1, '2024-05-12', 3, 10, 7.5), (3, 1, '2024-05-25', 3, 10, 9), "
           "(4, 2, '2024-05-10', 3, 10, 100)");
}

// What went to party 21 in May against the bills: 4 tables (161) and 2 chairs (165) dispatched,
// a table rejected (199); the second company's dispatch to the party; groups, units and purchase
// rates of the inputs.
inline void addReconciliation(testsupport::Installation& s)
{
    db::Connection& m = s.masters;
    m.exec("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (51, 'NUMBERS', 'NOS'), (52, 'SETS', 'SET')");
    m.exec("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName) VALUES (1, 1, 'FINISHED'), (2, 1, 'RAW')");
    m.exec("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) VALUES (1, 1, 1, 'TABLES'), (2, 1, 1, 'CHAIRS'), "
           "(3, 1, 2, 'WOOD'), (4, 1, 2, 'FITTINGS')");
    m.exec("UPDATE PrdMst SET PrdGrpId = CASE PrdId WHEN 1 THEN 1 WHEN 5 THEN 2 WHEN 3 THEN 3 ELSE 4 END, PrdUnit1Id = 51 "
           "WHERE PrdId <= 6");
    m.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate) VALUES "
           "(1, 1, 3, '1', '2024-04-15', 0, 6.5), (2, 1, 3, '1', '2024-05-10', 0, 9), (3, 1, 3, '2', '2024-04-20', 21, 7)");
    db::Connection& y = s.year;
    y.exec("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, File1Id) VALUES "
           "(13, ' J', 1, 1, 1, 161, '2024-05-06', 21, 0), (14, 'J', 2, 1, 1, 199, '2024-05-08', 21, 0), "
           "(15, 'J', 3, 1, 1, 165, '2024-05-09', 21, 0), (16, 'J', 1, 2, 1, 161, '2024-05-06', 21, 0)");
    y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId) VALUES "
           "(17, 13, 1, 1, 4, 100, 52), (18, 14, 1, 1, 1, 100, 52), (19, 15, 1, 5, 2, 50, 51), (20, 16, 1, 1, 40, 100, 52)");
}

} // namespace prdnstory
