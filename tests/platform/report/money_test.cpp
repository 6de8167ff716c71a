// Amounts computed in a report (quantity x rate) and their total, printed to text, against the
// figures decimal arithmetic gives: each amount and the total rounded half away from zero.
#include "fixture.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/report/job.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace report;
using namespace reporttest;

namespace {

// A line in whole units: thousandths of a unit of quantity, hundredths of the rate.
struct Line {
    std::int64_t qty, rate;
};

// Hundred-thousandths rounded half away from zero to hundredths.
std::int64_t cents(std::int64_t hundredThousandths)
{
    const std::int64_t a = hundredThousandths < 0 ? -hundredThousandths : hundredThousandths;
    const std::int64_t c = (a + 500) / 1000;
    return hundredThousandths < 0 ? -c : c;
}

QString centsText(std::int64_t c)
{
    const std::int64_t a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3").arg(c < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

const char* kTemplate = R"(title "Money Register"
page A4 portrait
font 9
table Lines
formula Amount = {Lines.Qty} * {Lines.Rate}
column Id 10 right
column Qty 14 right
column Rate 12 right
column Amount 22 right
sort {Lines.LineId}
detail
  row Id: {Lines.LineId} format "0" | Qty: {Lines.Qty} format "0.000" | Rate: {Lines.Rate} format "0.00" | Amount: {@Amount} format "0.00"
reportfooter
  row Id: "Total" | Amount: sum({@Amount}) format "0.00"
)";

struct MoneyRegister : ::testing::Test {
    Installation inst;

    // The printed amount of every line by its id, and the printed total.
    struct Printed {
        std::vector<QString> amounts; // index: line id - 1
        QString total;
    };

    Printed print(const std::vector<Line>& lines)
    {
        const QString data = inst.path(QStringLiteral("lines%1.sdb").arg(++m_files));
        {
            db::Connection c = db::Connection::open(data);
            EXPECT_TRUE(c.execScript(QStringLiteral("CREATE TABLE Lines (LineId INTEGER PRIMARY KEY, Qty REAL, Rate REAL); BEGIN;")));
            db::Statement st(c, "INSERT INTO Lines VALUES (?, ?, ?)");
            for (size_t i = 0; i < lines.size(); ++i) {
                st.reset();
                st.bind(1, qint64(i + 1));
                st.bind(2, double(lines[i].qty) / 1000); // as a form stores what was typed
                st.bind(3, double(lines[i].rate) / 100);
                st.step();
            }
            EXPECT_TRUE(st.ok());
            EXPECT_TRUE(c.execScript(QStringLiteral("COMMIT;")));
        }
        QFile t(inst.path(QStringLiteral("money.rpt")));
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(kTemplate);
        t.close();

        ReportJob cr;
        cr.setReportFileName(t.fileName());
        cr.setDataFile(0, data);
        cr.setDestination(Destination::File);
        cr.setPrintFileType(PrintFileType::Text);
        cr.setPrintFileName(inst.path(QStringLiteral("money.txt")));
        Printed out;
        if (!cr.run()) {
            ADD_FAILURE() << cr.lastError().toStdString();
            return out;
        }
        QFile f(inst.path(QStringLiteral("money.txt")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out.amounts.resize(lines.size());
        static const QRegularExpression detail(QStringLiteral("^\\s*(\\d+)\\s+\\S+\\s+\\S+\\s+(-?\\d+\\.\\d\\d)\\s*$"));
        static const QRegularExpression total(QStringLiteral("^\\s*Total\\s+(-?\\d+\\.\\d\\d)\\s*$"));
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
            if (const auto m = detail.match(l); m.hasMatch()) {
                const size_t id = m.captured(1).toULongLong();
                if (id >= 1 && id <= lines.size())
                    out.amounts[id - 1] = m.captured(2);
            } else if (const auto m = total.match(l); m.hasMatch()) {
                out.total = m.captured(1);
            }
        }
        return out;
    }

    void SetUp() override { ASSERT_TRUE(inst.dir.isValid()); }

    int m_files = 0;

    // Every printed amount and the total equal the exact decimal figures.
    void expectExact(const std::vector<Line>& lines)
    {
        const Printed p = print(lines);
        std::int64_t sum = 0; // hundred-thousandths
        int wrong = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::int64_t exact = lines[i].qty * lines[i].rate;
            sum += exact;
            if (p.amounts[i] != centsText(cents(exact)) && ++wrong <= 5)
                ADD_FAILURE() << "line " << i + 1 << ": " << lines[i].qty << " x " << lines[i].rate << " printed "
                              << p.amounts[i].toStdString() << ", exactly " << centsText(cents(exact)).toStdString();
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(p.total, centsText(cents(sum)));
    }
};

TEST_F(MoneyRegister, HalfCentAmountsAndTheirTotalRoundUp)
{
    // 66,977.385, 639,071.565, 92,208.805, 52,301.595, 2.675, 0.005: exact half cents.
    expectExact({{615884, 10875}, {682550, 93630}, {468065, 19700}, {712750, 7338}, {2675, 100}, {10, 50}});
    // The total of the amounts as computed, 0.125 + 0.125 + 0.005 = 0.255, is a half cent too.
    expectExact({{500, 25}, {500, 25}, {500, 1}});
}

TEST_F(MoneyRegister, AGeneratedYearPrintsItsExactDecimalFigures)
{
    // Quantities up to 999.999 and rates up to 999.99, a tenth of them made to end in a half cent.
    std::mt19937_64 rng(20250331);
    std::uniform_int_distribution<std::int64_t> qty(1, 999999), rate(1, 99999);
    std::vector<Line> lines;
    for (int i = 0; i < 20000; ++i) {
        Line l{qty(rng), rate(rng)};
        if (i % 10 == 0)
            while (l.qty * l.rate % 1000 != 500)
                l = {qty(rng), rate(rng)};
        lines.push_back(l);
    }
    expectExact(lines);
}

} // namespace
