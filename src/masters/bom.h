#pragma once
// Bills of materials (BOM1 and its input lines BOM2, in the masters): every reader of them, for
// production, the documents made from a bill and the bills' pick list. Each reader of a bill picks
// it by a rule of its own; the rules differ on purpose (date, location, whether the bill must have
// lines, how ties fall) and give different quantities, so they stay apart rather than meeting in
// one chooser. Dates compare as days; ties the rule leaves open fall to the bill stored first
// (lowest BOM1Id).

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

struct BomLine {
    int srNo = 0;
    qint64 prdId = 0;
    double qty = 0;  // IPQty: needed for the bill's output quantity
    qint64 unitId = 0;
    double rate = 0;
};

struct Bom {
    qint64 bom1Id = 0; // 0: no bill found
    int newId = 0;
    int locId = 0;
    QString docPref;
    qint64 docNo = 0;
    QDate docDate;
    qint64 outputId = 0; // OPPrdId
    double opQty = 0;
    qint64 opUnitId = 0;
    QList<BomLine> lines; // by SrNo
    bool found() const { return bom1Id > 0; }
    QString number() const { return docPref + QString::number(docNo); } // as the user sees it
};

// The quantity of an input needed for `outputQty` units of the output: outputQty x IPQty / OpQty.
// Empty where the bill cannot be scaled (BomQuantitiesUsable) or the result is no finite number;
// the caller decides what that means.
std::optional<double> ScaledInputQty(double outputQty, const BomLine& line, const Bom& bom);
// Whether the output quantity and every input quantity of the bill is a finite number above 0. Bills
// come from outside the program; one that fails this is refused wherever it is scaled.
bool BomQuantitiesUsable(const Bom& bom);
// Says that the bill makes 0 units, so the quantities of its inputs can not be worked out.
void SayBomMakesNothing(const Bom& bom);
// Says why the bill cannot be scaled: it makes 0 units, or a quantity of it (or what it gives) is no
// usable number.
void SayBomUnusable(const Bom& bom);

// The bill with this key (picked by the user, or stored in a document's SP.File1Id).
Bom BomById(const db::Connection& masters, qint64 bom1Id, db::Error* error = nullptr);

// The newest bill of the product in the company, whatever its date or location and even without
// lines: newest DocDate, then the highest BOM1Id. A receipt's work-in-process lines use it.
Bom NewestBom(const db::Connection& masters, int newId, qint64 prdId, db::Error* error = nullptr);

// The latest bill of the product dated on or before `date`, of the company and location, with at
// least one line. The automatic issue of a receipt without a bill of its own uses it.
Bom LatestBomWithLines(const db::Connection& masters, int newId, int locId, qint64 prdId, const QDate& date,
                       db::Error* error = nullptr);

// A bill of the product of the company and location with at least one line, whatever its date. The
// deeper levels of a multi-level explosion use it.
Bom AnyBomWithLines(const db::Connection& masters, int newId, int locId, qint64 prdId, db::Error* error = nullptr);

// Every bill of the product dated on or before `date`, any company or location; each counts.
QList<Bom> BomsUpTo(const db::Connection& masters, qint64 prdId, const QDate& date, db::Error* error = nullptr);

// The distinct inputs of every bill of the outputs, of the company and location, dated on or
// before `date`.
QList<qint64> BomInputsUpTo(const db::Connection& masters, int newId, int locId, const QList<qint64>& outputs,
                            const QDate& date, db::Error* error = nullptr);

// The latest bill of `output` that takes `input`, of the company and location, dated on or before
// `date`; its lines hold only the input's line.
Bom LatestBomWithInput(const db::Connection& masters, int newId, int locId, qint64 input, qint64 output,
                       const QDate& date, db::Error* error = nullptr);

// The latest bill of the product of the company dated on or before `date`, any location, lines or
// not. The material requirement explodes pending orders by it.
Bom LatestBomUpTo(const db::Connection& masters, int newId, qint64 prdId, const QDate& date, db::Error* error = nullptr);

// Kind 1: the BOM's output quantity; kind 2: the input quantity of the product in it; 0 when no row
// is found; an invalid QVariant for any other kind and after a failed query (`failed` tells which).
// The BOMs are the books' masters.
QVariant GetBomQty(const Books& books, qint64 bomId, qint64 productId, int kind, bool* failed = nullptr);

// The unit system a bill counts its output in: the first character of its BOM1Ext2 when that is
// "1" or "2", else "" (a bill naming neither, or none).
QString BillUnitSystem(const db::Connection& masters, qint64 bom1Id, db::Error* error = nullptr);

// One bill of the pick list: number as shown ("prefix  number"), date, the output product's name
// ("" for a product gone) and the bill's key.
struct BillForPick {
    QString docNo;
    QDate date;
    QString outputName;
    qint64 bom1Id = 0;
    bool operator==(const BillForPick&) const = default;
};
// The company's bills of materials in order of entry, with the output product's name.
QList<BillForPick> BillsForPick(const db::Connection& masters, int newId, db::Error* error = nullptr);
