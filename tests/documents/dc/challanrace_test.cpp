// Two workstations saving sales challans at the same moment, each having checked its challan
// against the stock it read: two challans of one series get two numbers; two challans issuing the
// last units of a product cannot both be saved where the company refuses a short issue.

#include "challanfixture.h"
#include "support/workstations.h"

using namespace storetest;

namespace {

class ChallanRace : public ChallanTest {
protected:
    QList<testsupport::ProbeRun> race(const QString& qty)
    {
        const QStringList args = {s.folder(), s.yearFile(), qty};
        return testsupport::raceProbes(s, QStringLiteral("palmor_dcsale_probe"), {args, args});
    }
};

TEST_F(ChallanRace, TwoChallansOfOneSeriesGetTwoNumbers)
{
    s.settings.exec("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, 128), (?, 157)", {s.newId(), s.newId()});
    const auto runs = race(QStringLiteral("1"));
    for (const testsupport::ProbeRun& r : runs)
        EXPECT_EQ(r.status, SaveResult::Saved) << r.output.toStdString();
    EXPECT_EQ(s.year.scalar("SELECT GROUP_CONCAT(DocNo) FROM (SELECT DocNo FROM SP WHERE DocPref = 'T' ORDER BY DocNo)").toString(),
              "1,2");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2"), 2);
    EXPECT_EQ(s.year.scalar("PRAGMA integrity_check").toString(), "ok");
}

// Five bolts left and each workstation issues five: in mode 1 one is refused inside its save; in
// mode 2 each clerk agreed to no shortfall (there was none when they checked), so one is refused too.
TEST_F(ChallanRace, TheLastUnitsOfAProductAreIssuedOnce)
{
    for (const char* setting : {"1", "2"}) {
        SCOPED_TRACE(setting);
        s.year.exec("DELETE FROM SP");
        s.year.exec("DELETE FROM SF1");
        s.year.exec("DELETE FROM SF2");
        s.year.exec("UPDATE OpStk SET Qty = 5 WHERE PrdId = ?", {kBolt});
        stockSetting(QString::fromLatin1(setting));
        const auto runs = race(QStringLiteral("5"));
        testsupport::expectSavedOnce(runs,
                                     "Sorry, In 1 row for product BOLT M8  quantity in stock is 0.00 and quantity "
                                     "entered is 5.00, hence can not be issued!");
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2"), 1);
        EXPECT_EQ(s.year.scalar("SELECT SUM(Qty) FROM SF2").toDouble(), 5);
    }
}

} // namespace
