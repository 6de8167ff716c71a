// Accounts and products of another installation merged by name into the open company, with the
// groups, name parts, details, suppliers, rates and field values that come with them.

#include "mergefixture.h"
#include "rulesfixture.h"

#include "masters/addproduct.h"
#include "masters/prdrate.h"
#include "masters/productsearch.h"
#include "merge/products.h"
#include "merge/run.h"

#include <QDir>
#include <limits>

class ProductMergeTest : public MergeRulesTest {
protected:
    merge::RunOutcome run(const QList<merge::Step>& steps = merge::MasterSteps())
    {
        const merge::Source s = openSource();
        return merge::RunMerge(books, s, {.masters = true}, steps, {}, QDateTime(QDate(2024, 6, 5), QTime(9, 7)));
    }

    // A destination that has some of the source's accounts and products under names in other
    // capitals, and a source with groups, name parts, suppliers, rates and field values.
    void addProducts()
    {
        addDestination(QStringLiteral("PrdGrpMn"), {{"PrdGrpMnId", 1}, {"NewID", 1}, {"PrdGrpMnName", "HARDWARE"}, {"PrdGrpMnCode", "01"}});
        addDestination(QStringLiteral("PrdGrpMst"), {{"PrdGrpId", 1}, {"NewID", 1}, {"PrdGrpMnId", 1}, {"PrdGrpName", "FASTENERS"}, {"PrdGrpCode", "0101"}});
        addDestination(QStringLiteral("PrdMst1"), {{"PrdId1", 1}, {"NewID", 1}, {"PrdName1", "BOLT"}});
        addDestination(QStringLiteral("PrdMst"), {{"PrdId", 1}, {"NewID", 1}, {"PrdName", "BOLT M8"}, {"PrdCode", "P1"}, {"PrdGrpId", 1},
                                                  {"PrdUnit1Id", 1}, {"PrdId1", 1}});

        addSource(QStringLiteral("ActMst"), {{"ActId", 31}, {"NewID", 1}, {"ActName", "Supplier One"}, {"ActGrpId", 5}});
        addSource(QStringLiteral("UnitMst"), {{"UnitId", 9}, {"UnitName", "Litre"}, {"UnitSName", "Ltr"}});
        addSource(QStringLiteral("PrdFld"), {{"PrdFldId", 1}, {"NewID", 1}, {"PrdFldName", "Colour"}});
        // Hardware stands in the destination; Paints comes only through its sub group, without its remark.
        addSource(QStringLiteral("PrdGrpMn"), {{"PrdGrpMnId", 3}, {"NewID", 1}, {"PrdGrpMnName", "Hardware"}, {"PrdGrpMnCode", "07"}});
        addSource(QStringLiteral("PrdGrpMn"), {{"PrdGrpMnId", 4}, {"NewID", 1}, {"PrdGrpMnName", "Paints"}, {"PrdGrpMnCode", "01"},
                                               {"PrdGrpMnRmk", "not copied"}});
        addSource(QStringLiteral("PrdGrpMn"), {{"PrdGrpMnId", 5}, {"NewID", 1}, {"PrdGrpMnName", "Unused"}});
        addSource(QStringLiteral("PrdGrpMst"), {{"PrdGrpId", 5}, {"NewID", 1}, {"PrdGrpMnId", 5}, {"PrdGrpName", " fasteners"}, {"PrdGrpCode", "0501"}});
        addSource(QStringLiteral("PrdGrpMst"), {{"PrdGrpId", 6}, {"NewID", 1}, {"PrdGrpMnId", 4}, {"PrdGrpName", "Enamels"}, {"PrdGrpCode", "0101"},
                                                {"PrdGrpRmk", "glossy"}});
        addSource(QStringLiteral("PrdMst1"), {{"PrdId1", 1}, {"NewID", 1}, {"PrdName1", "bolt "}});
        addSource(QStringLiteral("PrdMst1"), {{"PrdId1", 2}, {"NewID", 1}, {"PrdName1", "Enamel"}});
        addSource(QStringLiteral("PrdMst2"), {{"PrdId2", 1}, {"NewID", 1}, {"PrdName2", "Red"}});

        const struct {
            int id;
            const char* name;
            const char* code;
            int group;
            int unit;
            int parts[5];
        } products[] = {
            {1, "  bolt m8", "X9", 6, 9, {2, 1, 0, 0, 0}},   // stands: nothing of it goes over
            {2, "Red Enamel 1L", "p1", 6, 9, {2, 1, 7, 0, 0}}, // its code taken; part 3 names no source value
            {3, "Bolt M10", "B10", 5, 99, {1, 0, 0, 0, 0}},   // a unit the source lacks: unit 1
            {4, "Loose Item", "", 0, 9, {0, 0, 0, 0, 0}},     // no sub group
            {5, "RED ENAMEL 1L ", "R2", 6, 9, {0, 0, 0, 0, 0}}, // the same name again: added once
        };
        for (const auto& p : products)
            addSource(QStringLiteral("PrdMst"),
                      {{"PrdId", p.id}, {"NewID", 1}, {"PrdName", p.name}, {"PrdCode", p.code}, {"PrdGrpId", p.group},
                       {"PrdUnit1Id", p.unit}, {"PrdId1", p.parts[0]}, {"PrdId2", p.parts[1]}, {"PrdId3", p.parts[2]},
                       {"PrdId4", p.parts[3]}, {"PrdId5", p.parts[4]}, {"Prdtype", "3"}, {"PrdSpec", "gloss"},
                       {"PrdMinLevel", 5}, {"PrdMaxLevel", 50}, {"PrdReord", 10}, {"PrdTerifCls", "3208"},
                       {"PrdNoCtrl", "1"}, {"PrdExt1", "0122"}});
        for (int prd : {1, 2}) {
            addSource(QStringLiteral("PrdSource"), {{"PrdSourceId", prd * 10 + 1}, {"PrdId", prd}, {"PrdSourceDt", "2024-04-01"},
                                                    {"ActId", 31}, {"SupplCode", "SUP-9"}});
            addSource(QStringLiteral("PrdSource"), {{"PrdSourceId", prd * 10 + 2}, {"PrdId", prd}, {"PrdSourceDt", "2024-04-02"},
                                                    {"ActId", 88}, {"SupplCode", "GONE"}});
            addSource(QStringLiteral("PrtyWRate"), {{"PrtyWRateId", prd * 10 + 1}, {"NewID", 1}, {"PrdId", prd}, {"RateType", "1"},
                                                    {"RateDate", "2024-04-01"}, {"PurRate", 100}, {"SalRate", 120}});
            addSource(QStringLiteral("PrtyWRate"), {{"PrtyWRateId", prd * 10 + 2}, {"NewID", 1}, {"PrdId", prd}, {"RateType", "2"},
                                                    {"RateDate", "2024-04-01"}, {"ActId", 31}, {"PurRate", 95}, {"SalRate", 115}});
            addSource(QStringLiteral("PrdDetFld"), {{"PrdDetFldId", prd * 10 + 1}, {"PrdId", prd}, {"PrdFldId", 1}, {"PrdFldVal", "Red"}});
            addSource(QStringLiteral("PrdDetFld"), {{"PrdDetFldId", prd * 10 + 2}, {"PrdId", prd}, {"PrdFldId", 50}, {"PrdFldVal", "x"}});
        }
    }

