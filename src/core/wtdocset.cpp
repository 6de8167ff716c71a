/*
 * Maps the eleven settings boxes, each standing for a fixed list of (DocId, ERPDocType) pairs, to
 * and from rows of WTRateDocSet. LoadWTDocSet looks up each pair of each box with one query and
 * turns the answers into ticks. SaveWTDocSet, inside the caller's transaction, deletes the rows of
 * unticked boxes and adds any missing rows of ticked ones. Both walk WTDocSetBoxes in the same
 * order, so index i of a tick list is box i.
 */
#include "core/wtdocset.h"

#include "core/queries.h"
#include "core/saves.h"
#include "platform/db/rowwriter.h"

const QList<WTDocSetBox>& WTDocSetBoxes()
{
    auto kinds = [](std::initializer_list<int> ids, const char* cls) {
        QList<QPair<int, QString>> out;
        for (int id : ids)
            out << qMakePair(id, QString::fromLatin1(cls));
        return out;
    };
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. Purchase Order and its schedule share DocId 2 and differ only by class ("2" and "3");
    // Sales Order and its schedule do the same with DocId 1.
    static const QList<WTDocSetBox> boxes = {
        {QStringLiteral("Buying requision"), kinds({5}, "2")},
        {QStringLiteral("Purchase Voucher"), kinds({170}, "1")},
        {QStringLiteral("(GRN) Goods Received Note"), kinds({172, 169, 125, 167, 126, 127, 168, 166, 177}, "1")},
        {QStringLiteral("Sales Order"), kinds({1}, "2")},
        {QStringLiteral("Sales Invoice"), kinds({161, 165}, "1")},
        {QStringLiteral("(GDN) Goods Gispatch Note"), kinds({157, 130, 152, 159, 173, 156, 131, 158, 128, 178}, "1")},
        {QStringLiteral("Purchase Order"), kinds({2}, "2")},
        {QStringLiteral("Purchase Order Shedule"), kinds({2}, "3")},
        {QStringLiteral("Receipt From Production"), kinds({180, 182}, "1")},
        {QStringLiteral("Issue To Production"), kinds({181, 179}, "1")},
        {QStringLiteral("Sales Order Schedule"), kinds({1}, "3")},
    };
    return boxes;
}

namespace {
const QString kFind = QStringLiteral("SELECT WTRateDocSetID FROM WTRateDocSet WHERE DocId = ? AND TRIM(ERPDocType) = ?");
}

QList<bool> LoadWTDocSet(const db::Connection& settings, bool* failed)
{
    QList<bool> ticked;
    bool anyFailed = false;
    for (const WTDocSetBox& box : WTDocSetBoxes()) {
        bool state = false;
        // Each pass overwrites `state`, so for the GRN box only kind 177's row decides the tick. A
        // failed read still counts as unticked, while `anyFailed` records the failure.
        for (const auto& [kind, cls] : box.kinds) {
            bool bad = false;
            state = NumValue(GetValue(settings, kFind, {kind, cls}, &bad)) > 0;
            anyFailed = anyFailed || bad;
        }
        ticked << state;
    }
    if (failed)
        *failed = anyFailed;
    return ticked;
}

SaveResult SaveWTDocSet(const db::Connection& settings, const QList<bool>& ticked)
{
    const QString prefix = QStringLiteral("(Saving settings) ");
    if (!InTransaction(settings))
        return NoTransaction(prefix);
    db::Error e;
    const QList<WTDocSetBox>& boxes = WTDocSetBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        // A tick list shorter than the boxes counts the missing boxes as unticked, so their rows
        // are deleted.
        const bool on = i < ticked.size() && ticked[i];
        for (const auto& [kind, cls] : boxes[i].kinds) {
            if (!on) {
                if (settings.exec(QStringLiteral("DELETE FROM WTRateDocSet WHERE DocId = ? AND ERPDocType = ?"),
                                    {kind, cls}, &e) < 0)
                    return ReportSaveError(prefix, e);
                continue;
            }
            const QVariant found = settings.scalar(kFind, {kind, cls}, &e);
            if (e)
                return ReportSaveError(prefix, e);
            // Looking first keeps a ticked box from inserting a duplicate row on each save.
            if (found.isValid() && !found.isNull())
                continue; // already chosen; the row stays as it is
            const qint64 id = db::NextKey(settings, QStringLiteral("WTRateDocSet"), QStringLiteral("WTRateDocSetID"), &e);
            if (e)
                return ReportSaveError(prefix, e);
            if (settings.exec(QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (?, ?, ?)"),
                                {id, kind, cls}, &e) < 0)
                return ReportSaveError(prefix, e);
        }
    }
    return {};
}
