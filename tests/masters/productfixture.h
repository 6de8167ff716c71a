#pragma once
// A plain installation with a product group, units, extra fields and a supplier or two, for the
// product record's rules and the product entry form.

#include "core/globals.h"
#include "core/messages.h"
#include "support/session.h"

#include <gtest/gtest.h>
#include <memory>

class ProductFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = std::make_unique<testsupport::Session>();
        ASSERT_TRUE(m_session->ok()) << m_session->error().toStdString();
        run("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode) VALUES (1, 1, 'METALS', '01'), "
            "(2, 1, 'PLASTICS', '02'), (3, 1, 'EMPTY MAIN', '03')");
        run("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName, PrdGrpCode) VALUES "
            "(1, 1, 1, 'SHEETS', '0101'), (2, 1, 1, 'RODS', '0102'), (3, 1, 2, 'GRANULES', '0201')");
        run("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (2, 'Kilograms', 'Kg'), (3, 'Metres', 'Mtr')");
        run("INSERT INTO PrdCaption (PrdCaptionId, NewId, Cap1, Cap2, Cap3, Cap4, Cap5) "
            "VALUES (1, 1, 'Item', 'Size', 'Grade', 'Make', 'Finish')");
        run("INSERT INTO PrdFld (PrdFldId, NewID, PrdFldName, PrdFldValId) VALUES (1, 1, 'DRAWING NO.', '1'), "
            "(3, 1, 'LENGTH', '2'), (4, 1, 'WIDTH', '3'), (5, 1, 'THICKNESS', '4'), (8, 1, 'WEIGHT', '2'), "
            "(9, 1, 'LOCKED', '7')");
        // Suppliers: one party, one account of a group that may not be a source.
        const qint64 party = m_session->masters.scalar(QStringLiteral(
            "SELECT ActGrpId FROM ActGrpMst WHERE ActGrpType = 'PRTY' ORDER BY ActGrpId")).toLongLong();
        const qint64 sales = m_session->masters.scalar(QStringLiteral(
            "SELECT ActGrpId FROM ActGrpMst WHERE ActGrpType NOT IN ('ASST','LIAB','EMPY','PRTY','CASH') ORDER BY ActGrpId"))
                                 .toLongLong();
        ASSERT_GT(party, 0);
        ASSERT_GT(sales, 0);
        m_session->masters.exec(QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES "
                                               "(41, 1, 'KAVERI STEELS', ?, 'KS01'), (42, 1, 'O''BRIEN METALS', ?, 'OB'), "
                                               "(43, 1, 'SCRAP SALES', ?, 'SS')"),
                                {party, party, sales});
    }
    void TearDown() override { m_session.reset(); }

    void run(const char* sql)
    {
        db::Error e;
        m_session->masters.exec(QString::fromUtf8(sql), {}, &e);
        ASSERT_FALSE(e) << e.description.toStdString() << " in " << sql;
    }
    qint64 count(const QString& sql, const db::Params& params = {})
    {
        return m_session->masters.scalar(sql, params).toLongLong();
    }
    db::Connection& masters() { return m_session->masters; }

    std::unique_ptr<testsupport::Session> m_session;
};
