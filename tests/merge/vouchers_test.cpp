// The accounting rows of a merge: opening balances and vouchers of the source year brought into
// the open one with their accounts found again by name, each amount on an account outside the
// cash, bank, income, expense, sales and purchase groups entered on account in its bill-wise
// ledger, and the accounts' balances the same as the source's.

#include "rulesfixture.h"

#include "merge/run.h"
#include "platform/text/values.h"

#include <QDir>
#include <QMap>
#include <limits>
#include <sqlite3.h>

namespace {

void exec(const db::Connection& cn, const QString& sql, const db::Params& p = {})
{
    db::Error e;
    cn.exec(sql, p, &e);
    ASSERT_FALSE(e) << e.description.toStdString() << " in " << sql.toStdString();
}

qint64 nextKey(const db::Connection& cn, const QString& table, const QString& key)
{
    return cn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(key, table)).toLongLong();
}

struct Line {
    qint64 actId;
    const char* side;
    double amt;
    qint64 cost = 0;
};

// A voucher as the accounting program stores it: File1 and its lines. Its File1Id.
qint64 voucher(const db::Connection& year, int kind, const QString& prefix, int number, const QString& date, qint64 actId,
               const char* side, double amount, const QList<Line>& lines, qint64 drawee = 0, qint64 cost = 0)
{
    const qint64 id = nextKey(year, "File1", "File1Id");
    exec(year, "INSERT INTO File1 (File1Id, DocId, NewID, OldId, DocPref, DocNo, DocDate, DocTime, SManId, ActId, GrpId, "
               "ActEffect, DocAmt, DocRmk, ChqNo, ChqDate, DrawnBank, LnId, LinkId, CostId) "
               "VALUES (?, ?, 1, 1, ?, ?, ?, '10:30', 0, ?, 99, ?, ?, 'by cheque', 'C-1', ?, ?, 3, 4, ?)",
         {id, QString::number(kind), prefix, number, date, actId, side, amount, date, drawee, cost});
    for (const Line& l : lines)
        exec(year, "INSERT INTO File2 (File2Id, File1Id, ActId, GrpId, ActEffect, Amt, DocRmk, ChqNo, ChqDate, DrawnBank, ACostId) "
                   "VALUES (?, ?, ?, 99, ?, ?, 'line', '', ?, ?, ?)",
             {nextKey(year, "File2", "File2Id"), id, l.actId, l.side, l.amt, date, drawee, l.cost});
    return id;
}

void opening(const db::Connection& year, qint64 actId, double amount, qint64 cost = 0)
{
    exec(year, "INSERT INTO OpBal (OpBalId, NewID, OldId, DocPref, DocNo, DocDate, ActId, OpAmt, OpRmk, CostId) "
               "VALUES (?, 1, 1, NULL, 0, '2024-04-01', ?, ?, 'brought forward', ?)",
         {nextKey(year, "OpBal", "OpBalId"), actId, amount, cost});
}

// The destination's keys of the accounts the source holds as 101 to 104.
constexpr qint64 kArjun = 201, kBrien = 202, kBank = 203;
constexpr qint64 kCash = 1, kSales = 2, kFreight = 13, kSalaries = 24;

const QStringList kAccountFamilies{"ChOpBal", "ChCashDep", "ChCashWi", "ChReceipt", "ChPayment", "ChJV", "ChDr", "ChCr"};