    qint64 id(const QString& sql, const db::Params& params = {}) const { return dst.masters.scalar(sql, params).toLongLong(); }
};

// Accounts: a name the company has (other capitals, outer blanks) is not added but gets the details
// it lacks; new ones are numbered above the suite's own, in the group of the same name, with a free
// code only, and their details name the places found again by name.
TEST_F(ProductMergeTest, AccountsAreAddedByNameAndDetailsGoWhereNoneStand)
{
    addDestination(QStringLiteral("CityMst"), {{"CityId", 7}, {"CityName", "SURAT"}});
    addDestination(QStringLiteral("ActMst"), {{"ActId", 40}, {"NewID", 1}, {"ActName", "RAVI STEEL"}, {"ActGrpId", 4}, {"ActUsrCode1", "RS"}});
    addDestination(QStringLiteral("ActMst"), {{"ActId", 41}, {"NewID", 1}, {"ActName", "Kumar & Co"}, {"ActGrpId", 4}});
    addDestination(QStringLiteral("ActDet"), {{"ActId", 41}, {"MAdd1", "Destination road"}});

    addSource(QStringLiteral("CityMst"), {{"CityId", 3}, {"CityName", "surat "}});
    addSource(QStringLiteral("ActGrpMst"), {{"ActGrpId", 40}, {"NewId", 1}, {"ActGrpName", "Export Parties"}, {"ActGrpType", "PRTY"}});
    const QString longRoad = QString(60, u'R');
    const struct {
        int id;
        const char* name;
        int group;
        const char* code;
        const char* road; // its detail row; none when null
        int country;
    } accounts[] = {
        {45, " ravi steel", 4, "X", "Source road", 0},   // stands without details: they go over
        {46, "KUMAR & CO", 4, "K", "Other road", 0},     // stands with details: kept
        {31, "New Party", 40, "rs ", nullptr, 99},       // its code taken; details below
        {32, "Lone Account", 77, "LA1", nullptr, 0},     // a group the source lacks: 0; no details
        {33, "NEW PARTY", 4, "NP", "Twice", 0},          // the same name again: added once
    };
    for (const auto& a : accounts) {
        addSource(QStringLiteral("ActMst"), {{"ActId", a.id}, {"NewID", 1}, {"ActName", a.name}, {"ActType", "PRTY"}, {"ActGrpId", a.group},
                                             {"ActUsrCode1", a.code}, {"ActUsrCode2", "7"}, {"Mstts", 1}});
        if (a.road)
            addSource(QStringLiteral("ActDet"), {{"ActId", a.id}, {"MAdd1", a.road}, {"MCityId", 3}, {"MType", 1}});
    }
    // A suite number in the source under a name the destination lacks is numbered anew.
    src.masters.exec(QStringLiteral("UPDATE ActMst SET ActName = 'Source Reserved', ActUsrCode1 = 'SR' WHERE ActId = 10"));
    addSource(QStringLiteral("ActDet"), {{"ActId", 31}, {"MAdd1", longRoad}, {"MCity", "Surat"}, {"MCityId", 3}, {"MCountryId", 99}, {"MType", 2}});

    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();

    const qint64 group = id(QStringLiteral("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Export Parties'"));
    ASSERT_GE(group, 31);
    EXPECT_EQ(column(QStringLiteral("SELECT ActId || '|' || NewID || '|' || ActName || '|' || ActType || '|' || ActGrpId || '|' || "
                                    "ActUsrCode1 || '|' || ActUsrCode2 || '|' || Mstts FROM ActMst WHERE ActId > 30 ORDER BY ActId")),
              (QStringList{"40|1|RAVI STEEL||4|RS||", "41|1|Kumar & Co||4|||", "42|1|Source Reserved|LIAB|24|SR|0|2",
                           QStringLiteral("43|1|New Party|PRTY|%1||7|1").arg(group), "44|1|Lone Account|PRTY|0|LA1|7|1"}));
    // Details: the city found by name (7, not the source's 3), a country the destination lacks 0.
    EXPECT_EQ(column(QStringLiteral("SELECT ActId || '|' || MAdd1 || '|' || MCity || '|' || MCityId || '|' || MCountryId || '|' || MType "
                                    "FROM ActDet WHERE ActId > 30 ORDER BY ActId")),
              (QStringList{"40|Source road||7|0|1", "41|Destination road||0|0|4",
                           "42|||0|0|4", "43|" + longRoad.left(50) + "|Surat|7|0|2"}));
    EXPECT_EQ(countLines(logLines(books)).value(4), QStringLiteral("Accounts Merged : 3"));

    // A second run adds nothing and leaves the details as they are.
    const QStringList before = dump(dst.masters);
    ASSERT_TRUE(run().completed);
    EXPECT_EQ(dump(dst.masters), before);
    EXPECT_EQ(countLines(logLines(books)).value(4), QStringLiteral("Accounts Merged : 0"));
}

