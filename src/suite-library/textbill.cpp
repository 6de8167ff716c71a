/*
 * Builds a bill from the year's SP row as 80-column text lines with printer control characters
 * embedded, and prints it by writing a file. PrintTextBill reads the row and has a BillWriter add
 * the header, the SPDet lines and one of two footers for kinds 7 to 12. It then writes the lines
 * as Latin-1 with CRLF endings to pur.txt, and again to the printer device named in PrintSet. The
 * footers print the gross, the quantity and the net that billLines adds up, so BillWriter's calls
 * must run in that order. WriteCompanyHeading and WriteTermsFooter build a heading and a terms
 * footer of the same layout on their own.
 */
#include "suite-library/textbill.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/textprint.h"
#include "platform/report/outputfile.h"
#include "platform/text/values.h"
#include "suite-library/amountwords.h"

#include <QStringList>

namespace {

// These go into the lines as single characters; toLatin1 turns them into the bytes 14, 15 and 18
// that reach the printer.
const QChar SO(14);  // double width for the rest of the line
const QChar SI(15);  // condensed print on
const QChar DC2(18); // condensed print off

// Short wrappers over AlignText with the codes 0, 1 and 2. D draws a rule of dashes and B pads
// with blanks.
QString L(int w, QString t) { return AlignText(w, t, 0); }
QString R(int w, QString t) { return AlignText(w, t, 1); }
QString C(int w, QString t) { return AlignText(w, t, 2); }
QString D(int n) { return RepeatText(QStringLiteral("-"), n); }
QString B(int n) { return Spaces(n); }

QString amount(double v) { return FormatDecimal(v, 0); }
// The 'g' format with 15 digits drops trailing zeros, so a quantity of 3 prints "3" and 2.5 prints
// "2.5".
QString numberText(double v) { return QString::number(text::decimalValue(v), 'g', 15); }

// "dd/MM/yyyy" of a stored date column, "" when it is empty.
QString dateText(const db::Row& row, const QString& column)
{
    // Only the first ten characters, the date part of a stored ISO date-time, are parsed.
    return text::formatDate(text::fromIso(row.text(column).left(10)), QStringLiteral("dd/MM/yyyy"));
}

// One cell of the right-hand column. Most cells use ": " as the separator; a few take ":  " or "
// " so that their line matches the others.
struct Cell {
    QString label, value;
    QString separator = QStringLiteral(": ");
};

// Collects the bill's lines in order. m_sp is held by reference, so the row must outlive the
// writer. m_address and m_partyName are set by header, and m_gross and m_totalQty are added up by
// billLines.
class BillWriter {
public:
    BillWriter(const Books& books, const db::Row& sp) : m_books(books), m_sp(sp) {}

    QStringList lines;

    void header(int kind)
    {
        // These are indexed by kind - 7, so header expects a kind from 7 to 12, which is the only
        // range PrintTextBill calls it with.
        static const char* const titles[] = {"SALES INVOICE", "PURCHASE VOUCHER", "GOODS RECEIVED NOTE",
                                             "DELIVERY CHALLAN", "SALES RETURN", "PURCHASE RETURN"};
        const qint64 party = m_sp.toInt(QStringLiteral("Act1Id"));
        // There is no address when the party has no ActDet row; partyLines then prints blanks in
        // its place.
        m_address = m_books.masters.one(QStringLiteral("SELECT * FROM ActDet WHERE ActId = ?"), {party});
        m_partyName = GetValue(m_books.masters, QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {party}).toString();
        const CompanyLetterhead& c = m_books.company;

        lines << QString();
        lines << B(kind == 9 ? 23 : 25) + SO + QString::fromLatin1(titles[kind - 7]);
        lines << D(80);
        lines << QString(SO) + SI + QStringLiteral("  ") + c.name;

        // Seven left-hand lines are needed: every case of companyCells returns exactly seven
        // cells, and the loop below pairs them by index, so both must change together.
        const QString left[] = {DC2 + QStringLiteral("  ") + L(38, c.add1),
                                inset(c.add2),
                                inset(c.city + QStringLiteral(" - ") + c.pin),
                                inset(QStringLiteral("Phone : ") + c.phone + QStringLiteral(", ") + c.phone2),
                                D(40),
                                inset(QStringLiteral("Consignee")),
                                inset(QStringLiteral(" M/s. ") + m_partyName)};
        const QList<std::optional<Cell>> right = companyCells(kind);
        for (int i = 0; i < 7; ++i)
            line(left[i], right[i]);

        partyLines(kind);

        lines << D(80);
        lines << R(5, QStringLiteral(" Sr ")) + L(40, QStringLiteral("Particulars")) + R(4, QStringLiteral("Qty"))
                     + R(14, QStringLiteral("Rate")) + R(14, QStringLiteral("Amount"));
        lines << D(80);
    }

