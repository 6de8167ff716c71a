#pragma once
// The product record: code allocation, the packed settings of PrdExt1, the name parts, the extra
// fields' checks and computed value, and the save of a product with its extra-field values and
// sources. Every routine here runs on the company's masters file; the saves run inside the
// caller's open transaction and never open one of their own.

#include "core/parties.h"
#include "core/saves.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The next code of a sub group: its four-character code followed by the serial one past the
// unbroken run that starts at the lowest serial in use ("001" when the group has none). A code
// that cannot be read is "" with `error` set.
QString AllocateProductCode(const db::Connection& cn, int newId, const QString& subGroupCode,
                            db::Error* error = nullptr);

// PrdExt1 by character position: type id (two characters), quantity decimals, rate decimals, and
// the characters from the fifth on, kept as they were.
QString PackPrdExt1(int productTypeId, int qtyDecimals, int rateDecimals, const QString& storedExt1);
int ProductTypeOf(const QString& ext1);
int QtyDecimalsOf(const QString& ext1);
int RateDecimalsOf(const QString& ext1);

// Prdtype: 1 "Raw", 2 "Semi", 3 "Finished", 4 "Service"; 0 for another text, "" for another number.
int ProductKindOf(const QString& caption);
QString ProductKindCaption(int kind);

// The product's name from its five parts: part 1, then "-" and each further part that has text.
QString ComposeProductName(const QStringList& parts);

// Name-part lists PrdMst1 to PrdMst5 (part 1 to 5).
struct NamePart {
    qint64 id = 0;
    QString name;
};
// The company's entry of list `part` whose text equals `text` (trimmed, case aside); nullopt when
// there is none or the read failed (`error` tells which).
std::optional<NamePart> FindNamePart(const db::Connection& cn, int part, int newId, const QString& text,
                                     db::Error* error = nullptr);
// Adds an entry with the first 40 characters of `text` (the whole text when `cut` is off); its id,
// or 0 with `error` set. Runs in the caller's transaction.
qint64 AddNamePart(const db::Connection& cn, int part, int newId, const QString& text, db::Error* error = nullptr,
                   bool cut = true);
// The texts of the company's entries of list `part`, by name.
QStringList NamePartTexts(const db::Connection& cn, int part, int newId, db::Error* error = nullptr);

// One extra field of the company with the product's value. `code` is the trimmed upper-case
// validation code of PrdFld.PrdFldValId.
struct ProductFieldValue {
    qint64 fieldId = 0;
    QString name;
    QString code;
    QString value;
};
// The company's extra fields in table order, with the product's values ("" for a new product).
QList<ProductFieldValue> LoadProductFields(const db::Connection& cn, int newId, qint64 prdId,
                                           db::Error* error = nullptr);

// Whether the value list's editor may open on a field of this code, and which keys it takes.
bool ExtraFieldEditable(const QString& code);
// The refusal of a value in the extra-field editor ("" when it passes).
QString ValidateExtraValue(const QString& code, const QString& value);
// The remembered values of a field, and adding one (runs in the caller's transaction).
QStringList ExtraFieldValues(const db::Connection& cn, qint64 fieldId, db::Error* error = nullptr);
bool ExtraFieldValueKnown(const db::Connection& cn, qint64 fieldId, const QString& value, db::Error* error = nullptr);
qint64 AddExtraFieldValue(const db::Connection& cn, qint64 fieldId, const QString& value, db::Error* error = nullptr);

// The computed value of field 8 from fields 3, 4 and 5 by product type; the index of the first
// row of field 8, or -1 when there is none (nothing is written then).
int CalcDerivedField(QList<ProductFieldValue>& fields, int productTypeId);

// A source of the product (the grid's rows but its empty entry row).
struct ProductSource {
    QDate date;
    qint64 actId = 0;
    QString actCode;
    QString actName;
    QString supplCode;
};
QList<ProductSource> LoadProductSources(const db::Connection& cn, qint64 prdId, db::Error* error = nullptr);

// The group types of the accounts that may be a party or a product source: PartyGroupTypesSql
// (core/parties.h), the one set of every party list and party check.

// The accounts a product source may name: those whose group type is 'ASST', 'LIAB', 'EMPY', 'PRTY'
// or 'CASH'. By code or by name (trimmed, case aside) within the company.
enum class SourceAccountLookup { Found, NoCode, WrongGroup, Failed };
struct SourceAccount {
    SourceAccountLookup result = SourceAccountLookup::Failed;
    qint64 actId = 0;
    QString code;
    QString name;
};
SourceAccount FindSourceAccountByCode(const db::Connection& cn, int newId, const QString& code);
SourceAccount FindSourceAccountByName(const db::Connection& cn, int newId, const QString& name);
// Names of the accounts a source may name, by name.
QStringList SourceAccountNames(const db::Connection& cn, int newId, db::Error* error = nullptr);

// The product as the entry form writes it.
struct ProductRecord {
    qint64 prdId = 0;        // 0 while adding
    int newId = 0;
    QString name;
    QString description; // PrdSpec, the free text shown under the name
    QString code;
    QString tariff;          // PrdTerifCls
    QString chapter;         // PrdChaptHead
    int kind = 3;            // Prdtype
    qint64 groupId = 0;      // 0: no sub group selected
    qint64 unitId = 0;       // 0: no unit selected
    qint64 unit2Id = 0;
    double unitConv = 0;
    double minLevel = 0;
    double maxLevel = 0;
    double reorder = 0;
    bool numberControl = false;
    int productTypeId = 0;
    int qtyDecimals = 0;
    int rateDecimals = 0;
    qint64 partIds[5] = {0, 0, 0, 0, 0};
    QString partTexts[5];    // as read back; the save writes the ids only
    QList<ProductFieldValue> fields;
    QList<ProductSource> sources;
};

// Reads a product back; nullopt when there is no such row or the read failed.
std::optional<ProductRecord> LoadProduct(const db::Connection& cn, qint64 prdId, db::Error* error = nullptr);

// A refusal: the message as shown and the column at fault ("PrdName", "PrdCode", "PrdMaxLevel",
// "PrdGrpId", "PrdUnit1Id", "PrdNoCtrl", "PrdId1", "PrdExt1" for the product type, "PrdDetFld" and
// "PrdSource" for a grid row).
struct ProductRefusal {
    QString text;
    QString title;
    QString field;
    int row = 0; // the grid row (from 1) for PrdDetFld and PrdSource
};

// The header checks, first failure only. A check whose query fails refuses (error set).
std::optional<ProductRefusal> ValidateProductEntry(const db::Connection& cn, const ProductRecord& r,
                                                   db::Error* error = nullptr);
// The detail checks. The year file is asked for number-controlled entries when an edited product
// that had number control loses it; part1Caption names part 1 in its message.
std::optional<ProductRefusal> ValidateProductDetails(const db::Connection& year, const ProductRecord& r,
                                                     bool loadedWithNumberControl, const QString& part1Caption,
                                                     db::Error* error = nullptr);

// The product's row as the form shows it, for the save's record check.
RowAsRead ReadProductAsShown(const db::Connection& cn, qint64 prdId, db::Error* error = nullptr);

// Writes PrdMst with its PrdDetFld and PrdSource rows inside the caller's transaction, reporting
// its refusals and errors itself. The name and code checks run again here, and an edited product
// must still be as it was shown (every save of it counts in EditCount, so an edit of its values or
// sources elsewhere shows in the row). On success r.prdId is the product's id.
SaveResult SaveProduct(const db::Connection& cn, ProductRecord& r, const RowAsRead& shown);
