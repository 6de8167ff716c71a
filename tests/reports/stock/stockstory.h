#pragma once
// A small stock story for the movement reports: two main groups (and one without sub groups),
// five products of the first company and one of the second, opening stock, stock lines before,
// in and after May 2024 of kinds that count in different columns, purchase, goods-receipt and
// sales lines with their rates, master rates, product sources and a physical count.

#include "support/fixture.h"

#include <gtest/gtest.h>

namespace stockstory {

enum : qint64 { kTeak = 1, kPine = 2, kRod = 3, kTable = 4, kChair = 5, kOther = 6 };
enum : qint64 { kWood = 10, kMetal = 11, kTables = 20, kTimber = 100, kMetalMart = 101, kNobody = 102 };

// Runs a statement of the story; a story that does not load fails the test at once.
inline void put(db::Connection& cn, const char* sql)
{
    db::Error e;
    cn.exec(QString::fromUtf8(sql), {}, &e);
    ASSERT_FALSE(e) << qPrintable(e.description) << " in " << sql;
}

inline void make(testsupport::Installation& s)
{
    db::Connection& m = s.masters;
    put(m, "INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (51, 'NUMBERS', 'NOS'), (52, 'FEET', 'FT')");
    put(m, "INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName) VALUES (1, 1, 'raw '), (2, 1, 'FINISHED'), (3, 1, 'EMPTY'), "
           "(4, 2, 'OTHERS')");
    put(m, "INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) VALUES (10, 1, 1, ' wood'), (11, 1, 1, 'METAL'), "
           "(20, 1, 2, 'TABLES'), (30, 2, 4, 'WOOD')");
    put(m, "INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId, PrdUnit1Id) VALUES "
           "(1, 1, ' teak plank', ' TP1 ', 10, 52), (2, 1, 'PINE PLANK', 'PP2', 10, 52), (3, 1, 'STEEL ROD', 'SR3', 11, 51), "
           "(4, 1, 'TABLE', 'T4', 20, 51), (5, 1, 'CHAIR', 'C5', 20, 99), (6, 2, 'OAK', 'O6', 10, 51)");
    put(m, "INSERT INTO ActMst (ActId, NewID, ActName) VALUES (100, 1, 'Timber Traders'), (101, 1, 'METAL MART'), "
           "(102, 1, 'NOBODY'), (103, 2, 'TIMBER TRADERS')");
    put(m, "INSERT INTO PrdSource (PrdId, ActId) VALUES (1, 100), (2, 100), (2, 101), (3, 101), (6, 103)");
    put(m, "INSERT INTO PrdFld (PrdFldId, NewID, PrdFldName) VALUES (9, 1, 'BIN'), (7, 1, 'RACK'), (3, 2, 'SHELF')");
    put(m, "INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (1, 7, ' A-1 '), (1, 9, 'BIN 4'), (3, 3, 'X')");
    // general rate rows of the table: in force 1 April and 20 May, and one after May
    put(m, "INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, SalRate) VALUES "
           "(1, 1, 4, '1', '2024-04-01', 0, 40, 70), (2, 1, 4, '1', '2024-05-20', 0, 45, 75), "
           "(3, 1, 4, '1', '2024-06-01', 0, 99, 99), (4, 1, 4, '2', '2024-05-21', 100, 1, 1)");

    db::Connection& y = s.year;
    // teak 10 + 2 (first row's rate 5), rod 4 at 6.5, table 1 at 50; the second company's teak
    put(y, "INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, PrdId, Qty, Rate) VALUES "
           "(1, 1, 1, 85, 1, 10, 5), (2, 1, 1, 84, 1, 2, 6), (3, 1, 1, 85, 3, 4, 6.5), (4, 1, 1, 98, 4, 1, 50), "
           "(5, 2, 1, 85, 1, 1000, 1)");
    // stock lines: header id, company, year, kind, date
    put(y, "INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate) VALUES "
           "(1, 1, 1, 125, '2024-04-10'), (2, 1, 1, 170, '2024-05-05'), (3, 1, 1, 161, '2024-05-10'), "
           "(4, 1, 1, 1, '2024-05-12'), (5, 1, 1, 82, '2024-05-15'), (6, 1, 1, 170, '2024-06-02'), "
           "(7, 1, 1, 180, '2024-05-03'), (8, 1, 1, 83, '2024-05-20'), (9, 1, 1, 128, '2024-05-21'), "
           "(10, 1, 1, 182, '2024-05-04'), (11, 1, 1, 165, '2024-05-25'), "
           "(12, 2, 1, 170, '2024-05-05'), (13, 1, 2, 170, '2024-05-05')");
    put(y, "INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty) VALUES "
           "(1, 1, 1, 5), (2, 1, 1, 20), (3, 1, 1, 8), (4, 1, 1, 3), (5, 1, 1, 1), (6, 1, 1, 100), "
           "(7, 1, 2, 6), (8, 1, 2, 2), (9, 1, 2, 10), (10, 1, 4, 2), (11, 1, 4, 3), "
           "(12, 1, 1, 500), (13, 1, 1, 700)");
    // document lines for the rates: id, kind, date; line: product, quantity, rate, discount
    put(y, "INSERT INTO SP (SPId, NewID, OldId, DocId, DocDate, DiscRate, STaxRate, AddOthRate, LessOthRate) VALUES "
           "(1, 1, 1, 170, '2024-05-05', 0, 0, 0, 0), (2, 1, 1, 1, '2024-05-12', 10, 5, 2, 1), "
           "(3, 1, 1, 170, '2024-06-02', 0, 0, 0, 0), (4, 1, 1, 161, '2024-05-10', 0, 0, 0, 0), "
           "(5, 1, 1, 125, '2024-04-15', 0, 0, 0, 0), (6, 1, 1, 147, '2024-05-06', 0, 0, 0, 0), "
           "(7, 1, 1, 165, '2024-05-25', 0, 0, 0, 0), (8, 2, 1, 170, '2024-05-30', 0, 0, 0, 0)");
    put(y, "INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, Disc1Val) VALUES "
           "(1, 1, 1, 1, 20, 7, 0), (2, 2, 1, 1, 3, 8, 1), (3, 3, 1, 1, 100, 9, 0), (4, 4, 1, 1, 8, 12, 0), "
           "(5, 5, 1, 2, 1, 4, 0), (6, 6, 1, 3, 1, 6, 0), (7, 7, 1, 4, 3, 80, 0), (8, 8, 1, 1, 1, 999, 0)");
    // physical counts of the teak: on 31 May and the day before
    put(y, "INSERT INTO PhysStk (NewID, OldID, DocId, PrdId, DocDate, Qty) VALUES "
           "(1, 1, 198, 1, '2024-05-31', 30), (1, 1, 198, 1, '2024-05-30', 99), (1, 1, 198, 3, '2024-05-31', 3.5)");
}

} // namespace stockstory
