// Money figures of saved documents and orders, and a product's rates and taxes at a date, on a
// small year with the figures worked by hand.

#include "suite-library/docvalues.h"

#include "core/messages.h"
#include "rows.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

// Builds a year by hand in the year file: doc and line write SP and SPDet rows, order and
// orderLine write SpOrd and SpOrdDet rows. doc uses the company's NewID unless a case passes
// another, always sets the current OldId, and defaults DocId to 1.
class DocValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        // books is taken only once the installation is known good, and every value function below
        // reads through it.
        books = inst.books();
    }
    void doc(int spId, QVariantMap header)
    {
        header.insert("SPId", spId);
        if (!header.contains("NewID"))
            header.insert("NewID", inst.newId());
        header.insert("OldId", inst.oldId());
        if (!header.contains("DocId"))
            header.insert("DocId", 1);
        addRow(inst.year, "SP", header);
    }
    void line(int spId, int prdId, QVariantMap values)
    {
        values.insert("SPId", spId);
        values.insert("PrdId", prdId);
        addRow(inst.year, "SPDet", values);
    }
    void order(int id, int docId, const char* date, QVariantMap header)
    {
        header.insert("SpOrdId", id);
        header.insert("DocId", docId);
        header.insert("DocDate", date);
        header.insert("NewId", inst.newId());
        header.insert("OldId", inst.oldId());
        addRow(inst.year, "SpOrd", header);
    }
    void orderLine(int id, int prdId, QVariantMap values)
    {
        values.insert("SpOrdId", id);
        values.insert("PrdId", prdId);
        addRow(inst.year, "SpOrdDet", values);
    }
    testsupport::Installation inst;
    Books books;
};

TEST_F(DocValues, NetLineRate)
{
    // 5 x 20 = 100, less 10% = 90, over 5 units = 18.
    doc(10, {{"DiscRate", 10}});
    line(10, 1, {{"Qty", 5}, {"Rate", 20}});
    // 4 x 25 - 5 - 5 = 90; 90 - 9 + 4.5 + 1.8 - 0.9 = 86.4; / 4
    doc(11, {{"DiscRate", 10}, {"STaxRate", 5}, {"AddOthRate", 2}, {"LessOthRate", 1}});
    line(11, 1, {{"Qty", 4}, {"Rate", 25}, {"Disc1Val", 5}, {"Disc2Val", 5}});
    doc(12, {{"DiscRate", 10}});
    line(12, 1, {{"Qty", -2}, {"Rate", 10}}); // -20 - (-2) = -18, divided by 1
    // Document 13 has the same figures as document 10 under another NewID and gives 0, so only the
    // company's documents are read.
    doc(13, {{"DiscRate", 10}, {"NewID", inst.newId() + 1}});
    line(13, 1, {{"Qty", 5}, {"Rate", 20}});
    // (10, 2) asks for a product the document lacks and also gives 0.
    const struct { qint64 spId, prdId; double rate; } cases[] = {{10, 1, 18}, {11, 1, 21.6}, {12, 1, -18}, {13, 1, 0}, {10, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spId);
        EXPECT_DOUBLE_EQ(GetNetLineRate(books, c.spId, c.prdId), c.rate);
    }
}

