#pragma once
// The company's product hierarchy as the product tree shows it, and the deletion of a product.

#include "core/saves.h"
#include "masters/yearfiles.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

struct ProductTreeNode {
    qint64 id = 0;
    QString name;
};

struct ProductTreeSub : ProductTreeNode {
    QList<ProductTreeNode> products; // by name
};

struct ProductTreeMain : ProductTreeNode {
    QList<ProductTreeSub> subs; // by name
};

// Main groups by name, each with its sub groups by name, each with its products by name; three
// queries whatever the number of products. Sub groups and products whose parent is not a group of
// the company are left out.
QList<ProductTreeMain> LoadProductTree(const db::Connection& cn, int newId, db::Error* error = nullptr);

// Where a product stands in the tree: its sub group and that sub group's main group (0 when not found).
struct ProductPlace {
    qint64 mainId = 0;
    qint64 subId = 0;
};
ProductPlace FindProductPlace(const db::Connection& masters, qint64 prdId);

// Whether product `prdId` may be deleted: no line of a document, stock document, opening stock,
// product entry or book of any of the company's years names it. Each year file named in OldMst is
// opened on its own; a table missing from a file counts as no row; a file that cannot be opened
// is named in a message and refuses; any other failure refuses without a message.
bool CheckProductUnused(const Books& books, qint64 prdId);

// Deletes the product with its extra-field values and sources inside the caller's open
// transaction on the masters file, checking again there that no year uses it (refused with the
// check's message) and that it is still there (RowChanged). The caller holds every year file
// (DeleteWithYearFilesLocked), so no document naming it can be saved between check and commit.
SaveResult DeleteProduct(const Books& books, qint64 prdId, const YearFileLocks& years);
bool ProductExists(const db::Connection& masters, qint64 prdId, bool* failed = nullptr);
