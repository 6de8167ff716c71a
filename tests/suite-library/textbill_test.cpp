// The plain-text bill, byte for byte against bills laid out by hand, and what a failed print says.

#include "suite-library/textbill.h"

#include "core/messages.h"
#include "platform/db/filebytes.h"
#include "rows.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using suitetest::addRow;

// Returns the file's bytes, or a marker naming the path when it cannot be opened, so a missing
// file never compares equal to an expected empty file and the failure shows which path was absent.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// SUITE_TEST_DATA must expand to a string literal, since it is joined with "/" at compile time;
// the hand-laid bills live in that folder.
QByteArray expected(const char* name)
{
    return readFile(QStringLiteral(SUITE_TEST_DATA "/") + QString::fromLatin1(name));
}

// Each test gets a fresh fixture, so documents, settings and printed files from one test never
// reach another.
class TextBill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends the test before any row is added to a broken installation.
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        // The books are copied from the installation, so overriding the letterhead below changes
        // only what this fixture passes to the printer.
        books = inst.books();
        // The braces fill the letterhead fields in declaration order; the heading test relies on
        // that order: the two address lines join into one centred line, and city, pin, state,
        // country and both phones form the next.
        books.company = {QStringLiteral("PALMOR TRADERS"), QStringLiteral("12 Market Road"), QStringLiteral("Near Bus Stand"),
                         QStringLiteral("Pune"), QStringLiteral("411001"), QStringLiteral("Maharashtra"),
                         QStringLiteral("020-5551234"), QStringLiteral("9800012345"), QStringLiteral("India"),
                         QStringLiteral("CST/456"), QStringLiteral("SST/123")};
        // Accounts and products go to the masters database; the documents below go to the year
        // database.
        const db::Connection& m = inst.masters;
        // Account 501 has an address row, so bills for it print the party's address lines.
        addRow(m, "ActMst", {{"ActId", 501}, {"NewID", 1}, {"ActName", "Sharma Steel Works"}});
        addRow(m, "ActDet", {{"ActId", 501}, {"MAdd1", "Plot 7, MIDC"}, {"MAdd2", "Bhosari"}, {"MCity", "Pune"}, {"MPin", "411026"}});
        addRow(m, "ActMst", {{"ActId", 502}, {"NewID", 1}, {"ActName", "Rao & Sons"}}); // no address row
        addRow(m, "PrdMst", {{"PrdId", 11}, {"NewID", 1}, {"PrdName", "Hex Bolt M10"}});
        // The product name is far longer than the first one, so the expected bill fixes how the
        // item column treats it.
        addRow(m, "PrdMst", {{"PrdId", 12}, {"NewID", 1},
                             {"PrdName", "Stainless steel hexagon socket head cap screw, fully threaded, grade A4-80, "
                                         "M12 x 60 mm, boxes of 50"}});
        const db::Connection& y = inst.year;
        // Document 1 has every header field filled and two lines, so the invoice layout prints all
        // its fields.
        addRow(y, "SP", {{"SPId", 1}, {"NewID", 1}, {"OldId", 1}, {"DocId", 7}, {"Act1Id", 501}, {"DocPref", "INV"},
                         {"DocNo", 42}, {"DocDate", "2024-05-10"}, {"DCNo", "DC-9"}, {"DCDate", "2024-05-09"},
                         {"DueDays", "30 days"}, {"PONo", "PO-77"}, {"PODate", "2024-05-01"}, {"DispDocNo", "LR-5"},
                         {"DispDocDate", "2024-05-11"}, {"DispThrough", "Road Transport"}, {"Destination", "Mumbai"},
                         {"TermsDelevary", "Door delivery; freight to pay!"}, {"DiscVal", 50}, {"STaxVal", 120.89},
                         {"AddOthVal", 10}, {"LessOthVal", 0.5}, {"BillNo", "B-1"}, {"BillDate", "2024-05-08"}});
        // 100 at 12342.5 comes to 1234250, a seven-digit amount, which tests the width of the
        // amount columns.
        addRow(y, "SPDet", {{"SPId", 1}, {"SrNo", 1}, {"PrdId", 11}, {"Qty", 100}, {"Rate", 12342.5}, {"Disc1Val", 5}});
        addRow(y, "SPDet", {{"SPId", 1}, {"SrNo", 2}, {"PrdId", 12}, {"Qty", 2.5}, {"Rate", 100}, {"Disc1Val", 0}});
        // No lines; the dates stand without their numbers; the terms are exactly 18 characters long.
        addRow(y, "SP", {{"SPId", 2}, {"NewID", 1}, {"OldId", 1}, {"DocId", 10}, {"Act1Id", 502}, {"DocNo", 7},
                         {"DocDate", "2024-06-02"}, {"PODate", "2024-06-01"}, {"DispDocDate", "2024-06-03"},
                         {"DispThrough", "By hand"}, {"Destination", "Nashik"}, {"TermsDelevary", "Ex works, packed.!"}});
    }
    // Owns the installation's folder and databases; printed files such as pur.txt and the printer
    // file land in its folder.
    testsupport::Installation inst;
    Books books;
};

