// The product record: code allocation, PrdExt1, the computed field, the checks and the save.

#include "masters/product.h"
#include "productfixture.h"

#include <QDate>

namespace {

using ProductRules = ProductFixture;

// AllocateProductCode builds the code from the group code and a three-digit serial. It starts at
// the lowest serial among the company's codes in that group and counts up while each next code is
// exactly one more, then returns the first serial after that run. With 002 and 003 the run ends at
// 003, so 004 comes back and 001 stays free. With 001, 002, 002, 003 the repeated 002 breaks the
// run, giving 003 although 003 exists.
TEST_F(ProductRules, CodeIsOnePastTheUnbrokenRunFromTheLowestSerial)
{
    struct Case {
        QStringList codes;
        QString expected;
    };
    const QList<Case> cases = {
        {{}, "0101001"},
        {{"0101001", "0101002", "0101004"}, "0101003"},
        {{"0101002", "0101003"}, "0101004"},             // a gap below the lowest is not filled
        {{"0101001", "0101002", "0101003", "0101004", "0101005"}, "0101006"},
        {{"0101001", "0101002", "0101002", "0101003"}, "0101003"}, // a duplicate stops the run
        {{"0101001", "0102002", "01XX003"}, "0101002"},  // other groups do not count
        {{"0101007", ""}, "0101008"},                     // a product without code takes no serial
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table, so the inserted ids restart at 1 and the company 2
        // row with id 99 can be added again.
        run("DELETE FROM PrdMst");
        qint64 id = 0;
        for (const QString& code : c.codes)
            masters().exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (?, 1, ?, ?)"),
                           {++id, QStringLiteral("P%1").arg(id), code});
        // Another company's codes never count.
        masters().exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (99, 2, 'X', '0101001')"));
        db::Error e;
        // The error must stay unset for every case, the empty table included.
        EXPECT_EQ(AllocateProductCode(masters(), 1, QStringLiteral("0101"), &e), c.expected) << c.codes.join(',').toStdString();
        EXPECT_FALSE(e);
    }
}

// All 999 serials from 001 to 999 are taken. The next one, 1000, does not fit three digits and
// comes back as 000.
TEST_F(ProductRules, CodeAfterSerial999WrapsToZeros)
{
    // The 999 inserts run in one transaction, which must commit before the allocation.
    db::Transaction t(masters());
    for (int i = 1; i <= 999; ++i)
        masters().exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (?, 1, ?, ?)"),
                       {i, QStringLiteral("P%1").arg(i), QStringLiteral("0101%1").arg(i, 3, 10, QLatin1Char('0'))});
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(AllocateProductCode(masters(), 1, QStringLiteral("0101")), QStringLiteral("0101000"));
}

// PackPrdExt1 writes the type as two digits, then the quantity and rate decimals as one digit
// each, and keeps whatever the old value had from its fifth character on. So 7, 3, 2 over
// "1100XY9" gives "07", "3", "2" and the kept "XY9". The readers take the same positions back.
TEST_F(ProductRules, PrdExt1PacksTypeAndDecimalsAndKeepsTheRest)
{
    EXPECT_EQ(PackPrdExt1(7, 3, 2, QString()), QStringLiteral("0732"));
    EXPECT_EQ(PackPrdExt1(7, 3, 2, QStringLiteral("1100XY9")), QStringLiteral("0732XY9"));
    EXPECT_EQ(PackPrdExt1(12, 0, 4, QString()), QStringLiteral("1204"));
    EXPECT_EQ(ProductTypeOf(QStringLiteral("0732XY")), 7);
    EXPECT_EQ(QtyDecimalsOf(QStringLiteral("0732XY")), 3);
    EXPECT_EQ(RateDecimalsOf(QStringLiteral("0732XY")), 2);
    // Quick creation leaves it empty: no type, no decimals.
    EXPECT_EQ(ProductTypeOf(QString()), 0);
    EXPECT_EQ(QtyDecimalsOf(QString()), 0);
}

