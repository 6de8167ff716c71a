#pragma once
// A session with what a receipt needs in the masters: a party in a party group, an account outside
// the party groups, products with 0 and 3 quantity decimals, and a way to add link and
// extra-field definitions for a kind.

#include "core/globals.h"
#include "core/messages.h"
#include "core/wtrate.h"
#include "documents/store/stockstore.h"
#include "support/session.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <sqlite3.h>

namespace storetest {

constexpr qint64 kParty = 101;    // "ARJUN TRADERS", code "AT1", group 5 (Sundry Creditors)
constexpr qint64 kNotParty = 102; // "SALES DEPOT", code "SD1", group 6 (Sales Accounts)
constexpr qint64 kBolt = 501;     // code "B1", 0 decimals, unit 1
constexpr qint64 kOil = 502;      // code "O1", 3 decimals, unit 1

inline void addMasters(testsupport::Installation& s)
{
    const db::Connection& m = s.masters;
    m.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES (101, 1, 'ARJUN TRADERS', 5, 'AT1')");
    m.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES (102, 1, 'SALES DEPOT', 6, 'SD1')");
    m.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (501, 1, 'BOLT M8', 'B1', 1, '010')");
    m.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (502, 1, 'CUTTING OIL', 'O1', 1, '013')");
}

// Second units: bolts weigh 2.5 kilograms a piece, oil 4 litres a can (units 1 NOS, 2 KGS, 3 LTR,
// 4 CRT).
inline void addSecondUnits(testsupport::Installation& s)
{
    s.masters.exec("INSERT OR REPLACE INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'NOS', 'NOS'), "
                   "(2, 'KGS', 'KGS'), (3, 'LTR', 'LTR'), (4, 'CRATE', 'CRT')");
    s.masters.exec("UPDATE PrdMst SET Unit2Id = 2, UnitConv = 2.5 WHERE PrdId = 501");
    s.masters.exec("UPDATE PrdMst SET Unit2Id = 3, UnitConv = 4 WHERE PrdId = 502");
}

// Opening stock of the product in the installation's year: what a dispatch note may issue.
inline void openingStock(testsupport::Installation& s, qint64 prdId, double qty)
{
    s.year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (?, ?, ?, ?)", {s.newId(), s.oldId(), prdId, qty});
}

// A link definition whose base is `docId`; its id.
inline qint64 addLink(testsupport::Installation& s, int docId, int targetDocId = 131)
{
    const qint64 id = s.masters.scalar("SELECT COALESCE(MAX(AgQDefId), 0) + 1 FROM AgQDef").toLongLong();
    s.masters.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                   "VALUES (?, 1, ?, '1', ?, '1', ?, '4')",
                   {id, QStringLiteral("Link %1").arg(id), docId, targetDocId});
    return id;
}

inline qint64 addExtraField(testsupport::Installation& s, int docId, const QString& name, const QString& valid)
{
    const qint64 id = s.masters.scalar("SELECT COALESCE(MAX(SPFldId), 0) + 1 FROM SpFldMst").toLongLong();
    s.masters.exec("INSERT INTO SpFldMst (SPFldId, SpFldNewId, SpFldDocType, SpFldDocId, SpFldName, SpFldValid) "
                   "VALUES (?, 1, '1', ?, ?, ?)",
                   {id, docId, name, valid});
    return id;
}

inline StockLine line(int srNo, qint64 prdId, double challan, double received, double rejected, double accepted)
{
    StockLine l;
    l.srNo = srNo;
    l.prdId = prdId;
    l.unitId = 1;
    l.qty = challan;
    l.qty1 = received;
    l.qty2 = rejected;
    l.qty3 = accepted;
    return l;
}