    void billLines()
    {
        // counter counts every printed detail line, continuations included, so that the blanks pad
        // the detail area to 25 lines. Three one-line items leave counter at 4, and 22 blank lines
        // follow. More than 25 lines get no padding.
        int counter = 1;
        const QList<db::Row> rows =
            m_books.year.all(QStringLiteral("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId"), {m_sp.value(QStringLiteral("SPId"))});
        for (const db::Row& row : rows) {
            const QString name = GetValue(m_books.masters, QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"),
                                          {row.value(QStringLiteral("PrdId"))})
                                     .toString();
            const double qty = row.toDouble(QStringLiteral("Qty"));
            const double rate = row.toDouble(QStringLiteral("Rate"));
            // The line discount comes off the line amount. For example, qty 2 at rate 150 with
            // Disc1Val 20 gives 280, which is added to the gross.
            const double lineAmount = qty * rate - row.toDouble(QStringLiteral("Disc1Val"));
            m_gross += lineAmount;
            m_totalQty += qty;
            lines << QStringLiteral("  ") + L(2, row.text(QStringLiteral("SrNo"))) + u' ' + L(40, name.left(40))
                         + R(4, numberText(qty)) + R(14, amount(rate)) + R(14, amount(lineAmount));
            // The first 40 characters of the name go on the item line, and the rest continue in
            // 38-character pieces. A 100-character name adds pieces from 40 and 78, which is two
            // extra lines counted.
            for (qsizetype at = 40; at < name.size(); at += 38) {
                lines << B(6) + L(38, name.mid(at, 38));
                ++counter;
            }
            ++counter;
        }
        for (int i = counter; i <= 25; ++i)
            lines << QString();
        lines << D(80);
    }

    void billFooter()
    {
        const QString words = netWords();
        lines << R(45, QStringLiteral("Total : ")) + R(4, numberText(m_totalQty)) + R(14, QStringLiteral("Gross : "))
                     + R(14, amount(m_gross));
        lines << D(80);
        // The words of the net amount are split as characters 0–42, 43–84 and the rest, over three
        // lines beside the deductions.
        lines << L(45, QStringLiteral("  Amount Chargable (In Words)")) + L(18, QStringLiteral("  Discount Value"))
                     + R(14, amount(col("DiscVal")));
        lines << L(45, QStringLiteral("  ") + words.mid(0, 43)) + L(18, QStringLiteral("  Sales Tax Value"))
                     + R(14, amount(col("STaxVal")));
        lines << L(45, QStringLiteral("   ") + words.mid(43, 42)) + L(18, QStringLiteral("  Add Other Value"))
                     + R(14, amount(col("AddOthVal")));
        lines << L(45, QStringLiteral("   ") + words.mid(85)) + L(18, QStringLiteral("  Less Other Val"))
                     + R(14, amount(col("LessOthVal")));
        // The dashes rule off the value column above the net amount.
        lines << L(45, QStringLiteral("  Received in good condition")) + D(33);
        lines << B(45) + L(18, QStringLiteral("  Net Amount")) + R(14, amount(net()));
        lines << D(80);
        const char* const terms[] = {"  Once sold will not be taken back. 24% interest p.a. after",
                                     "  30 days of due date. Warranty void if cheque bounces ",
                                     "  or signature removed from our product. "};
        for (const char* t : terms)
            lines << SI + QString::fromLatin1(t);
        lines << SI + QStringLiteral("  Local Sales tax No. : ") + m_books.company.sstNo;
        lines << SI + QStringLiteral("  Inter State Sales tax No. : ") + m_books.company.cstNo;
        lines << SI + QStringLiteral("  Declaration : ");
        lines << SI + QStringLiteral("  We declare that this invoice shows the actual price of");
        lines << SI + QStringLiteral("  the goods described and that all particulars are true and correct");
        signature();
    }