// Only non-empty parts are joined, with a hyphen between them.
TEST_F(ProductRules, NameIsComposedFromTheFilledParts)
{
    EXPECT_EQ(ComposeProductName({"SHEET", "", "2MM", "", ""}), QStringLiteral("SHEET-2MM"));
    EXPECT_EQ(ComposeProductName({"SHEET", "1X2", "MS", "TATA", "HR"}), QStringLiteral("SHEET-1X2-MS-TATA-HR"));
    EXPECT_EQ(ComposeProductName({"SHEET"}), QStringLiteral("SHEET"));
}

// Field 8, the last entry, receives the result, and the call returns its index, 3. With inputs
// 100, 50 and 10, type 1 writes 3.925, type 2 writes 50000 (their product) and type 3 writes 0.
// Without field 8 the call returns -1 and changes nothing.
TEST_F(ProductRules, DerivedFieldByProductType)
{
    // A fresh list for each type, since each call overwrites the target value.
    auto fields = [] {
        return QList<ProductFieldValue>{{3, "L", "2", "100"}, {4, "W", "3", "50"}, {5, "T", "4", "10"}, {8, "KG", "2", ""}};
    };
    auto f = fields();
    EXPECT_EQ(CalcDerivedField(f, 1), 3);
    EXPECT_EQ(f[3].value, QStringLiteral("3.925"));
    f = fields();
    CalcDerivedField(f, 2);
    EXPECT_EQ(f[3].value, QStringLiteral("50000"));
    f = fields();
    CalcDerivedField(f, 3);
    EXPECT_EQ(f[3].value, QStringLiteral("0"));
    QList<ProductFieldValue> noTarget = {{3, "L", "2", "100"}};
    EXPECT_EQ(CalcDerivedField(noTarget, 1), -1);
    EXPECT_EQ(noTarget[0].value, QStringLiteral("100"));
}

// The codes are the PrdFldValId values of the fixture's extra fields. Code 1 refuses a blank, 2
// refuses a negative but accepts zero, and 3 refuses zero and blank but accepts 0.5, while 4 and 0
// accept anything, negatives included. Code 4 is editable and code 7 is not.
TEST_F(ProductRules, ExtraValueChecksInTheEditor)
{
    struct Case {
        const char* code;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"1", "", "Blank Value is not allowded."},  {"1", "X", ""},
        {"2", "0", ""},                             {"2", "-1", "Value less than zero is not allowded."},
        {"3", "0", "Value less than or equal to zero or blank is not allowded."},
        {"3", "", "Value less than or equal to zero or blank is not allowded."},
        {"3", "0.5", ""},                           {"4", "-7", ""},
        {"0", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateExtraValue(QString::fromLatin1(c.code), QString::fromLatin1(c.value)), QString::fromLatin1(c.message))
            << c.code << " " << c.value;
    EXPECT_TRUE(ExtraFieldEditable("4"));
    EXPECT_FALSE(ExtraFieldEditable("7"));
}

// Codes are matched after trimming and without regard to case. An unknown code gives NoCode, and
// an account whose group may not be a source gives WrongGroup. An unknown name also gives
// WrongGroup, so name lookups do not tell an unknown name from one in another group. The name list
// holds only the accounts allowed as sources.
TEST_F(ProductRules, SourceAccountsByCodeAndName)
{
    const SourceAccount byCode = FindSourceAccountByCode(masters(), 1, QStringLiteral(" ks01 "));
    EXPECT_EQ(byCode.result, SourceAccountLookup::Found);
    EXPECT_EQ(byCode.actId, 41);
    EXPECT_EQ(byCode.name, QStringLiteral("KAVERI STEELS"));
    EXPECT_EQ(FindSourceAccountByCode(masters(), 1, QStringLiteral("NONE")).result, SourceAccountLookup::NoCode);
    EXPECT_EQ(FindSourceAccountByCode(masters(), 1, QStringLiteral("SS")).result, SourceAccountLookup::WrongGroup);
    const SourceAccount byName = FindSourceAccountByName(masters(), 1, QStringLiteral("o'brien metals"));
    EXPECT_EQ(byName.result, SourceAccountLookup::Found);
    EXPECT_EQ(byName.code, QStringLiteral("OB"));
    EXPECT_EQ(FindSourceAccountByName(masters(), 1, QStringLiteral("SCRAP SALES")).result, SourceAccountLookup::WrongGroup);
    EXPECT_EQ(FindSourceAccountByName(masters(), 1, QStringLiteral("NOBODY")).result, SourceAccountLookup::WrongGroup);
    EXPECT_TRUE(SourceAccountNames(masters(), 1).contains(QStringLiteral("O'BRIEN METALS")));
    EXPECT_FALSE(SourceAccountNames(masters(), 1).contains(QStringLiteral("SCRAP SALES")));
}

