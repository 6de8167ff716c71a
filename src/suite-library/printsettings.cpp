/*
 * Reads per-company print settings from the settings file and offers thin rate look-ups over the
 * masters file and GetValuationRate. Each function runs one or two independent queries. None
 * writes to the database; only GetLocalFolder may create a directory.
 */
#include "suite-library/printsettings.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/rates.h"
#include "core/stockcommon.h"
#include "masters/printformats.h"
#include "platform/text/values.h"

#include <QDir>

QString GetFormatFile(const Books& books, int docId)
{
    // OldId is fixed at 1 here rather than taken from the books. When the kind has several
    // formats, the lowest PrnFrmtId wins.
    const QString name = GetValue(books.settings,
                                  QStringLiteral("SELECT FrmtName FROM PrnFrmt WHERE NewID = ? AND OldId = 1 AND DocId = ? "
                                                 "ORDER BY PrnFrmtId"),
                                  {books.newId, docId})
                             .toString();
    // The name is returned as stored, not the path that FindProgramFile found.
    return FindProgramFile(books.appPath, name).isEmpty() ? QString() : name;
}

QString GetPrinterName(const Books& books, int newId, const QStringList& installed)
{
    const QString name = GetValue(books.settings, QStringLiteral("SELECT PrintName FROM PrintSet WHERE NewId = ?"), {newId}).toString();
    const QString wanted = text::upTrim(name);
    // LPT1 is accepted without looking at the installed list. Both sides are compared through
    // upTrim, but the untrimmed stored name is what gets returned.
    if (wanted == u"LPT1")
        return name;
    for (const QString& printer : installed)
        if (text::upTrim(printer) == wanted && !wanted.isEmpty())
            return name;
    return {};
}

QString GetLocalFolder(const Books& books, int newId)
{
    const QString folder = GetValue(books.settings, QStringLiteral("SELECT LocFldr FROM PrintSet WHERE NewId = ?"), {newId}).toString();
    if (folder.trimmed().isEmpty())
        return books.appPath;
    // QDir().mkdir creates only the last level of the path. A missing parent makes it fail and
    // produces the message, but the folder text is still returned.
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
        ShowMessage(stockdetail::errorText(QStringLiteral("(Get local folder) "),
                                           {76, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(folder))},
                                           stockdetail::kOwnSource),
                    MsgInformation, QStringLiteral("Informative message"));
    return folder;
}

double GetLastSpRate(const Books& books, const QString& kinds, qint64 prdId, const QDate& date, db::Error* error)
{
    // This passes source "TNS" and an empty side, and hands the kinds on unchanged.
    return GetValuationRate(books, date, prdId, kinds, QStringLiteral("TNS"), {}, error);
}

double GetPartyMarkRate(const Books& books, qint64 prdId, qint64 actId, const QDate& date, int kind, db::Error* error)
{
    // The error slot is cleared first, so a successful call never leaves an old error behind.
    if (error)
        *error = {};
    if (kind != 1 && kind != 2) {
        if (error)
            *error = {-1, QStringLiteral("No rate column for kind %1").arg(kind)};
        return 0;
    }
    const QString column = kind == 1 ? QStringLiteral("MarkRate") : QStringLiteral("DiscRate");
    const QString order = QStringLiteral(" ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1");
    db::Error e;
    QVariant v;
    // With an actId of 0 or below, the party query is skipped; v stays invalid, so the general
    // query runs.
    if (actId >= 1)
        v = books.masters.scalar(QStringLiteral("SELECT %1 FROM PrtyWRate WHERE NewID = ? AND PrdId = ? AND ActId = ? AND RateDate <= ?")
                                         .arg(column)
                                     + order,
                                 {books.newId, prdId, actId, text::toIso(date)}, &e);
    // The fallback runs only when the first query succeeded but found no row. It has no ActId
    // filter, so the newest row of any party can answer.
    if (!e && !v.isValid())
        v = books.masters.scalar(QStringLiteral("SELECT %1 FROM PrtyWRate WHERE NewID = ? AND PrdId = ? AND RateDate <= ?").arg(column)
                                     + order,
                                 {books.newId, prdId, text::toIso(date)}, &e);
    if (error)
        *error = e;
    // When the fallback query fails, 0 is returned.
    return e ? 0 : v.toDouble();
}

double GetValuationRateV1(const Books& books, const QDate& date, qint64 prdId, const QString& kinds, const QString& source,
                          const QString& side, db::Error* error)
{
    // The source comparison is case-sensitive. The error slot is cleared before the message, so a
    // refusal does not look like a database failure.
    if (source != u"Tns" && source != u"Mst") {
        if (error)
            *error = {};
        ShowMessage(QStringLiteral("Enter parameters properly."), MsgInformation, QStringLiteral("Validation Message"));
        return 0;
    }
    return GetValuationRate(books, date, prdId, kinds, source, side, error);
}