    void noteFooter()
    {
        const QString words = netWords();
        // The figure printed here is m_gross, while the words below come from net(), which also
        // applies the SP row's discount, tax and other values.
        lines << R(45, QStringLiteral("Total : ")) + R(4, numberText(m_totalQty)) + R(14, QStringLiteral("Net Amount : "))
                     + R(14, amount(m_gross));
        lines << D(80);
        lines << L(70, QStringLiteral("  Amount Chargable (In Words)"));
        // The words are split into two 65-character pieces and the remainder, for the 70-column
        // lines.
        lines << L(70, QStringLiteral("  ") + words.mid(0, 65));
        lines << L(70, QStringLiteral("   ") + words.mid(65, 65));
        lines << L(70, QStringLiteral("   ") + words.mid(130));
        lines << L(70, QStringLiteral("  Received in good condition"));
        lines << D(80);
        for (int i = 0; i < 4; ++i)
            lines << QString();
        signature();
    }

private:
    const Books& m_books;
    const db::Row& m_sp;
    std::optional<db::Row> m_address;
    QString m_partyName;
    double m_gross = 0;
    double m_totalQty = 0;

    static QString inset(const QString& t) { return QStringLiteral("  ") + L(38, t); }

    // Reads a numeric column of the SP row by name.
    double col(const char* column) const { return m_sp.toDouble(QString::fromLatin1(column)); }
    QString text(const char* column) const { return m_sp.text(QString::fromLatin1(column)); }
    // The date column when the number beside it is not empty.
    QString dateIf(const char* number, const char* date) const
    {
        // For example, an empty PONo gives "" even when PODate holds a date.
        return text(number).isEmpty() ? QString() : dateText(m_sp, QString::fromLatin1(date));
    }
    // Only 18 characters fit the cell; partyLines prints the rest on the following line for kinds
    // 7, 10 and 12.
    QString terms18() const { return text("TermsDelevary").left(18); }

    // For example, gross 1000, DiscVal 50, STaxVal 76, AddOthVal 10 and LessOthVal 6 give 1030.
    double net() const { return m_gross - col("DiscVal") + col("STaxVal") + col("AddOthVal") - col("LessOthVal"); }
    QString netWords() const { return AmountInWords(net(), 0); }

    void line(const QString& left, const std::optional<Cell>& cell)
    {
        // A missing cell prints the left text alone. Otherwise the cell starts two blanks after
        // the left text, with its label and value each padded to 18.
        if (!cell)
            lines << left;
        else
            lines << left + QStringLiteral("  ") + L(18, cell->label) + cell->separator + L(18, cell->value);
    }

