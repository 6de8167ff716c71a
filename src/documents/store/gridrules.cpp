/*
 * Applies the receipt grid's cell rules. Each Commit function rounds the typed quantity with
 * QtyValue. A zero, negative or non-finite value fails quietly, and a value past its limit fails
 * with a message. Otherwise the function rewrites the dependent quantities so that rejected stays
 * received less accepted. ValidateGridRow checks a whole line before it is left. The product and
 * unit look-ups read PrdMst and UnitMst one column per GetValue query and turn the result into an
 * id through its text, and callers treat an id below 1 as not found. ExtraFieldInputOf and
 * SaveExtraCell map an extra field's trimmed code to its input mode and its commit check.
 */
#include "documents/store/gridrules.h"

#include "core/messages.h"
#include "core/queries.h"
#include "platform/text/values.h"

#include <cmath>

namespace {

// The message box titles the refusals carry, one per group of checks; each is passed to
// ShowMessage as it stands.
const QString LineTitle = QStringLiteral("Validation message");
const QString QtyTitle = QStringLiteral("Validation Message");
const QString ExtraTitle = QStringLiteral("Validaiton Message");
const QString NotFoundTitle = QStringLiteral("Informative message");

// Every refusal goes out with MsgInformation under the given title; the caller then returns false
// or nothing on its own.
void refuse(const QString& text, const QString& title)
{
    ShowMessage(text, MsgInformation, title);
}

// Rejected is always what was received less what was accepted, in the line's decimals.
void settleRejected(ReceiptQuantities& q)
{
    q.rejected = QtyValue(q.received - q.accepted, q.decimals);
}

// A typed value that is no number (infinite, not a number) is refused like one of 0.
bool refused(double value, bool zeroAllowed = false)
{
    // Example: refused(0) is true, refused(0, true) is false and refused(-0.01, true) is true.
    return !std::isfinite(value) || (zeroAllowed ? value < 0 : value <= 0);
}

// Converts a query result through its text and the shared number parser, then truncates to an
// integer; callers treat anything below 1 as no row.
qint64 idOf(const QVariant& v)
{
    return qint64(text::val(v.toString()));
}

} // namespace

