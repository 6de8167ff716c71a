// The rows a stock-document save writes, edits, reads back and deletes, and what it refuses.

#include "documents/store/browse.h"
#include "documents/store/kindsettings.h"
#include "documents/store/lookups.h"
#include "documents/store/stockwriter.h"
#include "storefixture.h"
#include "support/workstations.h"

#include <functional>

using namespace storetest;

namespace {

// The document date the tests pass to receipt. DocDate reads it back as 2024-06-10. BillDate and
// the offer dates follow the context's today instead, as the edit test shows by moving today.
const QDate kDay(2024, 6, 10);

// Traces a first save of kind 166 through every table it fills: the SP header, one SPDet row per
// line, the SF1/SF2 stock pair, and one MdlsDefM tie joining header and stock row.
TEST_F(StoreTest, NewReceiptWritesItsHeaderLinesStockAndTie)
{
    StockDocument d = receipt(166, QStringLiteral("vr"), QStringLiteral("7"), kDay);
    // On failure the collected message texts are streamed into the assertion, so the refusal's own
    // wording shows with it.
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());

    const auto sp = s.year.one("SELECT * FROM SP WHERE SPId = ?", {d.spId});
    ASSERT_TRUE(sp);
    // Every value is compared through toString, so numbers and text compare alike: DocNo 7 must
    // read "7". DocDate and DCDate carry kDay. The dispatch, bill, issue and removal dates carry
    // 2024-09-15, the context's today, as the edit test confirms when it moves today.
    const QList<std::pair<const char*, QVariant>> expected = {
        {"DocPref", "vr"}, {"DocNo", 7}, {"NewID", 1}, {"OldId", 1}, {"LocId", 0}, {"DocId", 166},
        {"DocDate", "2024-06-10"}, {"Grp1Id", 5}, {"Act1Id", kParty}, {"Grp2Id", 6}, {"Act2Id", 2},
        {"DCNo", "DC-7"}, {"DCDate", "2024-06-10"}, {"PONo", "PO-3"}, {"LRNo", "LR 9"}, {"VehNo", "KA01 2345"},
        {"TPTName", "Swift Lines"}, {"DocRmk", "Returned d'ent"}, {"DispDocDate", "2024-09-15"},
        {"BillDate", "2024-09-15"}, {"IssDate", "2024-09-15"}, {"RemvDate", "2024-09-15"}, {"IssTime", "00:00"},
        {"RemvTime", "00:00"}, {"SttsId", "1"}, {"UpStk", "1"}, {"UserId", -1}, {"BillNo", ""}};
    // The column name is streamed with each failure, so a wrong column is named rather than just
    // its index.
    for (const auto& [column, value] : expected)
        EXPECT_EQ(sp->value(QLatin1String(column)).toString(), value.toString()) << column;

    // Ordered by SrNo, so index 0 is the first line. The 5.5 on the second line shows a fractional
    // quantity comes back as written.
    const auto lines = s.year.all("SELECT SrNo, PrdId, Qty, UnitId, Qty1, Qty2, Qty3, Qty4 FROM SPDet WHERE SPId = ? "
                                  "ORDER BY SrNo", {d.spId});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toDouble("Qty"), 10);
    EXPECT_EQ(lines[0].toDouble("Qty1"), 10);
    EXPECT_EQ(lines[0].toDouble("Qty2"), 2);
    EXPECT_EQ(lines[0].toDouble("Qty3"), 8);
    EXPECT_EQ(lines[1].toDouble("Qty3"), 5.5);

    const auto sf1 = s.year.one("SELECT * FROM SF1 WHERE SF1Id = ?", {d.sf1Id});
    ASSERT_TRUE(sf1);
    EXPECT_EQ(sf1->text("DocPrefix"), "vr");
    EXPECT_EQ(sf1->toInt("DocNo"), 7);
    EXPECT_EQ(sf1->toInt("PartyId"), kParty);
    EXPECT_EQ(sf1->text("SttsId"), "1");
    // SF2 holds one row per line. Its Qty at SrNo 1 is 8, the line's Qty3, not its Qty of 10: the
    // stock rows carry the third quantity.
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2 WHERE SF1Id = ?", {d.sf1Id}), 2);
    EXPECT_EQ(s.year.scalar("SELECT Qty FROM SF2 WHERE SF1Id = ? AND SrNo = 1", {d.sf1Id}).toDouble(), 8);

    // The tie points MdlFrTrnId and MdlToTrnId at the header and EngnFrTrnId at the stock row, so
    // either record leads to the other. Its date is kDay.
    const auto tie = s.year.one("SELECT * FROM MdlsDefM WHERE MdlDefMId = ?", {d.mdlDefMId});
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->toInt("MdlId"), 19);
    EXPECT_EQ(tie->toInt("EngnId"), 2);
    EXPECT_EQ(tie->toInt("MdlFrTrnId"), d.spId);
    EXPECT_EQ(tie->toInt("MdlToTrnId"), d.spId);
    EXPECT_EQ(tie->toInt("EngnFrTrnId"), d.sf1Id);
    EXPECT_EQ(tie->text("EngnDat"), "FY042003.MDB");
    EXPECT_EQ(tie->text("MdlFrDate"), "2024-06-10");
    // No link has this kind as base; nothing drawn from a link.
    for (const char* t : {"LnkNew1", "LnkNew2", "LnkTrn1", "LnkTrn2", "LnkTrn3"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// A family's steps: one added after "header" sees what the header wrote, and its refusal ends the
// save with nothing written and the caller's copy as it was; a step replaced by name runs instead.
TEST_F(StoreTest, AFamilyAddsAndReplacesWriterStepsByName)
{
    // The default steps in running order. These names are the keys that insertAfter, insertBefore
    // and replace look up.
    WriterSteps steps = StockWriterSteps();
    EXPECT_EQ(steps.names(), (QStringList{"checks", "header", "offers", "consumption", "lines", "link lines",
                                          "extra fields", "ties"}));
    // Filled by the inserted step, so the test can see from outside that the header row already
    // existed when that step ran.
    qint64 headerSeen = 0;
    // The new step runs right after "header". It counts the SP rows under the id the save has just
    // given the document, then refuses naming the field "Fg", which the result carries back.
    ASSERT_TRUE(steps.insertAfter(QStringLiteral("header"), QStringLiteral("refuse"), [&](StockSave& save) {
        headerSeen = s.year.scalar("SELECT COUNT(*) FROM SP WHERE SPId = ?", {save.doc.spId}).toLongLong();
        return SaveResult::refused(QStringLiteral("Fg"));
    }));
    StockDocument d = receipt(166, QStringLiteral("vr"), QStringLiteral("7"), kDay);
    // SaveInTransaction runs the custom step list inside one transaction. The refusal must roll
    // back the header already written and hand the caller's document back unchanged, so spId
    // returns to 0 and SP is empty.
    const SaveResult refused = SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return SaveStockDocumentWith(a, ctx, steps); },
                                                 QStringLiteral("(Saving document) "));
    EXPECT_EQ(refused.field, QStringLiteral("Fg"));
    EXPECT_EQ(headerSeen, 1);
    EXPECT_EQ(d.spId, 0);
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SP").toInt(), 0);

    // A fresh copy of the defaults, so the refusing step does not run here. The extras step
    // becomes a no-op whose default SaveResult counts as saved.
    WriterSteps noExtras = StockWriterSteps();
    ASSERT_TRUE(noExtras.replace(QStringLiteral("extra fields"), [](StockSave&) { return SaveResult{}; }));
    // The same document is saved again; the refusal left spId at 0, so it is still new. Under the
    // default steps this extra would write a SpFldDet row, so an empty SpFldDet proves the
    // replacement ran instead.
    d.extras = {{1, QStringLiteral("Gate pass"), QStringLiteral("G-1"), QString()}};
    ASSERT_TRUE(SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return SaveStockDocumentWith(a, ctx, noExtras); },
                                  QStringLiteral("(Saving document) "))
                    .saved());
    EXPECT_GT(d.spId, 0);
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SPDet WHERE SPId = ?", {d.spId}).toInt(), d.lines.size());
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SpFldDet").toInt(), 0);
}

