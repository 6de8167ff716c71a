/*
 * Writes the fixed definition rows a new data set starts with. The document-definition file gets
 * the document kinds, the print-format lists, product types and taxes. The start-up file gets its
 * restore row. Each company gets account groups, reserved accounts, a unit, link definitions and
 * settings rows. Every writer goes through run and stops at the first statement that fails,
 * returning false with one error text. writeSettingsRows reads FrmtList and FormList back from the
 * document-definition connection to build PrnFrmt, so writeDocDefRows must already have written
 * that file.
 */
#include "setup/definitions.h"

#include <QVariant>

namespace setup {

namespace {

// Written as ERPMdlName for kinds whose mdlId is kThisModule; every other kind gets kCommercial.
const QString kInventory = QStringLiteral("Inventory");
const QString kCommercial = QStringLiteral("Commercial");
// Only kinds with this module id get DocSet rows, and the DocSet INSERT repeats 19 as a literal,
// so the two must change together.
constexpr int kThisModule = 19;

// A negative count from exec is the only failure. The connection's path is put before the
// database's message, so the caller can tell which file refused. A null error pointer just drops
// the text.
bool run(const db::Connection& c, const QString& sql, const db::Params& params, QString* error)
{
    db::Error e;
    if (c.exec(sql, params, &e) < 0) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(c.path(), e.description);
        return false;
    }
    return true;
}

// Account groups: id, name, type code. New parties of the receipt forms go to group 5, those of
// the challans to group 4; documents write group 6 with account 2.
struct Group {
    int id;
    const char* name;
    const char* type;
};
// Ids run 1 to 24 in order. writeMasterRows derives each code from the id as two zero-padded
// digits, e.g. group 4 gets code "04".
const Group kGroups[] = {
    {1, "Capital Account", "LIAB"},          {2, "Fixed Assets", "ASST"},
    {3, "Current Assets", "ASST"},           {4, "Sundry Debtors", "ASST"},
    {5, "Sundry Creditors", "LIAB"},         {6, "Sales Accounts", "SALE"},
    {7, "Purchase Accounts", "PURC"},        {8, "Cash-in-Hand", "CASH"},
    {9, "Bank Accounts", "BANK"},            {10, "Direct Expenses", "EXPN"},
    {11, "Indirect Expenses", "EXPN"},       {12, "Direct Incomes", "INCO"},
    {13, "Indirect Incomes", "INCO"},        {14, "Employees", "EMPY"},
    {15, "Loans (Liability)", "LIAB"},       {16, "Loans & Advances (Asset)", "ASST"},
    {17, "Job Workers", "PRTY"},             {18, "Stock-in-Hand", "ASST"},
    {19, "Investments", "ASST"},             {20, "Reserves & Surplus", "LIAB"},
    {21, "Current Liabilities", "LIAB"},     {22, "Provisions", "LIAB"},
    {23, "Deposits (Asset)", "ASST"},        {24, "Duties & Taxes", "LIAB"},
};

// The reserved accounts 1 to 30: account 2 takes sales and sales returns, 3 purchases and
// purchase returns, 29 is the TDS account the merge relies on.
struct Account {
    int id;
    const char* name;
    int group;
};
// Each group must be a kGroups id. writeMasterRows takes the account's type from that group, e.g.
// TDS (29) in group 24 gets "LIAB".
const Account kReservedAccounts[] = {
    {1, "CASH", 8},                 {2, "SALES", 6},              {3, "PURCHASE", 7},
    {4, "PROFIT & LOSS A/C", 1},    {5, "OPENING STOCK", 18},     {6, "CLOSING STOCK", 18},
    {7, "EXCISE DUTY", 24},         {8, "SALES TAX", 24},         {9, "CENTRAL SALES TAX", 24},
    {10, "SERVICE TAX", 24},        {11, "EDUCATION CESS", 24},   {12, "FREIGHT INWARD", 10},
    {13, "FREIGHT OUTWARD", 11},    {14, "PACKING CHARGES", 11},  {15, "OCTROI", 10},
    {16, "DISCOUNT ALLOWED", 11},   {17, "DISCOUNT RECEIVED", 13}, {18, "ROUND OFF", 11},
    {19, "INSURANCE", 11},          {20, "OTHER CHARGES", 11},    {21, "SURCHARGE", 24},
    {22, "TURNOVER TAX", 24},       {23, "ENTRY TAX", 24},        {24, "SALARIES", 11},
    {25, "WAGES", 10},              {26, "JOB WORK CHARGES", 10}, {27, "BANK CHARGES", 11},
    {28, "INTEREST", 11},           {29, "TDS", 24},              {30, "SUSPENSE A/C", 21},
};

// Link definitions: base kind (class, kind) offers, target kind draws. A consumed base may be
// neither edited nor deleted ("4").
struct Link {
    const char* name;
    const char* type1;
    int doc1;
    const char* type2;
    int doc2;
};
// Rows become AgQDef ids 1 to 8 in this order. For example ("2", 2) is the Purchase Order kind of
// documentKinds and ("1", 127) is GRN - Resale.
const Link kLinks[] = {
    {"Rejection GDN to Vendor Return GRN", "1", 156, "1", 166},
    {"On Loan GDN to On Loan GRN", "1", 159, "1", 167},
    {"Sales Dispatch to Sales Return GRN", "1", 128, "1", 168},
    {"Purchase Order to Resale GRN", "2", 2, "1", 127},
    {"Returnable GDN to Non Master GRN", "1", 158, "1", 169},
    {"Resale GRN to Resale Dispatch", "1", 127, "1", 131},
    {"Processing Dispatch to Process Return GRN", "1", 130, "1", 126},
    {"Sales Order to Sales Dispatch", "2", 1, "1", 128},
};

// Kinds chosen by default for the weighted-average rate: purchase voucher, the goods receipts,
// sales invoices, the dispatches and production.
const int kWeightedKinds[] = {170, 172, 169, 125, 167, 126, 127, 168, 166, 177, 161, 165, 157, 130, 152,
                              159, 173, 156, 131, 158, 128, 178, 180, 182, 181, 179};

// Document settings by character position: 1 "1" rates shown, 7 "1" BOM block shown, 8 "1"
// first unit system.
const QString kDocSet = QStringLiteral("10000011");
// System settings: no automatic production documents.
const QString kSysSet = QStringLiteral("00");

} // namespace

