#pragma once
// One account of the destination with open items in its bill-wise ledger, and a receipt of it to
// set against them: what the bill-wise model's tests and its window's tests share.

#include "mergefixture.h"

#include "merge/billwise.h"

class BillWiseFixture : public MergeFixture {
protected:
    static constexpr qint64 kAct = 40;

    void SetUp() override
    {
        MergeFixture::SetUp();
        addDestination(QStringLiteral("ActMst"), {{"ActId", kAct}, {"NewID", books.newId}, {"ActName", "Ravi Stores"},
                                                  {"ActGrpId", 7}});
    }

    // An open item of the account on the debit side (a bill); returns its key.
    qint64 item(double amount, const QDate& date, int docId = 15, qint64 docNo = 1, const QString& side = "1")
    {
        const qint64 id = books.year.scalar("SELECT COALESCE(MAX(AgA1Id), 0) + 1 FROM AgA1").toLongLong();
        add(books.year, "AgA1", {{"AgA1Id", id}, {"DocAmt", amount}, {"NewID", books.newId}, {"OldId", books.oldId},
                                 {"LocId", 0}, {"DocId", docId}, {"DocPref", "S/"}, {"DocNo", docNo},
                                 {"DocDate", date}, {"ActId", kAct}, {"ActEffect", side}, {"AgA1Ext", ""}});
        return id;
    }

    // A receipt of the account: credit, set against debit items.
    merge::BillDoc receipt(double amount, qint64 number = 7) const
    {
        merge::BillDoc d;
        d.newId = books.newId;
        d.oldId = books.oldId;
        d.actId = kAct;
        d.ownSide = "2";
        d.itemSide = "1";
        d.docId = 20;
        d.docPref = "r/";
        d.docNo = number;
        d.docDate = QDate(2025, 6, 1);
        d.dueDate = QDate(2025, 6, 30);
        d.amount = amount;
        return d;
    }

    static QDate day(int d) { return QDate(2025, 4, d); }

    MessageCollector messages;
};