// A step put at or in place of a step the list lacks (a misspelt name) changes nothing and is kept:
// such steps save nothing, and a kind built on them is not registered, each said once.
TEST_F(StoreTest, AnAnchorTheStepsLackSavesNothingAndKeepsTheKindFromRegistering)
{
    // Each anchor differs from a real step name by one letter or only by case. Names match exactly
    // and case-sensitively, so each call returns false.
    WriterSteps steps = StockWriterSteps();
    EXPECT_FALSE(steps.insertAfter(QStringLiteral("line"), QStringLiteral("x"), [](StockSave&) { return SaveResult{}; }));
    EXPECT_FALSE(steps.replace(QStringLiteral("extra field"), [](StockSave&) { return SaveResult{}; }));
    EXPECT_FALSE(steps.insertBefore(QStringLiteral("Header"), QStringLiteral("y"), [](StockSave&) { return SaveResult{}; }));
    // A failed insert or replace leaves the list equal to the defaults. The anchors are still
    // recorded, in the order they were tried, while an untouched list records none.
    EXPECT_EQ(steps.names(), StockWriterSteps().names());
    EXPECT_EQ(steps.missedAnchors(), (QStringList{"line", "extra field", "Header"}));
    EXPECT_TRUE(StockWriterSteps().missedAnchors().isEmpty());

    // A list with missed anchors refuses before anything is written: spId stays 0, SP stays empty,
    // and one message names all three anchors in the order they were missed.
    StockDocument d = receipt(166, QStringLiteral("vr"), QStringLiteral("7"), kDay);
    const SaveResult r = SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return SaveStockDocumentWith(a, ctx, steps); },
                                           QStringLiteral("(Saving document) "));
    EXPECT_FALSE(r.saved());
    EXPECT_EQ(d.spId, 0);
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SP").toInt(), 0);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(
        QStringLiteral("The save names the step \"line\", \"extra field\", \"Header\", which its writer steps lack.")))
        << messages.texts()[0].toStdString();

    messages.clear();
    // Two kinds differing in form name, kind number and steps. The plain one has no writerSteps of
    // its own; the misspelt one shares a copy of the list with missed anchors.
    DocumentKindSettings plain;
    plain.formName = QStringLiteral("frmPlain");
    plain.docId = 166;
    DocumentKindSettings misspelt = plain;
    misspelt.formName = QStringLiteral("frmMisspelt");
    misspelt.docId = 168;
    misspelt.rules.writerSteps = std::make_shared<const WriterSteps>(steps);
    // KindsToRegister drops the kind whose steps missed an anchor and keeps the other. It raises
    // one critical message naming the window and its kind number.
    const QList<DocumentKindSettings> registered = KindsToRegister({plain, misspelt});
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered[0].formName, QStringLiteral("frmPlain"));
    EXPECT_EQ(messages.texts(), QStringList{"The window frmMisspelt (kind 168) is not registered: its save names the step "
                                            "\"line\", \"extra field\", \"Header\", which its writer steps lack."});
    EXPECT_EQ(messages.messages()[0].icon(), MsgCritical);
}

// Each link whose base is the saved kind gets one LnkNew1 offer for the document and one LnkNew2
// row per line. With the receipt's two lines, that is twice as many offer lines as links.
TEST_F(StoreTest, EachLinkWhoseBaseIsTheKindGetsAnOfferOfEveryLine)
{
    // 166 is the base of no link, 168 of one, 169 of two.
    addLink(s, 168);
    addLink(s, 169);
    addLink(s, 169, 128);
    // Each pair is a kind and the number of links based on it. The braced list deduces pairs of
    // ints from its first element.
    for (const auto& [docId, links] : {std::pair{166, 0}, {168, 1}, {169, 2}}) {
        StockDocument d = receipt(docId, QString(), QStringLiteral("1"), kDay);
        ASSERT_TRUE(save(d, ctx).saved());
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1 WHERE TrnId = ?", {d.spId}), links) << docId;
        EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew2 JOIN LnkNew1 USING (LnkNew1Id) WHERE TrnId = ?", {d.spId}),
                  2 * links) << docId;
        if (links == 0)
            continue;
        const auto offer = s.year.one("SELECT * FROM LnkNew1 WHERE TrnId = ? ORDER BY LnkNew1Id", {d.spId});
        EXPECT_EQ(offer->toInt("SF1Id"), d.sf1Id);
        EXPECT_EQ(offer->toInt("DocId"), docId);
        EXPECT_EQ(offer->toInt("GrpId"), 5);
        EXPECT_EQ(offer->text("LnkNew1FrDt"), "2024-09-15");
        EXPECT_EQ(s.year.scalar("SELECT Qty FROM LnkNew2 WHERE LnkNew1Id = ? AND SrNo = 1", {offer->toInt("LnkNew1Id")})
                      .toDouble(),
                  8);
    }
}