// Products: found by name, the new ones added with their groups and name parts (found by name or
// made), their unit, suppliers, rates and field values naming the destination's rows.
TEST_F(ProductMergeTest, ProductsComeWithTheirGroupsPartsAndValues)
{
    addProducts();
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();

    const qint64 paints = id(QStringLiteral("SELECT PrdGrpMnId FROM PrdGrpMn WHERE PrdGrpMnName = 'Paints'"));
    EXPECT_EQ(column(QStringLiteral("SELECT PrdGrpMnId || '|' || NewID || '|' || PrdGrpMnName || '|' || PrdGrpMnCode || '|' || PrdGrpMnRmk "
                                    "FROM PrdGrpMn ORDER BY PrdGrpMnId")),
              (QStringList{"1|1|HARDWARE|01|", "2|1|Paints||"}));
    EXPECT_EQ(column(QStringLiteral("SELECT PrdGrpId || '|' || PrdGrpMnId || '|' || PrdGrpName || '|' || PrdGrpCode || '|' || PrdGrpRmk "
                                    "FROM PrdGrpMst ORDER BY PrdGrpId")),
              (QStringList{"1|1|FASTENERS|0101|", QStringLiteral("2|%1|Enamels||glossy").arg(paints)}));
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId1 || '|' || PrdName1 FROM PrdMst1 ORDER BY PrdId1")), (QStringList{"1|BOLT", "2|Enamel"}));
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId2 || '|' || PrdName2 FROM PrdMst2")), QStringList{"1|Red"});
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId3 || '|' || PrdName3 FROM PrdMst3")), QStringList{"1|"});

    const qint64 litre = id(QStringLiteral("SELECT UnitId FROM UnitMst WHERE UnitName = 'Litre'"));
    ASSERT_GT(litre, 1);
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId || '|' || NewID || '|' || PrdName || '|' || PrdCode || '|' || PrdGrpId || '|' || "
                                    "PrdUnit1Id || '|' || PrdId1 || PrdId2 || PrdId3 || PrdId4 || PrdId5 || '|' || Prdtype || '|' || "
                                    "PrdSpec || '|' || PrdMinLevel || '|' || PrdMaxLevel || '|' || PrdReord || '|' || PrdTerifCls || '|' || "
                                    "PrdNoCtrl || '|' || PrdExt1 FROM PrdMst ORDER BY PrdId")),
              (QStringList{"1|1|BOLT M8|P1|1|1|10000|0||0.0|0.0|0.0||0|",
                           QStringLiteral("2|1|Red Enamel 1L||2|%1|21100|3|gloss|5.0|50.0|10.0|3208|1|0122").arg(litre),
                           "3|1|Bolt M10|B10|1|1|10000|3|gloss|5.0|50.0|10.0|3208|1|0122",
                           QStringLiteral("4|1|Loose Item||0|%1|00000|3|gloss|5.0|50.0|10.0|3208|1|0122").arg(litre)}));

    const qint64 supplier = id(QStringLiteral("SELECT ActId FROM ActMst WHERE ActName = 'Supplier One'"));
    const qint64 colour = id(QStringLiteral("SELECT PrdFldId FROM PrdFld WHERE PrdFldName = 'Colour'"));
    ASSERT_GT(supplier, 30);
    ASSERT_GT(colour, 0);
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId || '|' || PrdSourceDt || '|' || ActId || '|' || SupplCode FROM PrdSource ORDER BY PrdSourceId")),
              (QStringList{QStringLiteral("2|2024-04-01|%1|SUP-9").arg(supplier), "2|2024-04-02|0|GONE"}));
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId || '|' || NewID || '|' || RateType || '|' || ActId || '|' || PurRate || '|' || SalRate "
                                    "FROM PrtyWRate ORDER BY PrtyWRateId")),
              (QStringList{"2|1|1|0|100.0|120.0", QStringLiteral("2|1|2|%1|95.0|115.0").arg(supplier)}));
    EXPECT_EQ(column(QStringLiteral("SELECT PrdId || '|' || PrdFldId || '|' || PrdFldVal FROM PrdDetFld ORDER BY PrdDetFldId")),
              (QStringList{QStringLiteral("2|%1|Red").arg(colour), "2|0|x"}));

    const QStringList counts = countLines(logLines(books));
    const qsizetype first = counts.indexOf(QStringLiteral("Product Fields Merged : 1")) + 1;
    ASSERT_GT(first, 0);
    EXPECT_EQ(counts.mid(first, 9),
              (QStringList{"Product Main Groups Merged : 1", "Product Sub Groups Merged : 1", "Product Part1 Merged : 1",
                           "Product Part2 Merged : 1", "Product Part3 Merged : 1", "Product Part4 Merged : 0",
                           "Product Part5 Merged : 0", "Products Merged : 3", "Locations Merged : 0"}));

    // Usable at once: the rates in force on a receipt's day, the searches of the search dialog.
    db::Error e;
    EXPECT_EQ(GetProductRate(books, QDate(2024, 6, 1), 2, 0, 1, &e), 100.0);
    EXPECT_EQ(GetProductRate(books, QDate(2024, 6, 1), 2, supplier, 2, &e), 115.0);
    EXPECT_FALSE(e.isSet()) << e.description.toStdString();
    EXPECT_EQ(SearchProducts(dst.masters, books.newId, SearchField::Name, QStringLiteral("red"), &e),
              (QList<ProductHit>{{QString(), QStringLiteral("Red Enamel 1L"), 2}}));
    EXPECT_EQ(SearchProducts(dst.masters, books.newId, SearchField::Code, QStringLiteral("B10"), &e),
              (QList<ProductHit>{{QStringLiteral("B10"), QStringLiteral("Bolt M10"), 3}}));
    EXPECT_EQ(SearchByParts(dst.masters, books.newId, {2, 0, 0, 0, 0}, &e), (QList<ProductHit>{{QString(), QStringLiteral("Red Enamel 1L"), 2}}));
    EXPECT_EQ(SearchBySource(dst.masters, books.newId, supplier, &e), (QList<ProductHit>{{QString(), QStringLiteral("Red Enamel 1L"), 2}}));
    // A receipt's product box finds it by name without offering to add it.
    EXPECT_EQ(AskAddProduct(dst.masters, books.newId, QString(), QStringLiteral("red enamel 1l"), {}, &e), 2);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();

    // A second run adds nothing.
    const QStringList before = dump(dst.masters);
    ASSERT_TRUE(run().completed);
    EXPECT_EQ(dump(dst.masters), before);
    for (const QString& line : countLines(logLines(books)))
        EXPECT_TRUE(line.endsWith(QStringLiteral(" : 0"))) << line.toStdString();
}

