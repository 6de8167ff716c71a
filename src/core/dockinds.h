#pragma once
// What the core knows of document kinds and their per-company settings.

#include "core/books.h"

#include <QList>
#include <QString>

// Short type code of a kind for the ledgers and the merge; "" for a kind not listed.
QString GetDocTypeCode(int docId);

// DocIdDef.DocName of a kind and record class ("1" stock documents); "" when there is none.
QString GetDocName(const Books& books, int docId, const QString& recordClass);

// Strict header validation of a kind: a DocValid row whose value begins with "1". `failed` is set
// when the query failed (the answer is then false).
bool IsDocValidOn(const Books& books, const QString& recordClass, int docId, bool* failed = nullptr);

// The dispatch kinds sharing one number series with `docId` (in row order), or an empty list when
// the kind is not in the company's series. Callers filter with DocId IN (...) of these kinds.
QList<int> GetGDNSeriesFilter(const Books& books, int docId, bool* failed = nullptr);
// The other kinds of the company's series (the kind itself is not checked).
QList<int> GetOtherGDNDocFilter(const Books& books, int docId, bool* failed = nullptr);

// DocSet.Set1 of a kind for the current company ("" when there is no row), and the kind-126 form
// that also filters on the location.
QString GetDocSet(const Books& books, int docId);
QString GetDocSetAtLocation(const Books& books, int docId, int locId);
// SysSet.Set1 of the company. `failed` set: it could not be read (reported).
QString GetSysSet(const Books& books, bool* failed = nullptr);
// The character at a 1-based position of a settings string; "" beyond its end.
QString SettingAt(const QString& set, int position);