// record() is a valid product for company 1 in group 1 (code 0101), so each test spoils only the
// value it is about. Its extra fields come from LoadProductFields; fields[1] is PrdFldId 3, as the
// first save test shows. The first and third fields need values before the detail checks pass, as
// the tests below set them.
class ProductSave : public ProductFixture {
protected:
    ProductRecord record()
    {
        ProductRecord r;
        r.newId = 1;
        r.name = QStringLiteral("SHEET-2MM");
        r.code = QStringLiteral("0101001");
        r.kind = 3;
        r.groupId = 1;
        r.unitId = 2;
        r.minLevel = 5;
        r.maxLevel = 50;
        r.productTypeId = 7;
        r.qtyDecimals = 3;
        r.rateDecimals = 2;
        r.partIds[0] = 1;
        r.partIds[2] = 4;
        r.fields = LoadProductFields(masters(), 1, 0);
        r.sources = {{QDate(2024, 5, 6), 41, "KS01", "KAVERI STEELS", "K-77"}};
        return r;
    }
    // SaveProduct assigns r.prdId on insert, hence the reference. shown is the row as last read,
    // left empty for a new product.
    SaveResult save(ProductRecord& r, const RowAsRead& shown = {})
    {
        return SaveInTransaction(masters(), [&] { return SaveProduct(masters(), r, shown); },
                                 QStringLiteral("(Saving product) "));
    }
};

// The first product in the empty table gets id 1. partIds[2] lands in PrdId3, the packed type and
// decimals go to PrdExt1, and number control, not set in record(), is stored as "0".
TEST_F(ProductSave, WritesTheProductItsFieldValuesAndSources)
{
    ProductRecord r = record();
    r.fields[1].value = QStringLiteral("100");
    MessageCollector messages;
    ASSERT_TRUE(save(r).saved()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(r.prdId, 1);
    const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = 1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("PrdName"), QStringLiteral("SHEET-2MM"));
    EXPECT_EQ(row->text("PrdExt1"), QStringLiteral("0732"));
    EXPECT_EQ(row->text("PrdNoCtrl"), QStringLiteral("0"));
    EXPECT_EQ(row->toInt("PrdId3"), 4);
    EXPECT_EQ(row->toInt("PrdUnit1Id"), 2);
    // One value row per extra field, the empty ones included.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdDetFld WHERE PrdId = 1"), 6);
    EXPECT_EQ(masters().scalar("SELECT PrdFldVal FROM PrdDetFld WHERE PrdId = 1 AND PrdFldId = 3").toString(), "100");
    const auto src = masters().one(QStringLiteral("SELECT * FROM PrdSource WHERE PrdId = 1"));
    ASSERT_TRUE(src);
    // The source date is stored as year-month-day text.
    EXPECT_EQ(src->text("PrdSourceDt"), QStringLiteral("2024-05-06"));
    EXPECT_EQ(src->toInt("ActId"), 41);
    EXPECT_EQ(src->text("SupplCode"), QStringLiteral("K-77"));
}