inline StockDocument receipt(int docId, const QString& prefix, const QString& number, const QDate& date)
{
    StockDocument d;
    d.docId = docId;
    d.docPref = prefix;
    d.docNo = number;
    d.docDate = date;
    d.partyId = kParty;
    d.dcNo = QStringLiteral("DC-7");
    d.dcDate = date;
    d.poNo = QStringLiteral("PO-3");
    d.poDate = date;
    d.lrNo = QStringLiteral("LR 9");
    d.lrDate = date;
    d.vehNo = QStringLiteral("KA01 2345");
    d.tptName = QStringLiteral("Swift Lines");
    d.docRmk = QStringLiteral("Returned d'ent");
    d.lines = {line(1, kBolt, 10, 10, 2, 8), line(2, kOil, 5.5, 5.5, 0, 5.5)};
    return d;
}

inline SaveResult save(StockDocument& d, const Books& ctx)
{
    return SaveInTransaction(ctx.year, d, [&](StockDocument& attempt) { return SaveStockDocument(attempt, ctx); },
                             QStringLiteral("(Saving document) "));
}

// The ids of the stored rows a document names.
inline QList<qint64> idsOf(const StockDocument& d)
{
    return {d.spId, d.sf1Id, d.mdlDefMId, d.lnkTrn1Id};
}

inline qint64 count(const db::Connection& cn, const QString& sql, const db::Params& p = {})
{
    return cn.scalar(sql, p).toLongLong();
}

// Every row of a query, its values joined by "|".
inline QStringList rowsOf(const db::Connection& cn, const QString& sql, const db::Params& p = {})
{
    QStringList out;
    for (const db::Row& r : cn.all(sql, p)) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << r.value(i).toString();
        out << v.join(u'|');
    }
    return out;
}

// Every row of the store's tables, to tell whether a year file changed.
inline QStringList storeRows(const db::Connection& year)
{
    QStringList out;
    for (const char* t : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "LnkNew1", "LnkNew2", "LnkTrn1",
                          "LnkTrn2", "LnkTrn3"})
        for (const QString& row : rowsOf(year, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t))))
            out << QLatin1String(t) + u':' + row;
    return out;
}

// Refuses the n-th statement (a read or a write) run on the connections watched, counted from
// arm(n); arm(-1) refuses none. refuseCommit(true) refuses every COMMIT until turned off. Stops
// watching when it goes.
class StatementRefusal {
public:
    explicit StatementRefusal(const QList<db::Connection>& watched) : m_watched(watched)
    {
        for (const db::Connection& cn : m_watched)
            sqlite3_set_authorizer(cn.handle(), &StatementRefusal::authorize, this);
    }
    ~StatementRefusal()
    {
        for (const db::Connection& cn : m_watched)
            if (sqlite3* h = cn.handle()) // none when the connection was lost
                sqlite3_set_authorizer(h, nullptr, nullptr);
    }
    StatementRefusal(const StatementRefusal&) = delete;
    StatementRefusal& operator=(const StatementRefusal&) = delete;
    void arm(int n)
    {
        m_n = n;
        m_seen = 0;
    }
    void refuseCommit(bool on) { m_commit = on; }
    // refuseRollback(true) refuses every ROLLBACK (of a transaction or to a savepoint) until turned off.
    void refuseRollback(bool on) { m_rollback = on; }
    // Whether the statement armed for was reached and refused.
    bool fired() const { return m_n > 0 && m_seen >= m_n; }

private:
    static int authorize(void* p, int action, const char* what, const char*, const char*, const char*)
    {
        auto* r = static_cast<StatementRefusal*>(p);
        if (action == SQLITE_TRANSACTION && r->m_commit && qstrcmp(what, "COMMIT") == 0)
            return SQLITE_DENY;
        if (r->m_rollback && qstrcmp(what, "ROLLBACK") == 0
            && (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT))
            return SQLITE_DENY;
        const bool statement = action == SQLITE_SELECT || action == SQLITE_INSERT || action == SQLITE_UPDATE
            || action == SQLITE_DELETE;
        return statement && r->m_n > 0 && ++r->m_seen == r->m_n ? SQLITE_DENY : SQLITE_OK;
    }
    QList<db::Connection> m_watched;
    int m_n = -1;
    int m_seen = 0;
    bool m_commit = false;
    bool m_rollback = false;
};