// Runs five single-value queries, the last keyed on the unit id found by the fourth, so a product
// without a unit looks up unit id 0.
ProductForLine LineProductById(const db::Connection& cn, qint64 id)
{
    ProductForLine p;
    p.productId = id;
    p.code = GetValue(cn, QStringLiteral("SELECT PrdCode FROM PrdMst WHERE PrdId = ?"), {id}).toString();
    p.name = GetValue(cn, QStringLiteral("SELECT PrdName FROM PrdMst WHERE PrdId = ?"), {id}).toString();
    // Takes the third character of PrdExt1 and parses it as a number; QtyDecimals later maps
    // anything below 1 to two places.
    p.decimals = int(text::val(
        GetValue(cn, QStringLiteral("SELECT substr(PrdExt1, 3, 1) FROM PrdMst WHERE PrdId = ?"), {id}).toString()));
    p.unitId = idOf(GetValue(cn, QStringLiteral("SELECT PrdUnit1Id FROM PrdMst WHERE PrdId = ?"), {id}));
    p.unitName = GetValue(cn, QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = ?"), {p.unitId}).toString();
    return p;
}

int QtyDecimals(int decimals)
{
    // Example: 0 or a negative count gives 2, 3 stays 3, and 12 is capped at 9.
    return decimals < 1 ? 2 : qMin(decimals, 9);
}

double QtyValue(double value, int decimals)
{
    // Example: 2.125 with decimals 0 is rounded to two places and becomes 2.13, and -2.125 becomes
    // -2.13.
    return text::roundHalfAway(value, QtyDecimals(decimals));
}

bool CommitChallanQty(ReceiptQuantities& q, double typed, bool fromLink, double linkBalance)
{
    const double t = QtyValue(typed, q.decimals);
    // A refused value leaves q exactly as it was, with no message.
    if (refused(t))
        return false;
    // The balance is rounded the same way before the compare, so a balance of 4.999 on a
    // two-decimal line still allows 5.
    if (fromLink && QtyValue(linkBalance, q.decimals) < t) {
        refuse(QStringLiteral("Quantity can not be more than balance quantity."), QtyTitle);
        return false;
    }
    q.challan = t;
    // Only quantities above the new challan are pulled down. Example: challan 10, received 8,
    // accepted 6 and typed 5 gives received 5, accepted 5 and rejected 0.
    if (q.received > t)
        q.received = t;
    if (q.accepted > t)
        q.accepted = t;
    settleRejected(q);
    return true;
}

bool CommitReceivedQty(ReceiptQuantities& q, double typed)
{
    const double t = QtyValue(typed, q.decimals);
    if (refused(t))
        return false;
    // The stored challan is rounded again, so the compare matches what its cell shows.
    if (QtyValue(q.challan, q.decimals) < t) {
        refuse(QStringLiteral("Received Quantity can not be greater than challan quantity."), QtyTitle);
        return false;
    }
    // Accepted is clamped before received is set. Example: received 10, accepted 8 and typed 6
    // gives accepted 6, received 6 and rejected 0.
    if (q.accepted > t)
        q.accepted = t;
    q.received = t;
    settleRejected(q);
    return true;
}

bool CommitRejectedQty(ReceiptQuantities& q, double typed)
{
    const double t = QtyValue(typed, q.decimals);
    // Only rejected may be 0, which means everything received is accepted.
    if (refused(t, true))
        return false;
    if (t > QtyValue(q.received, q.decimals)) {
        refuse(QStringLiteral("Rejected Quantity can not be greater than received quantity."), QtyTitle);
        return false;
    }
    q.rejected = t;
    // Here rejected drives accepted, the reverse of the other rules. Example: received 10 and
    // typed 2.5 gives accepted 7.5. A rejected value equal to received leaves accepted 0, which
    // ValidateGridRow then refuses.
    q.accepted = QtyValue(q.received - t, q.decimals);
    return true;
}

bool CommitAcceptedQty(ReceiptQuantities& q, double typed)
{
    const double t = QtyValue(typed, q.decimals);
    if (refused(t))
        return false;
    if (t > QtyValue(q.received, q.decimals)) {
        refuse(QStringLiteral("Accpeted Quantity can not be greater than received quantity."), QtyTitle);
        return false;
    }
    q.accepted = t;
    settleRejected(q);
    return true;
}

bool ValidateGridRow(bool hasProduct, const ReceiptQuantities& q)
{
    // The accepted check comes first, so a line with zero accepted gets that message even when its
    // total would also fail.
    if (hasProduct && refused(q.accepted)) {
        refuse(QStringLiteral("Accepted Quantity should not be zero."), LineTitle);
        return false;
    }
    if (!hasProduct)
        return true;
    // The cells' decimal values, not their binary sums: 0.7 + 0.2 is 0.9.
    if (text::roundHalfAway(q.accepted + q.rejected, 9) == text::roundHalfAway(q.received, 9))
        return true;
    refuse(QStringLiteral("Total Quantity is not matching."), LineTitle);
    return false;
}

std::optional<ProductForLine> LineProductByCode(const db::Connection& cn, int companyId, const QString& code)
{
    // Blanks are no code, not the code of the products that have none.
    const qint64 id = code.trimmed().isEmpty() ? 0 : idOf(GetValue(
        cn, QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND TRIM(PrdCode) = ? COLLATE NOCASE ORDER BY PrdId"),
        {companyId, code.trimmed()}));
    // A blank code skips the query and lands here as 0; repeated codes are ordered by PrdId.
    if (id < 1) {
        refuse(QStringLiteral("There is no product with this code!"), LineTitle);
        return std::nullopt;
    }
    return LineProductById(cn, id);
}

qint64 ProductIdByName(const db::Connection& cn, int companyId, const QString& name)
{
    // This uses the same matching as the code look-up: trimmed on both sides and case-insensitive.
    // A blank name answers 0 without a query.
    return name.trimmed().isEmpty() ? 0 : idOf(GetValue(
        cn, QStringLiteral("SELECT PrdId FROM PrdMst WHERE NewID = ? AND TRIM(PrdName) = ? COLLATE NOCASE ORDER BY PrdId"),
        {companyId, name.trimmed()}));
}

std::optional<ProductForLine> LineProductByName(const db::Connection& cn, int companyId, const QString& name)
{
    const qint64 id = ProductIdByName(cn, companyId, name);
    if (id < 1) {
        // The name is shown as it was passed in, untrimmed.
        refuse(QStringLiteral("The following product not found in master.\n") + name, NotFoundTitle);
        return std::nullopt;
    }
    return LineProductById(cn, id);
}

qint64 UnitByShortName(const db::Connection& cn, const QString& name)
{
    // This look-up is not limited to a company, and it queries even for a blank name.
    const qint64 id = idOf(GetValue(
        cn, QStringLiteral("SELECT UnitId FROM UnitMst WHERE TRIM(UnitSName) = ? COLLATE NOCASE ORDER BY UnitId"),
        {name.trimmed()}));
    if (id < 1) {
        refuse(QStringLiteral("The following Unit not found in master.\n") + name, NotFoundTitle);
        return 0;
    }
    return id;
}

ExtraFieldInput ExtraFieldInputOf(const QString& code)
{
    // Trimming makes " 2 " count as code 2; any code not listed, blank included, gives None.
    const QString c = code.trimmed();
    if (c == u"0" || c == u"1")
        return ExtraFieldInput::Text;
    if (c == u"2" || c == u"3")
        return ExtraFieldInput::Number;
    if (c == u"4")
        return ExtraFieldInput::SignedNumber;
    return ExtraFieldInput::None;
}

bool SaveExtraCell(const QString& code, const QString& value)
{
    // Only codes 1, 2 and 3 carry a check. Code 1 tests the value untrimmed, so spaces pass, and
    // as its message says, code 3 refuses a blank value as well as zero or below.
    const QString c = code.trimmed();
    if (c == u"1" && value.isEmpty()) {
        refuse(QStringLiteral("Blank Value is not allowded."), ExtraTitle);
        return false;
    }
    if (c == u"2" && text::val(value) < 0) {
        refuse(QStringLiteral("Value less than zero is not allowded."), ExtraTitle);
        return false;
    }
    if (c == u"3" && text::val(value) <= 0) {
        refuse(QStringLiteral("Value less than or equal to zero or blank is not allowded."), ExtraTitle);
        return false;
    }
    return true;
}
