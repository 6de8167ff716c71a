// The product searches: the pattern forms of the name and code boxes, parts, extra fields and
// sources, and the keys the boxes take.

#include "masters/productsearch.h"
#include "support/session.h"

#include <gtest/gtest.h>

namespace {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        // code, name, parts 1..5
        add("A10", "Brass Nut", {1, 0, 0, 0, 0});
        // The spaces stay in the stored name, so the position patterns below count them and the
        // hit comes back untrimmed.
        add("A9", "  brass bolt ", {0, 2, 0, 0, 0});
        add("B1", "AB", {1, 2, 0, 0, 0});
        add("B2", "ab", {});
        add("C1", "XYAB rod", {});
        add("C2", "O'Hara's rivet", {});
        add("C3", "", {});
        // Company 2's row never shows in a company-1 search, so "Brass Nut" is found once.
        add("Z1", "Brass Nut", {}, 2); // another company
    }

    // Ids run 1, 2, 3… in the order of add; only the first two parts are stored, and QList::value
    // gives 0 for a missing one, so {} stores 0 in both.
    qint64 add(const QString& code, const QString& name, const QList<int>& parts, int newId = 1)
    {
        const qint64 id = ++last;
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdCode, PrdName, PrdId1, PrdId2) VALUES (?, ?, ?, ?, ?, ?)",
                       {id, newId, code, name, parts.value(0), parts.value(1)});
        return id;
    }

    // Searches company 1 and collects the name or the code of each hit, in the order returned,
    // failing the test on any database error.
    QStringList names(SearchField field, const QString& text)
    {
        QStringList out;
        db::Error e;
        for (const ProductHit& h : SearchProducts(s.masters, 1, field, text, &e))
            out << (field == SearchField::Name ? h.name : h.code);
        EXPECT_FALSE(e) << e.description.toStdString();
        return out;
    }

    testsupport::Session s;
    qint64 last = 0;
};

TEST_F(SearchTest, NameAndCodePatterns)
{
    struct Case {
        SearchField field;
        QString text;
        QStringList found;
    };
    const QList<Case> cases = {
        // contains
        {SearchField::Name, "*ab", {"AB", "ab", "XYAB rod"}},
        {SearchField::Name, "*'h", {"O'Hara's rivet"}},
        {SearchField::Name, "*", {"  brass bolt ", "AB", "ab", "Brass Nut", "O'Hara's rivet", "XYAB rod"}},
        // from a position
        {SearchField::Name, "??AB", {"XYAB rod"}},
        {SearchField::Name, "???", {"", "  brass bolt ", "AB", "ab", "Brass Nut", "O'Hara's rivet", "XYAB rod"}},
        {SearchField::Name, "??br", {"  brass bolt "}}, // positions of the stored name, then trimmed
        // begins with, as many characters as typed
        {SearchField::Name, "bra", {"  brass bolt ", "Brass Nut"}},
        {SearchField::Name, "AB ", {"AB", "ab"}},
        {SearchField::Name, "o'h", {"O'Hara's rivet"}},
        {SearchField::Code, "a", {"A10", "A9"}},
        {SearchField::Code, "*1", {"A10", "B1", "C1"}},
        {SearchField::Code, "?1", {"A10", "B1", "C1"}},
        {SearchField::Code, "?10", {"A10"}},
        {SearchField::Code, "Q", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.field, c.text), c.found) << c.text.toStdString();
}

TEST_F(SearchTest, AQuestionMarkAfterOtherCharactersIsRefused)
{
    // A "?" is taken only in the leading run: each text here has one after another character and
    // so fails to build.
    for (const QString& t : {QStringLiteral("?A?B"), QStringLiteral("A?"), QStringLiteral("??A?")})
        EXPECT_FALSE(BuildPatternSearch(SearchField::Name, t).ok) << t.toStdString();
    EXPECT_TRUE(BuildPatternSearch(SearchField::Name, "??AB").ok);
}