// A party rate below 0, beyond the largest amount or that is no number stays behind, noted and
// counted; an empty one goes over as it stands, and so do the product's other rates.
TEST_F(ProductMergeTest, HostilePartyRatesAreLeftBehindAndCounted)
{
    addProducts();
    const double inf = std::numeric_limits<double>::infinity();
    const QVariant hostile[][2] = {{-5.0, 120}, {100, 1e13}, {inf, 120}, {100, -inf}};
    int id = 50;
    for (const auto& [purchase, sale] : hostile)
        addSource(QStringLiteral("PrtyWRate"), {{"PrtyWRateId", ++id}, {"NewID", 1}, {"PrdId", 2}, {"RateType", "1"},
                                                {"RateDate", "2024-05-01"}, {"PurRate", purchase}, {"SalRate", sale}});
    addSource(QStringLiteral("PrtyWRate"), {{"PrtyWRateId", ++id}, {"NewID", 1}, {"PrdId", 2}, {"RateType", "1"},
                                            {"RateDate", "2024-05-02"}, {"PurRate", QVariant()}, {"SalRate", 125}});
    messages.clear();
    const merge::RunOutcome out = run();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 0 documents and 4 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    EXPECT_EQ(logLines(books).count(QStringLiteral("Party rate of product Red Enamel 1L of 01-May-2024 not merged: "
                                                   "a rate of it is not allowed")),
              4);
    EXPECT_EQ(column(QStringLiteral("SELECT RateDate || '|' || COALESCE(PurRate, '-') || '|' || SalRate FROM PrtyWRate "
                                    "ORDER BY PrtyWRateId")),
              (QStringList{"2024-04-01|100.0|120.0", "2024-04-01|95.0|115.0", "2024-05-02|-|125.0"}));
}