// An edit loaded from storage keeps its keys. SP, SF1, the tie and the offer are rewritten in
// place; the lines, stock rows, offer lines and extra field values are replaced.
TEST_F(StoreTest, AnEditRewritesTheHeadersInPlaceAndReplacesTheLines)
{
    addLink(s, 166);
    StockDocument d = receipt(166, QStringLiteral("A"), QStringLiteral("3"), kDay);
    const qint64 field = addExtraField(s, 166, QStringLiteral("Gate pass"), QStringLiteral("0"));
    d.extras = {{field, QStringLiteral("Gate pass"), QStringLiteral("G-1"), QStringLiteral("0")}};
    ASSERT_TRUE(save(d, ctx).saved());
    const qint64 offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {d.spId}).toLongLong();

    // Loading fills the stored keys and clears isNew, so the save that follows takes the edit
    // path.
    StockDocument e;
    ASSERT_TRUE(LoadStockDocument(d.spId, e, ctx));
    EXPECT_FALSE(e.isNew);
    EXPECT_EQ(e.sf1Id, d.sf1Id);
    EXPECT_EQ(e.mdlDefMId, d.mdlDefMId);
    // Dropping the bolt line leaves the oil line, renumbered to SrNo 1, so the rewritten SF2 row
    // must be the oil's.
    e.lines.removeFirst();
    e.lines[0].srNo = 1;
    e.docNo = QStringLiteral("99"); // the number of a stored document is not written again
    e.vehNo = QStringLiteral("MH12");
    e.extras[0].value = QStringLiteral("G-2");
    // Moving today shows which dates follow it. BillDate and the offer's LnkNew1FrDt become
    // 2024-10-01, while DocDate keeps kDay.
    ctx.today = QDate(2024, 10, 1);
    ASSERT_TRUE(save(e, ctx).saved()) << messages.texts().join('\n').toStdString();

    EXPECT_EQ(e.spId, d.spId);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 1);
    EXPECT_EQ(s.year.scalar("SELECT DocNo FROM SP").toInt(), 3);
    EXPECT_EQ(s.year.scalar("SELECT VehNo FROM SP").toString(), "MH12");
    EXPECT_EQ(s.year.scalar("SELECT BillDate FROM SP").toString(), "2024-10-01");
    EXPECT_EQ(s.year.scalar("SELECT DocDate FROM SP").toString(), "2024-06-10");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet"), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF2"), 1);
    EXPECT_EQ(s.year.scalar("SELECT PrdId FROM SF2").toLongLong(), kOil);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SF1"), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM MdlsDefM"), 1);
    // The offer keeps its key, so anything pointing at its LnkNew1Id survives the edit. Only its
    // LnkNew2 rows shrink, to the one remaining line.
    EXPECT_EQ(s.year.scalar("SELECT LnkNew1Id FROM LnkNew1").toLongLong(), offer);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew2"), 1);
    EXPECT_EQ(s.year.scalar("SELECT LnkNew1FrDt FROM LnkNew1").toString(), "2024-10-01");
    EXPECT_EQ(s.year.scalar("SELECT SpFldVal FROM SpFldDet").toString(), "G-2");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SpFldDet"), 1);
}

// Every field defined for the kind is written on save, an empty one included, each as one SpFldDet
// row keyed by document and field.
TEST_F(StoreTest, EveryExtraFieldGetsARowEmptyValuesIncluded)
{
    const qint64 a = addExtraField(s, 167, QStringLiteral("Gate pass"), QStringLiteral("1"));
    const qint64 b = addExtraField(s, 167, QStringLiteral("Seal"), QStringLiteral("0"));
    StockDocument d = receipt(167, QString(), QStringLiteral("1"), kDay);
    // Here the kind's list comes in the order of the field ids, so extras[0] is field a. Only that
    // field gets a value.
    d.extras = ExtraFieldsOfKind(s.masters, 1, 167);
    ASSERT_EQ(d.extras.size(), 2);
    d.extras[0].value = QStringLiteral("GP/4");
    ASSERT_TRUE(save(d, ctx).saved());
    const auto rows = s.year.all("SELECT SPId, SpFldDocType, SPFldId, SpFldVal FROM SpFldDet ORDER BY SPFldId");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toInt("SPFldId"), a);
    EXPECT_EQ(rows[0].text("SpFldVal"), "GP/4");
    EXPECT_EQ(rows[1].toInt("SPFldId"), b);
    // The unset field is stored as an empty text rather than skipped, with document type 1 and the
    // new header's id.
    EXPECT_EQ(rows[1].text("SpFldVal"), "");
    EXPECT_EQ(rows[1].text("SpFldDocType"), "1");
    EXPECT_EQ(rows[1].toInt("SPId"), d.spId);
}

