/*
 * Holds the product master's logic over PrdMst and its side tables. This covers code allocation,
 * the packed PrdExt1 text, the five name parts in PrdMst1 to PrdMst5, extra fields with their
 * value lists, supplier sources, and loading, validating and saving a product. LoadProduct builds
 * a ProductRecord from the PrdMst row together with its parts, fields and sources. SaveProduct
 * validates the record again, checks through CheckRowAsRead that the row still matches what was
 * shown, writes PrdMst, and rewrites PrdDetFld and PrdSource from scratch. SaveProduct must run
 * inside a transaction already open on the connection.
 */
#include "masters/product.h"

#include "masters/productgroups.h"

#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// The refusals below use both captions, which differ only in case.
const QString kValidationMessage = QStringLiteral("Validation message");
const QString kValidationMessageCap = QStringLiteral("Validation Message");

// Names compare trimmed and without regard to case on both sides.
QString sameName(const QString& column)
{
    // The placeholder receives the name, so " Bolt " matches "bolt"; NOCASE folds ASCII letters
    // only.
    return QStringLiteral("TRIM(%1) = TRIM(?) COLLATE NOCASE").arg(column);
}

// Writes e to out when the caller asked for it; false is returned whatever e holds.
bool setError(db::Error* out, const db::Error& e)
{
    if (out)
        *out = e;
    return false;
}

void clearError(db::Error* out)
{
    if (out)
        *out = {};
}

QString partTable(int part)
{
    // Parts 1 to 5 map to tables PrdMst1 to PrdMst5; for example part 3 gives PrdMst3.
    return QStringLiteral("PrdMst%1").arg(part);
}

} // namespace

QString AllocateProductCode(const db::Connection& cn, int newId, const QString& subGroupCode, db::Error* error)
{
    db::Error e;
    // Only codes whose first four characters equal subGroupCode are taken.
    const QList<db::Row> rows =
        cn.all(QStringLiteral("SELECT PrdCode FROM PrdMst WHERE substr(PrdCode, 1, 4) = ? AND NewID = ?"),
               {subGroupCode, newId}, &e);
    if (e) {
        setError(error, e);
        return {};
    }
    clearError(error);
    QList<int> serials;
    // The last three characters of each code are read as its serial. The new number is padded with
    // "00" and cut to its last three characters, so 3 becomes 003 and 1234 becomes 234.
    for (const db::Row& r : rows)
        serials << int(text::val(r.text(QStringLiteral("PrdCode")).right(3)));
    // One past the unbroken run from the lowest serial, as for the group codes.
    return subGroupCode + (QStringLiteral("00") + QString::number(NextGroupNumber(serials))).right(3);
}

QString PackPrdExt1(int productTypeId, int qtyDecimals, int rateDecimals, const QString& storedExt1)
{
    // PrdExt1 holds two digits of product type, one digit of quantity decimals and one of rate
    // decimals, then the stored text from position 4 kept unchanged. For example, type 5 with 3
    // and 2 over a stored "0732XYZ" gives "0532XYZ".
    const QString type = productTypeId < 10 ? QStringLiteral("0") + QString::number(productTypeId)
                                            : QString::number(productTypeId);
    return type + QString::number(qtyDecimals) + QString::number(rateDecimals) + storedExt1.mid(4);
}

int ProductTypeOf(const QString& ext1)
{
    // Reads characters 0 and 1 of the PrdExt1 layout; the next two readers take characters 2 and
    // 3.
    return int(text::val(ext1.mid(0, 2)));
}

int QtyDecimalsOf(const QString& ext1)
{
    return int(text::val(ext1.mid(2, 1)));
}

int RateDecimalsOf(const QString& ext1)
{
    return int(text::val(ext1.mid(3, 1)));
}

namespace {
const QStringList kKinds = {QStringLiteral("Raw"), QStringLiteral("Semi"), QStringLiteral("Finished"),
                            QStringLiteral("Service")};
}

int ProductKindOf(const QString& caption)
{
    // indexOf gives -1 for an unknown caption, so an unknown caption maps to 0 and Raw to 1.
    // Captions compare exactly, case included.
    return int(kKinds.indexOf(caption)) + 1;
}

QString ProductKindCaption(int kind)
{
    // The inverse of ProductKindOf; kinds outside 1 to 4 give an empty caption.
    return kind >= 1 && kind <= kKinds.size() ? kKinds[kind - 1] : QString();
}