// Returned as it stands. Its characters are read by position, so any change must keep the length
// and the place of every character.
QString defaultOptionString()
{
    return QStringLiteral("001626122111012105101201111112200020000000010101");
}

const QList<DocKind>& documentKinds()
{
    // Built once, on first use. A docId alone does not name a kind: 1 and 2 occur both as orders
    // ("2") and order schedules ("3"). A kind is known by docId together with erpDocType.
    static const QList<DocKind> kinds = {
        {125, "1", "MRNS", "IN", "GRN - Non-Returnable", kThisModule},
        {199, "1", "MRNS", "IN", "GRN - Rejection", kThisModule},
        {126, "1", "MRNS", "IN", "GRN - Returnable", kThisModule},
        {127, "1", "MRNS", "IN", "GRN - Resale", kThisModule},
        {166, "1", "MRNS", "IN", "GRN - Vendor Return", kThisModule},
        {167, "1", "MRNS", "IN", "GRN - On Loan", kThisModule},
        {168, "1", "MRNS", "IN", "GRN - Sales Return", kThisModule},
        {169, "1", "MRNS", "IN", "GRN - Non-Master", kThisModule},
        {172, "1", "MRNS", "IN", "GRN - For process", kThisModule},
        {128, "1", "DLCH", "OUT", "GDN - Sales", kThisModule},
        {209, "1", "ISSU", "OUT", "Issue To Departments", kThisModule},
        {130, "1", "DLCH", "OUT", "GDN - Processing", kThisModule},
        {131, "1", "DLCH", "OUT", "GDN - ReSale", kThisModule},
        {152, "1", "DLCH", "OUT", "GDN - Line-Rejection", kThisModule},
        {156, "1", "DLCH", "OUT", "GDN - Rejection", kThisModule},
        {157, "1", "DLCH", "OUT", "GDN - Chargable", kThisModule},
        {158, "1", "DLCH", "OUT", "GDN - Returnable", kThisModule},
        {159, "1", "DLCH", "OUT", "GDN - On Loan", kThisModule},
        {173, "1", "DLCH", "OUT", "GDN - Process Return", kThisModule},
        {179, "1", "IPRD", "OUT", "Issue To Production", kThisModule},
        {180, "1", "RPRD", "IN", "Receive From Production", kThisModule},
        {181, "1", "IPRD", "OUT", "Issue To Production with BOM", kThisModule},
        {182, "1", "RPRD", "IN", "Receive From Production with BOM", kThisModule},
        {82, "1", "SHST", "OUT", "Shortage of Stock", kThisModule},
        {83, "1", "EXST", "IN", "Excess of Stock", kThisModule},
        {85, "1", "OPST", "", "Opening Stock", kThisModule},
        {198, "1", "PHST", "", "Physical Stock", kThisModule},
        // Kinds of the suite's commercial programs that the reports and links name.
        {164, "1", "DLCH", "OUT", "Delivery Challan", 2},
        {161, "1", "SALE", "OUT", "Sales", 2},
        {165, "1", "SALE", "OUT", "Sales Invoice", 2},
        {170, "1", "PURC", "IN", "Purchase Voucher", 2},
        {11, "1", "SLRT", "IN", "Sales Return", 2},
        {12, "1", "PRRT", "OUT", "Purchase Return", 2},
        {1, "2", "SORD", "", "Sales Order", 2},
        {2, "2", "PORD", "", "Purchase Order", 2},
        {5, "2", "BREQ", "", "Buying Requisition", 2},
        {1, "3", "SOSC", "", "Sales Order Schedule", 2},
        {2, "3", "POSC", "", "Purchase Order Schedule", 2},
    };
    return kinds;
}