// A proposed number already taken in its series is silently replaced by the series' next. A series
// is the kind plus the prefix compared trimmed and in upper case.
TEST_F(StoreTest, ANumberTakenMeanwhileGivesTheNextOfTheSeriesWithoutAMessage)
{
    StockDocument first = receipt(166, QStringLiteral("AB"), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(first, ctx).saved());
    // Proposed 1 before the first was saved; the prefix compares trimmed and in upper case.
    StockDocument second = receipt(166, QStringLiteral(" ab"), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(second, ctx).saved());
    // The first save took 1 in series AB. The second proposes 1 under " ab", so it becomes 2 in
    // the caller's copy, in SP and in SF1.
    EXPECT_EQ(second.docNo, "2");
    EXPECT_EQ(s.year.scalar("SELECT DocNo FROM SP WHERE SPId = ?", {second.spId}).toInt(), 2);
    EXPECT_EQ(s.year.scalar("SELECT DocNo FROM SF1 WHERE SF1Id = ?", {second.sf1Id}).toInt(), 2);
    // The prefix is matched in normalized form but stored exactly as typed, leading space and
    // lower case kept.
    EXPECT_EQ(s.year.scalar("SELECT DocPref FROM SP WHERE SPId = ?", {second.spId}).toString(), " ab");
    EXPECT_TRUE(messages.messages().isEmpty());
    // A free number is kept; another kind is another series.
    StockDocument free = receipt(166, QStringLiteral("AB"), QStringLiteral("40"), kDay);
    StockDocument otherKind = receipt(127, QStringLiteral("AB"), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(free, ctx).saved());
    ASSERT_TRUE(save(otherKind, ctx).saved());
    EXPECT_EQ(free.docNo, "40");
    EXPECT_EQ(otherKind.docNo, "1");
    // Series AB of kind 166 now holds 1, 2 and 40, so its next is 40 + 1 = 41. A trailing space
    // and lower case in the prefix still find the series.
    EXPECT_EQ(NextDocNo(s.year, 1, 1, 166, QStringLiteral("ab ")), 41);

    // A number or product that reads as 0 writes nothing.
    const QStringList before = storeRows(s.year);
    // The zero number comes back Refused and the zero product Failed: they are caught at different
    // points, yet storeRows shows neither wrote a row.
    StockDocument zero = receipt(166, QStringLiteral("Z"), QStringLiteral("./"), kDay);
    EXPECT_EQ(save(zero, ctx).outcome, SaveResult::Refused);
    StockDocument noProduct = receipt(166, QStringLiteral("Z"), QStringLiteral("1"), kDay);
    noProduct.lines[1].prdId = 0;
    EXPECT_EQ(save(noProduct, ctx).outcome, SaveResult::Failed);
    EXPECT_EQ(storeRows(s.year), before);
    // Kind 168 holds no document under this prefix, so its series starts at 1.
    EXPECT_EQ(NextDocNo(s.year, 1, 1, 168, QStringLiteral("ab")), 1);
}

// A new document's number lies from 1 to 2^31 - 1, the range a merge reads: one typed past it, or
// the next of a full series, is refused inside the save at the number box, nothing written.
TEST_F(StoreTest, ANumberPastTheSeriesRangeIsRefused)
{
    // 2^31 - 1 itself is accepted and stored as a whole number in both SP and SF1.
    StockDocument largest = receipt(166, QStringLiteral("RP"), QStringLiteral("2147483647"), kDay);
    ASSERT_TRUE(save(largest, ctx).saved()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(s.year.scalar("SELECT DocNo FROM SP WHERE SPId = ?", {largest.spId}).toLongLong(), 2147483647);
    EXPECT_EQ(s.year.scalar("SELECT DocNo FROM SF1 WHERE SF1Id = ?", {largest.sf1Id}).toLongLong(), 2147483647);
    // Another series holding 5 and, damaged, a number past the range.
    StockDocument five = receipt(166, QStringLiteral("X"), QStringLiteral("5"), kDay);
    StockDocument damaged = receipt(166, QStringLiteral("X"), QStringLiteral("6"), kDay);
    ASSERT_TRUE(save(five, ctx).saved());
    ASSERT_TRUE(save(damaged, ctx).saved());
    // Written behind the save's back, so series X holds 5 and an out-of-range 2147483648. The
    // snapshot taken next is what every refused case must leave unchanged.
    s.year.exec("UPDATE SP SET DocNo = 2147483648 WHERE SPId = ?", {damaged.spId});
    const QStringList before = storeRows(s.year);
    const struct {
        const char* prefix;
        const char* typed;
    } cases[] = {
        {"x", "3000000000"},              // refused as typed, though the series' next is free
        {"x", "2147483647.5"},            // a half to the even neighbour: 2147483648
        {"x", "99999999999999999999999"}, // beyond any integer
        {"rp ", "2147483647"},            // taken: the series' next is past the range
    };
    // Each case must be refused at TxtDocNo with exactly one information message, must keep the
    // typed number in the caller's copy, and must write nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StockDocument d = receipt(166, QString::fromLatin1(c.prefix), QString::fromLatin1(c.typed), kDay);
        messages.clear();
        const SaveResult r = save(d, ctx);
        EXPECT_EQ(r.outcome, SaveResult::Refused);
        EXPECT_EQ(r.field, QStringLiteral("TxtDocNo"));
        EXPECT_EQ(messages.messages(), (QList<Message>{{QStringLiteral("Document number can not be more than 2147483647."),
                                                        MsgInformation, QStringLiteral("Validation message")}}));
        EXPECT_EQ(d.docNo, QString::fromLatin1(c.typed)); // the caller's copy as typed
        EXPECT_EQ(storeRows(s.year), before);
    }
}

// A damaged year may hold a number that is no whole number of a series (a blob, a text, one past
// 32 bits, 0 or below): the series' next number counts none of them, on its own kind and over a
// shared series.
TEST_F(StoreTest, TheNextNumberCountsOnlyWholeNumbersOfASeries)
{
    // Series AB holds 804. Each pass saves another AB document proposing 1, which is free again
    // because the previous pass overwrote its 1, and then overwrites that number with a damaged
    // value.
    StockDocument first = receipt(166, QStringLiteral("AB"), QStringLiteral("804"), kDay);
    ASSERT_TRUE(save(first, ctx).saved());
    for (const char* value : {"CAST('1e400' AS BLOB)", "'12abc'", "2147483648", "9223372036854775807", "-5"}) {
        SCOPED_TRACE(value);
        StockDocument damaged = receipt(166, QStringLiteral("AB"), QStringLiteral("1"), kDay);
        ASSERT_TRUE(save(damaged, ctx).saved());
        // exec reports its error into e. Asserting e is empty shows the damaged value really was
        // written.
        db::Error e;
        s.year.exec(QStringLiteral("UPDATE SP SET DocNo = %1 WHERE SPId = ?").arg(QLatin1String(value)), {damaged.spId}, &e);
        ASSERT_FALSE(e);
        // The damaged rows pile up in the AB series, yet the next stays 804 + 1 = 805. The
        // overload taking a list of kinds reads the series shared by 166 and 127 and must skip the
        // same rows.
        EXPECT_EQ(NextDocNo(s.year, 1, 1, 166, QStringLiteral("ab")), 805);
        EXPECT_EQ(NextDocNo(s.year, 1, 1, {166, 127}, 166, QStringLiteral("ab")), 805);
    }
}