QString ComposeProductName(const QStringList& parts)
{
    // Part 0 is taken as it is, even when empty. Parts 1 to 4 are added after a '-' only when
    // non-empty, so {"Bolt", "", "M6"} gives "Bolt-M6"; parts past index 4 are ignored.
    QString name = parts.value(0);
    for (int i = 1; i < 5; ++i)
        if (!parts.value(i).isEmpty())
            name += u'-' + parts.value(i);
    return name;
}

std::optional<NamePart> FindNamePart(const db::Connection& cn, int part, int newId, const QString& text,
                                     db::Error* error)
{
    db::Error e;
    // %1 is the part number, %2 its table and %3 the name test. When several names match, the one
    // with the lowest id is returned.
    const auto row = cn.one(QStringLiteral("SELECT PrdId%1 AS Id, PrdName%1 AS Name FROM %2 WHERE %3 AND NewID = ? "
                                           "ORDER BY PrdId%1")
                                .arg(part)
                                .arg(partTable(part), sameName(QStringLiteral("PrdName%1").arg(part))),
                            {text, newId}, &e);
    // Always written out, which clears error after a successful read.
    setError(error, e);
    if (e || !row)
        return std::nullopt;
    return NamePart{row->toInt(QStringLiteral("Id")), row->text(QStringLiteral("Name"))};
}

qint64 AddNamePart(const db::Connection& cn, int part, int newId, const QString& text, db::Error* error, bool cut)
{
    // A key of 0 means NextKey failed; error is left as NextKey filled it.
    const qint64 id = db::NextKey(cn, partTable(part), QStringLiteral("PrdId%1").arg(part), error);
    if (id == 0)
        return 0;
    db::Error e;
    // With cut, the text is stored to its first 40 characters; otherwise it is stored as given.
    if (cn.exec(QStringLiteral("INSERT INTO %1 (PrdId%2, NewID, PrdName%2) VALUES (?, ?, ?)").arg(partTable(part)).arg(part),
                {id, newId, cut ? text.left(40) : text}, &e) < 0) {
        setError(error, e);
        return 0;
    }
    clearError(error);
    return id;
}

QStringList NamePartTexts(const db::Connection& cn, int part, int newId, db::Error* error)
{
    db::Error e;
    QStringList out;
    for (const db::Row& r : cn.all(QStringLiteral("SELECT PrdName%1 AS Name FROM %2 WHERE NewID = ? ORDER BY PrdName%1")
                                       .arg(part)
                                       .arg(partTable(part)),
                                   {newId}, &e))
        out << r.text(QStringLiteral("Name"));
    setError(error, e);
    return out;
}

QList<ProductFieldValue> LoadProductFields(const db::Connection& cn, int newId, qint64 prdId, db::Error* error)
{
    db::Error e;
    QList<ProductFieldValue> out;
    // The subquery takes the product's value from its lowest PrdDetFldId row of each field, so
    // every field of the company appears in PrdFld order, including fields the product has no
    // value for.
    const QList<db::Row> rows = cn.all(
        QStringLiteral("SELECT f.PrdFldId, f.PrdFldName, f.PrdFldValId, "
                       "(SELECT d.PrdFldVal FROM PrdDetFld d WHERE d.PrdId = ? AND d.PrdFldId = f.PrdFldId "
                       "ORDER BY d.PrdDetFldId LIMIT 1) AS PrdFldVal FROM PrdFld f WHERE f.NewID = ? ORDER BY f.rowid"),
        {prdId, newId}, &e);
    setError(error, e);
    for (const db::Row& r : rows)
        out << ProductFieldValue{r.toInt(QStringLiteral("PrdFldId")), r.text(QStringLiteral("PrdFldName")),
                                 text::upTrim(r.text(QStringLiteral("PrdFldValId"))), r.text(QStringLiteral("PrdFldVal"))};
    return out;
}

bool ExtraFieldEditable(const QString& code)
{
    // Codes 0 to 4 allow editing; any other code, including an empty one, does not.
    return code == u"0" || code == u"1" || code == u"2" || code == u"3" || code == u"4";
}

