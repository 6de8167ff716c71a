/*
 * Maps document kinds to short type codes and reads each kind's name, validity, dispatch number
 * series and settings strings for the company in Books. The code table is a fixed list built once.
 * The other functions query the docDef, masters or settings connections, mostly with the company's
 * newId. A settings string is then read one character at a time through SettingAt.
 */
#include "core/dockinds.h"

#include "core/queries.h"
#include "platform/text/values.h"

#include <QHash>

QString GetDocTypeCode(int docId)
{
    // Built once, on the first call: each kind in each list maps to that list's code. A kind
    // listed twice would keep the later code, because insert replaces the earlier entry.
    static const QHash<int, QString> codes = [] {
        const QList<QPair<QString, QList<int>>> table = {
            {"PURC", {1, 6, 8, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 143, 150, 151, 170}},
            {"SALE", {2, 5, 7, 87, 93, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 135, 141, 146, 148,
                      165, 186, 228}},
            {"GRN", {3, 9, 78, 88, 94, 125, 126, 127, 132, 166, 167, 168, 169, 172, 177}},
            {"GDN", {4, 10, 79, 89, 95, 128, 129, 130, 131, 133, 149, 156, 157, 158, 159, 164, 171, 173, 178}},
            {"SLRT", {11, 80, 90, 96, 142}},
            {"PRRT", {12, 81, 91, 97}},
            {"IPRD", {179, 181}},
            {"RPRD", {180, 182}},
            {"RCPT", {15, 67}},
            {"PMNT", {16, 68}},
            {"EXST", {52, 83, 101, 103}},
            {"SHST", {53, 82, 100, 102}},
            {"CSDP", {62}},
            {"CSWT", {63}},
            {"JV", {64, 69, 138, 139}},
            {"DRNT", {65, 70}},
            {"CRNT", {66, 71}},
            {"GDM", {72, 73}},
            {"BILL", {75, 76}},
            {"QTN", {77}},
            {"OPST", {84, 85, 98, 99}},
            {"ISSUE", {209}},
        };
        QHash<int, QString> h;
        for (const auto& [code, kinds] : table)
            for (int k : kinds)
                h.insert(k, code);
        return h;
    }();
    // A kind missing from the table gives QHash's default value, an empty string.
    return codes.value(docId);
}

QString GetDocName(const Books& books, int docId, const QString& recordClass)
{
    // The record class is trimmed here and ERPDocType is trimmed in SQL, so padding on either side
    // does not stop a match.
    return GetValue(books.docDef, QStringLiteral("SELECT DocName FROM DocIdDef WHERE DocId = ? AND TRIM(ERPDocType) = ?"),
                    {docId, recordClass.trimmed()})
        .toString();
}

bool IsDocValidOn(const Books& books, const QString& recordClass, int docId, bool* failed)
{
    db::Error e;
    const auto row = books.masters.one(QStringLiteral("SELECT * FROM DocValid WHERE NewId = ? AND DocType = ? AND DocId = ?"),
                                       {books.newId, recordClass, docId}, &e);
    if (failed)
        *failed = e.isSet();
    // A missing row gives false just as a failed query does, so false alone does not say which
    // case happened.
    return row && row->text(QStringLiteral("DocValid")).startsWith(u'1');
}

namespace {
QList<int> seriesKinds(const db::Connection& cn, const QString& sql, const db::Params& params, bool* failed)
{
    db::Error e;
    QList<int> kinds;
    for (const db::Row& r : cn.all(sql, params, &e))
        kinds << int(text::val(r.text(QStringLiteral("GDNDocId"))));
    if (failed)
        *failed = e.isSet();
    // On an error, any kinds already collected are dropped, so callers never get a partial list.
    return e ? QList<int>{} : kinds;
}
} // namespace

QList<int> GetGDNSeriesFilter(const Books& books, int docId, bool* failed)
{
    const db::Connection& cn = books.settings;
    db::Error e;
    const QVariant v = cn.scalar(QStringLiteral("SELECT GDNDocId FROM GDNSr WHERE NewId = ? AND GDNDocId = ?"),
                                 {books.newId, docId}, &e);
    if (failed)
        *failed = e.isSet();
    // The kind must itself be a series member with a positive id. Otherwise, or when this check
    // fails, the list is empty and the second query is not run.
    if (e || NumValue(v) <= 0)
        return {};
    // `failed` is overwritten here by the result of this second query.
    return seriesKinds(cn, QStringLiteral("SELECT GDNDocId FROM GDNSr WHERE NewId = ? ORDER BY rowid"), {books.newId},
                       failed);
}

QList<int> GetOtherGDNDocFilter(const Books& books, int docId, bool* failed)
{
    return seriesKinds(books.settings, QStringLiteral("SELECT GDNDocId FROM GDNSr WHERE NewId = ? AND GDNDocId <> ? ORDER BY rowid"),
                       {books.newId, docId}, failed);
}

QString GetDocSet(const Books& books, int docId)
{
    return GetValue(books.settings, QStringLiteral("SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId = ?"),
                    {books.newId, docId})
        .toString();
}

QString GetDocSetAtLocation(const Books& books, int docId, int locId)
{
    return GetValue(books.settings, QStringLiteral("SELECT Set1 FROM DocSet WHERE LocId = ? AND NewId = ? AND DocId = ?"),
                    {locId, books.newId, docId})
        .toString();
}

QString GetSysSet(const Books& books, bool* failed)
{
    return GetValue(books.settings, QStringLiteral("SELECT Set1 FROM SysSet WHERE NewId = ?"), {books.newId}, failed)
        .toString();
}

QString SettingAt(const QString& set, int position)
{
    // Positions count from 1: with set "10Y", position 3 gives "Y", while position 0 or 4 gives an
    // empty string.
    return position >= 1 && position <= set.size() ? set.mid(position - 1, 1) : QString();
}