// The suffix added directly in the table stands for data beyond the fourth character. After the
// edit only the third character changes, from 3 to 1, giving "0712AB9". Clearing the sources
// deletes their rows, and the six field rows and the single product row are replaced, not added
// to.
TEST_F(ProductSave, AnEditRewritesTheRowsAndKeepsPrdExt1FromTheFifthCharacter)
{
    ProductRecord r = record();
    MessageCollector messages;
    ASSERT_TRUE(save(r).saved());
    run("UPDATE PrdMst SET PrdExt1 = PrdExt1 || 'AB9' WHERE PrdId = 1");
    auto loaded = LoadProduct(masters(), 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->productTypeId, 7);
    EXPECT_EQ(loaded->qtyDecimals, 3);
    EXPECT_EQ(loaded->sources.size(), 1);
    // Read before the save, so the save can compare the stored row against it.
    const RowAsRead shown = ReadProductAsShown(masters(), 1);
    loaded->qtyDecimals = 1;
    loaded->sources.clear();
    ASSERT_TRUE(save(*loaded, shown).saved()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(masters().scalar("SELECT PrdExt1 FROM PrdMst WHERE PrdId = 1").toString(), QStringLiteral("0712AB9"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdSource"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdDetFld"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 1);
}

// r already carries id 1 from the first save. After another save changes only the source, the row
// no longer matches shown, so saving r with that old snapshot is refused as RowChanged with one
// message. The description is not written and the other source value stays. A snapshot of a row
// since deleted is refused the same way, and the product is not inserted again.
TEST_F(ProductSave, AProductChangedOrDeletedElsewhereSinceShownIsNotOverwritten)
{
    ProductRecord r = record();
    MessageCollector messages;
    ASSERT_TRUE(save(r).saved());
    // The other workstation changes only a source through the same save: the row shows it.
    RowAsRead shown = ReadProductAsShown(masters(), 1);
    ProductRecord theirs = *LoadProduct(masters(), 1);
    theirs.sources[0].supplCode = QStringLiteral("K-78");
    ASSERT_TRUE(save(theirs, shown).saved());
    r.description = QStringLiteral("mine");
    EXPECT_EQ(save(r, shown).outcome, SaveResult::RowChanged);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(masters().scalar("SELECT PrdSpec FROM PrdMst WHERE PrdId = 1").toString(), QString());
    EXPECT_EQ(masters().scalar("SELECT SupplCode FROM PrdSource WHERE PrdId = 1").toString(), QStringLiteral("K-78"));
    shown = ReadProductAsShown(masters(), 1);
    run("DELETE FROM PrdMst");
    EXPECT_EQ(save(r, shown).outcome, SaveResult::RowChanged);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 0);
}

// SaveProduct repeats the name check itself, so a name taken after the entry checks, differing
// only in case, still stops the save with nothing written.
TEST_F(ProductSave, TheSaveChecksTheNameAgainInsideItsTransaction)
{
    ProductRecord r = record();
    run("INSERT INTO PrdMst (PrdId, NewID, PrdName) VALUES (9, 1, 'sheet-2mm')"); // saved meanwhile elsewhere
    MessageCollector messages;
    const SaveResult result = save(r);
    EXPECT_EQ(result.outcome, SaveResult::Refused);
    EXPECT_EQ(result.field, QStringLiteral("PrdName"));
    EXPECT_EQ(messages.texts(), QStringList{"This name already exists."});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdDetFld"), 0);
}

// Each case changes one value of an otherwise valid record, so the refusal shows which check that
// value trips and which field it names.
TEST_F(ProductSave, EntryChecksStopAtTheFirstFailure)
{
    run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (7, 1, 'Bolt M6 ', '0101001'), "
        "(8, 2, 'NUT', '0101002')");
    struct Case {
        std::function<void(ProductRecord&)> change;
        const char* text;
        const char* title;
        const char* field;
    };
    // Names match after trimming and without regard to case, as 'Bolt M6 ' against " bolt m6"
    // shows; codes match after trimming.
    const QList<Case> cases = {
        {[](ProductRecord& r) { r.name = "   "; }, "Please enter Product name", "Validation message", "PrdName"},
        {[](ProductRecord& r) { r.name = " bolt m6"; }, "This name already exists.", "Validation message", "PrdName"},
        {[](ProductRecord& r) { r.code = "0101001 "; }, "This code already exists.", "Validation message", "PrdCode"},
        {[](ProductRecord& r) { r.maxLevel = 0; }, "Maximum level can not be less than minimum level.", "Validation Message",
         "PrdMaxLevel"},
        {[](ProductRecord& r) { r.groupId = 0; }, "Please select group.", "Validation message", "PrdGrpId"},
        {[](ProductRecord& r) { r.unitId = 0; }, "Please select Unit.", "Validation message", "PrdUnit1Id"},
        // Another company's name and code, and the product's own, are free.
        {[](ProductRecord& r) { r.name = "NUT"; r.code = "0101002"; }, "", "", "PrdName"},
        {[](ProductRecord& r) { r.prdId = 7; r.name = "BOLT M6"; r.code = "0101001"; }, "", "", "PrdName"},
    };
    for (const Case& c : cases) {
        ProductRecord r = record();
        // record()'s own code 0101001 belongs to row 7, so an unused code keeps the code check
        // from firing in the other cases.
        r.code = QStringLiteral("0101009");
        c.change(r);
        db::Error e;
        const auto refusal = ValidateProductEntry(masters(), r, &e);
        EXPECT_FALSE(e);
        // An empty text means the change must pass; the field column is then unused.
        if (!*c.text) {
            EXPECT_FALSE(refusal) << refusal->text.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->text, QString::fromLatin1(c.text));
        EXPECT_EQ(refusal->title, QString::fromLatin1(c.title));
        EXPECT_EQ(refusal->field, QString::fromLatin1(c.field));
    }
}