QString ValidateExtraValue(const QString& code, const QString& value)
{
    // Code 1 refuses blank text, code 2 refuses values below 0, and code 3 refuses anything not
    // above 0. Other codes pass.
    const double v = text::val(value);
    if (code == u"1" && value.trimmed().isEmpty())
        return QStringLiteral("Blank Value is not allowded.");
    if (code == u"2" && v < 0)
        return QStringLiteral("Value less than zero is not allowded.");
    if (code == u"3" && v <= 0)
        return QStringLiteral("Value less than or equal to zero or blank is not allowded.");
    return {};
}

QStringList ExtraFieldValues(const db::Connection& cn, qint64 fieldId, db::Error* error)
{
    db::Error e;
    QStringList out;
    for (const db::Row& r : cn.all(QStringLiteral("SELECT PrdFldVal FROM PrdFldValMst WHERE PrdFldId = ? ORDER BY PrdFldValId"),
                                   {fieldId}, &e))
        out << r.text(QStringLiteral("PrdFldVal"));
    setError(error, e);
    return out;
}

bool ExtraFieldValueKnown(const db::Connection& cn, qint64 fieldId, const QString& value, db::Error* error)
{
    db::Error e;
    // Only presence counts: the first value row of the field that matches trimmed and without
    // case.
    const auto row = cn.one(
        QStringLiteral("SELECT PrdFldValId FROM PrdFldValMst WHERE PrdFldId = ? AND %1").arg(sameName(QStringLiteral("PrdFldVal"))),
        {fieldId, value}, &e);
    setError(error, e);
    return row.has_value();
}

qint64 AddExtraFieldValue(const db::Connection& cn, qint64 fieldId, const QString& value, db::Error* error)
{
    const qint64 id = db::NextKey(cn, QStringLiteral("PrdFldValMst"), QStringLiteral("PrdFldValId"), error);
    if (id == 0)
        return 0;
    db::Error e;
    if (cn.exec(QStringLiteral("INSERT INTO PrdFldValMst (PrdFldValId, PrdFldId, PrdFldVal) VALUES (?, ?, ?)"),
                {id, fieldId, value}, &e) < 0) {
        setError(error, e);
        return 0;
    }
    clearError(error);
    return id;
}

// Multiplies fields 3, 4 and 5, counting a missing one as 0. Type 1 scales the product by 7.85 /
// 100000 through text::decimalValue, type 2 keeps it, and other types give 0. For example, 1000,
// 100 and 10 with type 1 give 1000000 × 7.85 / 100000 = 78.5. The result is written into field 8
// as text with up to 15 significant digits and its index is returned, or -1 when no field has id
// 8.
int CalcDerivedField(QList<ProductFieldValue>& fields, int productTypeId)
{
    double a = 0, b = 0, c = 0;
    for (const ProductFieldValue& f : fields) {
        if (f.fieldId == 3)
            a = text::val(f.value);
        else if (f.fieldId == 4)
            b = text::val(f.value);
        else if (f.fieldId == 5)
            c = text::val(f.value);
    }
    double v = a * b * c;
    if (productTypeId == 1)
        v = text::decimalValue(v * 7.85 / 100000);
    else if (productTypeId != 2)
        v = 0;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].fieldId == 8) {
            fields[i].value = QString::number(v, 'g', 15);
            return i;
        }
    return -1;
}

QList<ProductSource> LoadProductSources(const db::Connection& cn, qint64 prdId, db::Error* error)
{
    db::Error e;
    QList<ProductSource> out;
    // Sources keep rowid order. The date is read from the first ten characters of PrdSourceDt as
    // ISO, and an account missing from ActMst leaves code and name empty.
    const QList<db::Row> rows = cn.all(
        QStringLiteral("SELECT s.PrdSourceDt, s.ActId, s.SupplCode, a.ActUsrCode1, a.ActName FROM PrdSource s "
                       "LEFT JOIN ActMst a ON a.ActId = s.ActId WHERE s.PrdId = ? ORDER BY s.rowid"),
        {prdId}, &e);
    setError(error, e);
    for (const db::Row& r : rows)
        out << ProductSource{text::fromIso(r.text(QStringLiteral("PrdSourceDt")).left(10)), r.toInt(QStringLiteral("ActId")),
                             r.text(QStringLiteral("ActUsrCode1")), r.text(QStringLiteral("ActName")),
                             r.text(QStringLiteral("SupplCode"))};
    return out;
}

