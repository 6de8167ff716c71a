#pragma once
// The accounts that may stand as a party: one set of group types for every party list and party
// check of the program (documents, opening stock, registers, reports, product sources).

#include "platform/db/connection.h"

#include <QList>
#include <QString>

// The group types as an SQL list: "('ASST', 'LIAB', 'EMPY', 'PRTY', 'CASH')".
const QString& PartyGroupTypesSql();

struct PartyEntry {
    qint64 actId = 0;
    QString name;
};

// The company's parties (accounts of those group types) by name.
QList<PartyEntry> PartyList(const db::Connection& masters, int newId, db::Error* error = nullptr);
