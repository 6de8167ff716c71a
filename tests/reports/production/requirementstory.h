#pragma once
// Sales orders pending on 15 May 2024 and the bills of materials that make them.
//
// Link 901 "SO TO DC" (base: sales order) offers, in the first company and year:
// - order SO/5 of 2 May (ORION, marks JW/RED): 10 + 3 PUMP at 100 and 120, 4 DISC;
//   drawn: 3 PUMP and 4 DISC on 5 May, 5 PUMP on 20 May (after the as-on date); through link 902,
//   1 PUMP on 6 May (another link: does not count here);
// - schedule S/3 of 10 May of order SO/6 (VEGA, marks X/Y): 5 ARM at 50, 2 QUILL; drawn 1.5 ARM;
// - order SO/7 of 11 May: 0.7 BOLT, drawn as 0.1, 0.2 and 0.4 (nothing pending);
// - order SO/1 of 1 March (before the period), and an offer of the second company.
//
// Bills (newest on or before 15 May counts): 2 PUMP from 4 ARM and 1 BOLT (an older one from
// BOLT alone, a newer one of June and one of the second company do not count); 1 ARM from 3
// CASTING; 2 CASTING from 1 ENAMEL; 1 ENAMEL from 0.5 FLUX; 1 QUILL from 1 ARM and 2 CASTING.
// DISC and BOLT have none.

#include "support/fixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace rqmtstory {

enum : qint64 {
    kPump = 1, kArm = 2, kBolt = 3, kCasting = 4, kDisc = 5, kEnamel = 6, kQuill = 7, kFlux = 8,
    kOrion = 121, kVega = 122, kLink = 901, kOtherLink = 902
};

// A document drawn through a link on a day, taking products from an offer: the consumption rows
// as the document store writes them (the LnkTrn2 row a copy of the offer's LnkNew1 row).
inline void draw(testsupport::Installation& s, qint64 offer, const char* day, std::initializer_list<std::pair<qint64, double>> takes)
{
    db::Connection& y = s.year;
    const qint64 head = y.scalar("SELECT COALESCE(MAX(LnkTrn1Id), 0) + 1 FROM LnkTrn1").toLongLong();
    ASSERT_GE(y.exec("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate) "
                     "SELECT ?, 1, 1, AgQDefId, '1', 500 + ?, 128, 'DC/', ?, ? FROM LnkNew1 WHERE LnkNew1Id = ?",
                     {head, head, head, QString::fromLatin1(day), offer}),
              1);
    const qint64 source = y.scalar("SELECT COALESCE(MAX(LnkTrn2Id), 0) + 1 FROM LnkTrn2").toLongLong();
    ASSERT_GE(y.exec("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, "
                     "DocPref, DocNo, DocDate, GrpId, ActId, DocAmt) SELECT ?, ?, 1, 1, AgQDefId, LocId, DocType, TrnId, SF1Id, "
                     "DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt FROM LnkNew1 WHERE LnkNew1Id = ?",
                     {source, head, offer}),
              1);
    int sr = 0;
    for (const auto& [prd, qty] : takes)
        ASSERT_GE(y.exec("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty) VALUES (?, ?, ?, ?, ?)",
                         {source, head, ++sr, prd, qty}),
                  1);
}