class MergeVouchersTest : public MergeRulesTest {
protected:
    void SetUp() override
    {
        MergeRulesTest::SetUp();
        // The source's parties, bank and cost centre, and the destination's under other keys; the
        // source's fourth party is not in the destination.
        addSource("ActMst", {{"ActId", 101}, {"NewID", 1}, {"ActName", "ARJUN TRADERS"}, {"ActGrpId", 4}});
        addSource("ActMst", {{"ActId", 102}, {"NewID", 1}, {"ActName", "O'BRIEN & SONS"}, {"ActGrpId", 5}});
        addSource("ActMst", {{"ActId", 103}, {"NewID", 1}, {"ActName", "STATE BANK"}, {"ActGrpId", 9}});
        addSource("ActMst", {{"ActId", 104}, {"NewID", 1}, {"ActName", "GONE AWAY"}, {"ActGrpId", 4}});
        addSource("CostMst", {{"CostId", 1}, {"NewId", 1}, {"CostName", "PLANT A"}});
        addDestination("ActMst", {{"ActId", kArjun}, {"NewID", 1}, {"ActName", " Arjun Traders"}, {"ActGrpId", 4}});
        addDestination("ActMst", {{"ActId", kBrien}, {"NewID", 1}, {"ActName", "o'brien & sons "}, {"ActGrpId", 5}});
        addDestination("ActMst", {{"ActId", kBank}, {"NewID", 1}, {"ActName", "State Bank"}, {"ActGrpId", 9}});
        addDestination("CostMst", {{"CostId", 7}, {"NewId", 1}, {"CostName", "Plant A"}});

        const db::Connection& s = src.year;
        opening(s, 101, -250, 1);
        opening(s, 102, 500);
        opening(s, 13, 40);
        opening(s, 103, 1000);
        opening(s, 104, 70);
        // A receipt into the bank with its line's detail; a payment in cash of two lines on one
        // party and side; a journal, a debit and a credit note against sales and salaries.
        receipt = voucher(s, 15, "R/", 1, "2024-05-10", 103, "1", 400, {{101, "2", 400, 1}}, 103, 1);
        exec(s, "INSERT INTO File3 (File3Id, File1Id, File2Id, PersId, ActEffect, Amt, ChqNo, ChqDate, DrawnBank) "
                "VALUES (1, ?, (SELECT File2Id FROM File2 WHERE File1Id = ?), 101, '2', 400, 'C-9', '2024-05-10', 103)",
             {receipt, receipt});
        voucher(s, 16, "P/", 1, "2024-06-01", 1, "2", 300, {{102, "1", 100}, {102, "1", 200}});
        voucher(s, 64, "J/", 1, "2024-07-01", 101, "1", 150, {{24, "2", 150}});
        voucher(s, 65, "DN/", 1, "2024-07-02", 101, "1", 60, {{2, "2", 60}});
        voucher(s, 66, "CN/", 1, "2024-07-03", 101, "2", 20, {{2, "1", 20}});
        // Cash paid into the bank in two lots of notes, and drawn from it.
        deposit = voucher(s, 62, "CD/", 1, "2024-08-01", 103, "1", 500, {{1, "2", 300}, {1, "2", 200}}, 103);
        exec(s, "INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (1, ?, 100, 3), (2, ?, 50, 3), (3, ?, 10, 5)",
             {deposit, deposit, deposit});
        voucher(s, 63, "CW/", 1, "2024-08-05", 103, "2", 250, {{1, "1", 250}}, 103);
    }

    merge::RunOutcome run(const QStringList& families = kAccountFamilies)
    {
        return merge::RunMerge(books, openSource(), {.families = families}, {}, {}, QDateTime(QDate(2024, 6, 5), QTime(9, 0)));
    }
    QStringList rows(const QString& sql, const db::Params& p = {}) const
    {
        return rowTexts(dst.year, sql, p, QStringLiteral("<null>"));
    }
    // Each account's balance by its name (trimmed, upper case): its opening balance, and the
    // vouchers' headers and lines, debits less credits.
    static QMap<QString, double> balances(const db::Connection& year, const db::Connection& masters)
    {
        QMap<QString, double> out;
        const QString signedAmount = QStringLiteral("CASE ActEffect WHEN '1' THEN %1 ELSE -%1 END");
        for (const db::Row& r : year.all(QStringLiteral("SELECT ActId, OpAmt FROM OpBal UNION ALL SELECT ActId, %1 FROM File1 "
                                                        "UNION ALL SELECT ActId, %2 FROM File2")
                                             .arg(signedAmount.arg(QStringLiteral("DocAmt")), signedAmount.arg(QStringLiteral("Amt"))))) {
            const QString name = masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {r.value(0)}).toString();
            out[name.trimmed().toUpper()] += r.value(1).toDouble();
        }
        return out;
    }
    qint64 receipt = 0, deposit = 0;
};

// Every row goes over: the balances the destination shows are the source's, account by account,
// and each amount on an account that keeps bill-wise items stands on account as its own item.
TEST_F(MergeVouchersTest, TheSourceBooksGoOverWithTheirBalancesAndOnAccountItems)
{
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    const QStringList log = logLines(books);
    EXPECT_EQ(log.mid(5), QStringList({"Opening Balance Merged : 4", "", "Accounts", "Cash Deposit Merged : 1",
                                        "Cash Withdrawal Merged : 1", "Receipt Voucher Merged : 1", "Payment Voucher Merged : 1",
                                        "JV Merged : 1", "Debit Note Voucher Merged : 1", "Credit Note Merged : 1"}));

    QMap<QString, double> expected = balances(src.year, src.masters);
    expected.remove(QStringLiteral("GONE AWAY")); // the destination has no such account
    EXPECT_EQ(balances(dst.year, dst.masters), expected);

    // Own items: the opening balances (kind -1) and the vouchers' amounts on the parties; the two
    // payment lines on one party and side are one item worth both. Nothing is set against another.
    EXPECT_EQ(rows("SELECT AgA1.ActId, AgA1.ActEffect, AgA1.DocAmt, AgA1.DocId, AgA1.DocPref || AgA1.DocNo, "
                   "AgA1.File1Id = COALESCE(File1.File1Id, 0) FROM AgA1 LEFT JOIN File1 ON File1.File1Id = AgA1.File1Id "
                   "ORDER BY AgA1Id"),
              QStringList({"201|2|250|-1|0|1", "202|1|500|-1|0|1", "201|2|400|15|R/1|1", "202|1|300|16|P/1|1",
                           "201|1|150|64|J/1|1", "201|1|60|65|DN/1|1", "201|2|20|66|CN/1|1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AgA2"), QStringList{"0"});

    // A second merge finds every row present.
    const QStringList after = dump(dst.year);
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)),
              QStringList({"Opening Balance Merged : 0", "Cash Deposit Merged : 0", "Cash Withdrawal Merged : 0",
                           "Receipt Voucher Merged : 0", "Payment Voucher Merged : 0", "JV Merged : 0",
                           "Debit Note Voucher Merged : 0", "Credit Note Merged : 0"}));
    EXPECT_EQ(dump(dst.year), after);
}