    QList<std::optional<Cell>> companyCells(int kind) const
    {
        const Cell docNo{QStringLiteral("DocNo"), text("DocPref") + u' ' + text("DocNo")};
        const Cell dated{QStringLiteral("Dated"), dateText(m_sp, QStringLiteral("DocDate"))};
        const Cell terms{QStringLiteral("Terms Of Payment"), text("DueDays")};
        const Cell poDated{QStringLiteral("Dated"), dateIf("PONo", "PODate")};
        // The DC number and its date share one cell. The date is left out when DCNo is empty,
        // leaving the number and a blank.
        const QString dc = text("DCNo") + u' ' + dateIf("DCNo", "DCDate");
        switch (kind) {
        case 7:
        case 12:
            return {docNo, dated, Cell{QStringLiteral("Delivery Note"), dc}, terms,
                    Cell{QStringLiteral("Buyer's Order No"), text("PONo"), QStringLiteral(":  ")}, poDated,
                    Cell{QStringLiteral("Dispatch Doc No"), text("DispDocNo")}};
        case 8:
            return {docNo, dated, Cell{QStringLiteral("GRN No & Date"), dc}, terms, Cell{QStringLiteral("Order No"), text("PONo")},
                    poDated, Cell{QStringLiteral("Party Bill No"), text("BillNo")}};
        case 9:
            return {docNo, dated, terms, Cell{QStringLiteral("Order No"), text("PONo")}, poDated, std::nullopt, std::nullopt};
        case 10:
            return {docNo, dated, terms, Cell{QStringLiteral("Buyer's Order No"), text("PONo")}, poDated,
                    Cell{QStringLiteral("Dispatch Doc No"), text("DispDocNo")},
                    Cell{QStringLiteral("Dated"), dateIf("DispDocNo", "DispDocDate")}};
        // Kind 11 gets only the document number, the date and the terms; the other four cells are
        // empty.
        default: // 11
            return {docNo, dated, terms, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        }
    }

    QStringList addressLines() const
    {
        // This dereferences m_address, so it is called only when an ActDet row was found.
        return {inset(u' ' + m_address->text(QStringLiteral("MAdd1"))), inset(u' ' + m_address->text(QStringLiteral("MAdd2"))),
                inset(u' ' + m_address->text(QStringLiteral("MCity")) + QStringLiteral(" - ") + m_address->text(QStringLiteral("MPin")))};
    }

    // The lines after the party's name: its address and the kind's remaining cells.
    void partyLines(int kind)
    {
        // Without an address, 40 blanks stand in for each line so the right-hand cells keep their
        // column.
        const QStringList address = m_address ? addressLines() : QStringList{B(40), B(40), B(40)};
        const auto continuation = [&] {
            // For example, TermsDelevary of 25 characters shows 18 in the cell and the last 7
            // here, indented 50.
            if (text("TermsDelevary").size() > 18)
                lines << B(50) + text("TermsDelevary").mid(18);
        };
        switch (kind) {
        case 7:
        case 12:
            line(address[0], Cell{QStringLiteral("Dated"), dateIf("DispDocNo", "DispDocDate")});
            line(address[1], Cell{QStringLiteral("Dispatch Through"), text("DispThrough")});
            line(address[2], Cell{QStringLiteral("Destination"), text("Destination")});
            line(B(40), Cell{QStringLiteral("Terms of Delivery"), terms18()});
            continuation();
            break;
        case 8:
            // Without an address, kind 8 prints only the bill date cell, with "  " as its
            // separator.
            if (m_address) {
                line(address[0], Cell{QStringLiteral("Dated"), dateIf("BillNo", "BillDate")});
                lines << address[1] << address[2];
            } else {
                line(B(40), Cell{QStringLiteral("Dated"), dateIf("BillNo", "BillDate"), QStringLiteral("  ")});
            }
            break;
        case 10:
            line(address[0], Cell{QStringLiteral("Dispatch Through"), text("DispThrough")});
            // The separator follows whether an address was found.
            line(address[1], Cell{QStringLiteral("Destination"), text("Destination"),
                                  m_address ? QStringLiteral(": ") : QStringLiteral(":  ")});
            line(address[2], Cell{QStringLiteral("Terms of Delivery"), terms18()});
            continuation();
            break;
        default: // 9, 11
            // Kinds 9 and 11 print the address lines alone; with no address, nothing is printed.
            if (m_address)
                lines << address;
        }
    }

    void signature()
    {
        lines << DC2 + QStringLiteral("  ") + L(45, QStringLiteral("Subject to ") + m_books.company.city + QStringLiteral(" Jurisdiction"))
                     + R(35, QStringLiteral("Authorised Signatory  "));
        // DC2 starts each line, so these print without condensed mode.
        lines << DC2 + QStringLiteral("  ") + R(80, m_books.company.name + QStringLiteral("  "));
        lines << D(80);
    }
};

// A plain file name: no folder, no drive, not "." or "..".
bool isPlainName(const QString& name)
{
    // Rejecting separators and the drive colon means the name handed to books.file carries no
    // folder or drive of its own.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(u':');
}

void reportNotPrinted(const QString& device, const QString& reason)
{
    ShowMessage(QStringLiteral("The bill is in pur.txt but was not printed on %1: %2").arg(device, reason), MsgExclamation,
                QStringLiteral("Message"));
}

} // namespace

QStringList WriteCompanyHeading(const CompanyLetterhead& c)
{
    // The name is indented by 40 minus its length. Since SO prints it double width, a 20-character
    // name takes 40 columns after 20 blanks, which centres it in 80.
    return {QString(), B(40 - int(c.name.size())) + SO + c.name, C(80, c.add1 + u' ' + c.add2),
            C(80, c.city + u'-' + c.pin + QStringLiteral(", ") + c.state + QStringLiteral(", ") + c.country
                      + QStringLiteral(". Phone: ") + c.phone + QStringLiteral(", ") + c.phone2),
            D(80)};
}

QStringList WriteTermsFooter(const CompanyLetterhead& c)
{
    QStringList lines{R(80, c.name)};
    for (const char* t : {" Payment must be made within 8 days, afterwords int. will be charged at 24%",
                          " I/We hereby certify that my/our registration certificate under the",
                          " Bombay Sales Tax Act 1959 is in force on the date on which the sale ",
                          " of the goods specified in this Bills/Cash Memo is made by me/us."})
        lines << SI + QString::fromLatin1(t);
    // DC2 ends condensed print before the signature text on the same line.
    lines << SI + QStringLiteral(" Subject to ") + c.city + QStringLiteral(" Jurisdiction only.") + DC2 + B(35)
                 + QStringLiteral("Signature");
    lines << D(80) << QString();
    return lines;
}

// Returns true only when the bill was written both to pur.txt and to the printer device. A read
// error and a missing SP row are reported separately, and nothing is written in either case.
bool PrintTextBill(const Books& books, qint64 spId, int kind)
{
    db::Error error;
    const std::optional<db::Row> sp = books.year.one(QStringLiteral("SELECT * FROM SP WHERE SPId = ?"), {spId}, &error);
    if (error) {
        ShowMessage(QStringLiteral("(Printing bill) %1 %2").arg(error.number).arg(error.description), MsgCritical,
                    QStringLiteral("Message"));
        return false;
    }
    if (!sp) {
        ShowMessage(QStringLiteral("Bill is deleted by somebody."), MsgExclamation, QStringLiteral("Message"));
        return false;
    }

    BillWriter bill(books, *sp);
    // Any other kind leaves the lines empty, so an empty file is written and sent to the device.
    if (kind >= 7 && kind <= 12) {
        bill.header(kind);
        bill.billLines();
        if (kind == 9 || kind == 10)
            bill.noteFooter();
        else
            bill.billFooter();
    }
    QByteArray bytes;
    for (const QString& l : bill.lines)
        bytes += l.toLatin1() + "\r\n";

    QString why;
    // pur.txt is written before the device, so a failed print still leaves the bill in the file,
    // as the message in reportNotPrinted says.
    if (!report::writeOutputFile(books.file(QStringLiteral("pur.txt")), bytes, &why)) {
        ShowMessage(QStringLiteral("The bill could not be written to pur.txt: %1").arg(why), MsgExclamation,
                    QStringLiteral("Message"));
        return false;
    }

    // The stored name is trimmed; a blank or missing setting falls back to LPT1.
    const QString stored = GetValue(books.settings, QStringLiteral("SELECT PrintName FROM PrintSet WHERE NewId = ?"), {books.newId})
                               .toString()
                               .trimmed();
    const QString device = stored.isEmpty() ? QStringLiteral("LPT1") : stored;
    if (!isPlainName(device)) {
        reportNotPrinted(device, QStringLiteral("the printer is named by a path, not by a plain name"));
        return false;
    }
    // A device is written in place: it cannot be renamed over.
    if (!report::writeOutputFile(books.file(device), bytes, &why, report::WriteMode::InPlace)) {
        reportNotPrinted(device, why);
        return false;
    }
    return true;
}
