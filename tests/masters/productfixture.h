/*
 * Seeds company 1 of the masters database with the data the product tests read: three main groups,
 * three sub-groups whose codes extend the main code by two digits, two units, the name-part
 * captions, six extra fields with their value-check codes, and three accounts. ProductFixture
 * first runs MastersFixture's setup, whose account groups the seed needs, then seeds, and gives
 * the tests run, count and masters helpers on that same connection.
 */
#pragma once
// Product groups, units, name-part captions, extra fields and a supplier or two in company 1, for
// the product record's rules and the product entry form.

#include "masters/mastersfixture.h"

#include <gtest/gtest.h>

namespace productfixture {

// Asserts that the statement left no error and prints its text if it did; a failure ends only this
// call, not its caller.
inline void run(const db::Connection& masters, const char* sql)
{
    db::Error e;
    masters.exec(QString::fromUtf8(sql), {}, &e);
    ASSERT_FALSE(e) << e.description.toStdString() << " in " << sql;
}

inline void seed(const db::Connection& masters)
{
    // 'EMPTY MAIN' gets no sub-group.
    run(masters, "INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode) VALUES (1, 1, 'METALS', '01'), "
                 "(2, 1, 'PLASTICS', '02'), (3, 1, 'EMPTY MAIN', '03')");
    run(masters, "INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName, PrdGrpCode) VALUES "
                 "(1, 1, 1, 'SHEETS', '0101'), (2, 1, 1, 'RODS', '0102'), (3, 1, 2, 'GRANULES', '0201')");
    run(masters, "INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (2, 'Kilograms', 'Kg'), (3, 'Metres', 'Mtr')");
    run(masters, "INSERT INTO PrdCaption (PrdCaptionId, NewId, Cap1, Cap2, Cap3, Cap4, Cap5) "
                 "VALUES (1, 1, 'Item', 'Size', 'Grade', 'Make', 'Finish')");
    // PrdFldValId holds the code that ValidateExtraValue and ExtraFieldEditable are given: 1 to 4
    // carry value checks, and 7 marks a field that cannot be edited.
    run(masters, "INSERT INTO PrdFld (PrdFldId, NewID, PrdFldName, PrdFldValId) VALUES (1, 1, 'DRAWING NO.', '1'), "
                 "(3, 1, 'LENGTH', '2'), (4, 1, 'WIDTH', '3'), (5, 1, 'THICKNESS', '4'), (8, 1, 'WEIGHT', '2'), "
                 "(9, 1, 'LOCKED', '7')");
    // Suppliers: two parties, and an account of a group that may not be a source.
    const qint64 party =
        masters.scalar(QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpType = 'PRTY' ORDER BY ActGrpId")).toLongLong();
    // The first group of any type other than the five listed; its account is the one that source
    // lookups must refuse.
    const qint64 sales = masters.scalar(QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpType NOT IN "
                                                       "('ASST','LIAB','EMPY','PRTY','CASH') ORDER BY ActGrpId"))
                             .toLongLong();
    // Both groups must come from the base data, or the accounts below would have no group.
    ASSERT_GT(party, 0);
    ASSERT_GT(sales, 0);
    // The doubled quote stores O'BRIEN METALS. ActUsrCode1 holds the codes that the lookup by code
    // searches.
    masters.exec(QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES "
                                "(41, 1, 'KAVERI STEELS', ?, 'KS01'), (42, 1, 'O''BRIEN METALS', ?, 'OB'), "
                                "(43, 1, 'SCRAP SALES', ?, 'SS')"),
                 {party, party, sales});
}

} // namespace productfixture

class ProductFixture : public MastersFixture {
protected:
    void SetUp() override
    {
        MastersFixture::SetUp();
        // Runs after the base setup, since the seed reads account groups from that database.
        productfixture::seed(s().masters);
    }

    void run(const char* sql) { productfixture::run(s().masters, sql); }
    // For COUNT queries: the first value of the result, as a number.
    qint64 count(const QString& sql, const db::Params& params = {}) { return masters().scalar(sql, params).toLongLong(); }
    db::Connection& masters() { return s().masters; }
};