const QList<PrintFormat>& printFormats()
{
    // Several kinds share a template file. The position in this list gives the FormList and
    // FrmtList id of each kind, counted from 1.
    static const QList<PrintFormat> formats = {
        {125, "RptGRN.rpt"}, {199, "RptGRN.rpt"}, {126, "RptGRN.rpt"}, {127, "RptGRN.rpt"},
        {166, "RptGRN.rpt"}, {167, "RptGRN.rpt"}, {168, "RptGRN.rpt"}, {169, "RptGRN.rpt"},
        {172, "RptGRN.rpt"}, {152, "RptGDN.rpt"}, {156, "RptGDN.rpt"}, {157, "RptGDN.rpt"},
        {158, "RptGDN.rpt"}, {159, "RptGDN.rpt"}, {173, "RptGDN.rpt"}, {128, "RptDC.rpt"},
        {130, "RptDC.rpt"},  {131, "RptDC.rpt"},  {209, "RptDC.rpt"},  {179, "RptPdn.rpt"},
        {180, "RptPdn.rpt"}, {181, "RptPdnBom.rpt"}, {182, "RptPdnBom.rpt"},
    };
    return formats;
}

QStringList fixedTemplateNames()
{
    return {QStringLiteral("RptOpStk.rpt"), QStringLiteral("RptShortStk.rpt")};
}

// Searches only stock kinds ("1"), because docIds 1 and 2 recur under the order types. A docId not
// found gives an empty name, which leaves FormUsrName blank. Every docId in printFormats has a "1"
// kind in the list.
static QString kindName(int docId)
{
    for (const DocKind& k : documentKinds())
        if (k.docId == docId && QLatin1String(k.erpDocType) == QLatin1String("1"))
            return QString::fromUtf8(k.name);
    return {};
}

