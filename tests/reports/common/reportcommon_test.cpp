/*
 * Tests the company heading formulas a report request gets for each heading form, and the date
 * checks a report dialog runs against the books' financial year. `company()` builds one fixed set
 * of books, and `formulas()` passes it through `AddCompanyHeading` into a fresh request. It then
 * flattens the request's formula map into "key:value" lines, so each form can be compared as one
 * string.
 */
#include "reports/common/printrequests.h"

#include <gtest/gtest.h>

namespace {

// The year runs from 1 April 2024 to 31 March 2025, and the name carries an apostrophe and an
// ampersand.
Books company()
{
    Books b;
    b.yearFrom = QDate(2024, 4, 1);
    b.yearTo = QDate(2025, 3, 31);
    b.company.name = QStringLiteral("D'SOUZA & SONS");
    b.company.add1 = QStringLiteral("12 Mill Road");
    b.company.add2 = QStringLiteral("Ward 4");
    b.company.city = QStringLiteral("PUNE");
    b.company.pin = QStringLiteral("411026");
    b.company.phone = QStringLiteral("2712 0001");
    b.company.phone2 = QStringLiteral("2712 0002");
    return b;
}

QString formulas(CompanyHeading form)
{
    ReportRequest r;
    AddCompanyHeading(company(), form, r);
    QStringList out;
    // Entries are joined in the map's iteration order, one per line.
    for (auto it = r.formulas.begin(); it != r.formulas.end(); ++it)
        out << QString::number(it.key()) + u':' + it.value();
    return out.join(u'\n');
}

} // namespace

TEST(CompanyHeading, TheThreeForms)
{
    // The values stand as they are, a quote in the name too: the report layer reads them as data.
    EXPECT_EQ(formulas(CompanyHeading::A).toStdString(),
              "0:CompName = 'D'SOUZA & SONS'\n1:CompAdd1 = '12 Mill Road'\n2:CompAdd2 = 'Ward 4'\n"
              "3:CompCity = 'PUNE'\n4:CompPin = '411026'\n5:CompPhone = '2712 0001,2712 0002'");
    // Form B numbers from 1 and stops at the city; form C runs both address lines together with no
    // separator and leaves key 3 out.
    EXPECT_EQ(formulas(CompanyHeading::B).toStdString(),
              "1:CompName= 'D'SOUZA & SONS'\n2:CompAdd1= '12 Mill Road'\n3:CompAdd2= 'Ward 4'\n4:CompCity= 'PUNE'");
    EXPECT_EQ(formulas(CompanyHeading::C).toStdString(),
              "1:CompName= 'D'SOUZA & SONS'\n2:CompAdd= '12 Mill RoadWard 4'\n4:CompCity= 'PUNE'");
}

TEST(ReportDates, TheYearChecksInTheirOrder)
{
    const Books b = company();
    // This title is handed to the order check only; the year checks come back with their own
    // title.
    const QString order = QStringLiteral("Vlidation Messgae");
    struct Case {
        QDate from, to;
        ReportDateCheck::Field focus;
        const char* message;
    } cases[] = {
        {QDate(2024, 4, 1), QDate(2025, 3, 31), ReportDateCheck::None, ""},
        {QDate(2024, 5, 5), QDate(2024, 5, 5), ReportDateCheck::None, ""},
        {QDate(2024, 3, 31), QDate(2024, 5, 1), ReportDateCheck::From, "Out of financial year."},
        {QDate(2025, 4, 1), QDate(2025, 4, 1), ReportDateCheck::From, "Out of financial year."},
        {QDate(2024, 5, 1), QDate(2025, 4, 1), ReportDateCheck::To, "Out of financial year."},
        {QDate(2024, 6, 1), QDate(2024, 5, 31), ReportDateCheck::From, "From Date Should not be Greater than To Date"},
    };
    // In case three, 31 March 2024 falls a day before the year, so From fails before To is looked
    // at.
    for (const Case& c : cases) {
        const ReportDateCheck r = CheckYearDates(b, c.from, c.to, order);
        EXPECT_EQ(r.message, QLatin1String(c.message)) << qPrintable(c.from.toString(Qt::ISODate));
        EXPECT_EQ(r.focus, c.focus) << c.message;
        if (!r.passed()) {
            // Messages starting with 'F' come from the order check.
            EXPECT_EQ(r.title, QString::fromLatin1(*c.message == 'F' ? "Vlidation Messgae" : "Validation Message"));
        }
    }
    // Equal dates pass; only a later start fails.
    EXPECT_TRUE(CheckStartBeforeEnd(QDate(2024, 5, 1), QDate(2024, 5, 1)).passed());
    const ReportDateCheck later = CheckStartBeforeEnd(QDate(2024, 5, 2), QDate(2024, 5, 1));
    EXPECT_EQ(later.message, QStringLiteral("Start Date can not be greater than End Date"));
    EXPECT_EQ(later.title, QStringLiteral("Validation Message"));
}
