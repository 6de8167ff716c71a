#pragma once
// The kinds that the on-demand weighted-average rate replays (WTRateDocSet of the company's
// settings file), as the eleven boxes of the settings dialog choose them.

#include "core/saves.h"
#include "platform/db/connection.h"

#include <QList>
#include <QPair>
#include <QString>

struct WTDocSetBox {
    QString caption;
    QList<QPair<int, QString>> kinds; // (DocId, ERPDocType), in the order they are read and written
};

// The boxes in index order.
const QList<WTDocSetBox>& WTDocSetBoxes();

// Which boxes are ticked: a box shows the state of its last listed kind. `failed` is set when the
// settings could not be read (the boxes then read unticked).
QList<bool> LoadWTDocSet(const db::Connection& settings, bool* failed = nullptr);

// Writes the choice inside the caller's transaction: a row for each kind of a ticked box (inserted
// with the next id when missing), none for the kinds of an unticked box. Stops at the first error.
SaveResult SaveWTDocSet(const db::Connection& settings, const QList<bool>& ticked);
