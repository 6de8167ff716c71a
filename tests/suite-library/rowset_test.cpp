// Row sets walked by GetData and the incremental product find.

#include "suite-library/rowset.h"

#include "core/messages.h"

#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Builds an in-memory RowSet of PrdId and PrdName records, ids counting from 1 in list order, so
// Nut below has PrdId 2.
RowSet products(const QStringList& names)
{
    QList<db::Row> rows;
    int id = 0;
    for (const QString& n : names) {
        QSqlRecord r;
        r.append(QSqlField(QStringLiteral("PrdId"), QMetaType(QMetaType::Int)));
        r.append(QSqlField(QStringLiteral("PrdName"), QMetaType(QMetaType::QString)));
        r.setValue(0, ++id);
        r.setValue(1, n);
        rows.append(db::Row(r));
    }
    return RowSet(rows);
}

QString at(const RowSet& rs) { return rs.current().text(QStringLiteral("PrdName")); }

TEST(GetData, FindsFromTheFirstRow)
{
    RowSet rs = products({QStringLiteral("Bolt"), QStringLiteral("Nut"), QStringLiteral("Washer")});
    // Moving the cursor off the first row lets the next lookup show that GetData scans from the
    // first row, not from where the cursor stands.
    rs.moveTo(2);
    auto named = [](const char* n) { return [n](const db::Row& r) { return r.text(QStringLiteral("PrdName")) == QLatin1String(n); }; };
    EXPECT_EQ(GetData(rs, named("Nut"), QStringLiteral("PrdId")), QStringLiteral("2"));
    EXPECT_EQ(GetData(rs, named("Screw"), QStringLiteral("PrdId")), QString());
    EXPECT_TRUE(rs.eof());
    MessageCollector messages;
    // An unknown column returns an empty string and is reported as a critical internal error.
    EXPECT_EQ(GetData(rs, named("Bolt"), QStringLiteral("NoSuch")), QString());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Vantrel internal error(GetData)"));
    EXPECT_EQ(messages.messages()[0].icon(), MsgCritical);
}

TEST(OpnPrd, ContinuesFromItsOwnLastMatch)
{
    RowSet rs = products({QStringLiteral("Axle"), QStringLiteral("Bolt 10"), QStringLiteral("Bolt 12"),
                          QStringLiteral("Brush"), QStringLiteral("50% Mix"), QStringLiteral("5X Mix")});
    // Holds the index of the last match, so each list needs its own, as the second half of the
    // test shows.
    ProductSearch search;
    // Matching ignores case and starts at the last match itself, so a row that still matches is
    // kept; it then goes down, then starts again from the first row.
    const struct { const char* typed; const char* found; } steps[] = {
        {"b", "Bolt 10"},
        {"bo", "Bolt 10"},      // the last match still matches
        {"bolt 12", "Bolt 12"}, // narrows from where it stood
        {"bolt", "Bolt 12"},
        {"a", "Axle"},          // nothing below: again from the first row
        {"zz", "Axle"},         // no match: the first row
        {"5_", "Axle"},         // wildcards stand for themselves
        {"50%", "50% Mix"},
        {"", "Axle"},
    };
    for (const auto& s : steps) {
        OpnPrd(QString::fromLatin1(s.typed), rs, search);
        EXPECT_EQ(at(rs), QString::fromLatin1(s.found)) << s.typed;
    }
    // 4 is the 0-based index of 50% Mix, so the empty text moved the cursor to the first row
    // without resetting lastMatch.
    EXPECT_EQ(search.lastMatch, 4); // an empty text keeps the last match

    // Two lists searched in turn keep their own places.
    RowSet other = products({QStringLiteral("Bolt 99")});
    ProductSearch otherSearch;
    // Searching other between two calls on rs leaves rs's own last match at Bolt 12.
    OpnPrd(QStringLiteral("bolt 12"), rs, search);
    OpnPrd(QStringLiteral("bolt"), other, otherSearch);
    OpnPrd(QStringLiteral("bolt"), rs, search);
    EXPECT_EQ(at(rs), QStringLiteral("Bolt 12"));
    EXPECT_EQ(at(other), QStringLiteral("Bolt 99"));

    RowSet empty;
    // An empty set is searched without error and stays at its end.
    OpnPrd(QStringLiteral("x"), empty, search);
    EXPECT_TRUE(empty.eof());
}

} // namespace
