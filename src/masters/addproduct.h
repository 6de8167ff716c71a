#pragma once
// Quick product creation for document forms whose product box holds a name the masters lack.
// Both routines write in one transaction on the connection given (a savepoint when the caller
// has one open): a product is stored whole or not at all.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QString>
#include <functional>

// The product of the company with this name (trimmed, case aside), or, after the user agrees to
// "Product not found in the master.", a new one with the whole name as name part 1. 0 when the
// user declined or the write failed (`error` tells which). `addToList` is given the name of a
// product just added, for the caller's product list.
qint64 AskAddProduct(const db::Connection& cn, int companyId, const QString& code, const QString& name,
                     const std::function<void(const QString&)>& addToList = {}, db::Error* error = nullptr);

// Adds a product without asking: its name cut into 40-character name parts, the sub group the user
// picks (see setSubGroupChooser), number control by the company's default (its option string in
// the books' system file). Written to the books' masters. The new PrdId, or 0 on any failure,
// which is reported in a box.
qint64 AddProduct(const Books& books, const QString& name);

// One PrdMst row of quick creation; the columns not given are empty or 0.
struct QuickProduct {
    qint64 prdId = 0; // set by InsertQuickProduct
    int companyId = 0;
    QString name;
    QString code;
    int kind = 0;
    qint64 groupId = 0;
    qint64 unitId = 0;
    QString noCtrl;
    qint64 parts[5] = {0, 0, 0, 0, 0};
    // What a product brought over whole carries besides (a merge); empty or 0 for quick creation.
    QString description; // PrdSpec
    QString tariff;  // PrdTerifCls
    QString idMark;
    QString chapter; // PrdChaptHead
    QString ext1;
    QString ext2;
    double minLevel = 0;
    double maxLevel = 0;
    double reorder = 0;
};
// Takes the next PrdId and adds the row, in the caller's transaction; false with `error` set.
bool InsertQuickProduct(const db::Connection& cn, QuickProduct& product, db::Error* error);

// The user's choice of sub group for AddProduct: a PrdGrpId, 0 for none. The program installs its
// dialog; without one a product gets no sub group.
using SubGroupChooser = std::function<qint64(const db::Connection& cn, int companyId)>;
SubGroupChooser setSubGroupChooser(SubGroupChooser chooser);
