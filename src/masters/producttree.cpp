/*
 * Reads the product tree in three queries, one per level, and hangs each row under its parent
 * through hashes from id to list position, so each level keeps its query's name order. It also
 * checks, year file by year file through ForEachYearFile, whether any document names a product.
 * DeleteProduct then removes the product's rows from the masters file inside the caller's
 * transaction, and only while the year-file locks are held.
 */
#include "masters/producttree.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/yearfiles.h"

#include <QFileInfo>

#include <QHash>

QList<ProductTreeMain> LoadProductTree(const db::Connection& cn, int newId, db::Error* error)
{
    QList<ProductTreeMain> mains;
    db::Error e;
    // done hands the error out and empties a partial tree, so a caller gets the whole tree or
    // nothing.
    auto done = [&] {
        if (error)
            *error = e;
        if (e)
            mains.clear();
        return mains;
    };
    QHash<qint64, int> mainIndex;
    db::Cursor c = cn.query(
        QStringLiteral("SELECT PrdGrpMnId, PrdGrpMnName FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnName"), {newId});
    while (c.next()) {
        ProductTreeMain m;
        m.id = c.value(QStringLiteral("PrdGrpMnId")).toLongLong();
        m.name = c.value(QStringLiteral("PrdGrpMnName")).toString();
        // The index is taken before the append, so it is the new entry's position.
        mainIndex.insert(m.id, int(mains.size()));
        mains << m;
    }
    if ((e = c.error()))
        return done();

    // Where each sub group stands: its main group's index and its own.
    QHash<qint64, QPair<int, int>> subIndex;
    c = cn.query(QStringLiteral("SELECT PrdGrpId, PrdGrpMnId, PrdGrpName FROM PrdGrpMst WHERE NewID = ? "
                                "ORDER BY PrdGrpName"),
                 {newId});
    while (c.next()) {
        const auto it = mainIndex.constFind(c.value(QStringLiteral("PrdGrpMnId")).toLongLong());
        // A sub group whose main group is not the company's is dropped, and its products with it,
        // since it never enters subIndex.
        if (it == mainIndex.constEnd())
            continue;
        ProductTreeSub s;
        s.id = c.value(QStringLiteral("PrdGrpId")).toLongLong();
        s.name = c.value(QStringLiteral("PrdGrpName")).toString();
        auto& subs = mains[*it].subs;
        // The main group's index in mains and the sub group's index in its subs; the first sub
        // group of the third main group is {2, 0}.
        subIndex.insert(s.id, {*it, int(subs.size())});
        subs << s;
    }
    if ((e = c.error()))
        return done();

    c = cn.query(QStringLiteral("SELECT PrdId, PrdGrpId, PrdName FROM PrdMst WHERE NewID = ? ORDER BY PrdName"),
                 {newId});
    while (c.next()) {
        const auto it = subIndex.constFind(c.value(QStringLiteral("PrdGrpId")).toLongLong());
        if (it == subIndex.constEnd())
            continue;
        // The product goes straight to its slot through both indexes, without searching the lists.
        mains[it->first].subs[it->second].products
            << ProductTreeNode{c.value(QStringLiteral("PrdId")).toLongLong(), c.value(QStringLiteral("PrdName")).toString()};
    }
    e = c.error();
    return done();
}

namespace {

bool missingTable(const db::Error& e)
{
    // A year file lacking one of the checked tables is recognised only by its error text, case
    // aside.
    return e.description.contains(QStringLiteral("no such table"), Qt::CaseInsensitive);
}

} // namespace

