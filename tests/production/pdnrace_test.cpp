// Two workstations issuing the last units of a product at the same moment, where the company
// refuses a short issue: two issues to production, or an issue to production and a sales challan.
// Each read the stock before the other saved; only one may take the units.

#include "documents/dc/challansave.h"
#include "production/productionfixture.h"
#include "support/workstations.h"

using namespace storetest;

namespace {

class ProductionRace : public pdntest::ProductionTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        openingStock(s, kBolt, 5);
        s.system.exec("UPDATE NewMst SET NewRes1 = '00000001' WHERE NewId = ?", {s.newId()});
    }
    QList<testsupport::ProbeRun> race(const QString& first, const QString& second)
    {
        const QStringList leading = {s.folder(), s.yearFile()};
        return testsupport::raceProbes(s, QStringLiteral("palmor_pdnissue_probe"),
                                       {leading + QStringList{first, QStringLiteral("5")},
                                        leading + QStringList{second, QStringLiteral("5")}});
    }
};

TEST_F(ProductionRace, TheLastUnitsAreIssuedOnce)
{
    for (const auto& [first, second] : {std::pair{"179", "179"}, std::pair{"179", "128"}}) {
        SCOPED_TRACE(std::string(first) + " against " + second);
        for (const char* t : {"SP", "SPDet", "SF1", "SF2", "PSF1", "PSF2", "MdlsDefM"})
            s.year.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        const auto runs = race(QString::fromLatin1(first), QString::fromLatin1(second));
        int saved = 0;
        for (const testsupport::ProbeRun& r : runs) {
            saved += int(r.status == SaveResult::Saved);
            if (r.status != SaveResult::Saved) {
                EXPECT_EQ(r.status, SaveResult::Refused) << r.output.toStdString();
                // Each kind refuses with its own word on the stock.
                EXPECT_TRUE(r.output.contains(QStringLiteral("quantity in stock is 0.00"))
                            || r.output == QStringLiteral("The quantity you are issueing is more than balance Quantity 0.00\rProduct: BOLT M8 (line 1)"))
                    << r.output.toStdString();
            }
        }
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2"), 1);
        EXPECT_EQ(s.year.scalar("SELECT SUM(Qty) FROM SF2").toDouble(), 5);
        EXPECT_EQ(s.year.scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

} // namespace
