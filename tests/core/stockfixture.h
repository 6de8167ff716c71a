/*
 * Gives each test a fresh session and helpers that write rows straight into the year's stock,
 * opening, order and priced-document tables with SQL. Each helper takes its keys as one past the
 * current maximum, so rows written one after another on the same connection get consecutive keys.
 * SetUp must succeed before any helper is used: it checks the session opened and that the global
 * year start matches kFirst, then copies the session's Books and folder. Rows carry gNewId and
 * gOldId unless a caller passes others.
 */
#pragma once
// The test session (company 1, its year 2024-25) with writers for the rows the stock and rate
// routines read; a MessageCollector keeps what the routines report.

#include "core/globals.h"
#include "core/messages.h"
#include "platform/db/connection.h"
#include "platform/text/values.h"
#include "setup/installation.h"
#include "support/session.h"

#include <QDir>
#include <gtest/gtest.h>

// One stock line, a product key and its quantity, as addStock writes it into SF2.
struct Line {
    qint64 prdId;
    double qty;
};

class StockFixture : public ::testing::Test {
protected:
    static QDate day(int y, int m, int d) { return QDate(y, m, d); }
    const QDate kFirst = QDate(2024, 4, 1);
    const QDate kLast = QDate(2025, 3, 31);

    void SetUp() override
    {
        m_session = std::make_unique<testsupport::Session>();
        ASSERT_TRUE(m_session->ok()) << m_session->error().toStdString();
        // Tests build their dates on kFirst and kLast, so a session whose global year starts
        // elsewhere stops here, and the test body does not run.
        ASSERT_EQ(gFrDt, kFirst);
        books = m_session->books();
        m_dir = m_session->folder();
    }
    void TearDown() override { m_session.reset(); }

    Books books; // the session's own

    // A failure to open is recorded without stopping the test, and the closed connection is still
    // returned.
    db::Connection open(const QString& file)
    {
        db::Error e;
        db::Connection c = db::Connection::openExisting(QDir(m_dir).filePath(file), &e);
        EXPECT_TRUE(c.isOpen()) << file.toStdString() << " " << e.description.toStdString();
        return c;
    }

    static void exec(const db::Connection& cn, const QString& sql, const db::Params& params = {})
    {
        db::Error e;
        ASSERT_GE(cn.exec(sql, params, &e), 0) << sql.toStdString() << ": " << e.description.toStdString();
    }
    static qint64 nextKey(const db::Connection& cn, const QString& table, const QString& key)
    {
        // The table and key names are put into the SQL text, not bound. COALESCE makes an empty
        // table give 1; keys 1, 2 and 5 give 6.
        return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(key, table)).toLongLong();
    }

    // A stock document straight into SF1/SF2; returns its SF1Id.
    qint64 addStock(int kind, const QDate& date, const QList<Line>& lines, qint64 party = 0,
                    const db::Connection& cn = {}, int newId = 0, int oldId = 0)
    {
        // A default-constructed connection is not open, so it stands for the year's connection
        // cnYear.
        const db::Connection& c = cn.isOpen() ? cn : cnYear;
        const qint64 id = nextKey(c, QStringLiteral("SF1"), QStringLiteral("SF1Id"));
        // A newId or oldId of 0 means the session's own, so 0 itself cannot be written through
        // these parameters.
        exec(c, QStringLiteral("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate, PartyId) VALUES (?, ?, ?, ?, ?, ?)"),
             {id, newId ? newId : gNewId, oldId ? oldId : gOldId, kind, text::toIso(date), party});
        // SrNo runs from 1 in the order of the list. Each line asks for its key after the previous
        // insert, so the keys are consecutive.
        int sr = 0;
        for (const Line& l : lines)
            exec(c, QStringLiteral("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty) VALUES (?, ?, ?, ?, ?)"),
                 {nextKey(c, QStringLiteral("SF2"), QStringLiteral("SF2Id")), id, ++sr, l.prdId, l.qty});
        return id;
    }

    void addOpening(qint64 prdId, double qty, double rate)
    {
        // Every opening row is written with DocId 85.
        exec(cnYear, QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, PrdId, Qty, Rate) VALUES (?, ?, ?, 85, ?, ?, ?)"),
             {nextKey(cnYear, QStringLiteral("OpStk"), QStringLiteral("OpStkId")), gNewId, gOldId, prdId, qty, rate});
    }

    void addPartyOpening(qint64 party, qint64 prdId, double qty)
    {
        // Bound in the same order as the columns listed in the statement.
        exec(cnYear,
             QStringLiteral("INSERT INTO OpStkPrty (OpStkPrtyId, NewId, OldId, ActId, PrdId, Qty) VALUES (?, ?, ?, ?, ?, ?)"),
             {nextKey(cnYear, QStringLiteral("OpStkPrty"), QStringLiteral("OpStkPrtyId")), gNewId, gOldId, party, prdId, qty});
    }

    // An order (1 sales, 2 purchase, 5 buying requisition) with one line per product at `rate`.
    qint64 addOrder(int kind, const QDate& date, const QList<QPair<qint64, double>>& rates, double qty = 1)
    {
        const qint64 id = nextKey(cnYear, QStringLiteral("SpOrd"), QStringLiteral("SpOrdId"));
        exec(cnYear, QStringLiteral("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate) VALUES (?, ?, ?, ?, ?)"),
             {id, kind, gNewId, gOldId, text::toIso(date)});
        // Every line gets the same quantity, qty, whatever its rate.
        for (const auto& [prd, rate] : rates)
            exec(cnYear, QStringLiteral("INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, ?)"),
                 {nextKey(cnYear, QStringLiteral("SpOrdDet"), QStringLiteral("SPOrdDetId")), id, prd, qty, rate});
        return id;
    }

    // A priced document in SP/SPDet (no stock rows); returns its SPId.
    qint64 addDocument(int kind, const QDate& date, const QList<QVariantMap>& lines, const QVariantMap& header = {})
    {
        const qint64 id = nextKey(cnYear, QStringLiteral("SP"), QStringLiteral("SPId"));
        exec(cnYear, QStringLiteral("INSERT INTO SP (SPId, NewID, OldId, DocId, DocDate) VALUES (?, ?, ?, ?, ?)"),
             {id, gNewId, gOldId, kind, text::toIso(date)});
        // Each header entry becomes its own UPDATE after the insert, with the map key used as the
        // column name.
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            exec(cnYear, QStringLiteral("UPDATE SP SET %1 = ? WHERE SPId = ?").arg(it.key()), {it.value(), id});
        for (const QVariantMap& l : lines) {
            const qint64 lineId = nextKey(cnYear, QStringLiteral("SPDet"), QStringLiteral("SPDetId"));
            // A line starts with its keys alone; each map entry then sets one column.
            exec(cnYear, QStringLiteral("INSERT INTO SPDet (SPDetId, SPId) VALUES (?, ?)"), {lineId, id});
            for (auto it = l.cbegin(); it != l.cend(); ++it)
                exec(cnYear, QStringLiteral("UPDATE SPDet SET %1 = ? WHERE SPDetId = ?").arg(it.key()), {it.value(), lineId});
        }
        return id;
    }

    // Owns the session; TearDown resets it after each test.
    std::unique_ptr<testsupport::Session> m_session;
    QString m_dir;
};