bool CheckProductUnused(const Books& books, qint64 prdId)
{
    const int newId = books.newId;
    // Each query stops at its first row; all but PrdEnt are limited to this company and the
    // visited year by NewId and OldId, PrdEnt only by product.
    const QStringList checks = {
        QStringLiteral("SELECT 1 FROM SPDet INNER JOIN SP ON SP.SPId = SPDet.SPId "
                       "WHERE SPDet.PrdId = :prd AND SP.NewId = :new AND SP.OldId = :old LIMIT 1"),
        QStringLiteral("SELECT 1 FROM SF2 INNER JOIN SF1 ON SF1.SF1Id = SF2.SF1Id "
                       "WHERE SF2.PrdId = :prd AND SF1.NewId = :new AND SF1.OldId = :old LIMIT 1"),
        QStringLiteral("SELECT 1 FROM OpStk WHERE PrdId = :prd AND NewId = :new AND OldId = :old LIMIT 1"),
        QStringLiteral("SELECT 1 FROM PrdEnt WHERE PrdId = :prd LIMIT 1"),
        QStringLiteral("SELECT 1 FROM Book2 INNER JOIN Book1 ON Book1.Book1Id = Book2.Book1Id "
                       "WHERE Book2.PrdId = :prd AND Book1.NewId = :new AND Book1.OldId = :old LIMIT 1"),
    };
    bool used = false;
    bool queryFailed = false;
    db::Error e;
    const bool walked = ForEachYearFile(
        books,
        [&](const db::Connection& cn, int oldId) {
            const db::NamedParams p(
                {{QStringLiteral(":prd"), prdId}, {QStringLiteral(":new"), newId}, {QStringLiteral(":old"), oldId}});
            for (const QString& sql : checks) {
                db::Error qe;
                const QVariant found = cn.scalar(sql, p, &qe);
                // A missing table is skipped: that check counts as finding no row.
                if (qe && missingTable(qe))
                    continue;
                if (qe) {
                    // A damaged file reads as one that cannot be opened; any other failure refuses
                    // the delete and says why, as the account's check does.
                    if (qe.number == 26 || qe.number == 11 || qe.number == 14)
                        ReportYearFileNotFound({-1, QStringLiteral("File ") + QFileInfo(cn.path()).fileName() + QStringLiteral(" not found")});
                    else
                        ReportSaveError(QStringLiteral("(Checking the product) "), qe);
                    queryFailed = true;
                    // Returning false stops the walk; queryFailed keeps the branches below from
                    // giving a second message.
                    return false;
                }
                // A valid value means a row came back, so the product is in use in this year.
                if (found.isValid()) {
                    used = true;
                    return false;
                }
            }
            return true;
        },
        &e);
    if (used)
        ShowMessage(QStringLiteral("There are some transactions for this product, therefore it can not be deleted."),
                    MsgCritical, QStringLiteral("Message"));
    else if (!walked && !queryFailed && e.number == -1)
        ReportYearFileNotFound(e); // the year's file is missing or cannot be opened
    else if (!walked && !queryFailed && e)
        ReportSaveError(QStringLiteral("(Checking the product) "), e); // the years could not be read
    // walked is false whenever anything stopped the walk, so every refusal and failure gives
    // false.
    return walked && !used;
}

ProductPlace FindProductPlace(const db::Connection& masters, qint64 prdId)
{
    ProductPlace p;
    p.subId = qint64(NumValue(GetValue(masters, QStringLiteral("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?"), {prdId})));
    // The main group is read through the sub group id just found, not from PrdMst.
    p.mainId = qint64(
        NumValue(GetValue(masters, QStringLiteral("SELECT PrdGrpMnId FROM PrdGrpMst WHERE PrdGrpId = ?"), {p.subId})));
    return p;
}

bool ProductExists(const db::Connection& masters, qint64 prdId, bool* failed)
{
    return RecordExists(masters, QStringLiteral("SELECT 1 FROM PrdMst WHERE PrdId = ?"), {prdId}, failed);
}

SaveResult DeleteProduct(const Books& books, qint64 prdId, const YearFileLocks& years)
{
    const QString prefix = QStringLiteral("(Deleting product) ");
    const db::Connection& masters = books.masters;
    // The use check below binds only while the masters transaction is open and every year file is
    // locked, so both are required first.
    if (!InTransaction(masters) || !years.held())
        return NoTransaction(prefix);
    // The check has already given its own message, so the refusal adds none.
    if (!CheckProductUnused(books, prdId))
        return SaveResult::refused();
    db::Error e;
    // The value rows and sources go first, each delete only after the one before succeeded; the
    // first error stops the rest and is reported with the prefix.
    masters.exec(QStringLiteral("DELETE FROM PrdDetFld WHERE PrdId = ?"), {prdId}, &e);
    if (!e)
        masters.exec(QStringLiteral("DELETE FROM PrdSource WHERE PrdId = ?"), {prdId}, &e);
    // Only the PrdMst delete's count is kept: it tells whether the product was still there.
    qint64 n = 0;
    if (!e)
        n = masters.exec(QStringLiteral("DELETE FROM PrdMst WHERE PrdId = ?"), {prdId}, &e);
    if (e)
        return ReportSaveError(prefix, e);
    if (n == 0)
        return {SaveResult::RowChanged, {}, {}}; // deleted by another user meanwhile
    return {};
}