// A product's levels and party rates are read as SQLite reads them, not as Qt does: a level that
// is no whole number (a text "1e13x", whose leading number SQLite's arithmetic takes), or beyond the
// largest amount (a blob whose bytes read "1e400", 1e13, -Inf), leaves the product behind before
// anything of it is written, noted and counted; a party rate so leaves its row behind. A text or
// blob that SQLite reads whole as a number goes over as that number.
TEST_F(ProductMergeTest, LevelsAndRatesAreReadAsSQLiteReadsThem)
{
    const struct {
        const char* name;
        const char* column;
        const char* value;
    } hostile[] = {
        {"Blob Min", "PrdMinLevel", "CAST('1e400' AS BLOB)"}, {"Text Max", "PrdMaxLevel", "'1e13x'"},
        {"Large Reorder", "PrdReord", "1e13"},                {"Minus Inf Min", "PrdMinLevel", "-1e400"},
        {"Blob Max", "PrdMaxLevel", "CAST('1e13' AS BLOB)"},  {"Text Reorder", "PrdReord", "'1e400x'"},
    };
    auto exec = [&](const QString& sql, const db::Params& params) {
        db::Error e;
        src.masters.exec(sql, params, &e);
        ASSERT_FALSE(e) << e.description.toStdString();
    };
    int id = 60;
    for (const auto& h : hostile) {
        addSource(QStringLiteral("PrdMst"), {{"PrdId", ++id}, {"NewID", 1}, {"PrdName", h.name}, {"PrdUnit1Id", 1}, {"PrdGrpId", 6}});
        exec(QStringLiteral("UPDATE PrdMst SET %1 = %2 WHERE PrdId = ?").arg(QLatin1String(h.column), QLatin1String(h.value)), {id});
    }
    addSource(QStringLiteral("PrdGrpMst"), {{"PrdGrpId", 6}, {"NewID", 1}, {"PrdGrpName", "Enamels"}});
    addSource(QStringLiteral("PrdMst"), {{"PrdId", ++id}, {"NewID", 1}, {"PrdName", "Good Paint"}, {"PrdUnit1Id", 1}});
    exec(QStringLiteral("UPDATE PrdMst SET PrdMinLevel = CAST(' 5 ' AS BLOB), PrdMaxLevel = CAST('50' AS BLOB), "
                        "PrdReord = CAST('1e1' AS BLOB) WHERE PrdId = ?"),
         {id});
    const struct {
        const char* purchase;
        const char* sale;
    } rates[] = {{"'1e13x'", "120"}, {"100", "CAST('1e400' AS BLOB)"}, {"CAST(' 95 ' AS BLOB)", "CAST('115' AS BLOB)"}};
    int rate = 60;
    for (const auto& r : rates) {
        addSource(QStringLiteral("PrtyWRate"), {{"PrtyWRateId", ++rate}, {"NewID", 1}, {"PrdId", id}, {"RateType", "1"},
                                                {"RateDate", "2024-05-01"}});
        exec(QStringLiteral("UPDATE PrtyWRate SET PurRate = %1, SalRate = %2 WHERE PrtyWRateId = ?")
                 .arg(QLatin1String(r.purchase), QLatin1String(r.sale)),
             {rate});
    }
    messages.clear();
    const merge::RunOutcome out = run();
    ASSERT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 0 documents and 8 lines in all; see %1.")
                               .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
    const QStringList log = logLines(books);
    for (const auto& h : hostile)
        EXPECT_TRUE(log.contains(QStringLiteral("Product %1 not merged: a figure of it is not allowed").arg(QLatin1String(h.name))))
            << h.name;
    EXPECT_EQ(log.count(QStringLiteral("Party rate of product Good Paint of 01-May-2024 not merged: a rate of it is not allowed")), 2);
    EXPECT_TRUE(countLines(log).contains(QStringLiteral("Products Merged : 1")));
    // Nothing of a product left behind was written, its sub group neither.
    EXPECT_EQ(column(QStringLiteral("SELECT PrdName || '|' || typeof(PrdMinLevel) || PrdMinLevel || '|' || typeof(PrdMaxLevel) || "
                                    "PrdMaxLevel || '|' || typeof(PrdReord) || PrdReord FROM PrdMst")),
              QStringList{"Good Paint|real5.0|real50.0|real10.0"});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM PrdGrpMst WHERE PrdGrpName = 'Enamels'")), QStringList{"0"});
    EXPECT_EQ(column(QStringLiteral("SELECT typeof(PurRate) || PurRate || '|' || typeof(SalRate) || SalRate FROM PrtyWRate")),
              QStringList{"real95.0|real115.0"});
}