TEST_F(DocValues, InvoiceAmount)
{
    const QVariantMap header{{"DiscVal", 20}, {"STaxVal", 7},  {"AddOthVal", 8}, {"LessOthVal", 9}, {"SurVal", 10},
                             {"TOTVal", 11},  {"PackChrgVal", 12}, {"TransIns", 13}, {"RoundUp", 0.5}}; // 32.5
    // The header adds 7 + 8 + 10 + 11 + 12 + 13 + 0.5 and takes away DiscVal 20 and LessOthVal 9,
    // for 32.5.
    doc(20, header);
    // 2 x 50 - 10 + 1 + 2 + 3 + 4 + 5 + 6 = 111 (Disc2Val takes no part), and 9
    line(20, 1, {{"Qty", 2}, {"Rate", 50}, {"Disc1Val", 10}, {"Add1Val", 1}, {"EDVal", 2}, {"EcessVal", 3}, {"HECessVal", 4},
                 {"STax1Val", 5}, {"PackChrgVal", 6}, {"Disc2Val", 99}});
    line(20, 2, {{"Qty", 1}, {"Rate", 9}});
    doc(21, header);
    doc(22, header);
    line(22, 1, {{"Qty", 1}, {"Rate", 9}, {"STax1Val", QVariant()}});
    doc(23, {{"NewID", inst.newId() + 1}, {"RoundUp", 1}}); // found by its SPId alone
    MessageCollector messages;
    // Document 20 gives 111 + 9 from its lines plus 32.5 = 152.5. Document 21 has no lines and
    // gives the header alone. Document 23 is under another NewID yet is still found.
    EXPECT_DOUBLE_EQ(GetInvoiceAmount(books, 20), 152.5);
    EXPECT_DOUBLE_EQ(GetInvoiceAmount(books, 21), 32.5);
    EXPECT_DOUBLE_EQ(GetInvoiceAmount(books, 23), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    // A Null line value makes the sum Null. Both this case and a missing document return 0 with
    // one message each.
    EXPECT_EQ(GetInvoiceAmount(books, 22), 0); // a Null amount
    EXPECT_EQ(GetInvoiceAmount(books, 99), 0); // no document
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Invoice Amount 94 ")));
}

TEST_F(DocValues, LandedRate)
{
    // Document: H = 60; the product's first line L = 10 x 25 - 10 = 240 over Q = 12; T = 12 + 18.
    doc(30, {{"STaxVal", 60}});
    line(30, 1, {{"Qty", 10}, {"Qty3", 2}, {"Rate", 25}, {"Disc1Val", 10}});
    line(30, 2, {{"Qty", 18}});
    line(30, 1, {{"Qty", 0}, {"Rate", 1000}}); // its second line: not used
    // Order: H = 30 + 10 (the Null charges count 0); L = 80 - 5 + 3 + 2 over Q = 10; T = 8 + 12.
    order(40, 2, "2024-05-01", {{"STaxVal", 30}, {"PackChrgVal", 10}, {"OctrVal", QVariant()}, {"LOVal2", QVariant()}});
    orderLine(40, 1, {{"Qty", 8}, {"Qty3", 2}, {"Rate", 10}, {"LessVal1", 5}, {"STVal", 3}, {"AddVal1", 2}});
    orderLine(40, 2, {{"Qty", 12}, {"Qty3", 100}});
    doc(31, {{"STaxVal", 60}});
    line(31, 1, {{"Qty", 0}, {"Rate", 5}});
    // Source 1 reads the document and 2 the order. A wrong source for an id, an unknown id or an
    // absent product gives 0 with no error. A zero quantity and an unknown source give 0 and set
    // the error.
    const struct { qint64 id, prdId; int source; double rate; bool fails; } cases[] = {
        {30, 1, 1, 22, false}, // 240 / 12 + (60 x 12 / 30) / 12
        {40, 1, 2, 10, false}, // 80 / 10 + (40 x 10 / 20) / 10
        {30, 9, 1, 0, false},  {99, 1, 1, 0, false}, {40, 1, 1, 0, false},
        {31, 1, 1, 0, true},   // no quantity
        {30, 1, 3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.prdId << "/" << c.source);
        // A fresh error per case, so isSet reflects only that call.
        db::Error e;
        EXPECT_DOUBLE_EQ(GetLandedRate(books, c.id, c.prdId, c.source, &e), c.rate);
        EXPECT_EQ(e.isSet(), c.fails);
    }
}

TEST_F(DocValues, DocNetValueAndTotalsByDeliveryTerms)
{
    // Lines 10 x 20 - 5 - 5 and 1 x 10 = 200; header 16 - 10 + 1 + 2 + 3 + 4 + 5 + 6 - 7 + 0.5 = 20.5
    doc(50, {{"STaxVal", 16}, {"DiscVal", 10}, {"SurVal", 1}, {"TOTVal", 2}, {"PackChrgVal", 3}, {"ExcVal", 4}, {"ETVal", 5},
             {"AddOthVal", 6}, {"LessOthVal", 7}, {"RoundUp", 0.5}});
    line(50, 1, {{"Qty", 10}, {"Rate", 20}, {"Disc1Val", 5}, {"Disc2Val", 5}});
    line(50, 2, {{"Qty", 1}, {"Rate", 10}});
    doc(51, {{"STaxVal", 16}, {"RoundUp", 0.5}});
    // For document 52 the Null STaxVal drops the whole header, RoundUp included: 30, not 30.5.
    // Document 51 has no lines and gives 16 + 0.5.
    doc(52, {{"STaxVal", QVariant()}, {"RoundUp", 0.5}});
    line(52, 1, {{"Qty", 3}, {"Rate", 10}});
    const struct { qint64 spId; double value; } cases[] = {{50, 220.5}, {51, 16.5}, {52, 30}, {99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spId);
        EXPECT_DOUBLE_EQ(GetDocNetValue(books, c.spId), c.value);
    }
    // Kind 60: terms "1..." 100, "2..." 50, none 7, "" 3.
    const struct { int spId; QVariant terms; double qty; } docs[] = {
        {61, "1 Ex works", 100}, {62, "2 FOR", 50}, {63, QVariant(), 7}, {64, "", 3}};
    for (const auto& d : docs) {
        doc(d.spId, {{"DocId", 60}, {"TermsDelevary", d.terms}});
        line(d.spId, 1, {{"Qty", d.qty}, {"Rate", 1}});
    }
    doc(65, {{"DocId", 60}, {"TermsDelevary", "1"}, {"NewID", inst.newId() + 1}});
    line(65, 1, {{"Qty", 1000}, {"Rate", 1}});
    // Mode 1 totals the documents whose terms start with 1 (100). Mode 0 totals the rest, Null and
    // empty terms included: 50 + 7 + 3 = 53. Document 65 is under another NewID, so its 1000 is
    // left out.
    EXPECT_EQ(GetDocsNetTotal(books, 60, 1), 100);
    EXPECT_EQ(GetDocsNetTotal(books, 60, 0), 53);
}

TEST_F(DocValues, OrderAndDocumentNetRates)
{
    // Purchase orders and requisitions of any date; a sales order (kind 1) never counts.
    order(1, 2, "2024-04-10", {});
    orderLine(1, 1, {{"Qty", 1}, {"Rate", 10}});
    order(2, 5, "2024-06-10", {{"STaxRate", 5}});
    orderLine(2, 1, {{"Qty", 1}, {"Rate", 20}});
    // At the first check orders 1 and 2 count, and the later one, order 2 of June, wins. The
    // September sales order is later still but is ignored.
    order(3, 1, "2024-09-01", {});
    orderLine(3, 1, {{"Qty", 1}, {"Rate", 99}});
    EXPECT_DOUBLE_EQ(GetLastOrderNetRate(books, 1), 21); // 20 + 5%
    order(4, 2, "2025-06-01", {});
    orderLine(4, 1, {{"Qty", 1}, {"Rate", 30}});
    // Order 4, dated in the next year, is now the latest and wins, so the search is not bounded by
    // the year.
    EXPECT_DOUBLE_EQ(GetLastOrderNetRate(books, 1), 30);
    EXPECT_EQ(GetLastOrderNetRate(books, 2), 0);

    // Charges 100 over 50 units; the product's first line 10 x 20.
    doc(70, {{"STaxVal", 100}});
    line(70, 1, {{"Qty", 10}, {"Rate", 20}});
    line(70, 2, {{"Qty", 40}, {"Rate", 1}});
    line(70, 1, {{"Qty", 0}, {"Rate", 500}});
    // The product's first line gives 200 / 10 = 20. Its share of the charges, 100 x 10 / 50 = 20,
    // spread over its 10 units adds 2.
    EXPECT_DOUBLE_EQ(GetNetRateV1(books, 70, 1, 1), 22);
    EXPECT_EQ(GetNetRateV1(books, 70, 9, 1), 0);
}

TEST_F(DocValues, ProductRateTellsThePartyItUsed)
{
    const int n = inst.newId();
    // A general type-1 rate with no party from 1 April, and a type-2 rate for party 7 from 1 May.
    // Kind 1 reads PurRate, 2 SalRate and 3 MRP.
    addRow(inst.masters, "PrtyWRate", {{"PrtyWRateId", 1}, {"NewID", n}, {"PrdId", 1}, {"RateType", "1"}, {"RateDate", "2024-04-01"},
                                       {"PurRate", 80}, {"SalRate", 100}, {"MRP", 150}});
    addRow(inst.masters, "PrtyWRate", {{"PrtyWRateId", 2}, {"NewID", n}, {"PrdId", 1}, {"RateType", "2"}, {"ActId", 7},
                                       {"RateDate", "2024-05-01"}, {"SalRate", 90}});
    const struct { qint64 actId; QDate date; int kind; double rate; qint64 used; } cases[] = {
        {7, QDate(2024, 6, 1), 2, 90, 7},   {7, QDate(2024, 4, 15), 2, 100, 0}, // before the party's rate: the general
        {0, QDate(2024, 6, 1), 1, 80, 0},   {8, QDate(2024, 6, 1), 3, 150, 0},
        {7, QDate(2024, 3, 1), 2, 0, 0},    {7, QDate(2024, 6, 1), 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.actId << " " << c.kind);
        const ProductRateV1 r = GetProductRateV1(books, c.date, 1, c.actId, c.kind);
        EXPECT_EQ(r.rate, c.rate);
        // actId tells which party's row supplied the rate, and is 0 when the general row did.
        // Before any rate, or for kind 4, both are 0.
        EXPECT_EQ(r.actId, c.used);
    }
}

TEST_F(DocValues, ProductTaxAsRateOrValue)
{
    const int n = inst.newId();
    addRow(inst.masters, "PrdTax", {{"NewID", n}, {"PrdId", 1}, {"TaxId", 3}, {"PrdTaxDate", "2024-04-01"}, {"PrdTaxRate", 0}, {"PrdTaxVal", 15}});
    addRow(inst.masters, "PrdTax", {{"NewID", n}, {"PrdId", 1}, {"TaxId", 3}, {"PrdTaxDate", "2024-06-01"}, {"PrdTaxRate", 12.5}, {"PrdTaxVal", 0}});
    addRow(inst.masters, "PrdTax", {{"NewID", n}, {"PrdId", 1}, {"TaxId", 4}, {"PrdTaxDate", "2024-04-01"}, {"PrdTaxRate", 99}});
    // Tax 3 has a fixed value of 15 from 1 April and a rate of 12.5 from 1 June. Mode 1 asks for a
    // rate and mode 2 for a value: in May 15 over 300 is 5%, and in July 12.5% of 200 is 25. An
    // amount of 0 gives a rate of 0, and tax 4's row is not picked.
    const struct { QDate date; double amount; int mode; double value; } cases[] = {
        {QDate(2024, 5, 1), 300, 1, 5},  {QDate(2024, 5, 1), 300, 2, 15}, {QDate(2024, 5, 1), 0, 1, 0},
        {QDate(2024, 7, 1), 200, 2, 25}, {QDate(2024, 7, 1), 200, 1, 12.5}, {QDate(2024, 3, 1), 200, 1, 0},
    };
    MessageCollector messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.toString().toStdString() << " " << c.mode);
        EXPECT_DOUBLE_EQ(GetProductTaxRate(books, 1, c.date, c.amount, 3, c.mode), c.value);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    // Mode 3 is refused only once a row is found: before 1 April it gives 0 quietly, in July 0
    // with a validation message.
    EXPECT_EQ(GetProductTaxRate(books, 1, QDate(2024, 3, 1), 200, 3, 3), 0); // no row: no message
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(GetProductTaxRate(books, 1, QDate(2024, 7, 1), 200, 3, 3), 0);
    EXPECT_EQ(messages.messages(), (QList<Message>{{QStringLiteral("Value for 'RateVal' option is incorrect."), MsgInformation,
                                                    QStringLiteral("Validation Message")}}));
}

// The document has values, yet the result is 0 and nothing is reported.
TEST_F(DocValues, CalcNetAmountIsAlwaysZero)
{
    doc(80, {{"STaxVal", 10}});
    line(80, 1, {{"Qty", 2}, {"Rate", 5}});
    MessageCollector messages;
    EXPECT_EQ(CalcNetAmount(books, 80), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
