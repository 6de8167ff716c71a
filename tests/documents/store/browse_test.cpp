// Finding stored documents again: the browse series and its position, the pick lists, and the
// links' word on editing or deleting a document a later one drew on.

#include "documents/store/browse.h"
#include "documents/store/lookups.h"
#include "documents/store/linkfixture.h"

using namespace storetest;

namespace {

const QDate kDay(2024, 6, 3);

class BrowseTest : public StoreTest {
protected:
    // Builds a receipt with receipt(), saves it with the fixture's ctx and returns its spId. If
    // the save fails, the expectation prints every collected message, one per line, and the test
    // goes on.
    qint64 saved(int docId, const QString& prefix, const QString& number, const QDate& day = kDay)
    {
        StockDocument d = receipt(docId, prefix, number, day);
        EXPECT_TRUE(save(d, ctx).saved()) << messages.texts().join('\n').toStdString();
        return d.spId;
    }
    // These forward to the storetest helpers with the fixture's session s, so the tests need not
    // pass it each time.
    void consume(qint64 spId) { storetest::consume(s, spId); }
    void linkFrom(int docId, const QString& baseEdit) { storetest::linkFrom(s, docId, baseEdit); }
};

// Keeps the rows' order, so comparing against a list checks both which documents the series holds
// and the order it lists them in.
QList<qint64> ids(const QList<SeriesRow>& rows)
{
    QList<qint64> out;
    for (const SeriesRow& r : rows)
        out << r.spId;
    return out;
}

} // namespace

// All saves are kind 166 except one of kind 127. That one must drop out, and so must the document
// moved to another year below.
TEST_F(BrowseTest, TheSeriesHoldsTheKindsDocumentsOfTheYearUnderOnePrefixWhateverItsCaseAndBlanks)
{
    const qint64 a1 = saved(166, QStringLiteral("VR"), QStringLiteral("1"));
    const qint64 b1 = saved(166, QStringLiteral("B"), QStringLiteral("1"));
    const qint64 a2 = saved(166, QStringLiteral("vr "), QStringLiteral("2"));
    saved(127, QStringLiteral("VR"), QStringLiteral("1"));
    const qint64 otherYear = saved(166, QStringLiteral("VR"), QStringLiteral("3"));
    // The reads below ask with 1, 1, so changing OldId to 7 takes this document out of the series.
    // The expected lists show it never returns.
    s.year.exec("UPDATE SP SET OldId = 7 WHERE SPId = ?", {otherYear});

    // " vr" matches both "VR" and "vr ", so leading and trailing blanks and letter case are
    // ignored. The two come back in the order they were saved.
    EXPECT_EQ(ids(ReadDocumentSeries(s.year, 1, 1, 166, QStringLiteral(" vr"))), (QList<qint64>{a1, a2}));
    // An empty prefix selects every document of the kind, across prefixes.
    EXPECT_EQ(ids(ReadDocumentSeries(s.year, 1, 1, 166, QString())), (QList<qint64>{a1, b1, a2}));
    EXPECT_TRUE(ReadDocumentSeries(s.year, 1, 1, 166, QStringLiteral("ZZ")).isEmpty());
    // A prefix holding a quote mark yields an empty list, not a failed read.
    EXPECT_TRUE(ReadDocumentSeries(s.year, 1, 1, 166, QStringLiteral("d'x")).isEmpty());
}

