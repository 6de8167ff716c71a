#pragma once
// The merge fixture for the widget-free tests: the messages the rules report are collected, and
// texts read in failures.

#include "mergefixture.h"

#include "merge/run.h"

#include <QFile>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// The lines of the merge log, without their CR LF.
inline QStringList logLines(const Books& books)
{
    QFile f(books.file(merge::MergeLog::fileName()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The count lines of a log.
inline QStringList countLines(const QStringList& log)
{
    QStringList out;
    for (const QString& l : log)
        if (l.contains(QStringLiteral("Merged : ")))
            out << l;
    return out;
}

// Every row of every table of a file, as text.
inline QStringList dump(const db::Connection& cn)
{
    QStringList out;
    for (const db::Row& t : cn.all(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))) {
        const QString table = t.text(QStringLiteral("name"));
        for (const QString& r : rowTexts(cn, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table), {}, QStringLiteral("<null>")))
            out << table + u'|' + r;
    }
    return out;
}

class MergeRulesTest : public MergeFixture {
protected:
    MessageCollector messages;

    // A run of the masters and `families` from `source` that the source's damage refuses: its
    // outcome, the messages collected from it alone, and neither folder changed by it (both
    // compared byte for byte, the destination closed for it and opened again after).
    merge::RunOutcome refusedRun(testsupport::Installation& source, const QStringList& families)
    {
        const auto sourceBefore = testsupport::fingerprint(source.folder());
        dst.closeAll();
        const auto destinationBefore = testsupport::fingerprint(dst.folder());
        EXPECT_TRUE(dst.reopen());
        books = dst.books();
        merge::RunOutcome out;
        {
            QString message;
            const std::optional<merge::Source> s = merge::OpenSource(source.folder(), 1, 1, &message);
            EXPECT_TRUE(s) << message.toStdString();
            if (!s)
                return out;
            messages.clear();
            out = merge::RunMerge(books, *s, {.masters = true, .transactions = true, .families = families}, merge::MasterSteps(),
                                  {}, QDateTime(QDate(2024, 6, 5), QTime(21, 7)));
        }
        dst.closeAll();
        EXPECT_EQ(changedFiles(destinationBefore, testsupport::fingerprint(dst.folder())), QStringList());
        EXPECT_EQ(changedFiles(sourceBefore, testsupport::fingerprint(source.folder())), QStringList());
        EXPECT_TRUE(dst.reopen());
        books = dst.books();
        return out;
    }
};