namespace {

// Works in two steps: the first ActMst match of the column within the company, then a check that
// the account's group type is one of PartyGroupTypesSql. A read error returns out untouched.
SourceAccount findSourceAccount(const db::Connection& cn, int newId, const QString& column, const QString& value,
                                SourceAccountLookup missing)
{
    SourceAccount out;
    db::Error e;
    const auto row = cn.one(QStringLiteral("SELECT ActId FROM ActMst WHERE %1 AND NewID = ? ORDER BY ActId").arg(sameName(column)),
                            {value, newId}, &e);
    if (e)
        return out;
    // No match gives the caller's chosen result: NoCode for the code lookup and WrongGroup for the
    // name lookup.
    if (!row) {
        out.result = missing;
        return out;
    }
    const qint64 id = row->toInt(QStringLiteral("ActId"));
    const auto account = cn.one(QStringLiteral("SELECT ActMst.ActId, ActName, ActUsrCode1 FROM ActMst, ActGrpMst "
                                               "WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId AND ActMst.ActId = ? "
                                               "AND ActGrpType IN %1")
                                    .arg(PartyGroupTypesSql()),
                                {id}, &e);
    if (e)
        return out;
    // An account whose group type is not a party type is reported as WrongGroup.
    if (!account) {
        out.result = SourceAccountLookup::WrongGroup;
        return out;
    }
    out.result = SourceAccountLookup::Found;
    out.actId = id;
    out.code = account->text(QStringLiteral("ActUsrCode1"));
    out.name = account->text(QStringLiteral("ActName"));
    return out;
}

} // namespace

SourceAccount FindSourceAccountByCode(const db::Connection& cn, int newId, const QString& code)
{
    return findSourceAccount(cn, newId, QStringLiteral("ActUsrCode1"), code, SourceAccountLookup::NoCode);
}

SourceAccount FindSourceAccountByName(const db::Connection& cn, int newId, const QString& name)
{
    return findSourceAccount(cn, newId, QStringLiteral("ActName"), name, SourceAccountLookup::WrongGroup);
}

QStringList SourceAccountNames(const db::Connection& cn, int newId, db::Error* error)
{
    db::Error e;
    QStringList out;
    for (const db::Row& r : cn.all(QStringLiteral("SELECT ActName FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = "
                                                  "ActGrpMst.ActGrpId AND ActMst.NewID = ? AND ActGrpType IN %1 "
                                                  "ORDER BY ActName")
                                       .arg(PartyGroupTypesSql()),
                                   {newId}, &e))
        out << r.text(QStringLiteral("ActName"));
    setError(error, e);
    return out;
}

std::optional<ProductRecord> LoadProduct(const db::Connection& cn, qint64 prdId, db::Error* error)
{
    db::Error e;
    // A read error or a missing product gives nullopt; for a missing product error is written from
    // e, which holds no error.
    const auto row = cn.one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = ?"), {prdId}, &e);
    if (e || !row) {
        setError(error, e);
        return std::nullopt;
    }
    ProductRecord r;
    r.prdId = prdId;
    r.newId = int(row->toInt(QStringLiteral("NewID")));
    r.name = row->text(QStringLiteral("PrdName"));
    r.description = row->text(QStringLiteral("PrdSpec"));
    r.code = row->text(QStringLiteral("PrdCode"));
    r.tariff = row->text(QStringLiteral("PrdTerifCls"));
    r.chapter = row->text(QStringLiteral("PrdChaptHead"));
    r.kind = int(row->toInt(QStringLiteral("Prdtype")));
    r.groupId = row->toInt(QStringLiteral("PrdGrpId"));
    r.unitId = row->toInt(QStringLiteral("PrdUnit1Id"));
    r.unit2Id = row->toInt(QStringLiteral("Unit2Id"));
    r.unitConv = row->toDouble(QStringLiteral("UnitConv"));
    r.minLevel = row->toDouble(QStringLiteral("PrdMinLevel"));
    r.maxLevel = row->toDouble(QStringLiteral("PrdMaxLevel"));
    r.reorder = row->toDouble(QStringLiteral("PrdReord"));
    r.numberControl = row->text(QStringLiteral("PrdNoCtrl")) == u"1";
    const QString ext1 = row->text(QStringLiteral("PrdExt1"));
    r.productTypeId = ProductTypeOf(ext1);
    r.qtyDecimals = QtyDecimalsOf(ext1);
    r.rateDecimals = RateDecimalsOf(ext1);
    // Each part takes its id from PrdId1 to PrdId5 and its text from the matching PrdMstN table.
    // An id with no row gives empty text, while a read error stops the loop and fails the whole
    // load.
    for (int k = 1; k <= 5; ++k) {
        r.partIds[k - 1] = row->toInt(QStringLiteral("PrdId%1").arg(k));
        const QVariant t = cn.scalar(QStringLiteral("SELECT PrdName%1 FROM %2 WHERE PrdId%1 = ?").arg(k).arg(partTable(k)),
                                     {r.partIds[k - 1]}, &e);
        if (e)
            break;
        r.partTexts[k - 1] = t.toString();
    }
    // Fields and sources are read only while every earlier step succeeded.
    if (!e)
        r.fields = LoadProductFields(cn, r.newId, prdId, &e);
    if (!e)
        r.sources = LoadProductSources(cn, prdId, &e);
    if (e) {
        setError(error, e);
        return std::nullopt;
    }
    clearError(error);
    return r;
}