// Each row pairs an spId with its document number. The number shown picks the starting row, and
// the first press moves one on from it.
TEST(DocumentSeries, TheFirstPressStandsOneOnFromTheNumberShownAndLaterPressesStopAtTheEnds)
{
    const QList<SeriesRow> rows = {{11, 1}, {12, 2}, {13, 3}};
    using PastEnd = DocumentSeries::PastEnd;
    struct Case {
        DocumentSeries::Direction direction;
        QString number;
        qint64 shown;
        PastEnd pastEnd = PastEnd::StayAtEnd;
    };
    // An empty number, or one that is not in the list ("9") or is not a number ("2/"), starts at
    // 11. "2.0" reads as 2, so Up stands on 13. With StayAtEnd, Up from "3" stays at 13. With
    // FirstRow, pressing past either end starts over at 11.
    const Case cases[] = {
        {DocumentSeries::Up, "", 11},   {DocumentSeries::Down, "", 11}, {DocumentSeries::Up, "1", 12},
        {DocumentSeries::Up, "3", 13},  {DocumentSeries::Down, "3", 12}, {DocumentSeries::Down, "1", 11},
        {DocumentSeries::Up, "9", 11},  {DocumentSeries::Down, "9", 11}, {DocumentSeries::Up, "2/", 11},
        {DocumentSeries::Up, "2.0", 13},
        // Series whose first press past an end starts over at the first document.
        {DocumentSeries::Up, "3", 11, PastEnd::FirstRow}, {DocumentSeries::Down, "1", 11, PastEnd::FirstRow},
        {DocumentSeries::Up, "2", 13, PastEnd::FirstRow}, {DocumentSeries::Down, "3", 12, PastEnd::FirstRow},
    };
    for (const Case& c : cases) {
        DocumentSeries series;
        series.open(rows, c.direction, c.number, {}, c.pastEnd);
        EXPECT_EQ(series.current(), c.shown) << c.number.toStdString();
    }

    // From 11, two Up presses reach 13. A third returns false and leaves the position where it
    // was; the same holds for Down at 11.
    DocumentSeries series;
    series.open(rows, DocumentSeries::Up, QString());
    EXPECT_TRUE(series.step(DocumentSeries::Up));
    EXPECT_TRUE(series.step(DocumentSeries::Up));
    EXPECT_FALSE(series.step(DocumentSeries::Up));
    EXPECT_EQ(series.current(), 13);
    EXPECT_TRUE(series.step(DocumentSeries::Down));
    EXPECT_TRUE(series.step(DocumentSeries::Down));
    EXPECT_FALSE(series.step(DocumentSeries::Down));
    EXPECT_EQ(series.current(), 11);

    // This step reaches 12. Rereading a list without 12 keeps the series open on 13, the only row
    // left.
    series.step(DocumentSeries::Up);
    series.reread({{13, 3}});
    EXPECT_TRUE(series.isOpen());
    EXPECT_EQ(series.current(), 13);
    // An empty reread closes the series, and current() then reports 0.
    series.reread({});
    EXPECT_FALSE(series.isOpen());
    EXPECT_EQ(series.current(), 0);
}

// The pick lists hold kind 168 only; the kind 166 document and kind 169 contribute nothing. The
// number shows as prefix, two blanks, then number.
TEST_F(BrowseTest, ThePickListsShowNumberDateAndNameInTheirOrder)
{
    const qint64 b2 = saved(168, QStringLiteral("B"), QStringLiteral("2"), QDate(2024, 5, 1));
    const qint64 a1 = saved(168, QStringLiteral("A"), QStringLiteral("1"), QDate(2024, 7, 9));
    const qint64 b1 = saved(168, QStringLiteral("B"), QStringLiteral("1"));
    saved(166, QStringLiteral("A"), QStringLiteral("1"));
    // With its party id pointing at no party, the document still appears, with an empty name.
    s.year.exec("UPDATE SP SET Act1Id = 999 WHERE SPId = ?", {b1}); // its party is gone

    const QList<PickRow> docs = DocumentsForPick(s.year, s.masters, 1, 1, 168);
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0], (PickRow{"A  1", QDate(2024, 7, 9), "ARJUN TRADERS", a1}));
    EXPECT_EQ(docs[1], (PickRow{"B  1", kDay, "", b1}));
    EXPECT_EQ(docs[2].id, b2);
    EXPECT_TRUE(DocumentsForPick(s.year, s.masters, 1, 1, 169).isEmpty());

    // The SF1 row of kind 82 must not show in the kind 83 list. The two kind 83 rows come back 50
    // first, then 51.
    s.year.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocPrefix, DocNo, DocDate) VALUES "
                "(51, 1, 1, 83, 'EX', 4, '2024-06-01'), (50, 1, 1, 83, 'EX', 9, '2024-06-02'), (52, 1, 1, 82, 'SH', 1, '2024-06-02')");
    const QList<PickRow> stock = StockHeadersForPick(s.year, 1, 1, 83);
    ASSERT_EQ(stock.size(), 2);
    EXPECT_EQ(stock[0], (PickRow{"EX  9", QDate(2024, 6, 2), "", 50}));
    EXPECT_EQ(stock[1].id, 51);
}

