// A company's print settings, and the rate look-ups beside them.

#include "suite-library/printsettings.h"

#include "core/messages.h"
#include "rows.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

class PrintSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        books = inst.books();
    }
    testsupport::Installation inst;
    Books books;
};

TEST_F(PrintSettings, FormatFileOnlyWhenItIsThere)
{
    const int n = inst.newId();
    QFile f(inst.path(QStringLiteral("Bill.rpt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    inst.settings.exec(QStringLiteral("DELETE FROM PrnFrmt"));
    // kind, format type, file
    const QVariantList rows[] = {{12, 1, "Bill.rpt"}, {13, 1, "Gone.rpt"}, {15, 2, "Bill.rpt"}};
    for (const QVariantList& r : rows)
        addRow(inst.settings, "PrnFrmt", {{"NewID", n}, {"DocId", r[0]}, {"OldId", r[1]}, {"FrmtName", r[2]}});
    MessageCollector messages;
    const struct { int kind; QString file; } cases[] = {{12, "Bill.rpt"}, {13, ""}, {14, ""}, {15, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(GetFormatFile(books, c.kind), c.file);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PrintSettings, PrinterNameAgainstTheInstalledPrinters)
{
    const QStringList installed{QStringLiteral("PDF writer"), QStringLiteral(" office laser ")};
    const struct { int company; QVariant stored; QString name; } cases[] = {
        {1, " lpt1 ", " lpt1 "},             // the port, as stored
        {2, "Office Laser", "Office Laser"}, // an installed printer, as stored
        {3, "Gone", ""},
        {4, "", ""},
        {5, QVariant(), ""},                 // no row
    };
    for (const auto& c : cases)
        if (c.stored.isValid())
            addRow(inst.settings, "PrintSet", {{"NewId", c.company}, {"PrintName", c.stored}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        EXPECT_EQ(GetPrinterName(books, c.company, installed), c.name);
    }
    EXPECT_EQ(GetPrinterName(books, 2, {}), QString()); // no printer installed
}

TEST_F(PrintSettings, LocalFolderMadeWhenMissing)
{
    const QString there = inst.path(QStringLiteral("There"));
    QDir().mkdir(there);
    const QString fresh = inst.path(QStringLiteral("Fresh"));
    const QString deep = inst.path(QStringLiteral("No/Parent"));
    const struct { int company; QString stored, folder; } cases[] = {
        {1, " ", inst.folder()}, {2, there, there}, {3, fresh, fresh}, {4, deep, deep}};
    for (const auto& c : cases)
        addRow(inst.settings, "PrintSet", {{"NewId", c.company}, {"LocFldr", c.stored}});
    MessageCollector messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        EXPECT_EQ(GetLocalFolder(books, c.company), c.folder);
    }
    EXPECT_EQ(GetLocalFolder(books, 9), inst.folder()); // no row
    EXPECT_TRUE(QDir(fresh).exists());
    EXPECT_FALSE(QDir(deep).exists());
    ASSERT_EQ(messages.messages().size(), 1); // the folder whose parent is missing
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Get local folder) ")));
}

TEST_F(PrintSettings, RateLookups)
{
    const int n = inst.newId(), y = inst.oldId();
    // Purchase documents (kind 1) and a return (kind 6) of product 1.
    const QVariantList docs[] = {{1, 1, "2024-04-10", 10.0}, {2, 6, "2024-05-10", 12.0}, {3, 1, "2024-06-10", 14.0}};
    for (const QVariantList& d : docs) {
        addRow(inst.year, "SP", {{"SPId", d[0]}, {"DocId", d[1]}, {"DocDate", d[2]}, {"NewID", n}, {"OldId", y}});
        addRow(inst.year, "SPDet", {{"SPId", d[0]}, {"PrdId", 1}, {"Rate", d[3]}});
    }
    const struct { QString kinds; QDate date; double rate; } last[] = {
        {"1,6", QDate(2024, 5, 31), 12}, {"1", QDate(2024, 5, 31), 10}, {"1,6", QDate(2024, 6, 10), 14},
        {"1", QDate(2024, 4, 1), 0},     {"9", QDate(2024, 6, 30), 0},
    };
    for (const auto& c : last) {
        SCOPED_TRACE(c.kinds.toStdString());
        EXPECT_EQ(GetLastSpRate(books, c.kinds, 1, c.date), c.rate);
        EXPECT_EQ(GetValuationRateV1(books, c.date, 1, c.kinds, QStringLiteral("Tns"), {}), c.rate);
    }

    // Rates: a general row, a party row of either type, and a newer general row.
    const QVariantList rates[] = {
        // id, type, party, date, markup, discount, purchase, sale
        {1, "1", 0, "2024-04-01", 5.0, 1.0, 80.0, 100.0},
        {2, "2", 7, "2024-05-01", 6.0, 2.0, 0.0, 90.0},
        {3, "1", 8, "2024-05-15", 7.0, 3.0, 0.0, 95.0},
        {4, "1", 0, "2024-06-01", 8.0, 4.0, 85.0, 110.0},
    };
    for (const QVariantList& r : rates)
        addRow(inst.masters, "PrtyWRate", {{"PrtyWRateId", r[0]}, {"NewID", n}, {"PrdId", 1}, {"RateType", r[1]}, {"ActId", r[2]},
                                           {"RateDate", r[3]}, {"MarkRate", r[4]}, {"DiscRate", r[5]}, {"PurRate", r[6]}, {"SalRate", r[7]}});
    const struct { qint64 party; QDate date; double markup, discount; } marks[] = {
        {7, QDate(2024, 6, 30), 6, 2},  // the party's own newest, however much newer the general
        {8, QDate(2024, 5, 20), 7, 3},  // a party row of the other type is the party's too
        {0, QDate(2024, 5, 20), 7, 3},  // no party: the newest row of any party or type
        {9, QDate(2024, 6, 30), 8, 4},  // a party without rows: the same
        {7, QDate(2024, 4, 15), 5, 1},  // before the party's row
        {0, QDate(2024, 3, 1), 0, 0},
    };
    for (const auto& c : marks) {
        SCOPED_TRACE(testing::Message() << c.party << " " << c.date.toString().toStdString());
        EXPECT_EQ(GetPartyMarkRate(books, 1, c.party, c.date, 1), c.markup);
        EXPECT_EQ(GetPartyMarkRate(books, 1, c.party, c.date, 2), c.discount);
    }
    db::Error e;
    EXPECT_EQ(GetPartyMarkRate(books, 1, 7, QDate(2024, 6, 30), 3, &e), 0);
    EXPECT_TRUE(e.isSet());

    // The master's general rates, the newest up to the date whatever its party.
    const struct { QString side; QDate date; double rate; } master[] = {
        {"Pur", QDate(2024, 5, 20), 0}, {"Sal", QDate(2024, 5, 20), 95}, {"Sal", QDate(2024, 6, 1), 110},
        {"Pur", QDate(2024, 4, 1), 80}, {"SAL", QDate(2024, 6, 1), 0},
    };
    for (const auto& c : master) {
        SCOPED_TRACE(c.side.toStdString());
        EXPECT_EQ(GetValuationRateV1(books, c.date, 1, {}, QStringLiteral("Mst"), c.side), c.rate);
    }
    MessageCollector messages;
    for (const char* source : {"TNS", "mst", " Tns", "PO"})
        EXPECT_EQ(GetValuationRateV1(books, QDate(2024, 6, 30), 1, QStringLiteral("1"), QLatin1String(source), QStringLiteral("Sal")), 0);
    EXPECT_EQ(messages.messages().size(), 4);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Enter parameters properly."));
}

} // namespace