namespace {

// Whether another product of the company has this value in the column (trimmed, case aside).
bool takenByAnother(const db::Connection& cn, const QString& column, const QString& value, const ProductRecord& r,
                    db::Error* e)
{
    // Leaving out the product's own id lets an unchanged name or code pass when editing.
    return cn.one(QStringLiteral("SELECT PrdId FROM PrdMst WHERE %1 AND NewID = ? AND PrdId <> ?").arg(sameName(column)),
                  {value, r.newId, r.prdId}, e)
        .has_value();
}

} // namespace

std::optional<ProductRefusal> ValidateProductEntry(const db::Connection& cn, const ProductRecord& r, db::Error* error)
{
    // error is cleared first. Only a failed read sets it, and the refusal then carries that read's
    // error text, pointing at PrdName with row 0.
    clearError(error);
    db::Error e;
    auto failed = [&]() -> std::optional<ProductRefusal> {
        setError(error, e);
        return ProductRefusal{stockdetail::errorText(QStringLiteral("(Checking product) "), e),
                              QStringLiteral("Informative message"), QStringLiteral("PrdName"), 0};
    };
    // The first failing check is returned, in this order: blank name, name taken, code taken (only
    // for a non-blank code), minimum above maximum, group, unit.
    if (r.name.trimmed().isEmpty())
        return ProductRefusal{QStringLiteral("Please enter Product name"), kValidationMessage, QStringLiteral("PrdName"), 0};
    const bool nameTaken = takenByAnother(cn, QStringLiteral("PrdName"), r.name, r, &e);
    if (e)
        return failed();
    if (nameTaken)
        return ProductRefusal{QStringLiteral("This name already exists."), kValidationMessage, QStringLiteral("PrdName"), 0};
    if (!r.code.trimmed().isEmpty()) {
        const bool codeTaken = takenByAnother(cn, QStringLiteral("PrdCode"), r.code, r, &e);
        if (e)
            return failed();
        if (codeTaken)
            return ProductRefusal{QStringLiteral("This code already exists."), kValidationMessage, QStringLiteral("PrdCode"), 0};
    }
    // For example, minimum 10 with maximum 5 is refused, while equal levels pass.
    if (r.minLevel > r.maxLevel)
        return ProductRefusal{QStringLiteral("Maximum level can not be less than minimum level."), kValidationMessageCap,
                              QStringLiteral("PrdMaxLevel"), 0};
    if (r.groupId == 0)
        return ProductRefusal{QStringLiteral("Please select group."), kValidationMessage, QStringLiteral("PrdGrpId"), 0};
    if (r.unitId == 0)
        return ProductRefusal{QStringLiteral("Please select Unit."), kValidationMessage, QStringLiteral("PrdUnit1Id"), 0};
    return std::nullopt;
}