bool writeDocDefRows(const db::Connection& c, QString* error)
{
    // One DocIdDef row per kind in list order. The module name is chosen by mdlId, while MdlId
    // keeps the number itself.
    for (const DocKind& k : documentKinds()) {
        if (!run(c,
                 QStringLiteral("INSERT INTO DocIdDef (DocId, ERPDocType, DocType, DocStkType, DocName, ERPMdlName, MdlId) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {k.docId, QString::fromLatin1(k.erpDocType), QString::fromLatin1(k.docType),
                  QString::fromLatin1(k.stkType), QString::fromUtf8(k.name),
                  k.mdlId == kThisModule ? kInventory : kCommercial, k.mdlId},
                 error))
            return false;
    }
    // One counter numbers both the FormList and the FrmtList row of a kind. For example, the first
    // format (125) becomes FormList 1 named "GRN - Non-Returnable" and FrmtList 1 with
    // "RptGRN.rpt".
    int id = 0;
    for (const PrintFormat& f : printFormats()) {
        ++id;
        const QString name = kindName(f.docId);
        if (!run(c, QStringLiteral("INSERT INTO FormList (FormListId, DocId, FormUsrName) VALUES (?, ?, ?)"),
                 {id, f.docId, name}, error))
            return false;
        if (!run(c,
                 QStringLiteral("INSERT INTO FrmtList (FrmtListId, DocId, WinText, FrmtName, FrmtUsrName, FrmtDesc) "
                                "VALUES (?, ?, 'W', ?, ?, ?)"),
                 {id, f.docId, QString::fromLatin1(f.templateFile), QStringLiteral("Standard"),
                  QStringLiteral("Standard layout of %1 on A4 paper.").arg(name)},
                 error))
            return false;
    }
    // PrdTypeId and PrdType are both the position plus 1, e.g. "Finished Goods" is 4.
    const char* types[] = {"Raw Material", "Bought Out Component", "Semi Finished", "Finished Goods",
                           "Consumable",   "Packing Material",     "Spares",        "Tools"};
    for (int i = 0; i < int(std::size(types)); ++i)
        if (!run(c, QStringLiteral("INSERT INTO PrdType (PrdTypeId, PrdTypeName, PrdType) VALUES (?, ?, ?)"),
                 {i + 1, QString::fromLatin1(types[i]), i + 1}, error))
            return false;
    // Tax ids 1 to 6 in this order.
    const char* taxes[] = {"Excise Duty", "Education Cess", "Higher Education Cess", "VAT", "CST", "Service Tax"};
    for (int i = 0; i < int(std::size(taxes)); ++i)
        if (!run(c, QStringLiteral("INSERT INTO TaxMst (TaxId, TaxName) VALUES (?, ?)"),
                 {i + 1, QString::fromLatin1(taxes[i])}, error))
            return false;
    return true;
}

bool writeStartupRows(const db::Connection& c, QString* error)
{
    // This program (module 16) restores a missing work database from the blank copy.
    return run(c,
               QStringLiteral("INSERT INTO Files (FilesId, MdlId, FileType, Ext1, FrFile, ToFile) "
                              "VALUES (1, 16, '1', '0', 'DataWorkBlank.mdb', 'DataWork.mdb')"),
               {}, error);
}

