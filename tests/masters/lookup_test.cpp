// The masters' look-ups: products, parties, accounts and product types by code, name or id
// (trimmed, case aside), a party outside the party groups, a failed read told apart from "not found", and the option string.

#include "masters/lookup.h"
#include "mastersfixture.h"

namespace {

// Both products share a name and a code but belong to companies 1 and 2, so a look-up that ignored
// the company would find two rows.
class LookupTest : public MastersFixture {
protected:
    void SetUp() override
    {
        MastersFixture::SetUp();
        // Group 901 is of type PRTY and 902 of type EXPN; the party look-ups below accept account
        // 801 and refuse 802 on that ground.
        s().masters.exec(QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, NewId, ActGrpName, ActGrpType) VALUES "
                                        "(901, 1, 'Debtors', 'PRTY'), (902, 1, 'Costs', 'EXPN')"));
        addAccount(801, QStringLiteral("Harbour Traders"), 901, QStringLiteral("HT1"));
        addAccount(802, QStringLiteral("Freight"), 902, QStringLiteral("FR1"));
        s().masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdGrpId, PrdName, PrdCode) VALUES "
                                        "(701, 1, 0, 'Brass Hinge', 'BH-10'), (702, 2, 0, 'Brass Hinge', 'BH-10')"));
    }
};

TEST_F(LookupTest, CodeOrNameTrimmedCaseAside)
{
    const MasterRecord hinge{701, QStringLiteral("BH-10"), QStringLiteral("Brass Hinge")};
    const MasterRecord traders{801, QStringLiteral("HT1"), QStringLiteral("Harbour Traders")};
    const MasterRecord freight{802, QStringLiteral("FR1"), QStringLiteral("Freight")};
    using Find = std::optional<MasterRecord> (*)(const db::Connection&, int, const QString&, db::Error*);
    struct Case {
        const char* what;
        Find find;
        QString typed;
        std::optional<MasterRecord> expected;
    } cases[] = {
        {"product code", ProductByCode, QStringLiteral("BH-10"), hinge},
        {"product code, other capitals, spaces", ProductByCode, QStringLiteral("  bh-10 "), hinge},
        {"product name", ProductByName, QStringLiteral("brass HINGE  "), hinge},
        {"product code unknown", ProductByCode, QStringLiteral("BH-11"), std::nullopt},
        {"product name as a code", ProductByCode, QStringLiteral("Brass Hinge"), std::nullopt},
        {"party code", PartyByCode, QStringLiteral(" ht1"), traders},
        {"party name", PartyByName, QStringLiteral("HARBOUR traders"), traders},
        {"an expense account is no party", PartyByCode, QStringLiteral("FR1"), std::nullopt},
        {"any account by code", AccountByCode, QStringLiteral("fr1 "), freight},
        {"any account by name", AccountByNameAnyGroup, QStringLiteral(" freight"), freight},
    };
    // Each case is looked up for company 1, so product 702 of company 2 must never be the answer.
    for (const Case& c : cases) {
        db::Error e;
        EXPECT_EQ(c.find(s().masters, 1, c.typed, &e), c.expected) << c.what;
        // Not finding a record is not an error: the error stays unset even when the expected
        // result is nullopt.
        EXPECT_FALSE(e) << c.what;
    }
    EXPECT_EQ(PartyById(s().masters, 801), traders);
    // Account 802 sits in an expense group, so PartyById refuses it even when given its exact id.
    EXPECT_EQ(PartyById(s().masters, 802), std::nullopt);
    // The id look-ups take no company, so 702 of company 2 is still found.
    EXPECT_EQ(ProductById(s().masters, 702)->id, 702);
    EXPECT_EQ(AccountById(s().masters, 802), freight);
    EXPECT_EQ(ProductTypeByName(s().docDef, QStringLiteral(" finished goods "))->id, 4);
    // A leading word alone does not match; the whole trimmed name must agree.
    EXPECT_EQ(ProductTypeByName(s().docDef, QStringLiteral("Finished")), std::nullopt);
}

