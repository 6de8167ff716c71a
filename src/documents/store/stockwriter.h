#pragma once
// The save of a stock document as named writer steps over one working state, so a family adds a
// step or replaces one by name instead of branching inside the save:
//
//   WriterSteps steps = StockWriterSteps();
//   steps.insertAfter(stepname::Checks, stepname::IssuedStock, [](StockSave& s) { ... });
//   kind.rules.writerSteps = std::make_shared<const WriterSteps>(steps);
//
// The standard steps, in order: "checks" (the number of a new document, an edit's rows as read),
// "header" (SP and SF1), "offers" (LnkNew1), "consumption" (LnkTrn1 and the linked quantities'
// check), "lines" (SPDet, SF2, LnkNew2), "link lines" (LnkTrn2, LnkTrn3), "extra fields" (SpFldDet)
// and "ties" (MdlsDefM). Steps are named by the constants below (a family's own beside its save),
// and an insert or replace at a step the list lacks fails the kind's registration
// (KindsToRegister). Widget-free; every step runs inside the caller's transaction.

#include "documents/store/stockstore.h"
#include "platform/db/columns.h"
#include "platform/db/rowwriter.h"

#include <QDate>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct DocumentKindSettings;

// The names of the standard steps, and of the steps more than one family anchors at.
namespace stepname {
inline constexpr QLatin1StringView Checks{"checks"};
inline constexpr QLatin1StringView Header{"header"};
inline constexpr QLatin1StringView Offers{"offers"};
inline constexpr QLatin1StringView Consumption{"consumption"};
inline constexpr QLatin1StringView Lines{"lines"};
inline constexpr QLatin1StringView LinkLines{"link lines"};
inline constexpr QLatin1StringView ExtraFields{"extra fields"};
inline constexpr QLatin1StringView Ties{"ties"};
// The stock an issuing kind takes out, tested before anything is written (dispatch, production).
inline constexpr QLatin1StringView IssuedStock{"issued stock"};
} // namespace stepname

// What the steps of one save share: the working copy of the document (the caller's changes only
// when every step wrote), the writer, and what earlier steps found.
struct StockSave {
    StockDocument& doc;
    const Books& ctx;
    db::RowWriter& w;
    QHash<qint64, int> decimals{}; // each line product's quantity decimals, read with the masters
    qint64 grpId = 0;              // the party's account group
    QList<qint64> definitions{};   // the links whose base is the kind
    qint64 number = 0;             // the document number stored
    QList<qint64> offers{};        // the LnkNew1 rows "offers" wrote
    // What an edited document posted to the weighted-average ledger, read before its header is
    // rewritten (kinds whose ledger follows their lines).
    QList<qint64> postedProducts{};
    QDate postedDate{};
    // Makes the weighted-average ledger rows of products again from a date (RepostWeightedRates
    // when empty); a writer step may put another in its place for the rest of the save.
    std::function<SaveResult(const Books&, const QList<qint64>&, const QDate&)> repost{};
    bool linked() const { return doc.sttsId == u"2"; }
};

// A step returns Saved to go on; anything else ends the save with that result. A database failure
// is left in the writer (`fail`), which the save reports once.
using WriterStep = std::function<SaveResult(StockSave&)>;

class WriterSteps {
public:
    struct Step {
        QString name;
        WriterStep run;
    };
    WriterSteps& add(const QString& name, WriterStep step);
    // False when there is no step of that name: nothing changes, and the name is kept among the
    // missed anchors, which keep the kind from being registered.
    bool insertBefore(const QString& before, const QString& name, WriterStep step);
    bool insertAfter(const QString& after, const QString& name, WriterStep step);
    bool replace(const QString& name, WriterStep step);
    // The step of that name; empty when there is none.
    WriterStep step(const QString& name) const;
    QStringList names() const;
    const QList<Step>& steps() const { return m_steps; }
    // The names an insert or a replace looked for and did not find.
    const QStringList& missedAnchors() const { return m_missed; }

private:
    int indexOf(const QString& name) const;
    int anchor(const QString& name);
    QList<Step> m_steps;
    QStringList m_missed;
};

// What a link offer (LnkNew1) says of the document it offers.
struct OfferedDocument {
    qint64 spId = 0;
    qint64 sf1Id = 0;
    QVariant docId;
    QString docPref;
    QVariant docNo;
    QVariant docDate; // ISO text; null for none
    qint64 grpId = 0;
    qint64 partyId = 0;
    double docAmt = 0;
    QString docType = QStringLiteral("1"); // "1" a document, "2" an order, "3" an order schedule
    QVariant validFrom{}, validTo{};       // ISO text; null: today
    bool writeUser = true;                 // false: UserId left as it stands (a schedule's offer)
};

// Writes the document's offer under the link `agQDefId`, valid today unless it says otherwise: the offer it has under that
// link rewritten in place, or a new one; either way without lines, which the caller writes. Its
// key; 0 with the failure left in the writer.
qint64 WriteOffer(db::RowWriter& w, const Books& ctx, qint64 agQDefId, const OfferedDocument& d);

// The steps every kind's save runs unless its rules name others.
const WriterSteps& StockWriterSteps();

// Whether a forms library may register the kind: not when its writer steps missed an anchor, which
// is said as a program error naming the kind and the step, so a misspelt anchor cannot drop a step
// of the save unseen. KindsToRegister: the kinds of the list that may be.
bool KindRegistrable(const DocumentKindSettings& kind);
QList<DocumentKindSettings> KindsToRegister(const QList<DocumentKindSettings>& kinds);

// SaveStockDocument with the steps given in place of the kind's; steps that missed an anchor save
// nothing (a program error).
SaveResult SaveStockDocumentWith(StockDocument& doc, const Books& ctx, const WriterSteps& steps);