// Renaming PrdMst makes the check queries fail. The check sets the error and refuses with a
// "(Checking product) " text, and the save reports Failed with one message carrying the save's
// prefix.
TEST_F(ProductSave, AChecksQueryThatFailsRefusesTheSave)
{
    ProductRecord r = record();
    run("ALTER TABLE PrdMst RENAME TO PrdMstGone");
    db::Error e;
    const auto refusal = ValidateProductEntry(masters(), r, &e);
    EXPECT_TRUE(e);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->text.startsWith(QStringLiteral("(Checking product) "))) << refusal->text.toStdString();
    MessageCollector messages;
    EXPECT_EQ(save(r).outcome, SaveResult::Failed);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Saving product) ")));
    // The year file unreadable: number control is not given up.
    r.prdId = 5;
    r.fields[0].value = "D1";
    r.fields[2].value = "2";
    s().year.exec("DROP TABLE PrdEntDet");
    const auto kept = ValidateProductDetails(s().year, r, true, "Item", &e);
    EXPECT_TRUE(e);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->field, QStringLiteral("PrdNoCtrl"));
}

// The caption passed last names the first name part in the message. Rows count from 1: field rows
// by position in fields, and source rows by position in sources, record()'s own source being row
// 1. The first case leaves the first field empty, yet the item message comes back, so the item and
// type checks come before the field rows.
TEST_F(ProductSave, DetailChecksNameTheRowAndTheCaption)
{
    struct Case {
        std::function<void(ProductRecord&)> change;
        const char* text;
        const char* title;
        const char* field;
        int row;
    };
    const QList<Case> cases = {
        {[](ProductRecord& r) { r.partIds[0] = 0; }, "Please select Item of the product.", "Message", "PrdId1", 0},
        {[](ProductRecord& r) { r.productTypeId = 0; }, "Please select Product Type.", "Message", "PrdExt1", 0},
        {[](ProductRecord& r) { r.fields[0].value = " "; }, "Blank Value is not allowded.", "Validation Message",
         "PrdDetFld", 1},
        {[](ProductRecord& r) { r.fields[0].value = "D1"; r.fields[1].value = "-1"; }, "Value can not be zero.",
         "Validation Message", "PrdDetFld", 2},
        {[](ProductRecord& r) { r.fields[0].value = "D1"; r.fields[2].value = "0"; },
         "Value can not be Less than or equal to zero or blank.", "Validation Message", "PrdDetFld", 3},
        {[](ProductRecord& r) {
             r.fields[0].value = "D1"; r.fields[2].value = "2";
             r.sources << ProductSource{QDate(2024, 6, 1), 0, {}, {}, {}};
         },
         "Enter Account Name.", "validation Message", "PrdSource", 2},
    };
    for (const Case& c : cases) {
        ProductRecord r = record();
        c.change(r);
        const auto refusal = ValidateProductDetails(s().year, r, false, QStringLiteral("Item"));
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->text, QString::fromLatin1(c.text));
        EXPECT_EQ(refusal->title, QString::fromLatin1(c.title));
        EXPECT_EQ(refusal->field, QString::fromLatin1(c.field));
        EXPECT_EQ(refusal->row, c.row);
    }
}