// Groups are written before accounts, and each account takes its type from kGroups rather than
// from the rows just written.
bool writeMasterRows(const db::Connection& c, int newId, QString* error)
{
    for (const Group& g : kGroups)
        if (!run(c,
                 QStringLiteral("INSERT INTO ActGrpMst (ActGrpId, NewId, OldId, ActGrpName, ActGrpType, ActGrpCode) "
                                "VALUES (?, ?, 0, ?, ?, ?)"),
                 {g.id, newId, QString::fromLatin1(g.name), QString::fromLatin1(g.type),
                  QStringLiteral("%1").arg(g.id, 2, 10, QLatin1Char('0'))},
                 error))
            return false;
    for (const Account& a : kReservedAccounts) {
        // An account whose group is not in kGroups keeps an empty type. Group ids are unique, so
        // at most one match sets it.
        QString type;
        for (const Group& g : kGroups)
            if (g.id == a.group)
                type = QString::fromLatin1(g.type);
        if (!run(c,
                 QStringLiteral("INSERT INTO ActMst (ActId, NewID, OldId, ActName, ActType, ActGrpId, ActUsrCode1, "
                                "ActUsrCode2, Mstts) VALUES (?, ?, 0, ?, ?, ?, '', '0', '2')"),
                 {a.id, newId, QString::fromLatin1(a.name), type, a.group}, error))
            return false;
        // Every reserved account also gets a bare ActDet row keyed by the same id.
        if (!run(c, QStringLiteral("INSERT INTO ActDet (ActId) VALUES (?)"), {a.id}, error))
            return false;
    }
    // Unit 1 is the only unit written here.
    if (!run(c, QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (1, 'Numbers', 'Nos')"), {},
             error))
        return false;
    // Ids 1 to 8 follow kLinks order. Every link gets BaseEdit '4' and an empty LinkBase and
    // NextValid.
    int id = 0;
    for (const Link& l : kLinks)
        if (!run(c,
                 QStringLiteral("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2, "
                                "LinkBase, BaseEdit, NextValid, AgQDefExt1) VALUES (?, ?, ?, ?, ?, ?, ?, '', '4', '', '')"),
                 {++id, newId, QString::fromLatin1(l.name), QString::fromLatin1(l.type1), l.doc1,
                  QString::fromLatin1(l.type2), l.doc2},
                 error))
            return false;
    return true;
}

// Kinds of other modules, order kinds, Opening Stock (85) and Physical Stock (198) are skipped.
// Checked against documentKinds, this leaves 25 DocSet rows, each with kDocSet.
bool writeSettingsRows(const db::Connection& c, const db::Connection& docDef, int newId, QString* error)
{
    for (const DocKind& k : documentKinds()) {
        if (k.mdlId != kThisModule || QLatin1String(k.erpDocType) != QLatin1String("1") || k.docId == 85 ||
            k.docId == 198)
            continue;
        if (!run(c,
                 QStringLiteral("INSERT INTO DocSet (NewId, LocId, MdlId, DocId, ERPDocType, Set1) "
                                "VALUES (?, 0, 19, ?, '1', ?)"),
                 {newId, k.docId, kDocSet}, error))
            return false;
    }
    // One SysSet row per company, holding kSysSet.
    if (!run(c, QStringLiteral("INSERT INTO SysSet (NewId, Set1) VALUES (?, ?)"), {newId, kSysSet}, error))
        return false;
    // The WTRateDocSet ids restart at 1 on each call.
    int id = 0;
    for (int kind : kWeightedKinds)
        if (!run(c, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (?, ?, '1')"),
                 {++id, kind}, error))
            return false;

    // The company starts with the standard graphics format of every printable kind, headed with the
    // document's whole name: a printed heading is never cut.
    db::Error e;
    // Reads the rows writeDocDefRows made. Each printable docId occurs once in printFormats, so
    // the join on DocId pairs exactly one FormList row with each 'W' format, giving 23 rows.
    const QList<db::Row> formats = docDef.all(
        QStringLiteral("SELECT f.FrmtListId, f.DocId, f.FrmtName, l.FormListId, l.FormUsrName FROM FrmtList f "
                       "JOIN FormList l ON l.DocId = f.DocId WHERE f.WinText = 'W' ORDER BY f.FrmtListId"),
        db::Params{}, &e);
    // This failure reports only the database's message, with no file path.
    if (e) {
        if (error)
            *error = e.description;
        return false;
    }
    // PrnFrmt ids restart at 1, in FrmtListId order. The kind's whole user name becomes RptHdng.
    id = 0;
    for (const db::Row& f : formats)
        if (!run(c,
                 QStringLiteral("INSERT INTO PrnFrmt (PrnFrmtId, NewID, OldId, DocId, ERPDocType, FrmtName, FrmtListId, "
                                "FormListId, RptHdng) VALUES (?, ?, 1, ?, '1', ?, ?, ?, ?)"),
                 {++id, newId, f.toInt("DocId"), f.text("FrmtName"), f.toInt("FrmtListId"), f.toInt("FormListId"),
                  f.text("FormUsrName")},
                 error))
            return false;
    return true;
}

} // namespace setup