std::optional<ProductRefusal> ValidateProductDetails(const db::Connection& year, const ProductRecord& r,
                                                     bool loadedWithNumberControl, const QString& part1Caption,
                                                     db::Error* error)
{
    clearError(error);
    // Only an existing product that was loaded with number control and now has it switched off is
    // checked against the year file's entries.
    if (r.prdId != 0 && loadedWithNumberControl && !r.numberControl) {
        db::Error e;
        const QVariant entry = year.scalar(QStringLiteral("SELECT PrdEntDetId FROM PrdEntDet, PrdEnt WHERE "
                                                          "PrdEnt.PrdEntId = PrdEntDet.PrdEntId AND PrdEnt.PrdId = ?"),
                                           {r.prdId}, &e);
        // A year file that cannot be read keeps the control: entries may exist.
        if (e || text::val(entry.toString()) > 0) {
            // Also refused when any PrdEntDet row joins the product. The error output gets e,
            // which holds no error when the read worked.
            setError(error, e);
            return ProductRefusal{QStringLiteral("Transactions found for product. Can not remove Product Control."),
                                  kValidationMessageCap, QStringLiteral("PrdNoCtrl"), 0};
        }
    }
    // Part 1 is required; parts 2 to 5 may be 0.
    if (r.partIds[0] == 0)
        return ProductRefusal{QStringLiteral("Please select ") + part1Caption + QStringLiteral(" of the product."),
                              QStringLiteral("Message"), QStringLiteral("PrdId1"), 0};
    if (r.productTypeId == 0)
        return ProductRefusal{QStringLiteral("Please select Product Type."), QStringLiteral("Message"),
                              QStringLiteral("PrdExt1"), 0};
    // Fields are checked in order against their code, and the first one that fails is reported
    // with its 1-based row: the third field gives row 3.
    for (int i = 0; i < r.fields.size(); ++i) {
        const ProductFieldValue& f = r.fields[i];
        const double v = text::val(f.value);
        QString text;
        if (f.code == u"1" && f.value.trimmed().isEmpty())
            text = QStringLiteral("Blank Value is not allowded.");
        else if (f.code == u"2" && v < 0)
            text = QStringLiteral("Value can not be zero.");
        else if (f.code == u"3" && v <= 0)
            text = QStringLiteral("Value can not be Less than or equal to zero or blank.");
        if (!text.isEmpty())
            return ProductRefusal{text, kValidationMessageCap, QStringLiteral("PrdDetFld"), i + 1};
    }
    // A source line without an account is refused with its 1-based row.
    for (int i = 0; i < r.sources.size(); ++i)
        if (r.sources[i].actId == 0)
            return ProductRefusal{QStringLiteral("Enter Account Name."), QStringLiteral("validation Message"),
                                  QStringLiteral("PrdSource"), i + 1};
    return std::nullopt;
}

RowAsRead ReadProductAsShown(const db::Connection& cn, qint64 prdId, db::Error* error)
{
    // The row returned here is what SaveProduct later compares against through CheckRowAsRead.
    return ReadRowAsRead(cn, QStringLiteral("PrdMst"), QStringLiteral("PrdId"), prdId, error);
}