// Each case saves two documents whose prefixes differ only in case, spacing, or ß against SS. The
// second must be numbered 2 in the first's series.
TEST_F(StoreTest, AnAccentedPrefixIsOneSeriesInEitherCase)
{
    // SQLite's own upper() leaves é and ß as they are: the series must not split on case.
    struct Case {
        const char* first;
        const char* second;
    };
    // The pairs test é against É and ß against SS in both directions. Upper-casing must map ß to
    // SS, not compare letter by letter.
    const Case cases[] = {{"é/", " É/"}, {"straße", "STRASSE "}, {"ÉSS", "éß"}};
    // Each case uses its own kind, 166 then 167 then 168, so one case's series cannot number the
    // next.
    int kind = 166;
    for (const Case& c : cases) {
        const QString first = QString::fromUtf8(c.first), second = QString::fromUtf8(c.second);
        StockDocument a = receipt(kind, first, QStringLiteral("1"), kDay);
        StockDocument b = receipt(kind, second, QStringLiteral("1"), kDay);
        ASSERT_TRUE(save(a, ctx).saved());
        ASSERT_TRUE(save(b, ctx).saved());
        EXPECT_EQ(b.docNo, "2") << c.second;
        EXPECT_EQ(s.year.scalar("SELECT DocPref FROM SP WHERE SPId = ?", {b.spId}).toString(), second); // as typed
        // The readers are fed different spellings: NextDocNo and FindDocumentByNumber get the
        // first prefix, NumberHeldBy and ReadDocumentSeries the second. Each of them must
        // normalize alike.
        EXPECT_EQ(NextDocNo(s.year, 1, 1, kind, first), 3) << c.first;
        EXPECT_EQ(NumberHeldBy(s.year, 1, 1, {kind}, second, 1), a.spId) << c.second;
        EXPECT_EQ(FindDocumentByNumber(s.year, 1, 1, kind, first, 2), b.spId) << c.first;
        QList<qint64> series;
        for (const SeriesRow& r : ReadDocumentSeries(s.year, 1, 1, kind, second))
            series << r.spId;
        EXPECT_EQ(series, (QList<qint64>{a.spId, b.spId})) << c.second;
        ++kind;
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A kind-166 document drawing on the offers of two kind-127 documents under one link writes one
// LnkTrn1 head, one LnkTrn2 row per distinct source, and one LnkTrn3 row per line under its own
// source's LnkTrn2.
TEST_F(StoreTest, ADocumentDrawnFromTwoSourcesHangsEachLineUnderItsOwnSource)
{
    addLink(s, 127, 166);
    StockDocument a = receipt(127, QStringLiteral("S"), QStringLiteral("1"), kDay);
    StockDocument b = receipt(127, QStringLiteral("S"), QStringLiteral("2"), kDay);
    ASSERT_TRUE(save(a, ctx).saved());
    ASSERT_TRUE(save(b, ctx).saved());
    // The link just added has the largest AgQDefId, and each source document got exactly one offer
    // under it.
    const qint64 link = s.masters.scalar("SELECT MAX(AgQDefId) FROM AgQDef").toLongLong();
    const qint64 offerA = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {a.spId, link}).toLongLong();
    const qint64 offerB = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ? AND AgQDefId = ?", {b.spId, link}).toLongLong();

    StockDocument d = receipt(166, QString(), QStringLiteral("1"), kDay.addDays(2));
    d.sttsId = QStringLiteral("2");
    d.agQDefId = link;
    d.lines = {line(1, kBolt, 3, 3, 0, 3), line(2, kOil, 1, 1, 0, 1), line(3, kOil, 2, 2, 0, 2)};
    d.lines[0].sourceOfferId = offerA;
    d.lines[1].sourceOfferId = offerB;
    d.lines[2].sourceOfferId = offerA;
    ASSERT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();

    const auto head = s.year.one("SELECT * FROM LnkTrn1");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->toInt("LnkTrn1Id"), d.lnkTrn1Id);
    EXPECT_EQ(head->toInt("AgQDefId"), link);
    EXPECT_EQ(head->toInt("TrnId"), d.spId);
    // The head takes the drawing document's date, kDay plus two days.
    EXPECT_EQ(head->text("DocDate"), "2024-06-12");
    // Sources come in the order their first line appears, A then B. Each names its source's
    // header, number and stock row.
    const auto sources = s.year.all("SELECT * FROM LnkTrn2 ORDER BY LnkTrn2Id");
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].toInt("TrnId"), a.spId);
    EXPECT_EQ(sources[1].toInt("TrnId"), b.spId);
    EXPECT_EQ(sources[0].toInt("DocNo"), 1);
    EXPECT_EQ(sources[0].toInt("SF1Id"), a.sf1Id);
    const auto consumed = s.year.all("SELECT LnkTrn2Id, SrNo, Qty FROM LnkTrn3 ORDER BY SrNo");
    ASSERT_EQ(consumed.size(), 3);
    EXPECT_EQ(consumed[0].toInt("LnkTrn2Id"), sources[0].toInt("LnkTrn2Id"));
    EXPECT_EQ(consumed[1].toInt("LnkTrn2Id"), sources[1].toInt("LnkTrn2Id"));
    EXPECT_EQ(consumed[2].toInt("LnkTrn2Id"), sources[0].toInt("LnkTrn2Id"));
    EXPECT_EQ(consumed[2].toDouble("Qty"), 2);
    EXPECT_EQ(s.year.scalar("SELECT SttsId FROM SP WHERE SPId = ?", {d.spId}).toString(), "2");

    // The source of a line deleted by another user: nothing of the document is saved.
    const QStringList before = storeRows(s.year);
    StockDocument lost = d;
    lost.isNew = true;
    lost.spId = lost.sf1Id = lost.mdlDefMId = lost.lnkTrn1Id = 0;
    lost.lines[1].sourceOfferId = 9999;
    messages.clear();
    EXPECT_FALSE(save(lost, ctx).saved());
    EXPECT_EQ(messages.texts(), QStringList{"Can't Save. Some problem occured while saving."});
    EXPECT_EQ(messages.messages()[0].title, "Save Error");
    EXPECT_EQ(storeRows(s.year), before);
}