TEST_F(TextBill, InvoiceAndChallanAsLaidOut)
{
    // Catches every message shown while it lives, so the test can check that nothing was reported.
    MessageCollector messages;
    // Document 1 printed as kind 7 must match the invoice laid out by hand.
    ASSERT_TRUE(PrintTextBill(books, 1, 7));
    EXPECT_EQ(readFile(inst.path(QStringLiteral("pur.txt"))), expected("textbill_invoice.txt"));
    EXPECT_EQ(readFile(inst.path(QStringLiteral("LPT1"))), expected("textbill_invoice.txt")); // sent as written

    ASSERT_TRUE(PrintTextBill(books, 2, 10));
    EXPECT_EQ(readFile(inst.path(QStringLiteral("pur.txt"))), expected("textbill_challan.txt")); // rewritten whole
    EXPECT_EQ(readFile(inst.path(QStringLiteral("LPT1"))), expected("textbill_challan.txt"));
    // Neither print may report anything; on failure the collected texts are shown.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST_F(TextBill, EachKindItsTitleHeaderAndFooter)
{
    MessageCollector messages;
    // The header's lines after the company block differ by kind; the line block is 25 lines and a rule.
    const struct { int kind; const char* title; int partyLines; const char* total; int footerLines; } kinds[] = {
        {7, "                         \x0eSALES INVOICE", 5, "Gross : ", 20},
        {8, "                         \x0ePURCHASE VOUCHER", 3, "Gross : ", 20},
        {9, "                       \x0eGOODS RECEIVED NOTE", 3, "Net Amount : ", 15},
        {10, "                         \x0e" "DELIVERY CHALLAN", 4, "Net Amount : ", 15},
        {11, "                         \x0eSALES RETURN", 3, "Gross : ", 20},
        {12, "                         \x0ePURCHASE RETURN", 5, "Gross : ", 20},
    };
    // Each kind prints document 1, whatever DocId is stored in its row.
    for (const auto& k : kinds) {
        // Tags any failure with the kind that produced it.
        SCOPED_TRACE(k.kind);
        ASSERT_TRUE(PrintTextBill(books, 1, k.kind));
        // Splitting on '\n' leaves a trailing '\r' on each piece, because lines end in CR LF.
        const QList<QByteArray> lines = readFile(inst.path(QStringLiteral("pur.txt"))).split('\n');
        // For kind 7, 4 + 7 + 5 + 3 + 26 + 20 gives 65 lines.
        const int count = 4 + 7 + k.partyLines + 3 + 26 + k.footerLines;
        // The file ends with a newline, so splitting gives one empty piece more than the line
        // count: 66 for kind 7.
        ASSERT_EQ(lines.size(), count + 1); // the last line ends too
        // The title sits on the file's second line; its leading spaces differ by kind.
        EXPECT_EQ(lines[1], QByteArray(k.title) + '\r');
        // The footer's first line carries the kind's total label; for kind 7 that is index 65 - 20
        // = 45.
        EXPECT_TRUE(lines[count - k.footerLines].contains(k.total));
    }
    // Kind 8 without an address: one "Dated" line, two blanks before the bill's date.
    inst.masters.exec(QStringLiteral("DELETE FROM ActDet"));
    // Kind 8 is printed again after every address row is deleted.
    ASSERT_TRUE(PrintTextBill(books, 1, 8));
    const QList<QByteArray> lines = readFile(inst.path(QStringLiteral("pur.txt"))).split('\n');
    // The bill's date 2024-05-08 prints as day/month/year; the fields add up to 40 + 7 + 13 + 12 +
    // 8 = 80 characters.
    EXPECT_EQ(lines[11], QByteArray(40, ' ') + "  Dated" + QByteArray(13, ' ') + "  08/05/2024" + QByteArray(8, ' ') + '\r');
    // An 80-dash rule follows the Dated line at once.
    EXPECT_EQ(lines[12], QByteArray(80, '-') + '\r');
    EXPECT_TRUE(messages.messages().isEmpty());

    // Another kind: an empty file, still sent.
    ASSERT_TRUE(PrintTextBill(books, 1, 13));
    // Empty bytes, not the missing-file marker, show the file was written and holds nothing.
    EXPECT_EQ(readFile(inst.path(QStringLiteral("pur.txt"))), QByteArray());
    EXPECT_EQ(readFile(inst.path(QStringLiteral("LPT1"))), QByteArray());
}

TEST_F(TextBill, DeletedDocumentAndFailedPrint)
{
    MessageCollector messages;
    // Document 99 does not exist, so the print fails with one exclamation message titled
    // "Message".
    EXPECT_FALSE(PrintTextBill(books, 99, 7));
    EXPECT_EQ(messages.messages(), QList<Message>{(Message{QStringLiteral("Bill is deleted by somebody."), MsgExclamation,
                                                           QStringLiteral("Message")})});
    // A bill that cannot be read leaves no pur.txt behind.
    EXPECT_FALSE(QFile::exists(inst.path(QStringLiteral("pur.txt"))));
    messages.clear();

    // The printer named in the settings is a plain name in the program folder, never a path.
    addRow(inst.settings, "PrintSet", {{"NewId", 1}, {"PrintName", "../outside"}});
    // A printer name with a folder part is refused, yet pur.txt is still written in full.
    EXPECT_FALSE(PrintTextBill(books, 1, 7));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("The bill is in pur.txt but was not printed on ../outside")));
    EXPECT_EQ(readFile(inst.path(QStringLiteral("pur.txt"))), expected("textbill_invoice.txt"));
    messages.clear();

    // The spaces around the name are dropped, so the bill goes to the file PRN in the installation
    // folder.
    inst.settings.exec(QStringLiteral("UPDATE PrintSet SET PrintName = ' PRN '"));
    ASSERT_TRUE(PrintTextBill(books, 1, 7));
    EXPECT_EQ(readFile(inst.path(QStringLiteral("PRN"))), expected("textbill_invoice.txt"));

    // Nor a database file of the program, which the writer of files refuses before opening it.
    messages.clear();
    // Only the file name is used, so it resolves in the program folder like any printer name.
    const QString year = QFileInfo(inst.year.path()).fileName();
    QByteArray yearBytes, yearNow;
    // The year database's bytes are kept so the refusal can be shown to leave the file untouched.
    ASSERT_TRUE(db::readFileBytes(inst.year.path(), &yearBytes));
    inst.settings.exec(QStringLiteral("UPDATE PrintSet SET PrintName = ?"), {year});
    EXPECT_FALSE(PrintTextBill(books, 1, 7));
    EXPECT_EQ(messages.texts().join(u'\n').toStdString(),
              QStringLiteral("The bill is in pur.txt but was not printed on %1: The file %1 is a database file and can not be replaced.")
                  .arg(year)
                  .toStdString());
    ASSERT_TRUE(db::readFileBytes(inst.year.path(), &yearNow));
    // Equal bytes show the refused print wrote nothing to the database file.
    EXPECT_TRUE(yearNow == yearBytes);
    messages.clear();

    // A device that cannot be opened: the print says so.
    ASSERT_TRUE(QDir(inst.folder()).mkdir(QStringLiteral("Busy")));
    inst.settings.exec(QStringLiteral("UPDATE PrintSet SET PrintName = 'Busy'"));
    EXPECT_FALSE(PrintTextBill(books, 1, 7));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("The bill is in pur.txt but was not printed on Busy: ")));
    // The failed print is reported as an exclamation, not as a critical error.
    EXPECT_EQ(messages.messages()[0].flags, MsgExclamation);
}