TEST_F(SearchTest, KeysTheSearchBoxesTake)
{
    struct Case {
        QString text;
        int key;
        bool taken;
    };
    const QList<Case> cases = {
        {"", '*', true},   {"a", '*', false}, {"*", 'a', true},    {"*a", '?', false}, {"??", '?', true},
        {"ab", 39, false}, {"a*", 'b', false}, {"a*", 8, true},    {"a*", 13, true},   {"", '?', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptSearchKey(c.text, c.key), c.taken) << c.text.toStdString() << " " << c.key;
}

TEST_F(SearchTest, PartsListProductsHavingAnyChosenPart)
{
    auto codes = [&](const QList<qint64>& parts) {
        QStringList out;
        for (const ProductHit& h : SearchByParts(s.masters, 1, parts))
            out << h.code;
        return out;
    };
    // Rows with PrdId1 = 1 or PrdId2 = 2 are A10, A9 and B1; zeros in the list match nothing, and
    // the hits come ordered by name, so A9's "  brass bolt " is first.
    EXPECT_EQ(codes({1, 2, 0, 0, 0}), (QStringList{"A9", "B1", "A10"}));
    EXPECT_EQ(codes({1}), (QStringList{"B1", "A10"}));
    // An empty list gives every one of the 7 company-1 products.
    EXPECT_EQ(codes({}).size(), 7);
}

TEST_F(SearchTest, ExtraFieldsListOneRowPerMatchingValue)
{
    // Product 4's value has a trailing space, so "red" matches only product 1's "Red"; a row is
    // listed for each matching value, hence product 1 twice.
    s.masters.exec("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (1, 1, 'Red'), (1, 2, '10'), "
                   "(3, 1, 'Blue'), (4, 1, 'red ')");
    auto ids = [&](const QList<FieldValue>& values) {
        QList<qint64> out;
        for (const ProductHit& h : SearchByExtraFields(s.masters, 1, values))
            out << h.id;
        return out;
    };
    EXPECT_EQ(ids({{1, "red"}, {2, "10"}}), (QList<qint64>{1, 1}));
    // The empty value for field 2 adds no row, leaving product 3 alone.
    EXPECT_EQ(ids({{1, "Blue"}, {2, ""}}), (QList<qint64>{3}));
    EXPECT_EQ(ids({{1, "O'Hara"}}), QList<qint64>{});
    // With no values, one row for each of the 4 stored values.
    EXPECT_EQ(ids({}).size(), 4);
}

TEST_F(SearchTest, SourceSearchListsTheAccountsProducts)
{
    // Only account 501 has sources here; 502 and 503 are rows the search must pass over.
    s.masters.exec("INSERT INTO ActGrpMst (ActGrpId, NewId, ActGrpType) VALUES (901, 1, 'PRTY'), (902, 1, 'SALE')");
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) VALUES "
                   "(501, 1, 'D''Souza Traders', 901, 'DS1'), (502, 1, 'Sales', 902, 'S1'), "
                   "(503, 2, 'Far Firm', 901, 'FF')");
    // Product 5 is C1 "XYAB rod" and product 2 is A9 "  brass bolt ", listed by name.
    s.masters.exec("INSERT INTO PrdSource (PrdId, ActId) VALUES (5, 501), (2, 501)");
    QStringList names;
    for (const ProductHit& h : SearchBySource(s.masters, 1, 501))
        names << h.name;
    EXPECT_EQ(names, (QStringList{"  brass bolt ", "XYAB rod"}));
}

TEST_F(SearchTest, GridCellsTakeTheCharactersOfTheirCode)
{
    struct Case {
        QString code;
        QString typed;
        QString taken;
    };
    // Traced from the cases: code "0" takes letters, digits and "/" but not the apostrophe, "2"
    // takes digits, "." and "/", "3" digits and "/", "4" digits and "+,-./", and "5" takes neither
    // a digit nor a letter.
    const QList<Case> cases = {
        {"0", "a1'/", "a1/"}, {"1", "Z ", "Z "},      {"2", "a1./+", "1./"},
        {"3", "9/x", "9/"},   {"4", "1+,-./a", "1+,-./"}, {"5", "1a", ""},
    };
    for (const Case& c : cases) {
        QString taken;
        for (QChar ch : c.typed)
            if (GridKeyAccepted(c.code, ch))
                taken += ch;
        EXPECT_EQ(taken, c.taken) << c.code.toStdString();
    }
    // The ids are joined in the order given, without spaces; an empty list gives an empty string.
    EXPECT_EQ(JoinIds({12, 7, 40}), "12,7,40");
    EXPECT_EQ(JoinIds({}), "");
}

} // namespace