// The two kinds of fault at the n-th chance: a write on `tables` of `writes` that fails while it
// runs (temporary triggers), and any statement on the `refused` connections (`writes` when none
// given), reads included, refused before it runs. arms() gives one arming function per kind;
// arming with -1 disarms.
class InjectedFaults {
public:
    InjectedFaults(const db::Connection& writes, const QStringList& tables, const QList<db::Connection>& refused = {})
        : m_writes(writes), m_refusal(refused.isEmpty() ? QList<db::Connection>{writes} : refused)
    {
        m_ok = m_writes.exec(QStringLiteral("CREATE TEMP TABLE fault (n INTEGER)")) >= 0
            && m_writes.exec(QStringLiteral("INSERT INTO fault VALUES (-1)")) >= 0;
        for (const QString& t : tables)
            for (const char* op : {"INSERT", "UPDATE", "DELETE"})
                m_ok = m_ok
                    && m_writes.exec(QStringLiteral("CREATE TEMP TRIGGER fault_%1_%2 BEFORE %2 ON main.%1 BEGIN "
                                                    "UPDATE fault SET n = n - 1; "
                                                    "SELECT RAISE(ABORT, 'injected fault') WHERE (SELECT n FROM fault) = 0; END")
                                          .arg(t, QLatin1String(op)))
                        >= 0;
    }
    bool ok() const { return m_ok; }
    std::vector<std::function<void(int)>> arms()
    {
        return {[this](int n) { m_writes.exec(QStringLiteral("UPDATE fault SET n = ?"), {n}); },
                [this](int n) { m_refusal.arm(n); }};
    }
    StatementRefusal& refusal() { return m_refusal; }

private:
    db::Connection m_writes;
    StatementRefusal m_refusal;
    bool m_ok = false;
};

// A test over a session holding these masters, checked before the test runs.
class StoreMasters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        addMasters(s);
    }
    testsupport::Session s;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        addMasters(s);
        ctx = OpenBooks();
        ctx.today = QDate(2024, 9, 15);
        ctx.engnDat = QStringLiteral("FY042003.MDB");
    }
    // Every row of a statement on the year file.
    QStringList rows(const QString& sql, const db::Params& p = {}) const { return rowsOf(s.year, sql, p); }
    // The weighted-average ledger, "date product balance rate" by product and date, of every product
    // or of `only`.
    QStringList ledger(const QList<qint64>& only = {}) const
    {
        QStringList out;
        for (const db::Row& r : s.year.all("SELECT WTDate, PrdId, ROUND(BalQty, 6) AS b, ROUND(WTRate, 6) AS r "
                                           "FROM WTRate ORDER BY PrdId, WTDate"))
            if (only.isEmpty() || only.contains(r.toInt("PrdId")))
                out << QStringLiteral("%1 %2 %3 %4").arg(r.text("WTDate"), r.text("PrdId"), r.text("b"), r.text("r"));
        return out;
    }
    // The ledger a full recalculation of the year builds (of `only`); the ledger itself is left as found.
    QStringList recalculated(const QList<qint64>& only = {})
    {
        const QStringList kept = ledger();
        s.year.exec("CREATE TEMP TABLE kept AS SELECT * FROM WTRate");
        EXPECT_EQ(RecalcWTRates(ctx), RecalcResult::Done);
        const QStringList full = ledger(only);
        s.year.exec("DELETE FROM WTRate");
        s.year.exec("INSERT INTO WTRate SELECT * FROM kept");
        s.year.exec("DROP TABLE kept");
        EXPECT_EQ(ledger(), kept);
        return full;
    }

    testsupport::Session s;
    Books ctx;
    MessageCollector messages;
};

} // namespace storetest