// The two spare pieces, laid out from the company's letterhead.
TEST_F(TextBill, TheSparePiecesHeadingAndTermsFooter)
{
    // Control characters 14, 15 and 18, which the heading and footer lines start with or hold.
    const QChar SO(14), SI(15), DC2(18);
    const QStringList heading = WriteCompanyHeading(books.company);
    ASSERT_EQ(heading.size(), 5);
    EXPECT_EQ(heading[0], QString());
    // The name has 14 characters; 26 is 40 less 14, which fits the edge case checked below.
    EXPECT_EQ(heading[1], QString(26, u' ') + SO + QStringLiteral("PALMOR TRADERS"));
    // Centred: half the leftover (rounded down) on each side.
    auto centred = [](const QString& t) {
        // "12 Market Road Near Bus Stand" has 29 characters, giving (80 - 29) / 2 = 25 spaces on
        // each side and 79 in all.
        const QString side((80 - int(t.size())) / 2, u' ');
        return side + t + side;
    };
    EXPECT_EQ(heading[2], centred(QStringLiteral("12 Market Road Near Bus Stand")));
    EXPECT_EQ(heading[3], centred(QStringLiteral("Pune-411001, Maharashtra, India. Phone: 020-5551234, 9800012345")));
    EXPECT_EQ(heading[4], QString(80, u'-'));
    // A name of 40 characters or more starts at the edge.
    CompanyLetterhead wide = books.company;
    wide.name = QString(45, u'W');
    // A name of 45 characters gets no leading spaces at all.
    EXPECT_EQ(WriteCompanyHeading(wide)[1], SO + wide.name);

    const QStringList footer = WriteTermsFooter(books.company);
    ASSERT_EQ(footer.size(), 8);
    // 66 spaces and the 14-character name fill exactly 80 columns.
    EXPECT_EQ(footer[0], QString(66, u' ') + QStringLiteral("PALMOR TRADERS"));
    EXPECT_EQ(footer[1], SI + QStringLiteral(" Payment must be made within 8 days, afterwords int. will be charged at 24%"));
    EXPECT_EQ(footer[4], SI + QStringLiteral(" of the goods specified in this Bills/Cash Memo is made by me/us."));
    // The jurisdiction names the company's city; DC2 and 35 spaces come before the signature
    // label.
    EXPECT_EQ(footer[5], SI + QStringLiteral(" Subject to Pune Jurisdiction only.") + DC2 + QString(35, u' ')
                             + QStringLiteral("Signature"));
    EXPECT_EQ(footer[6], QString(80, u'-'));
    // The footer ends with an empty line after the rule.
    EXPECT_EQ(footer[7], QString());
}

} // namespace
