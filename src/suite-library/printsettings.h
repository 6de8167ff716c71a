#pragma once
// A company's print settings (PrintSet of its settings file, one row per company) and three rate
// look-ups beside the live ones of core/rates.h and masters/prdrate.h.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The books' company's graphics format file of the kind when that file is in the program folder;
// "" otherwise, without a message (the silent counterpart of GetDocPrintFormat).
QString GetFormatFile(const Books& books, int docId);

// The company's printer as stored: when it is "LPT1" (trimmed, case aside) or the name of one of
// the `installed` printers (compared the same way); "" otherwise. The forms part hands over the
// system's printers (InstalledPrinterNames).
QString GetPrinterName(const Books& books, int newId, const QStringList& installed);

// The company's local folder: its stored folder, made (one level) when it is missing, or the
// program folder when none is stored. A folder that cannot be made is reported and still returned.
QString GetLocalFolder(const Books& books, int newId);

// The Rate of the product's newest document line among the kinds ("1,6") dated up to the date, of
// the books' company and year; 0 when there is none.
double GetLastSpRate(const Books& books, const QString& kinds, qint64 prdId, const QDate& date, db::Error* error = nullptr);

// The markup (kind 1) or discount (kind 2) of the product's newest rate row up to the date: the
// party's own when actId >= 1 and it has one, otherwise of any row of the product, whatever its
// party or rate type. 0 when none; another kind sets `error`.
double GetPartyMarkRate(const Books& books, qint64 prdId, qint64 actId, const QDate& date, int kind,
                        db::Error* error = nullptr);

// GetValuationRate with its source named exactly: "Tns" the newest document line of the kinds,
// "Mst" the general purchase ("Pur") or sales ("Sal") rate; any other source (also "TNS") is
// refused with "Enter parameters properly." and gives 0.
double GetValuationRateV1(const Books& books, const QDate& date, qint64 prdId, const QString& kinds, const QString& source,
                          const QString& side, db::Error* error = nullptr);
