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
};