// A load keeps the header as read in asRead. A later save or delete from a copy whose rows have
// changed since is answered RowChanged and writes nothing; a header that is gone gets its own
// message.
TEST_F(StoreTest, AnEditOfADocumentDeletedOrChangedElsewhereIsRefused)
{
    StockDocument d = receipt(166, QString(), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved());
    StockDocument shown;
    ASSERT_TRUE(LoadStockDocument(d.spId, shown, ctx));

    // A change made at another desk after shown was loaded; the edit built on that stale copy must
    // not overwrite it.
    s.year.exec("UPDATE SP SET DocRmk = 'changed at the other desk'");
    StockDocument edit = shown;
    edit.docRmk = QStringLiteral("mine");
    EXPECT_EQ(save(edit, ctx).outcome, SaveResult::RowChanged);
    EXPECT_EQ(s.year.scalar("SELECT DocRmk FROM SP").toString(), "changed at the other desk");

    // Saved again at another desk the same day by the same user: the header reads as before,
    // the lines do not.
    StockDocument again;
    // A fresh load, so again matches the current rows. other then saves a changed quantity from a
    // copy of it.
    ASSERT_TRUE(LoadStockDocument(d.spId, again, ctx));
    StockDocument other = again;
    other.lines[0].qty3 = 7;
    ASSERT_TRUE(save(other, ctx).saved());
    // After other's save the header row still equals again's snapshot, so the header alone cannot
    // reveal the change. The RowChanged below shows the changed line is compared as well.
    ASSERT_EQ(ReadRowAsRead(s.year, "SP", "SPId", d.spId).values, again.asRead.values);
    messages.clear();
    again.lines[0].qty3 = 6;
    EXPECT_EQ(save(again, ctx).outcome, SaveResult::RowChanged);
    EXPECT_EQ(s.year.scalar("SELECT Qty3 FROM SPDet WHERE SrNo = 1").toDouble(), 7);
    // Deleting from the same stale copy is answered RowChanged too.
    EXPECT_EQ(SaveInTransaction(s.year, [&] { return DeleteStockDocument(again, ctx); }, QStringLiteral("(Deleting) ")).outcome,
              SaveResult::RowChanged);

    // With the header gone, saving the first stale copy fails with the deleted-record message
    // instead of RowChanged, and its SPDet rows stay untouched.
    s.year.exec("DELETE FROM SP");
    messages.clear();
    edit = shown;
    EXPECT_FALSE(save(edit, ctx).saved());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Can't save. Somebody else has deleted this record.");
    EXPECT_EQ(messages.messages()[0].icon(), MsgExclamation);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SPDet"), 2); // nothing rewritten
}

// A party, product or unit that names nothing in the masters (deleted at another desk, or never
// there) refuses the save, new or edit, and nothing is written. A line without a unit passes.
TEST_F(StoreTest, ARecordTheDocumentNamesThatIsNotInTheMastersRefusesTheSave)
{
    struct Case {
        const char* what;
        std::function<void(StockDocument&)> name;
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        {"party", [](StockDocument& d) { d.partyId = 999999; },
         "Can't save. The party of this document is no longer in the masters.", "TxtParty"},
        {"product", [](StockDocument& d) { d.lines[1].prdId = 999999; },
         "Can't save. The product of line 2 is no longer in the masters.", "Fg"},
        {"unit", [](StockDocument& d) { d.lines[0].unitId = 999999; },
         "Can't save. The unit of line 1 is no longer in the masters.", "Fg"},
    };
    StockDocument stored = receipt(166, QStringLiteral("E/"), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(stored, ctx).saved());
    // Marked as stored, so the copies made from it below take the edit path against the saved
    // rows.
    stored.isNew = false;
    for (const Case& c : cases)
        for (const bool isNew : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (isNew ? " new" : " edit"));
            StockDocument d = isNew ? receipt(166, QStringLiteral("N/"), QStringLiteral("1"), kDay) : stored;
            c.name(d);
            // Snapshot taken per attempt; the refusal must leave it unchanged, new or edit.
            const QStringList before = storeRows(s.year);
            messages.clear();
            const SaveResult r = save(d, ctx);
            EXPECT_EQ(r.outcome, SaveResult::Refused);
            EXPECT_EQ(r.field, QString::fromLatin1(c.field));
            EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(storeRows(s.year), before);
        }
    // A unit id of 0 names no unit at all, and the save goes through.
    StockDocument noUnit = receipt(166, QStringLiteral("N/"), QStringLiteral("1"), kDay);
    noUnit.lines[0].unitId = 0;
    EXPECT_TRUE(save(noUnit, ctx).saved());
}

// After the masters move the link's base from 166 to 168, the document's existing offer is kept.
// Edits add no lines to it: its LnkNew2 rows stay the two written by the first save.
TEST_F(StoreTest, AnOfferOfALinkThatNoLongerHasTheKindAsBaseGainsNoLines)
{
    const qint64 link = addLink(s, 166);
    StockDocument d = receipt(166, QString(), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved());
    s.masters.exec("UPDATE AgQDef SET DocId1 = 168 WHERE AgQDefId = ?", {link});
    // Two edits in a row, so a second edit after the base moved is covered too.
    for (int edit = 0; edit < 2; ++edit) {
        StockDocument e;
        ASSERT_TRUE(LoadStockDocument(d.spId, e, ctx));
        ASSERT_TRUE(save(e, ctx).saved());
    }
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew1"), 1);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkNew2"), 2);
}