// A write that fails on the product step's last table undoes the whole step: the groups, name
// parts and products it had added are gone, the steps before it stay.
TEST_F(ProductMergeTest, AFaultInTheProductStepLeavesTheDestinationAsBeforeIt)
{
    addProducts();
    dst.masters.exec(QStringLiteral("CREATE TRIGGER fault BEFORE INSERT ON PrdDetFld BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
    QList<merge::Step> steps = merge::MasterSteps();
    QStringList beforeTheStep;
    for (merge::Step& step : steps)
        if (step.name == QStringLiteral("ImpProduct"))
            step.run = [real = step.run, &beforeTheStep](merge::StepContext& c, db::Error* e) {
                beforeTheStep = dump(c.destination.masters);
                return real(c, e);
            };
    const merge::RunOutcome out = run(steps);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.failedStep, QStringLiteral("ImpProduct"));
    ASSERT_FALSE(beforeTheStep.isEmpty());
    EXPECT_EQ(dump(dst.masters), beforeTheStep);
    EXPECT_EQ(column(QStringLiteral("SELECT ActName FROM ActMst WHERE ActName = 'Supplier One'")), QStringList{"Supplier One"});
    EXPECT_EQ(dst.masters.transactionDepth(), 0);
    const QStringList log = logLines(books);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.value(log.size() - 2), QStringLiteral("Product Fields Merged : 1"));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Merge stopped at ImpProduct: "))) << log.last().toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("injected fault"))) << log.last().toStdString();
}