// An account whose name runs past the destination's column is added cut, and found again as it was
// stored: its opening balance and vouchers name it, and a second run adds neither it nor them.
TEST_F(MergeVouchersTest, AnAccountNamedPastItsColumnIsAddedOnceAndNamedByItsVouchers)
{
    const QString name = QStringLiteral("Ganesh Engineering Works and Precision Components Pvt Ltd Unt");
    ASSERT_EQ(name.size(), 61);
    addSource("ActMst", {{"ActId", 105}, {"NewID", 1}, {"ActName", name}, {"ActGrpId", 4}});
    opening(src.year, 105, 125);
    voucher(src.year, 15, "R/", 7, "2024-05-20", 103, "1", 90, {{105, "2", 90}});
    auto runAll = [&] {
        return merge::RunMerge(books, openSource(), {.masters = true, .families = kAccountFamilies}, merge::MasterSteps(), {},
                               QDateTime(QDate(2024, 6, 5), QTime(9, 0)));
    };
    ASSERT_TRUE(runAll().completed) << messages.texts().join(u'\n').toStdString();
    const qint64 added = dst.masters.scalar("SELECT ActId FROM ActMst WHERE ActName = ?", {name.left(50)}).toLongLong();
    ASSERT_GE(added, 31);
    EXPECT_EQ(rows("SELECT OpAmt FROM OpBal WHERE ActId = ?", {added}), QStringList{"125"});
    EXPECT_EQ(rows("SELECT File1.DocPref || File1.DocNo, File2.Amt FROM File2 JOIN File1 USING (File1Id) WHERE File2.ActId = ?",
                   {added}),
              QStringList{"R/7|90"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM File2 WHERE ActId = 0"), QStringList{"0"});

    // The balances by name are the source's (the masters merged, every account is there), the long
    // name as the destination holds it.
    QMap<QString, double> expected;
    const QMap<QString, double> source = balances(src.year, src.masters);
    for (auto it = source.begin(); it != source.end(); ++it)
        expected[it.key().left(50).trimmed()] += it.value();
    EXPECT_EQ(balances(dst.year, dst.masters), expected);

    const QStringList masters = dump(dst.masters), year = dump(dst.year);
    ASSERT_TRUE(runAll().completed) << messages.texts().join(u'\n').toStdString();
    for (const QString& line : countLines(logLines(books)))
        EXPECT_TRUE(line.endsWith(QStringLiteral(" : 0"))) << line.toStdString();
    EXPECT_EQ(dump(dst.masters), masters);
    EXPECT_EQ(dump(dst.year), year);
}

// Opening balances: one per account, found by name; a credit balance stands on account on the
// credit side; account 13 and a bank account get no item; an account the destination lacks, or
// one that has its opening balance, is passed over; a source year that begins before the open one
// brings none.
TEST_F(MergeVouchersTest, OpeningBalancesGoOverOncePerAccount)
{
    exec(dst.year, "INSERT INTO OpBal (OpBalId, NewID, OldId, ActId, OpAmt) VALUES (1, 1, 1, ?, 80)", {kBrien});
    ASSERT_TRUE(run({"ChOpBal"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Opening Balance Merged : 3"});
    EXPECT_EQ(rows("SELECT ActId, OpAmt, DocPref, DocNo, DocDate, OpRmk, CostId, SttsId, OpExt FROM OpBal ORDER BY OpBalId"),
              QStringList({"202|80||0|<null>||0|1|", "201|-250||0|2024-04-01|brought forward|7|1|",
                           "13|40||0|2024-04-01|brought forward|0|1|", "203|1000||0|2024-04-01|brought forward|0|1|"}));
    EXPECT_EQ(rows("SELECT ActId, DocAmt, ActEffect, DocId, DocPref, DocNo, DocDate, DueDate, File1Id, GrpId FROM AgA1"),
              QStringList{QStringLiteral("201|250|2|-1||0|%1|%2|0|4").arg(text::toIso(books.yearFrom), text::toIso(books.today))});

    exec(dst.year, "DELETE FROM OpBal");
    exec(dst.year, "DELETE FROM AgA1");
    exec(src.system, "UPDATE OldMst SET OldFrDt = '2024-03-31'");
    ASSERT_TRUE(run({"ChOpBal"}).completed);
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Opening Balance Merged : 0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OpBal"), QStringList{"0"});
}

// A voucher goes over with its references found by name (an apostrophe in a name included): the
// header on a bank gets no item, its line on a party stands on account under the new header.
TEST_F(MergeVouchersTest, AVoucherGoesOverWithItsLinesDetailsAndReferencesByName)
{
    voucher(src.year, 67, "r/", 2, "2024-09-01", 102, "1", 75, {{104, "2", 75}}, 104);
    ASSERT_TRUE(run({"ChReceipt"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Receipt Voucher Merged : 2"});
    EXPECT_EQ(rows("SELECT DocId, DocPref, DocNo, DocDate, DocTime, SManId, SttsId, ActId, GrpId, ActEffect, DocAmt, DocRmk, "
                   "ChqNo, ChqDate, DrawnBank, LnId, LinkId, UserId = ?, File1Ext, CostId FROM File1 ORDER BY File1Id",
                   {books.userId}),
              QStringList({"15|R/|1|2024-05-10|10:30|0|1|203|9|1|400|by cheque|C-1|2024-05-10|203|3|4|1||7",
                           "67|r/|2|2024-09-01|10:30|0|1|202|5|1|75|by cheque|C-1|2024-09-01|0|3|4|1||0"}));
    // A line on an account the destination lacks is written on 0 and still stands on account.
    EXPECT_EQ(rows("SELECT File1Id, ActId, GrpId, ActEffect, Amt, DocRmk, DrawnBank, File2Ext, ACostId FROM File2 ORDER BY File2Id"),
              QStringList({"1|201|4|2|400|line|203||7", "2|0|0|2|75|line|0||0"}));
    EXPECT_EQ(rows("SELECT File1Id, File2Id, PersId, ActEffect, Amt, ChqNo, DrawnBank, File3Ext FROM File3"),
              QStringList{"1|1|201|2|400|C-9|203|"});
    EXPECT_EQ(rows("SELECT ActId, ActEffect, DocAmt, DocId, DocPref || DocNo, File1Id FROM AgA1 ORDER BY AgA1Id"),
              QStringList({"201|2|400|15|R/1|1", "202|1|75|67|r/2|2", "0|2|75|67|r/2|2"}));
}

// Passed over: a voucher whose kind, number and prefix (blanks and case aside) the open year
// holds, one a bill document posted, and one dated after the open year; none is counted.
TEST_F(MergeVouchersTest, PresentPostedAndLaterVouchersArePassedOver)
{
    exec(dst.year, "INSERT INTO File1 (File1Id, DocId, NewID, OldId, DocPref, DocNo, DocDate, ActId, DocAmt) "
                   "VALUES (1, '15', 1, 1, ' r/ ', 1, '2024-05-10', 203, 1)");
    const qint64 posted = voucher(src.year, 15, "R/", 5, "2024-05-11", 103, "1", 90, {{101, "2", 90}});
    exec(src.year, "INSERT INTO MdlsDefM (MdlDefMId, MdlId, EngnId, EngnFrTrnId, EngnToTrnId) VALUES (1, 2, 1, ?, ?)",
         {posted, posted});
    voucher(src.year, 15, "R/", 6, "2025-04-01", 103, "1", 90, {{101, "2", 90}});
    ASSERT_TRUE(run({"ChReceipt"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Receipt Voucher Merged : 0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM File1"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM File2) + (SELECT COUNT(*) FROM File3) + (SELECT COUNT(*) FROM AgA1)"),
              QStringList{"0"});
}

// The cash twins: every line on account 1 of group 2 whatever the source named, without cost
// centre or details, a deposit's notes under its header, no drawee, no bill-wise items.
TEST_F(MergeVouchersTest, CashDepositsAndWithdrawalsGoOverOnTheCashAccount)
{
    exec(src.year, "UPDATE File2 SET ActId = 101, ACostId = 1 WHERE File1Id = ? AND Amt = 200", {deposit});
    ASSERT_TRUE(run({"ChCashDep", "ChCashWi"}).completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)), QStringList({"Cash Deposit Merged : 1", "Cash Withdrawal Merged : 1"}));
    EXPECT_EQ(rows("SELECT DocId, ActId, GrpId, DocAmt, DrawnBank FROM File1 ORDER BY File1Id"),
              QStringList({"62|203|9|500|0", "63|203|9|250|0"}));
    EXPECT_EQ(rows("SELECT File1Id, ActId, GrpId, ActEffect, Amt, DrawnBank, ACostId FROM File2 ORDER BY File2Id"),
              QStringList({"1|1|2|2|300|203|<null>", "1|1|2|2|200|203|<null>", "2|1|2|1|250|203|<null>"}));
    EXPECT_EQ(rows("SELECT File1Id, Note, Nos FROM File4 ORDER BY File4Id"), QStringList({"1|100|3", "1|50|3", "1|10|5"}));
    EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM File3) + (SELECT COUNT(*) FROM AgA1)"), QStringList{"0"});

    // Present already (prefix typed otherwise): passed over with its lines and notes.
    exec(dst.year, "DELETE FROM File1 WHERE DocId = '63'");
    exec(dst.year, "UPDATE File1 SET DocPref = ' cd/' WHERE DocId = '62'");
    ASSERT_TRUE(run({"ChCashDep"}).completed);
    EXPECT_EQ(countLines(logLines(books)), QStringList{"Cash Deposit Merged : 0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM File4"), QStringList{"3"});
}

// An amount whose on-account entry the bill-wise model refuses (a negative one) gets no item; its
// voucher goes over with every row, so the accounts' balances are the source's, and a second run
// adds nothing.
TEST_F(MergeVouchersTest, AnAmountTheBillWiseCheckRefusesGetsNoItemAndItsVoucherGoesOver)
{
    voucher(src.year, 15, "R/", 2, "2024-05-12", 103, "1", -50, {{101, "2", -50}});
    voucher(src.year, 15, "R/", 3, "2024-05-13", 103, "1", 10, {{101, "2", 10}});
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(messages.texts(), QStringList{"Amount is not adjusted properly"});
    EXPECT_EQ(countLines(logLines(books)).value(3), QStringLiteral("Receipt Voucher Merged : 3"));
    EXPECT_FALSE(logLines(books).join(u'\n').contains(QStringLiteral("not merged")));
    EXPECT_EQ(rows("SELECT DocPref || DocNo, DocAmt FROM File1 WHERE DocId = '15' ORDER BY File1Id"),
              QStringList({"R/1|400", "R/2|-50", "R/3|10"}));
    EXPECT_EQ(rows("SELECT File1.DocPref || File1.DocNo, File2.ActId, File2.Amt FROM File2 JOIN File1 USING (File1Id) "
                   "WHERE File1.DocId = '15' ORDER BY File2Id"),
              QStringList({"R/1|201|400", "R/2|201|-50", "R/3|201|10"}));
    EXPECT_EQ(rows("SELECT DocPref || DocNo, DocAmt FROM AgA1 WHERE DocId = 15 ORDER BY AgA1Id"),
              QStringList({"R/1|400", "R/3|10"}));

    // The balances the destination shows are the source's, account by account.
    QMap<QString, double> expected = balances(src.year, src.masters);
    expected.remove(QStringLiteral("GONE AWAY"));
    EXPECT_EQ(balances(dst.year, dst.masters), expected);

    const QStringList after = dump(dst.year);
    messages.clear();
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(countLines(logLines(books)).value(3), QStringLiteral("Receipt Voucher Merged : 0"));
    EXPECT_EQ(dump(dst.year), after);
}

// An entry that fails in the database undoes its voucher whole, which is logged as not merged and
// not counted; the vouchers before and after it go over.
TEST_F(MergeVouchersTest, AVoucherWhoseBillWiseEntryFailsIsUndoneAndLogged)
{
    voucher(src.year, 15, "R/", 2, "2024-05-12", 103, "1", 50, {{101, "2", 50}});
    voucher(src.year, 15, "R/", 3, "2024-05-13", 103, "1", 10, {{101, "2", 10}});
    exec(dst.year, "CREATE TRIGGER refuse BEFORE INSERT ON AgA1 WHEN NEW.DocNo = 2 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const merge::RunOutcome out = run({"ChReceipt"});
    ASSERT_TRUE(out.completed) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(messages.texts().size(), 2);
    // The box names the error's source; the run's end tells what it left behind.
    EXPECT_TRUE(messages.texts().at(0).startsWith("(Saving bill wise): locked 1811 SQLite\r\r")) << messages.texts().at(0).toStdString();
    EXPECT_EQ(messages.messages().at(0).title, QStringLiteral("Informative message"));
    EXPECT_EQ(messages.texts().at(1), out.message);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("The merge is done, but it left behind 1 document and 1 line in all; see ")))
        << out.message.toStdString();
    EXPECT_EQ(logLines(books).mid(7, 2), QStringList({"Voucher R/2 (kind 15) of 12-May-2024 not merged: its bill-wise "
                                                       "adjustment failed",
                                                       "Receipt Voucher Merged : 2"}));
    EXPECT_EQ(rows("SELECT DocPref || DocNo FROM File1 ORDER BY File1Id"), QStringList({"R/1", "R/3"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM File2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT DocPref || DocNo, DocAmt FROM AgA1 ORDER BY AgA1Id"), QStringList({"R/1|400", "R/3|10"}));
}

// An amount of a voucher (its header's, a line's, a line's detail's), a deposit's notes or an
// opening balance that is no number or beyond the largest amount would reach the accounts'
// balances and the bill-wise ledger: the voucher or opening balance is left behind, logged and
// counted, and the destination stays as the rest of the merge leaves it.
TEST_F(MergeVouchersTest, AmountsThatAreNoNumberLeaveTheirVoucherBehind)
{
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);

    const double inf = std::numeric_limits<double>::infinity();
    const db::Connection& s = src.year;
    voucher(s, 15, "R/", 10, "2024-05-10", 103, "1", inf, {{101, "2", 400}});
    voucher(s, 15, "R/", 11, "2024-05-10", 103, "1", 400, {{101, "2", 400}});
    exec(s, "UPDATE File2 SET Amt = '-inf' WHERE File2Id = (SELECT MAX(File2Id) FROM File2)");
    const qint64 detailed = voucher(s, 15, "R/", 12, "2024-05-10", 103, "1", 400, {{101, "2", 400}});
    exec(s, "INSERT INTO File3 (File3Id, File1Id, File2Id, PersId, ActEffect, Amt) "
            "VALUES (2, ?, (SELECT File2Id FROM File2 WHERE File1Id = ?), 101, '2', ?)",
         {detailed, detailed, inf});
    const qint64 counted = voucher(s, 62, "CD/", 10, "2024-08-01", 103, "1", 500, {{1, "2", 300}, {1, "2", 200}}, 103);
    exec(s, "INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (4, ?, 100, 1e13)", {counted});
    voucher(s, 64, "J/", 10, "2024-07-01", 101, "1", 150, {{24, "2", 150}, {24, "2", 1e13}});
    opening(s, 24, inf); // the salaries account has no opening balance yet
    messages.clear();
    const merge::RunOutcome out = run();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 5 documents and 8 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const char* note : {"Voucher R/10 (kind 15) of 10-May-2024 not merged: its header has a figure that is not allowed",
                             "Voucher R/11 (kind 15) of 10-May-2024 not merged: line 1 has a figure that is not allowed",
                             "Voucher R/12 (kind 15) of 10-May-2024 not merged: line 1 has a figure that is not allowed",
                             "Voucher CD/10 (kind 62) of 01-Aug-2024 not merged: note 1 has a figure that is not allowed",
                             "Voucher J/10 (kind 64) of 01-Jul-2024 not merged: line 2 has a figure that is not allowed",
                             "Opening balance of account 24 not merged: a figure of it is not allowed"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(note))) << note;
    EXPECT_EQ(dump(dst.year), before);
}

// An amount that Qt cannot read as a number and SQLite can (a blob whose bytes read "1e400", a text
// "1e13x" whose leading number SQLite's arithmetic takes) is read as SQLite reads it: beyond the
// largest amount, or no whole number, it leaves its voucher or opening balance behind, logged and
// counted, wherever it stands; the destination stays as the rest of the merge leaves it. A text or
// blob that SQLite reads whole as a number goes over as that number, its bill-wise item too.
TEST_F(MergeVouchersTest, AmountsAreReadAsSQLiteReadsThem)
{
    const db::Connection& s = src.year;
    const qint64 read = voucher(s, 15, "R/", 2, "2024-05-11", 103, "1", 0, {{101, "2", 0}});
    exec(s, "UPDATE File1 SET DocAmt = CAST(' 90 ' AS BLOB) WHERE File1Id = ?", {read});
    exec(s, "UPDATE File2 SET Amt = CAST('9e1' AS BLOB) WHERE File1Id = ?", {read});
    ASSERT_EQ(rowTexts(s, "SELECT typeof(File1.DocAmt), typeof(Amt) FROM File1 JOIN File2 USING (File1Id) WHERE File1Id = ?", {read}),
              QStringList{"blob|blob"});
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT typeof(File1.DocAmt), File1.DocAmt, typeof(Amt), Amt FROM File1 JOIN File2 USING (File1Id) "
                   "WHERE File1.DocPref = 'R/' AND File1.DocNo = 2"),
              QStringList{"real|90|real|90"});
    EXPECT_EQ(rows("SELECT ActId, ActEffect, DocAmt FROM AgA1 WHERE DocPref = 'R/' AND DocNo = 2"), QStringList{"201|2|90"});
    const QStringList before = dump(dst.year);

    // As the hostile source holds them: each a blob or a text SQLite's arithmetic reads as Inf,
    // -Inf or 1e13, and Qt as no number.
    const char* const values[] = {"CAST('1e400' AS BLOB)", "CAST('-1e400' AS BLOB)", "'1e13x'", "'1e400x'"};
    // Where a voucher holds an amount: %1 its key, %2 the value.
    const struct {
        int kind;
        const char* sql;
        const char* where;
    } places[] = {
        {15, "UPDATE File1 SET DocAmt = %2 WHERE File1Id = %1", "its header"},
        {15, "UPDATE File2 SET Amt = %2 WHERE File1Id = %1", "line 1"},
        {15, "INSERT INTO File3 (File3Id, File1Id, File2Id, PersId, ActEffect, Amt) VALUES (%1 + 100, %1, (SELECT File2Id FROM "
             "File2 WHERE File1Id = %1), 101, '2', %2)",
         "line 1"},
        {62, "INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (%1 + 100, %1, 100, %2)", "note 1"},
        {62, "INSERT INTO File4 (File4Id, File1Id, Note, Nos) VALUES (%1 + 100, %1, %2, 5)", "note 1"},
    };
    QStringList notes;
    int n = 10;
    for (const char* value : values) {
        for (const auto& p : places) {
            SCOPED_TRACE((QLatin1String(p.sql) + u' ' + QLatin1String(value)).toStdString());
            const bool receipt = p.kind == 15;
            const qint64 key = voucher(s, p.kind, receipt ? "R/" : "CD/", n, receipt ? "2024-05-10" : "2024-08-01", 103, "1", 500,
                                       {{receipt ? 101 : 1, "2", 500}}, 103);
            exec(s, QString::fromLatin1(p.sql).arg(key).arg(QLatin1String(value)));
            notes << QStringLiteral("Voucher %1%2 (kind %3) of %4 not merged: %5 has a figure that is not allowed")
                         .arg(receipt ? QStringLiteral("R/") : QStringLiteral("CD/"))
                         .arg(n)
                         .arg(p.kind)
                         .arg(receipt ? QStringLiteral("10-May-2024") : QStringLiteral("01-Aug-2024"), QLatin1String(p.where));
            ++n;
        }
        // The salaries account has no opening balance yet.
        opening(s, kSalaries, 0);
        exec(s, QStringLiteral("UPDATE OpBal SET OpAmt = %1 WHERE OpBalId = (SELECT MAX(OpBalId) FROM OpBal)").arg(QLatin1String(value)));
    }
    messages.clear();
    const merge::RunOutcome out = run();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    const qsizetype vouchers = notes.size(), openings = std::size(values);
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                               .arg(vouchers)
                               .arg(vouchers + openings)
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const QString& note : notes)
        EXPECT_TRUE(log.contains(note)) << note.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Opening balance of account 24 not merged: a figure of it is not allowed")), openings);
    EXPECT_EQ(dump(dst.year), before);
}

// A voucher's number is read once, as SQLite reads it and the destination stores it (a whole
// number from 1 to 2147483647), and its salesman, line and link as keys (from 0 to it), as are an
// opening balance's number: a blob, a text with a trailing letter, a real or an integer past them
// leaves its voucher or opening balance behind, logged and counted on every run, and the
// destination stays as the rest of the merge leaves it.
TEST_F(MergeVouchersTest, NumbersAndKeysAreReadAsTheColumnKeepsThem)
{
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);

    const db::Connection& s = src.year;
    const struct {
        const char* column;
        const char* value;
    } cases[] = {
        {"DocNo", "CAST('1e400' AS BLOB)"}, {"DocNo", "'911x'"},          {"DocNo", "0"},
        {"SManId", "CAST('1e400' AS BLOB)"}, {"SManId", "'1e13x'"},      {"LnId", "1e300"},
        {"LnId", "9223372036854775807"},     {"LinkId", "'7x'"},         {"LinkId", "-1"},
    };
    QStringList notes;
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE((QLatin1String(c.column) + u' ' + QLatin1String(c.value)).toStdString());
        const qint64 key = voucher(s, 15, "R/", n, "2024-05-10", 103, "1", 400, {{101, "2", 400}});
        exec(s, QStringLiteral("UPDATE File1 SET %1 = %2 WHERE File1Id = ?").arg(QLatin1String(c.column), QLatin1String(c.value)),
             {key});
        const bool number = qstrcmp(c.column, "DocNo") == 0;
        // A blob is named so: its bytes would read as a number.
        const QString shown =
            number ? rowTexts(s, "SELECT CASE typeof(DocNo) WHEN 'blob' THEN ' (a blob)' ELSE CAST(DocNo AS TEXT) END FROM File1 "
                                 "WHERE File1Id = ?",
                              {key})
                         .value(0)
                   : QString::number(n);
        notes << QStringLiteral("Voucher R/%1 (kind 15) of 10-May-2024 not merged: %2")
                     .arg(shown, number ? QStringLiteral("its number is no whole number from 1 to 2147483647")
                                        : QStringLiteral("its header has a figure that is not allowed"));
        ++n;
    }
    opening(s, kSalaries, 10); // the salaries account has no opening balance yet
    exec(s, "UPDATE OpBal SET DocNo = '1e13x' WHERE OpBalId = (SELECT MAX(OpBalId) FROM OpBal)");
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        const merge::RunOutcome out = run();
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                                   .arg(notes.size())
                                   .arg(notes.size() + 1)
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        for (const QString& note : notes)
            EXPECT_EQ(log.count(note), 1) << note.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Opening balance of account 24 not merged: a figure of it is not allowed")), 1);
        EXPECT_EQ(dump(dst.year), before);
    }
}

