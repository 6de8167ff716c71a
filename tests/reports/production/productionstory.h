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
    // line: id, document, serial, product, quantity, rate, produced, rejected, accepted, batch
    y.exec("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, Qty1, Qty2, Qty3, SPDetExt) VALUES "
           "(1, 1, 1, 1, 5, 100, 5, 1, 4, 'B-1'), "
           "(2, 2, 1, 5, 2, 50, 0, 0, 2, ''), "
           "(3, 3, 1, 2, 4, 10, 5, 1, 0, 'b-1 '), "
           "(4, 3, 2, 3, 18, 7, 5, 1, 0, 'b-1 '), "
           "(5, 3, 3, 4, 1, 3, 5, 1, 0, 'b-1 '), "
           "(6, 4, 1, 3, 3, 7, 0, 0, 0, ''), "
           "(7, 5, 1, 1, 2, 100, 2, 0, 2, 'B-2'), "
           "(8, 5, 2, 5, 1, 50, 1, 0, 1, 'B-2'), "
           "(9, 6, 1, 2, 2.5, 10, 0, 0, 0, 'B-2'), "
           "(10, 7, 1, 1, 9, 100, 9, 0, 9, 'B-1'), "
           "(11, 8, 1, 2, 30, 10, 9, 0, 0, 'B-1')");
    // Stock with party 21 before May: 50 opening, 5 legs sent out, 2 came back; in house 10 legs.
    y.exec("INSERT INTO OpStkPrty (NewId, OldId, ActId, PrdId, Qty) VALUES (1, 1, 21, 3, 50), (2, 1, 21, 3, 500)");
    y.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate, PartyId) VALUES "
           "(1, 1, 1, 130, '2024-04-20', 21), (2, 1, 1, 1, '2024-04-25', 21), (3, 1, 1, 1, '2024-04-10', 0), "
           "(4, 1, 1, 1, '2024-05-01', 21), (5, 2, 1, 1, '2024-04-25', 21)");
    y.exec("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty) VALUES (1, 1, 3, 5), (2, 1, 3, 2), (3, 1, 3, 10), (4, 1, 3, 1000), "
           "(5, 1, 3, 70)");
}

} // namespace prdnstory