SaveResult SaveProduct(const db::Connection& cn, ProductRecord& r, const RowAsRead& shown)
{
    const QString prefix = QStringLiteral("(Saving product) ");
    if (!InTransaction(cn))
        return NoTransaction(prefix);
    db::Error e;
    // Validation runs again inside the transaction. A read failure is reported as an error, while
    // a refusal is shown as a message and returns the field to focus.
    if (const auto refusal = ValidateProductEntry(cn, r, &e)) {
        if (e)
            return ReportSaveError(prefix, e);
        ShowMessage(refusal->text, MsgInformation, refusal->title);
        return SaveResult::refused(refusal->field);
    }
    QString storedExt1;
    // An existing product must still match the row as shown. Its stored PrdExt1 is then read so
    // the characters after the fourth survive the repack; a new product packs over an empty text.
    if (r.prdId != 0) {
        const SaveResult check = CheckRowAsRead(cn, shown, prefix);
        if (!check.saved())
            return check;
        storedExt1 = cn.scalar(QStringLiteral("SELECT PrdExt1 FROM PrdMst WHERE PrdId = ?"), {r.prdId}, &e).toString();
        if (e)
            return ReportSaveError(prefix, e);
    }
    const bool adding = r.prdId == 0;
    // A new product takes its key from NextKey, and 0 means the key could not be read, which is
    // reported.
    const qint64 id = adding ? db::NextKey(cn, QStringLiteral("PrdMst"), QStringLiteral("PrdId"), &e) : r.prdId;
    if (id == 0)
        return ReportSaveError(prefix, e);
    // columns and values must keep the same order and count. The key goes in front for the INSERT
    // and at the end for the UPDATE, to fit each statement.
    const QStringList columns = {
        QStringLiteral("NewID"),       QStringLiteral("PrdName"),      QStringLiteral("PrdSpec"),
        QStringLiteral("Prdtype"),     QStringLiteral("PrdCode"),      QStringLiteral("PrdGrpId"),
        QStringLiteral("PrdUnit1Id"),  QStringLiteral("PrdTerifCls"),  QStringLiteral("PrdMinLevel"),
        QStringLiteral("PrdMaxLevel"), QStringLiteral("PrdReord"),     QStringLiteral("PrdIdMark"),
        QStringLiteral("PrdNoCtrl"),   QStringLiteral("PrdChaptHead"), QStringLiteral("PrdExt1"),
        QStringLiteral("PrdExt2"),     QStringLiteral("PrdId1"),       QStringLiteral("PrdId2"),
        QStringLiteral("PrdId3"),      QStringLiteral("PrdId4"),       QStringLiteral("PrdId5"),
        QStringLiteral("Unit2Id"),     QStringLiteral("UnitConv"),
    };
    db::Params values = {r.newId,
                         r.name,
                         r.description,
                         r.kind,
                         r.code,
                         r.groupId,
                         r.unitId,
                         r.tariff,
                         r.minLevel,
                         r.maxLevel,
                         r.reorder,
                         QString(),
                         r.numberControl ? QStringLiteral("1") : QStringLiteral("0"),
                         r.chapter,
                         PackPrdExt1(r.productTypeId, r.qtyDecimals, r.rateDecimals, storedExt1),
                         QString(),
                         r.partIds[0],
                         r.partIds[1],
                         r.partIds[2],
                         r.partIds[3],
                         r.partIds[4],
                         r.unit2Id,
                         r.unitConv};
    if (adding) {
        // One mark per column plus one for PrdId: the 23 columns give 24 marks.
        const QStringList marks(columns.size() + 1, QStringLiteral("?"));
        values.prepend(id);
        cn.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, %1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values, &e);
    } else {
        values << id;
        // The join yields "NewID = ?, PrdName = ?, ... UnitConv = ?". EditCount rises by one,
        // counting NULL as 0. When no row is updated, the product has been removed since it was
        // read, and that becomes an error.
        if (cn.exec(QStringLiteral("UPDATE PrdMst SET %1 = ?, EditCount = COALESCE(EditCount, 0) + 1 WHERE PrdId = ?")
                        .arg(columns.join(QStringLiteral(" = ?, "))),
                    values, &e) == 0)
            e = {-1, QStringLiteral("The product is no longer in the masters.")};
    }
    // Details and sources are deleted and written anew from the record, so rows removed in the
    // window disappear. Each step runs only while e holds no error.
    if (!e)
        cn.exec(QStringLiteral("DELETE FROM PrdDetFld WHERE PrdId = ?"), {id}, &e);
    if (!e)
        cn.exec(QStringLiteral("DELETE FROM PrdSource WHERE PrdId = ?"), {id}, &e);
    for (const ProductFieldValue& f : r.fields) {
        if (e)
            break;
        const qint64 key = db::NextKey(cn, QStringLiteral("PrdDetFld"), QStringLiteral("PrdDetFldId"), &e);
        // When the key read fails, the loop relies on NextKey having set e, so the next pass
        // breaks.
        if (key != 0)
            cn.exec(QStringLiteral("INSERT INTO PrdDetFld (PrdDetFldId, PrdId, PrdFldId, PrdFldVal) VALUES (?, ?, ?, ?)"),
                    {key, id, f.fieldId, f.value}, &e);
    }
    for (const ProductSource& src : r.sources) {
        if (e)
            break;
        const qint64 key = db::NextKey(cn, QStringLiteral("PrdSource"), QStringLiteral("PrdSourceId"), &e);
        if (key != 0)
            cn.exec(QStringLiteral("INSERT INTO PrdSource (PrdSourceId, PrdSourceDt, PrdId, ActId, SupplCode) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {key, text::toIso(src.date), id, src.actId, src.supplCode}, &e);
    }
    if (e)
        return ReportSaveError(prefix, e);
    // The key goes back into the record only after every write succeeded, so a failed add leaves
    // prdId at 0.
    r.prdId = id;
    return {};
}