// The resolvers give 0 for what names nothing, and a main group only through a sub group added.
TEST_F(ProductMergeTest, ResolversGiveNothingForIdsThatNameNothing)
{
    addProducts();
    const merge::Source s = openSource();
    merge::ColumnSizes sizes(books.masters);
    merge::ProductMerge products(books, s, sizes);
    db::Transaction t(books.masters);
    const struct {
        QVariant id;
        int list;
    } parts[] = {{QVariant(), 1}, {0, 2}, {-3, 3}, {1, 0}, {1, 6}};
    db::Error e;
    for (const auto& p : parts)
        EXPECT_EQ(products.ImpPrdPart(p.id, p.list, &e), 0) << p.id.toString().toStdString() << " " << p.list;
    for (const QVariant& g : {QVariant(), QVariant(0), QVariant(404)})
        EXPECT_EQ(products.ImpPrdGroup(g, &e), 0) << g.toString().toStdString();
    EXPECT_EQ(products.ImpPrdMainGroup(QVariant(), &e), 0);
    // A sub group that stands under another main group keeps it; its source main group stays out.
    EXPECT_EQ(products.ImpPrdGroup(5, &e), 1);
    EXPECT_EQ(products.counts().mainGroups, 0);
    EXPECT_EQ(products.ImpPrdPart(1, 1, &e), 1);
    EXPECT_EQ(products.counts().parts[0], 0);
    EXPECT_FALSE(e.isSet()) << e.description.toStdString();
}