// Fires a fault at each chance of a save in turn, for an edit and for a new linked document. Every
// failed attempt must leave the year rows, the caller's ids and the database integrity as they
// were.
TEST_F(StoreTest, AFaultAtAnyStatementLeavesTheYearFileAsItWas)
{
    const testsupport::OpenWorkstations open(s); // two more clerks have the program open throughout
    ASSERT_TRUE(open.ready());
    addLink(s, 166);
    addLink(s, 166, 128);
    addLink(s, 127, 166);
    const qint64 field = addExtraField(s, 166, QStringLiteral("Seal"), QStringLiteral("0"));
    StockDocument source = receipt(127, QString(), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(source, ctx).saved());
    const qint64 offer = s.year.scalar("SELECT MAX(LnkNew1Id) FROM LnkNew1").toLongLong();
    StockDocument stored = receipt(166, QString(), QStringLiteral("1"), kDay);
    stored.extras = {{field, QStringLiteral("Seal"), QStringLiteral("S1"), QStringLiteral("0")}};
    ASSERT_TRUE(save(stored, ctx).saved());
    StockDocument edit;

    // A new document whose lines all draw on the kind-127 source's offer and which carries the
    // extra field, so its save reaches the link and extras tables as well.
    StockDocument linked = receipt(166, QString(), QStringLiteral("2"), kDay);
    linked.sttsId = QStringLiteral("2");
    for (StockLine& l : linked.lines) {
        l.sourceOfferId = offer;
        l.qty3 /= 2; // saved once per kind of fault: the source offers enough for both
    }
    linked.extras = stored.extras;

    // Two kinds of fault at the n-th chance: a write that fails while it runs, and any statement of
    // the save, reads included, refused before it runs.
    InjectedFaults faults(s.year, {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "LnkNew1", "LnkNew2", "LnkTrn1",
                                   "LnkTrn2", "LnkTrn3"});
    ASSERT_TRUE(faults.ok());
    // Each arm is called with n to fire its fault at the n-th chance and with -1 to disarm, as the
    // loop below uses it.
    const auto arms = faults.arms();
    auto& refusal = faults.refusal();
    for (const auto& arm : arms) {
        // The edit as the form holds it after showing the document as it now is.
        ASSERT_TRUE(LoadStockDocument(stored.spId, edit, ctx));
        // Adds a bolt line numbered after the last, so the edit has a new line to write. The
        // reload comes first because the previous arm's successful edit changed the stored rows.
        edit.lines.append(line(int(edit.lines.size()) + 1, kBolt, 1, 1, 0, 1));
        for (const StockDocument* doc : {&edit, &linked}) {
            const QStringList before = storeRows(s.year);
            int faults = 0;
            // n climbs until the save gets through, once n lies past its last chance. Every failed
            // n must have rolled back completely.
            for (int n = 1;; ++n) {
                arm(n);
                StockDocument attempt = *doc;
                messages.clear();
                const bool saved = save(attempt, ctx).saved();
                // Disarmed before any check, so the checks' own statements run without faults.
                arm(-1);
                if (saved)
                    break;
                ++faults;
                ASSERT_EQ(messages.messages().size(), 1) << n;
                ASSERT_EQ(storeRows(s.year), before) << "fault at " << n;
                // The attempt, a copy of the caller's document, must come back with the ids it
                // had; no key handed out inside the rolled-back save may stick.
                ASSERT_EQ(idsOf(attempt), idsOf(*doc)) << "fault at " << n;
                ASSERT_EQ(s.year.scalar("PRAGMA integrity_check").toString(), "ok");
                // Bounds the loop in case the save never succeeds.
                ASSERT_LT(n, 300);
            }
            // More than ten failing chances shows faults were met across the save's statements,
            // not just at its start.
            EXPECT_GT(faults, 10);
        }
    }
}

// A COMMIT the database refuses rolls everything back, and the document keeps the ids it came with:
// none for a new one, its own for an edit.
TEST_F(StoreTest, ARefusedCommitLeavesTheDocumentAsItCame)
{
    // An edit adding a line and a fresh document each meet a refused COMMIT. Retried afterwards,
    // the fresh one must succeed under new keys.
    addLink(s, 166);
    StockDocument stored = receipt(166, QString(), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(stored, ctx).saved());
    StockDocument edit;
    ASSERT_TRUE(LoadStockDocument(stored.spId, edit, ctx));
    edit.lines.append(line(int(edit.lines.size()) + 1, kBolt, 1, 1, 0, 1));
    const StockDocument fresh = receipt(166, QString(), QStringLiteral("2"), kDay);

    StatementRefusal refusal({s.year});
    for (const StockDocument& doc : {fresh, edit}) {
        StockDocument attempt = doc;
        const QStringList before = storeRows(s.year);
        messages.clear();
        // The refusal is switched on only around the save, so setup and checks run normally.
        refusal.refuseCommit(true);
        EXPECT_EQ(save(attempt, ctx).outcome, SaveResult::Failed);
        refusal.refuseCommit(false);
        EXPECT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(storeRows(s.year), before);
        EXPECT_EQ(idsOf(attempt), idsOf(doc));
        EXPECT_EQ(attempt.docNo, doc.docNo);
        // No transaction may be left open on the year connection after the refused COMMIT.
        EXPECT_EQ(s.year.transactionDepth(), 0);
    }

    // Tried again, the new one is stored under keys of its own.
    StockDocument again = fresh;
    // The retry gets keys of its own. SP then holds stored and this one, since the edit was never
    // saved.
    ASSERT_TRUE(save(again, ctx).saved());
    EXPECT_NE(again.spId, stored.spId);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 2);
}

// A ROLLBACK the database refuses leaves no transaction open: the masters' read snapshot the save
// ends (its ROLLBACK refused) and the save's own transaction (its COMMIT and ROLLBACK refused) each
// fail the save with one message, and the workstation's next save goes through.
TEST_F(StoreTest, ARefusedRollbackLeavesNoTransactionOpen)
{
    // In the first case only the masters' ROLLBACK is refused, which ends the save's read
    // snapshot. In the second the year refuses both COMMIT and ROLLBACK, so the save's own
    // transaction can neither finish nor be undone by statement.
    struct Case {
        const char* name;
        db::Connection cn;
        bool refuseCommit;
    };
    const Case cases[] = {{"masters read", s.masters, false}, {"year save", s.year, true}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = storeRows(s.year);
        StockDocument d = receipt(166, QString(), QString::number(++number), kDay);
        {
            // Held in its own block, so the refusal is gone before the connections are checked and
            // the document is saved again.
            StatementRefusal refusal({c.cn});
            refusal.refuseRollback(true);
            refusal.refuseCommit(c.refuseCommit);
            messages.clear();
            EXPECT_EQ(save(d, ctx).outcome, SaveResult::Failed);
            EXPECT_EQ(messages.messages().size(), 1) << messages.texts().join('\n').toStdString();
            EXPECT_EQ(storeRows(s.year), before);
        }
        for (const db::Connection& cn : {s.masters, s.year}) {
            EXPECT_TRUE(cn.isOpen());
            EXPECT_EQ(cn.transactionDepth(), 0);
            // Asks SQLite itself whether autocommit is on, not only the wrapper's depth count.
            EXPECT_NE(sqlite3_get_autocommit(cn.handle()), 0);
        }
        messages.clear();
        // The same document, untouched by the failed save, now goes through on the same
        // connections.
        EXPECT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
    }
}

