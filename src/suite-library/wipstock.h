#pragma once
// Quantities moved into and out of work in process, moved through the store by production, and
// received from or issued to one party, between two dates (both included). The kind is trimmed
// and compared in upper case; company and year are the arguments', on the year connection given.
// A kind outside the routine's two sets `error` and gives 0. The WIP balance is the production
// family's GetWIPBalance.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

// "REC": the WIP lines of the issues to production (179, 181); "ISS": of the receipts from it (180).
double GetWIPMovement(const db::Connection& year, const QDate& frDt, const QDate& toDt, qint64 prdId, const QString& kind,
                      int newId, int oldId, db::Error* error = nullptr);

// The store side of the same documents: "REC" the receipts from production (180), "ISS" the
// issues to it (179, 181).
double GetStoreProductionMovement(const db::Connection& year, const QDate& frDt, const QDate& toDt, qint64 prdId,
                                  const QString& kind, int newId, int oldId, db::Error* error = nullptr);

// The party's receipts ("REC") or issues ("ISS") of the product, over this routine's own kind
// lists: the live GetPartyStockMovement's without receipts 153, 182, 197 and issues 162, 163,
// 165, 186, 196.
double GetPartyStockMovementV1(const db::Connection& year, const QDate& frDt, const QDate& toDt, qint64 prdId,
                               const QString& kind, int newId, int oldId, qint64 partyId, db::Error* error = nullptr);
