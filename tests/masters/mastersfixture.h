/*
 * Gives each masters test its own testsupport::Session, made in SetUp, reached through s() and
 * dropped in TearDown, plus writers that put account and dated-rate rows for company 1 into its
 * masters connection. A session that fails to open stops the test before its body runs, with the
 * session's error as the failure message. rows() turns any query's result into one pipe-joined
 * string per row, so a test can check a whole table against a single list.
 */
#pragma once
// The test session (company 1, its year 2024-25) for the masters' rules and windows, with writers
// for the rows they read.

#include "core/globals.h"
#include "core/messages.h"
#include "platform/db/connection.h"
#include "support/session.h"

#include <gtest/gtest.h>
#include <memory>

class MastersFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new session, so rows written by one test never reach the next.
        m_session = std::make_unique<testsupport::Session>();
        ASSERT_TRUE(m_session->ok()) << m_session->error().toStdString();
    }
    void TearDown() override { m_session.reset(); }
    // m_session exists only between SetUp and TearDown, so s() must not be called outside them.
    testsupport::Session& s() { return *m_session; }

    // The group defaults to 4 and the code to empty; the id passed in is returned unchanged.
    qint64 addAccount(qint64 id, const QString& name, qint64 grp = 4, const QString& code = {})
    {
        s().masters.exec(QStringLiteral("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                                        "VALUES (?, 1, ?, ?, ?)"),
                         {id, name, grp, code});
        return id;
    }
    void addRate(qint64 id, qint64 prd, const QString& type, const QString& day, qint64 act, double pur, double sal,
                 double mrp = 0)
    {
        s().masters.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, "
                                        "PurRate, SalRate, MRP) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                         {id, prd, type, day, act, pur, sal, mrp});
    }
    // Every value goes through toString, so a NULL field shows as an empty string; for example a
    // row (1, 7, NULL) becomes "1|7|".
    QStringList rows(const db::Connection& cn, const QString& sql, const db::Params& params = {})
    {
        QStringList out;
        for (const db::Row& r : cn.all(sql, params)) {
            QStringList fields;
            for (int i = 0; i < r.count(); ++i)
                fields << r.value(i).toString();
            out << fields.join(u'|');
        }
        return out;
    }

private:
    std::unique_ptr<testsupport::Session> m_session;
};