// A voucher's details are paired with its lines (and its lines with it) by keys as SQLite compares
// them, never as Qt reads them: a detail of the 500 line whose line key is 0.6 short of it, or a
// blob of the other line's key, would land under the 200 line. A key that is no whole number
// leaves the voucher behind on every run, logged and counted, and nothing of it is written. The
// lines' and the header's own keys are read so too, in a source whose tables keep other keys.
TEST_F(MergeVouchersTest, DetailsArePairedWithTheirLinesByKeysAsSQLiteComparesThem)
{
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();
    const QStringList before = dump(dst.year);

    const db::Connection& s = src.year;
    // The tables as another program might keep them: the same columns, the key a plain column.
    for (const char* table : {"File1", "File2"}) {
        exec(s, QStringLiteral("ALTER TABLE %1 RENAME TO Held").arg(QLatin1String(table)));
        exec(s, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM Held").arg(QLatin1String(table)));
        exec(s, "DROP TABLE Held");
    }
    // %1 the voucher's File1Id, %2 the key of its first line (the 200), %3 its second's (the 500).
    const struct {
        const char* update;
        const char* where; // as its note names it; its lines are counted unless it is the header
    } cases[] = {
        {"UPDATE File3 SET File2Id = File2Id - 0.6 WHERE File1Id = %1 AND File2Id = %3", "detail 2"},
        {"UPDATE File3 SET File2Id = CAST('%2' AS BLOB) WHERE File1Id = %1 AND File2Id = %3", "detail 2"},
        {"UPDATE File2 SET File2Id = File2Id + 0.4 WHERE File2Id = %2", "line 1"},
        {"UPDATE File1 SET File1Id = File1Id + 0.4 WHERE File1Id = %1", "its header"},
    };
    QStringList notes;
    qint64 lines = 0;
    int n = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        const qint64 key = voucher(s, 15, "R/", n, "2024-05-10", 103, "1", 700, {{101, "2", 200}, {102, "2", 500}}, 103);
        const QStringList lineKeys = rowTexts(s, "SELECT File2Id FROM File2 WHERE File1Id = ? ORDER BY File2Id", {key});
        ASSERT_EQ(lineKeys.size(), 2);
        for (int i = 0; i < 2; ++i)
            exec(s, "INSERT INTO File3 (File3Id, File1Id, File2Id, PersId, ActEffect, Amt, ChqNo, ChqDate, DrawnBank) "
                    "VALUES (?, ?, ?, ?, '2', ?, 'C-9', '2024-05-10', 103)",
                 {nextKey(s, "File3", "File3Id"), key, lineKeys.at(i).toLongLong(), 101 + i, i == 0 ? 200 : 500});
        exec(s, QString::fromLatin1(c.update)
                    .replace(QStringLiteral("%1"), QString::number(key))
                    .replace(QStringLiteral("%2"), lineKeys.at(0))
                    .replace(QStringLiteral("%3"), lineKeys.at(1)));
        const bool header = qstrcmp(c.where, "its header") == 0;
        notes << QStringLiteral("Voucher R/%1 (kind 15) of 10-May-2024 not merged: %2 has a key that is no whole number from 0 "
                                "to 2147483647")
                     .arg(n)
                     .arg(QLatin1String(c.where));
        lines += header ? 0 : 2;
        ++n;
    }
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        messages.clear();
        const merge::RunOutcome out = run({"ChReceipt"});
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind %1 documents and %2 lines in all; see %3.")
                                   .arg(notes.size())
                                   .arg(lines)
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        for (const QString& note : notes)
            EXPECT_EQ(log.count(note), 1) << note.toStdString();
        EXPECT_EQ(countLines(log), QStringList{"Receipt Voucher Merged : 0"});
        EXPECT_EQ(dump(dst.year), before);
    }
}

// The group of an account that cannot be read (it decides whether the amount stands on account)
// stops the family with the merge's one message, which says why, and the family is undone.
TEST_F(MergeVouchersTest, AnAccountGroupThatCannotBeReadStopsTheFamilyWithOneMessage)
{
    const QStringList year = dump(dst.year);
    struct Refusal {
        static int authorize(void*, int action, const char* table, const char* column, const char*, const char*)
        {
            return action == SQLITE_READ && qstrcmp(table, "ActGrpMst") == 0 && qstrcmp(column, "ActGrpType") == 0
                ? SQLITE_DENY
                : SQLITE_OK;
        }
    };
    sqlite3_set_authorizer(dst.masters.handle(), &Refusal::authorize, nullptr);
    const merge::RunOutcome out = run({"ChReceipt"});
    sqlite3_set_authorizer(dst.masters.handle(), nullptr, nullptr);
    EXPECT_FALSE(out.completed);
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().at(0).contains(QStringLiteral("The group of account %1 could not be read.").arg(kBank)))
        << messages.texts().at(0).toStdString();
    EXPECT_EQ(dump(dst.year), year);
}

} // namespace