// Each look-up must still answer nullopt or an empty list, but with its error set, so that a
// broken database is told apart from a missing record.
TEST_F(LookupTest, FailedReadReportsItsError)
{
    s().masters.exec(QStringLiteral("ALTER TABLE PrdMst RENAME TO PrdMstGone"));
    // ActMst is left in place, so PartyByName below fails only because it also reads the group
    // table.
    s().masters.exec(QStringLiteral("ALTER TABLE ActGrpMst RENAME TO ActGrpMstGone"));
    db::Error e;
    EXPECT_EQ(ProductByCode(s().masters, 1, QStringLiteral("BH-10"), &e), std::nullopt);
    EXPECT_TRUE(e);
    db::Error pe;
    EXPECT_EQ(PartyByName(s().masters, 1, QStringLiteral("Harbour Traders"), &pe), std::nullopt);
    EXPECT_TRUE(pe);
    db::Error le;
    EXPECT_TRUE(ProductList(s().masters, 1, &le).isEmpty());
    EXPECT_TRUE(le);
    s().docDef.exec(QStringLiteral("ALTER TABLE PrdType RENAME TO PrdTypeGone"));
    db::Error te;
    EXPECT_EQ(ProductTypeByName(s().docDef, QStringLiteral("Finished Goods"), &te), std::nullopt);
    EXPECT_TRUE(te);
}

TEST_F(LookupTest, CompanyOptionsDecodedByPosition)
{
    // In this full string the eighth character is '1', which gives stockControl 1.
    const CompanyOptions full = DecodeCompanyOptions(QStringLiteral("10x62x1110000000003"));
    EXPECT_EQ(full.productCodeLocked, true);
    EXPECT_EQ(full.numberControl, QStringLiteral("0"));
    EXPECT_TRUE(full.rounds);
    EXPECT_EQ(full.roundingStep, QStringLiteral("6"));
    EXPECT_EQ(full.roundingMode, 2);
    EXPECT_FALSE(full.productsMayRepeat);
    EXPECT_EQ(full.stockControl, 1);
    EXPECT_EQ(full.option9, QStringLiteral("1"));
    EXPECT_EQ(full.minimumLevelControl, 3);

    // A short string: each later position gives its option's default.
    const CompanyOptions shortOne = DecodeCompanyOptions(QStringLiteral("01x"));
    EXPECT_EQ(shortOne.productCodeLocked, false);
    // The second character, '1', gives numberControl.
    EXPECT_EQ(shortOne.numberControl, QStringLiteral("1"));
    EXPECT_FALSE(shortOne.rounds);
    EXPECT_TRUE(shortOne.productsMayRepeat);
    EXPECT_EQ(shortOne.stockControl, 0);
    EXPECT_EQ(shortOne.stockControlCode, QString());
    // With no string at all, productCodeLocked has no value instead of false, while numberControl
    // still falls back to "0".
    EXPECT_EQ(DecodeCompanyOptions(QString()).productCodeLocked, std::nullopt);
    EXPECT_EQ(DecodeCompanyOptions(QString()).numberControl, QStringLiteral("0"));
    // A letter in the eighth place, where stockControl is read, decodes to 0.
    EXPECT_EQ(DecodeCompanyOptions(QStringLiteral("0000000a")).stockControl, 0);

    // ReadCompanyOptions takes the option string from NewRes1 of the company's NewMst row; here
    // the eighth character '2' gives stockControl 2.
    s().system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = '00000002' WHERE NewId = 1"));
    EXPECT_EQ(ReadCompanyOptions(s().system, 1)->stockControl, 2);
    db::Error e;
    // A company with no row gives nullopt without setting the error.
    EXPECT_EQ(ReadCompanyOptions(s().system, 999, &e), std::nullopt);
    EXPECT_FALSE(e);
}

} // namespace
