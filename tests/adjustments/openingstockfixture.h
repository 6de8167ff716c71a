/*
 * Gives each test a fresh session whose company 1 masters hold two units, two main groups with
 * three sub groups, four products and two party accounts. Tests write opening stock through save,
 * which runs SaveOpeningStock inside a transaction and commits it only when the result is saved.
 * They read it back through stored, which flattens each row of the year file's table and checks
 * its fixed DocId and RefId. TearDown drops the session after every test.
 */
#pragma once
// Company 1's year with a few products in two groups, two units and two parties, for the opening
// stock rules and window.

#include "adjustments/openingstock.h"
#include "core/messages.h"
#include "support/session.h"

#include <gtest/gtest.h>
#include <memory>

class OpeningStockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = std::make_unique<testsupport::Session>();
        ASSERT_TRUE(m_session->ok()) << m_session->error().toStdString();
        const db::Connection& m = s().masters;
        // Only the two units with ids 1 and 2 remain, which addProduct's unit arguments refer to.
        m.exec(QStringLiteral("DELETE FROM UnitMst"));
        m.exec(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'NOS', 'NOS'), (2, 'KGS', 'KGS')"));
        m.exec(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName) VALUES (1, 1, 'RAW'), (2, 1, 'FINISHED')"));
        m.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) "
                              "VALUES (11, 1, 1, 'METALS'), (12, 1, 1, 'PAINTS'), (21, 1, 2, 'CHAIRS')"));
        addProduct(101, "B1", "BOLT", 1, 11);
        addProduct(102, "N1", "NUT", 2, 11);
        addProduct(103, "P1", "PRIMER", 2, 12);
        addProduct(104, "C1", "CHAIR", 1, 21);
        m.exec(QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                              "VALUES (501, 1, 'ANAND TRADERS', 4, 'AT'), (502, 1, 'BHARAT STORES', 4, 'BS')"));
    }
    void TearDown() override { m_session.reset(); }
    testsupport::Session& s() { return *m_session; }
    Books books() { return s().books(); }

    void addProduct(qint64 id, const char* code, const char* name, qint64 unit, qint64 group)
    {
        s().masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdUnit1Id, PrdGrpId) "
                                        "VALUES (?, 1, ?, ?, ?, ?)"),
                         {id, QString::fromLatin1(code), QString::fromLatin1(name), unit, group});
    }
    // Rows of a table as "key|SrNo|ActId|PrdId|Qty|UnitId|Rate" in key order.
    QStringList stored(const char* table = "OpStk")
    {
        const QString t = QString::fromLatin1(table);
        QStringList out;
        // The table name also builds its id column, so "OpStk" reads OpStkId and "OpStkPrty" reads
        // OpStkPrtyId.
        for (const db::Row& r : s().year.all(QStringLiteral("SELECT %1Id, SrNo, ActId, PrdId, Qty, UnitId, Rate, DocId, RefId "
                                                            "FROM %1 ORDER BY %1Id")
                                                 .arg(t))) {
            QStringList f;
            for (int i = 0; i < 7; ++i)
                f << r.value(i).toString();
            // Every row must carry DocId 85 and RefId 1; a mismatch fails the test but the row is
            // still returned.
            EXPECT_EQ(r.value(7).toInt(), 85);
            EXPECT_EQ(r.value(8).toInt(), 1);
            out << f.join(u'|');
        }
        return out;
    }
    SaveResult save(const OpeningStockOwner& owner, const QList<OpeningStockLine>& lines, const QList<qint64>& removed = {})
    {
        // A refused or failed save is never committed, which the tests of a rolled back save rely
        // on.
        db::Transaction tx(s().year);
        const SaveResult r = SaveOpeningStock(books(), owner, lines, removed);
        if (r.saved())
            tx.commit();
        return r;
    }

private:
    std::unique_ptr<testsupport::Session> m_session;
};