inline void make(testsupport::Installation& s)
{
    db::Connection& m = s.masters;
    for (const auto& [id, name] : std::initializer_list<std::pair<int, const char*>>{
             {1, "PUMP"}, {2, "ARM"}, {3, "BOLT"}, {4, "CASTING"}, {5, "DISC"}, {6, "ENAMEL"}, {7, "QUILL"}, {8, "FLUX"}})
        ASSERT_GE(m.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (?, 1, ?, ?)",
                         {id, QString::fromLatin1(name), QStringLiteral("C%1").arg(id)}),
                  1);
    ASSERT_EQ(m.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) VALUES (121, 1, 'ORION', 5), (122, 1, 'VEGA', 5)"), 2);
    // weight: a number with its unit after it; product field 7 is not the weight
    m.exec("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (2, 8, ' 2.5kg'), (2, 7, '99'), (1, 8, '40')");
    // beside the links of a new installation
    ASSERT_EQ(m.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2) VALUES "
                     "(901, 1, 'SO TO DC', '2', 1, '1', 128), (902, 1, 'SO TO GDN', '2', 1, '1', 157), "
                     "(903, 1, 'GRN TO GDN', '1', 125, '1', 157), (904, 2, 'SO TO DCX', '2', 1, '1', 128)"),
              4);
    // bill, company, date, output, output quantity; lines: bill, serial, input, quantity, rate
    m.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty) VALUES "
           "(1, 1, 0, 'B', 1, '2024-04-01', 1, 1), (2, 1, 3, 'B', 2, '2024-04-10', 1, 2), (3, 1, 0, 'B', 3, '2024-06-01', 1, 1), "
           "(4, 2, 0, 'B', 4, '2024-05-01', 1, 1), (5, 1, 0, 'B', 5, '2024-04-01', 2, 1), (6, 1, 0, 'B', 6, '2024-04-01', 4, 2), "
           "(7, 1, 0, 'B', 7, '2024-04-01', 6, 1), (8, 1, 0, 'B', 8, '2024-04-01', 7, 1)");
    m.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, Rate) VALUES "
           "(1, 1, 3, 9, 1), (2, 1, 2, 4, 11), (2, 2, 3, 1, 0.5), (3, 1, 5, 1, 1), (4, 1, 5, 1, 1), "
           "(5, 1, 4, 3, 7), (6, 1, 6, 1, 13), (7, 1, 8, 0.5, 2), (8, 1, 2, 1, 11), (8, 2, 4, 2, 7)");

    db::Connection& y = s.year;
    y.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, IdMark1, IdMark2, DocPref, DocNo, DocDate, ActId, CNTId) VALUES "
           "(77, 1, 1, 1, 'JW', 'RED', 'SO/', 5, '2024-05-02', 9, 121), (78, 1, 1, 1, 'X', 'Y', 'SO/', 6, '2024-04-20', 9, 122), "
           "(79, 1, 1, 1, '', '', 'SO/', 7, '2024-05-11', 9, 121), (80, 1, 1, 1, '', '', 'SO/', 1, '2024-03-01', 9, 121)");
    y.exec("INSERT INTO SPOrdSch (SpOrdSchId, SPOrdId, DocId, SchDate, SchPref, SchNo) VALUES (90, 78, 1, '2024-05-10', 'S/', 3)");
    // offer: id, company, link, type, source, prefix, number, date
    y.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) VALUES "
           "(700, 1, 1, 901, '2', 77, 1, 'SO/', 5, '2024-05-02', 121), (701, 1, 1, 901, '3', 90, 1, 'S/', 3, '2024-05-10', 122), "
           "(702, 1, 1, 901, '2', 79, 1, 'SO/', 7, '2024-05-11', 121), (703, 1, 1, 901, '2', 80, 1, 'SO/', 1, '2024-03-01', 121), "
           "(704, 2, 1, 901, '2', 77, 1, 'SO/', 5, '2024-05-02', 121), (705, 1, 1, 902, '2', 77, 1, 'SO/', 5, '2024-05-02', 121)");
    y.exec("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES "
           "(700, 1, 1, 10, 100), (700, 2, 5, 4, 30), (700, 3, 1, 3, 120), (701, 1, 2, 5, 50), (701, 2, 7, 2, 80), "
           "(702, 1, 3, 0.7, 1), (703, 1, 1, 1, 100), (704, 1, 1, 50, 100), (705, 1, 1, 13, 100)");
    draw(s, 700, "2024-05-05", {{kPump, 3}, {kDisc, 4}});
    draw(s, 700, "2024-05-20", {{kPump, 5}});
    draw(s, 705, "2024-05-06", {{kPump, 1}});
    draw(s, 701, "2024-05-12", {{kArm, 1.5}});
    for (const double q : {0.1, 0.2, 0.4})
        draw(s, 702, "2024-05-13", {{kBolt, q}});
    // stock on hand: opening stock of pumps and arms; 2 more arms in on 14 May, 1 on 16 May
    y.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (1, 1, 1, 5), (1, 1, 2, 7), (1, 1, 4, 100)");
    y.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate) VALUES (1, 1, 1, 1, '2024-05-14'), (2, 1, 1, 1, '2024-05-16')");
    y.exec("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty) VALUES (1, 1, 2, 2), (2, 1, 2, 1)");
}

} // namespace rqmtstory