// Loading fills the header, each line's product code, name, unit name and decimals from the
// masters, and the kind's extra fields.
TEST_F(StoreTest, ReadingBackShowsTheLinesWithTheirProductsAndTheKindsFields)
{
    const qint64 seal = addExtraField(s, 166, QStringLiteral("Seal"), QStringLiteral("1"));
    StockDocument d = receipt(166, QStringLiteral("P"), QStringLiteral("5"), kDay);
    d.extras = {{seal, QStringLiteral("Seal"), QStringLiteral("S-9"), QStringLiteral("1")}};
    ASSERT_TRUE(save(d, ctx).saved());
    // Added after the save, so it has no SpFldDet row. Loading must still list it after the stored
    // field, with an empty value.
    const qint64 later = addExtraField(s, 166, QStringLiteral("Gate"), QStringLiteral("0"));

    StockDocument r;
    ASSERT_TRUE(LoadStockDocument(d.spId, r, ctx));
    EXPECT_EQ(r.docPref, "P");
    EXPECT_EQ(r.docNo, "5");
    EXPECT_EQ(r.docDate, kDay);
    EXPECT_EQ(r.partyId, kParty);
    EXPECT_EQ(r.docRmk, "Returned d'ent");
    EXPECT_EQ(r.sttsId, "1");
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].prdCode, "B1");
    EXPECT_EQ(r.lines[0].prdName, "BOLT M8");
    EXPECT_EQ(r.lines[0].unitName, "Nos");
    EXPECT_EQ(r.lines[0].decimals, 0);
    EXPECT_EQ(r.lines[1].decimals, 3);
    EXPECT_EQ(r.lines[1].qty3, 5.5);
    ASSERT_EQ(r.extras.size(), 2);
    EXPECT_EQ(r.extras[0].value, "S-9");
    EXPECT_EQ(r.extras[1].fieldId, later);
    EXPECT_EQ(r.extras[1].value, "");
    // The header snapshot that later RowChanged checks compare against must be filled by the load.
    EXPECT_FALSE(r.asRead.isEmpty());
    // Lookup by number normalizes the prefix as numbering does, so " p" finds P's number 5. A
    // number nobody holds gives 0.
    EXPECT_EQ(FindDocumentByNumber(s.year, 1, 1, 166, QStringLiteral(" p"), 5), d.spId);
    EXPECT_EQ(FindDocumentByNumber(s.year, 1, 1, 166, QStringLiteral("P"), 6), 0);
    EXPECT_EQ(LatestDocPrefix(s.year, 1, 1, 166), "P");
}

// Deleting a document that drew on a source, carries its own offer and has an extra field must
// leave exactly the rows that existed before it was saved, the source's rows included.
TEST_F(StoreTest, DeletingRemovesEveryRowOfTheDocumentAndNoOther)
{
    const qint64 link = addLink(s, 127, 166);
    addLink(s, 166);
    addExtraField(s, 166, QStringLiteral("Seal"), QStringLiteral("0"));
    StockDocument source = receipt(127, QString(), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(source, ctx).saved());
    // The rows with only the source saved; after the delete, the year must match them row for row.
    const QStringList sourceOnly = storeRows(s.year);
    StockDocument d = receipt(166, QString(), QStringLiteral("1"), kDay);
    d.sttsId = QStringLiteral("2");
    d.agQDefId = link;
    d.extras = ExtraFieldsOfKind(s.masters, 1, 166);
    // Every line draws on the source's one offer, the only LnkNew1 row of that document.
    for (StockLine& l : d.lines)
        l.sourceOfferId = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {source.spId}).toLongLong();
    ASSERT_TRUE(save(d, ctx).saved());
    StockDocument shown;
    ASSERT_TRUE(LoadStockDocument(d.spId, shown, ctx));
    // Deleted from a freshly loaded copy, so its asRead matches the stored rows.
    ASSERT_TRUE(SaveInTransaction(s.year, [&] { return DeleteStockDocument(shown, ctx); }, QStringLiteral("(Deleting) ")).saved());
    EXPECT_EQ(storeRows(s.year), sourceOnly);
}

} // namespace

namespace {

// Builds a demo installation and checks its generated data against the save's rules: kinds
// present, months spread, one tie per header, matching stock and line quantities, and offers for
// kind 127.
TEST(DemoReceipts, AFewMonthsOfEachPlainKindWithTheirStockAndTies)
{
    testsupport::Session demo({.demo = true});
    ASSERT_TRUE(demo.ok()) << demo.error().toStdString();
    const db::Connection& y = demo.year;
    EXPECT_EQ(count(y, "SELECT COUNT(DISTINCT DocId) FROM SP WHERE DocId IN (127, 166, 167, 168, 169)"), 5);
    // The first seven characters of a stored date are its year and month, so at least three
    // distinct months must appear.
    EXPECT_GE(count(y, "SELECT COUNT(DISTINCT substr(DocDate, 1, 7)) FROM SP"), 3);
    // Counts headers without exactly one tie of MdlId 19 and EngnId 2; there must be none.
    EXPECT_EQ(count(y, "SELECT COUNT(*) FROM SP WHERE (SELECT COUNT(*) FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 "
                       "AND MdlFrTrnId = SP.SPId) <> 1"),
              0);
    EXPECT_EQ(count(y, "SELECT COUNT(*) FROM SPDet"), count(y, "SELECT COUNT(*) FROM SF2"));
    // Pairs each stock row with its line through the tie, the SrNo and the product. For the five
    // plain kinds, the stock Qty must equal the line's Qty3.
    EXPECT_EQ(count(y, "SELECT COUNT(*) FROM SF2 JOIN SPDet ON SPDet.SrNo = SF2.SrNo AND SPDet.PrdId = SF2.PrdId "
                       "JOIN MdlsDefM ON MdlsDefM.EngnFrTrnId = SF2.SF1Id AND MdlsDefM.MdlFrTrnId = SPDet.SPId "
                       "WHERE SF2.Qty <> SPDet.Qty3 AND SPDet.SPId IN (SELECT SPId FROM SP WHERE DocId IN (127, 166, 167, 168, 169))"),
              0);
    // The resale receipts are offered to the resale dispatch.
    EXPECT_EQ(count(y, "SELECT COUNT(*) FROM LnkNew1 WHERE DocId = 127"), count(y, "SELECT COUNT(*) FROM SP WHERE DocId = 127"));
}

} // namespace
