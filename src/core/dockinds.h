#pragma once
// What the core knows of document kinds and their per-company settings.

#include "platform/db/connection.h"

#include <QList>
#include <QString>

// Short type code of a kind for the ledgers and the merge; "" for a kind not listed.
QString GetDocTypeCode(int docId);

// DocIdDef.DocName of a kind and record class ("1" stock documents); "" when there is none.
// Reads cnDocDef.
QString GetDocName(int docId, const QString& recordClass);

// Strict header validation of a kind: a DocValid row whose value begins with "1". `failed` is set
// when the query failed (the answer is then false).
// Reads cnMaster.
bool IsDocValidOn(int newId, const QString& recordClass, int docId, bool* failed = nullptr);

// The dispatch kinds sharing one number series with `docId` (in row order), or an empty list when
// the kind is not in the company's series. Callers filter with DocId IN (...) of these kinds.
// Reads gNewId.
QList<int> GetGDNSeriesFilter(int docId, const db::Connection& cnSettings, bool* failed = nullptr);
// The other kinds of the company's series (the kind itself is not checked).
// Reads gNewId.
QList<int> GetOtherGDNDocFilter(int docId, const db::Connection& cnSettings, bool* failed = nullptr);

// DocSet.Set1 of a kind for the current company ("" when there is no row), and the kind-126 form
// that also filters on the location.
// Reads cnSettings, gNewId.
QString GetDocSet(int docId);
// Reads cnSettings, gNewId.
QString GetDocSetAtLocation(int docId, int locId);
// SysSet.Set1 of the current company.
// Reads cnSettings, gNewId.
QString GetSysSet();
// The character at a 1-based position of a settings string; "" beyond its end.
QString SettingAt(const QString& set, int position);
