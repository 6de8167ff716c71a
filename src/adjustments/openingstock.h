#pragma once
// The opening stock of the open year: the store's rows (OpStk) and the rows of stock lying with
// one party (OpStkPrty), kind 85. There is no header: the rows of the company and year are the
// whole opening stock. A window loads the rows of a product choice, edits them and saves them back
// with the keys it loaded, so a row is updated in place, a new one added and a removed one deleted.

#include "adjustments/stockentryline.h"
#include "core/books.h"
#include "core/handover.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

enum class OpeningStockPlace { Store = 1, Party = 2 };

// One stored row as a window shows it, or one line to write.
using OpeningStockLine = StockEntryLine;

// Whose opening stock: the store's, or one party's (partyId above 0).
struct OpeningStockOwner {
    OpeningStockPlace place = OpeningStockPlace::Store;
    qint64 partyId = 0;
};

// The products a group choice names: a sub group wins over a main group; neither is every product
// of the company. `all` tells the last case, where the rows are not narrowed by product.
struct ProductChoice {
    qint64 mainGroupId = 0;
    qint64 subGroupId = 0;
};
struct ChosenProducts {
    bool all = false;
    QList<QPair<qint64, QString>> products; // id, name; by name
};
ChosenProducts ChooseProducts(const Books& books, const ProductChoice& choice, db::Error* error = nullptr);

// The stored rows of the owner among the chosen products, with their product's code and name and
// their unit's short name, in the order of their keys. None when no product was chosen. A party
// owner needs a party.
QList<OpeningStockLine> LoadOpeningStock(const Books& books, const OpeningStockOwner& owner,
                                         const ChosenProducts& chosen, db::Error* error = nullptr);

// Writes the lines in their order (SrNo 1, 2, ...) for the owner, inside the caller's transaction
// on the year file: a line with a key updates that row (refused as changed when it is gone or is
// not the books' row), one without is added with the next id; then the rows of `removed` are
// deleted. Every line takes the owner's party, so rows shown for one party and saved for another
// move to it. A party owner without a party is refused.
SaveResult SaveOpeningStock(const Books& books, const OpeningStockOwner& owner, const QList<OpeningStockLine>& lines,
                            const QList<qint64>& removed);

// Whether the company lets one product stand in several rows: the seventh character of its option
// string reads as 0 (a "0", blank or not a digit).
bool ProductsMayRepeat(const Books& books, db::Error* error = nullptr);

// An account of the company by its code (ActUsrCode1) or name, trimmed and case aside; nothing
// when there is none (or the read failed: `error`).
struct PartyFound {
    qint64 id = 0;
    QString code;
    QString name;
};
std::optional<PartyFound> PartyByCode(const Books& books, const QString& code, db::Error* error = nullptr);
std::optional<PartyFound> PartyByName(const Books& books, const QString& name, db::Error* error = nullptr);

// The opening stock's print: every opening-stock row of the year (RptOpStk.rpt).
PrintHandover OpeningStockPrint();
