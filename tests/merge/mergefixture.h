#pragma once
// Two installations made by the setup library: the source, another installation whose company
// and year are merged, and the destination, the open books. Rows go into the source through the
// program's own saves where it has one (accounts), else through bound inserts of the row as the
// masters hold it.

#include "core/messages.h"
#include "merge/source.h"
#include "platform/db/columns.h"
#include "setup/installation.h"
#include "support/fixture.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

// The files whose bytes differ between two fingerprints of a folder (or that came or went). The
// side files SQLite makes beside a file it reads where none lay (its index, an empty log) change
// nothing of the folder's content.
inline QStringList changedFiles(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    const QByteArray empty = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256);
    QStringList out;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            out << it.key();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) && !it.key().endsWith(QStringLiteral("-shm"))
            && !(it.key().endsWith(QStringLiteral("-wal")) && it.value() == empty))
            out << it.key();
    return out;
}

// The rows of a query, each as its values joined by '|', a Null as `null`.
inline QStringList rowTexts(const db::Connection& cn, const QString& sql, const db::Params& params = {},
                            const QString& null = {})
{
    QStringList out;
    for (const db::Row& r : cn.all(sql, params)) {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << (r.value(i).isNull() ? null : r.value(i).toString());
        out << v.join(u'|');
    }
    return out;
}

// A second company for a source installation.
inline setup::Company alpha()
{
    setup::Company c;
    c.name = QStringLiteral("Alpha Traders");
    return c;
}

class MergeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(src.ok()) << src.error().toStdString();
        ASSERT_TRUE(dst.ok()) << dst.error().toStdString();
        books = dst.books();
        books.company.name = QStringLiteral("Destination Firm");
    }

    // Adds a row to the source's masters file.
    void addSource(const QString& table, const db::Columns& row) { add(src.masters, table, row); }
    void addDestination(const QString& table, const db::Columns& row) { add(dst.masters, table, row); }
    static void add(const db::Connection& cn, const QString& table, const db::Columns& row)
    {
        db::Error e;
        ASSERT_EQ(db::insertRow(cn, table, row, &e), 1) << e.description.toStdString();
    }

    // The source picked as the dialog picks it: company 1, year 1 of the source folder.
    merge::Source openSource()
    {
        QString message;
        std::optional<merge::Source> s = merge::OpenSource(src.folder(), src.newId(), src.oldId(), &message);
        EXPECT_TRUE(s.has_value()) << message.toStdString();
        return s ? *s : merge::Source{};
    }

    QStringList column(const QString& sql, const db::Params& params = {}) const
    {
        QStringList out;
        for (const db::Row& r : dst.masters.all(sql, params))
            out << r.value(0).toString();
        return out;
    }

    // The destination year's rows of a query, as rowTexts gives them.
    QStringList rows(const QString& sql, const db::Params& params = {}) const { return rowTexts(dst.year, sql, params); }

    testsupport::Installation src;
    testsupport::Installation dst;
    Books books;
};
