#pragma once
// An account's balance from its opening and the voucher rows of one status, and whether an
// account is used at all. Both read the year file `cn` for the company and year they are given.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// Debit positive: opening (not limited by the date) + debits − credits of the vouchers (header
// amounts and line amounts) whose header has the company, year and status. Kind "OP" counts the
// vouchers before the date, "CL" up to and including it, any other kind the whole year.
double GetAccountOpenCloseBalance(const db::Connection& cn, qint64 actId, const QDate& date, const QString& kind,
                                  int newId, int oldId, const QString& sttsId);

// An opening balance, or a voucher with at least one line that names the account on either side.
bool IsAccountUsed(const db::Connection& cn, qint64 actId, int newId, int oldId);
