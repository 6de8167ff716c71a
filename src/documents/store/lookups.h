#pragma once
// The look-ups the stock-document forms share: number series, documents by number, extra-field
// and link definitions of a kind, parties. Each returns its empty result and sets `error` when the
// query failed.

#include "core/parties.h"
#include "documents/store/stockdocument.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

// The next number of a kind's series for a prefix (compared as DocPrefixKey folds it); 1 for none.
// Only a stored number of the series counts (DocNoInSeriesSql).
qint64 NextDocNo(const db::Connection& year, int newId, int oldId, int docId, const QString& prefix,
                 db::Error* error = nullptr);
// The same over several kinds (a shared number series); over `docId` alone when `kinds` is empty.
qint64 NextDocNo(const db::Connection& year, int newId, int oldId, const QList<int>& kinds, int docId,
                 const QString& prefix, db::Error* error = nullptr);
// The SPId of a header of one of `kinds` with this prefix and number, lines or not; 0 for none.
qint64 NumberHeldBy(const db::Connection& year, int newId, int oldId, const QList<int>& kinds, const QString& prefix,
                    double number, db::Error* error = nullptr);
// The company's party accounts (below) last saved in year `oldId` (ActMst.OldId) only.
struct PartyEntry;
QList<PartyEntry> PartyListOfYear(const db::Connection& masters, int newId, int oldId, db::Error* error = nullptr);
// The prefix of the kind's latest document by date among those a clerk typed (not the ones the
// program wrote by itself, named by a System row); "" for none.
QString LatestDocPrefix(const db::Connection& year, int newId, int oldId, int docId, db::Error* error = nullptr);
// The SPId of the kind's document with this prefix and number that has lines; 0 for none.
qint64 FindDocumentByNumber(const db::Connection& year, int newId, int oldId, int docId, const QString& prefix,
                            double number, db::Error* error = nullptr);
// DocPref and DocNo of a stored document; false when it is not there.
bool DocumentNumber(const db::Connection& year, qint64 spId, QString* prefix, qint64* number,
                    db::Error* error = nullptr);

// The kind's extra fields (SpFldMst rows of the company, kind and type '1'), values empty.
QList<ExtraFieldValue> ExtraFieldsOfKind(const db::Connection& masters, int newId, int docId,
                                         db::Error* error = nullptr);
// The link definitions whose base is the kind (DocType1 '1').
QList<qint64> LinkDefinitionsFrom(const db::Connection& masters, int newId, int docId, db::Error* error = nullptr);

// Parties: PartyList (core/parties.h), accounts whose group type is one of ASST, LIAB, EMPY, PRTY, CASH.
// The parties whose group type is one of `groupTypes` (group type codes).
QList<PartyEntry> PartyListOfTypes(const db::Connection& masters, int newId, const QStringList& groupTypes,
                                   db::Error* error = nullptr);
// The company's account with this name (ActName), compared trimmed and upper case, whatever its
// group; 0 for none. (Parties by code or name: FindSourceAccountByCode/ByName, masters/product.h.)
qint64 AccountByName(const db::Connection& masters, int newId, const QString& name, db::Error* error = nullptr);
QString AccountCode(const db::Connection& masters, qint64 actId, db::Error* error = nullptr);
QString AccountName(const db::Connection& masters, qint64 actId, db::Error* error = nullptr);
// The account's group id (ActMst.ActGrpId joined to ActGrpMst); 0 for none.
qint64 AccountGroupId(const db::Connection& masters, qint64 actId, db::Error* error = nullptr);

// Whether a later document has drawn on this one (a LnkTrn2 row names it).
bool IsConsumed(const db::Connection& year, qint64 spId, db::Error* error = nullptr);