// Each case lists the BaseEdit codes of kind 166's link definitions. Code "1" forbids only
// deleting, "2" only editing and "4" both; "3" and "" forbid nothing. "2" and "1" together forbid
// both, and no definitions allow both.
TEST_F(BrowseTest, TheLinksOfTheKindForbidEditingOrDeletingAConsumedDocumentByTheirCodes)
{
    struct Case {
        QStringList codes; // BaseEdit of the kind's link definitions
        bool edit, del;
    };
    const Case cases[] = {
        {{"1"}, true, false}, {{"2"}, false, true}, {{"4"}, false, false}, {{"3"}, true, true},
        {{""}, true, true},   {{"2", "1"}, false, false}, {{}, true, true},
    };
    const qint64 doc = saved(166, QStringLiteral("L"), QStringLiteral("1"));
    const qint64 fresh = saved(166, QStringLiteral("L"), QStringLiteral("2"));
    consume(doc);
    for (const Case& c : cases) {
        // The definitions are cleared each round, so codes do not pile up from earlier cases.
        s.masters.exec("DELETE FROM AgQDef");
        for (const QString& code : c.codes)
            linkFrom(166, code);
        linkFrom(168, QStringLiteral("4")); // another kind's link says nothing here
        messages.clear();
        bool consumed = false;
        // The out flag reports that doc has been drawn on. Without it the links are never
        // consulted, as the fresh document shows.
        EXPECT_EQ(LinksAllow(LinkGuard::Edit, ctx, 166, doc, &consumed), c.edit) << c.codes.join(',').toStdString();
        EXPECT_TRUE(consumed);
        EXPECT_EQ(LinksAllow(LinkGuard::Delete, ctx, 166, doc), c.del) << c.codes.join(',').toStdString();
        // The edit refusal is asked first, so its message comes before the delete one.
        QStringList expected;
        if (!c.edit)
            expected << "In Link defination it is defined that it can not be Edited.";
        if (!c.del)
            expected << "In Link defination it is defined that it can not be Deleted.";
        EXPECT_EQ(messages.texts(), expected);
        // A document nobody drew on may go whatever the links say.
        EXPECT_TRUE(LinksAllow(LinkGuard::Delete, ctx, 166, fresh, &consumed));
        EXPECT_FALSE(consumed);
    }
    // Only the "4" of kind 168 is left from the last round. Adding a "1" for kind 166 makes the
    // delete refusal appear as a critical message.
    messages.clear();
    linkFrom(166, QStringLiteral("1"));
    EXPECT_FALSE(LinksAllow(LinkGuard::Delete, ctx, 166, doc));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, "Validation Message");
    EXPECT_EQ(messages.messages()[0].flags, MsgCritical);
}

TEST_F(BrowseTest, ALinkCheckThatCannotReadRefuses)
{
    const qint64 doc = saved(166, QStringLiteral("L"), QStringLiteral("1"));
    const qint64 fresh = saved(166, QStringLiteral("L"), QStringLiteral("2"));
    consume(doc);
    // Without the link definitions the check cannot read them. Both questions are then refused,
    // and each message carries the "(Checking links) " prefix.
    s.masters.exec("DROP TABLE AgQDef");
    EXPECT_FALSE(LinksAllow(LinkGuard::Edit, ctx, 166, doc));
    EXPECT_FALSE(LinksAllow(LinkGuard::Delete, ctx, 166, doc));
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts()[0].startsWith("(Checking links) ")) << messages.texts()[0].toStdString();

    // Once the table recording what was drawn on is gone as well, even the undrawn document is
    // refused, with a single message.
    s.year.exec("DROP TABLE LnkTrn2");
    messages.clear();
    EXPECT_FALSE(LinksAllow(LinkGuard::Delete, ctx, 166, fresh));
    EXPECT_EQ(messages.texts().size(), 1);
}

// The deletion checks the links again inside its transaction. A document drawn on between the
// question and the delete is therefore refused, and no row changes.
TEST_F(BrowseTest, ADocumentDrawnOnAfterTheQuestionIsNotDeleted)
{
    linkFrom(166, QStringLiteral("1"));
    StockDocument d = receipt(166, QStringLiteral("L"), QStringLiteral("1"), kDay);
    ASSERT_TRUE(save(d, ctx).saved());
    ASSERT_TRUE(LinksAllow(LinkGuard::Delete, ctx, 166, d.spId)); // the form asks here
    consume(d.spId);                                                // another workstation draws on it
    const QStringList before = storeRows(s.year);
    EXPECT_EQ(SaveInTransaction(s.year, [&] { return DeleteDocumentChecked(d, ctx); }, QStringLiteral("x")).outcome,
              SaveResult::Refused);
    EXPECT_EQ(storeRows(s.year), before);
    EXPECT_EQ(messages.texts(), QStringList{"In Link defination it is defined that it can not be Deleted."});
}
