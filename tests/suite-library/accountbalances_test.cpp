// An account's opening and closing balance from vouchers of one status, and whether it is used.

#include "suite-library/accountbalances.h"

#include "rows.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

// Adds a voucher header to File1, always under NewID 1. By the cases' own comments ActEffect "1"
// is a debit and "2" a credit. Status and OldId default to "1" and 1, so a case names them only
// for another status or year.
void voucher(const db::Connection& cn, qint64 id, const char* date, qint64 actId, const char* effect, double amt,
             const char* stts = "1", int oldId = 1)
{
    addRow(cn, "File1", {{"File1Id", id}, {"NewID", 1}, {"OldId", oldId}, {"DocDate", date}, {"ActId", actId},
                         {"ActEffect", effect}, {"DocAmt", amt}, {"SttsId", stts}});
}

// Adds a File2 line under voucher file1Id. The line has no date, status or year of its own, so it
// is counted by its voucher's, as the 25 credited to account 10 through voucher 2 on the 10th
// shows.
void line(const db::Connection& cn, qint64 file1Id, qint64 actId, const char* effect, double amt)
{
    addRow(cn, "File2", {{"File1Id", file1Id}, {"ActId", actId}, {"ActEffect", effect}, {"Amt", amt}});
}

// Account 10 in status 1, year 1: opening 100, then +50 on the 1st, -25 and -5 +8 on the 10th, and
// +3 on 1 June. The status-2 opening of 7, voucher 4 (status 2) and voucher 5 (OldId 2) stay out.
TEST(AccountBalances, OpeningAndClosingByDateAndStatus)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const db::Connection& cn = inst.year;
    addRow(cn, "OpBal", {{"NewID", 1}, {"OldId", 1}, {"SttsId", "1"}, {"ActId", 10}, {"OpAmt", 100.0}});
    addRow(cn, "OpBal", {{"NewID", 1}, {"OldId", 1}, {"SttsId", "2"}, {"ActId", 10}, {"OpAmt", 7.0}}); // another status
    addRow(cn, "OpBal", {{"NewID", 1}, {"OldId", 1}, {"SttsId", "1"}, {"ActId", 20}, {"OpAmt", -40.0}});
    voucher(cn, 1, "2024-05-01", 10, "1", 50);   // header debit
    line(cn, 1, 30, "2", 50);
    voucher(cn, 2, "2024-05-10", 30, "1", 25);
    line(cn, 2, 10, "2", 25);                   // line credit on the 10th
    voucher(cn, 3, "2024-05-10", 10, "2", 5);   // header credit and a line debit on one voucher
    line(cn, 3, 10, "1", 8);
    voucher(cn, 4, "2024-05-20", 10, "1", 1000, "2"); // another status
    voucher(cn, 5, "2024-05-20", 10, "1", 2000, "1", 2); // another year
    voucher(cn, 6, "2024-06-01", 10, "1", 3);

    // "OP" counts only vouchers before the date, and "CL" counts through it in either case. Any
    // other kind takes every voucher of the year: 128 + 3 = 131.
    const struct { const char* kind; QDate date; double balance; } cases[] = {
        {"OP", {2024, 5, 10}, 150},          // 100 + 50; the 10th left out
        {"cl", {2024, 5, 10}, 150 - 25 - 5 + 8}, // the 10th counted, case ignored
        {"CL", {2024, 4, 30}, 100},           // opening is not limited by the date
        {"", {2024, 4, 30}, 150 - 25 - 5 + 8 + 3}, // another kind: the whole year
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetAccountOpenCloseBalance(cn, 10, c.date, QString::fromLatin1(c.kind), 1, 1, QStringLiteral("1")),
                         c.balance)
            << c.kind << ' ' << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_DOUBLE_EQ(GetAccountOpenCloseBalance(cn, 20, {2024, 12, 31}, QStringLiteral("CL"), 1, 1, QStringLiteral("1")), -40);
    // Status "2" takes its own opening of 7 and voucher 4's 1000, and none of the status-1 rows.
    EXPECT_DOUBLE_EQ(GetAccountOpenCloseBalance(cn, 10, {2024, 12, 31}, QStringLiteral("CL"), 1, 1, QStringLiteral("2")), 1007);
}

// The opening row has no status and a zero amount, yet it still marks account 10 used. A voucher
// header without lines (account 20) does not. The last argument is matched against OldId, as
// account 51 shows for year 2.
TEST(AccountBalances, UsedByOpeningOrAVoucherWithLines)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const db::Connection& cn = inst.year;
    addRow(cn, "OpBal", {{"NewID", 1}, {"OldId", 1}, {"ActId", 10}, {"OpAmt", 0.0}});
    voucher(cn, 1, "2024-05-01", 20, "1", 50); // header only, no lines
    voucher(cn, 2, "2024-05-01", 30, "1", 50);
    line(cn, 2, 40, "2", 50);
    voucher(cn, 3, "2024-05-01", 50, "1", 50, "1", 2);
    line(cn, 3, 51, "2", 50);
    const struct { qint64 actId; bool used; } cases[] = {{10, true}, {20, false}, {30, true}, {40, true}, {50, false}, {51, false}, {99, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAccountUsed(cn, c.actId, 1, 1), c.used) << c.actId;
    EXPECT_TRUE(IsAccountUsed(cn, 51, 1, 2));
}

} // namespace