// With true as the third argument and numberControl false, the year's entries decide. The check
// passes while product 5 has none, and it is refused once a PrdEnt row for product 5 has a
// PrdEntDet line.
TEST_F(ProductSave, NumberControlStaysWhileTheYearHasEntries)
{
    ProductRecord r = record();
    r.prdId = 5;
    r.fields[0].value = "D1";
    r.fields[2].value = "2";
    r.numberControl = false;
    EXPECT_FALSE(ValidateProductDetails(s().year, r, true, "Item"));
    s().year.exec("INSERT INTO PrdEnt (PrdEntId, PrdId) VALUES (1, 5)");
    s().year.exec("INSERT INTO PrdEntDet (PrdEntDetId, PrdEntId) VALUES (3, 1)");
    const auto refusal = ValidateProductDetails(s().year, r, true, "Item");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QStringLiteral("Transactions found for product. Can not remove Product Control."));
    EXPECT_EQ(refusal->title, QStringLiteral("Validation Message"));
    // Keeping the control, or a product that never had it, passes.
    r.numberControl = true;
    EXPECT_FALSE(ValidateProductDetails(s().year, r, true, "Item"));
}

// The trigger makes the source insert fail inside the save's transaction. The message carries the
// prefix and the trigger's text, and no product or field row is left.
TEST_F(ProductSave, AFailedWriteLeavesNothing)
{
    ProductRecord r = record();
    run("CREATE TRIGGER refuse BEFORE INSERT ON PrdSource BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    MessageCollector messages;
    const SaveResult result = save(r);
    EXPECT_EQ(result.outcome, SaveResult::Failed);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Saving product) disk full")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdDetFld"), 0);
    // Without a transaction it writes nothing.
    messages.clear();
    // Called bare, SaveProduct fails and writes no product row.
    EXPECT_EQ(SaveProduct(masters(), r, {}).outcome, SaveResult::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 0);
}

// The second argument picks the name-part table (here PrdMst2) and the third picks the company. A
// 45-character part is stored cut to 40. Lookups trim the text, ignore case and return the stored
// form, and a part of company 1 is not found for company 2.
TEST_F(ProductSave, NamePartsAreFoundTrimmedAndCaseAsideAndAddedCut)
{
    db::Error e;
    const qint64 id = AddNamePart(masters(), 2, 1, QString(45, u'x'), &e);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(masters().scalar("SELECT PrdName2 FROM PrdMst2").toString(), QString(40, u'x'));
    AddNamePart(masters(), 1, 1, QStringLiteral("O'RING"), &e);
    const auto found = FindNamePart(masters(), 1, 1, QStringLiteral("  o'ring "), &e);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("O'RING"));
    EXPECT_FALSE(FindNamePart(masters(), 1, 2, QStringLiteral("O'RING"), &e)); // another company
    EXPECT_EQ(NamePartTexts(masters(), 1, 1), QStringList{"O'RING"});
}

} // namespace
