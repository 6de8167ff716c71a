/*
 * Writes a company's default customisation into the system and settings connections and reads
 * customisation back for forms. SetDefaultCustomisation opens a transaction on each connection,
 * runs WriteDefaultCustomisation, which refuses to run outside both, then commits settings before
 * system. The writer stores the company's option string in NewMst, and for each entry of
 * kMenuForms, kEntryDefaults and kPrintDefaults finds its settings row or adds a keyed one through
 * findOrAdd, then overwrites the row's columns with an UPDATE, so running it again rewrites the
 * same rows rather than adding copies. ReadFormCustomisation and EntryFormFieldStates only read
 * settings.
 */
#include "suite-library/customisation.h"

#include "core/messages.h"
#include "core/queries.h"

#include <array>

namespace {

const QString kInformative = QStringLiteral("Informative message");

// Each name both builds the SET clause (", CapQty1 = :CapQty1") and keys its named value, so each
// must be a FormDef column and appear once.
const QStringList kCaptionColumns = {
    QStringLiteral("CapQty1"), QStringLiteral("CapQty2"), QStringLiteral("CapQty3"), QStringLiteral("CapQty4"),
    QStringLiteral("CapQty5"), QStringLiteral("CapUnit"), QStringLiteral("CapRate"), QStringLiteral("CapAmt"),
    QStringLiteral("CapDisc1Rate"), QStringLiteral("CapDisc1Val"), QStringLiteral("CapDisc2Rate"),
    QStringLiteral("CapDisc2Val"), QStringLiteral("CapEXRate"), QStringLiteral("CapEXVal"), QStringLiteral("CapECRate"),
    QStringLiteral("CapECVal"), QStringLiteral("CapTaxType"), QStringLiteral("CapTaxRate"), QStringLiteral("CapTaxVal"),
    QStringLiteral("CapCol1"), QStringLiteral("CapCol2"), QStringLiteral("CapCol3"), QStringLiteral("CapRmk1"),
    QStringLiteral("CapRmk2")};

// One FormDef row per entry, found by company, year and all four fields.
struct MenuForm {
    int menuListId;
    const char* menuName;
    int formListId;
    const char* formName;
};
const MenuForm kMenuForms[] = {
    {2, "mnuSales1", 22, "frmSalBilNew"}, {6, "mnuDC1", 1, "frmDC"}, {8, "mnuPurch1", 24, "FrmPurNew"}};

// Index k pairs with flags[k] of kEntryDefaults, so the order and the count of 24 must match
// std::array<int, 24>; each name is also an EntFrmDef column.
const QStringList kEntryFlags = {
    QStringLiteral("DueDate"), QStringLiteral("DocAct"), QStringLiteral("DCNo"), QStringLiteral("GRNNo"),
    QStringLiteral("PONo"), QStringLiteral("BillNo"), QStringLiteral("DispDocNo"), QStringLiteral("DispThrough"),
    QStringLiteral("Destination"), QStringLiteral("TermsDelevary"), QStringLiteral("DiscVal"), QStringLiteral("STaxVal"),
    QStringLiteral("SurVal"), QStringLiteral("TOTVal"), QStringLiteral("AddOthVal"), QStringLiteral("LessOthVal"),
    QStringLiteral("IssDate"), QStringLiteral("RemvDate"), QStringLiteral("DocRmk"), QStringLiteral("VehNo"),
    QStringLiteral("LRNo"), QStringLiteral("FreightVal"), QStringLiteral("TPTName"), QStringLiteral("SMan")};

// The default flags of kinds 10, 7 and 8, in the order of kEntryFlags.
struct EntryDefault {
    int docId;
    std::array<int, 24> flags;
};
const EntryDefault kEntryDefaults[] = {
    {10, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0}},
    {7, {1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
    {8, {1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}}};

// One PrnFrmt row per docId; every docId in the table below is distinct.
struct PrintDefault {
    int docId;
    const char* frmtName;
    int frmtListId;
    int formListId;
};
const PrintDefault kPrintDefaults[] = {
    {7, "RptSALStdVatPrd.rpt", 95, 2},   {10, "RptDCBill.rpt", 1, 1},        {11, "RptSlsRetBill.rpt", 3, 3},
    {77, "RptQuatationSR.rpt", 4, 4},    {8, "RptQuatationSR.rpt", 136, 24}, {12, "RptPurBill.rpt", 37, 7},
    {67, "RptRctVchrWP.rpt", 71, 8},     {68, "RptPayVchrWP.rpt", 72, 9},    {62, "RptCashDep.rpt", 76, 10},
    {63, "RptCashWi.rpt", 100, 11},      {70, "RptDrNoteWP.rpt", 74, 13},    {71, "RptCrNoteWP.rpt", 75, 14},
    {69, "RptJVWP.rpt", 73, 12},         {5, "RptSLStdVatPrd8X6.rpt", 101, 23}};

// Errors of the defaults: description, number and source, as the settings writer reports them.
SaveResult reportError(const db::Error& e)
{
    // Shown as description, number and " SQLite", then returned as the failed result.
    ShowMessage(e.description + u' ' + QString::number(e.number) + QStringLiteral(" SQLite"), MsgExclamation, kInformative);
    return SaveResult::failed(e);
}

// The key of the first row the query finds, or a new row's key (0 after a reported failure).
qint64 findOrAdd(const db::Connection& cn, const QString& find, const db::Params& params, const QString& table,
                 const QString& key, db::Error& e, bool& added)
{
    // An invalid result with no error means no row matched; only then is a new key taken and added
    // set, and the caller inserts that key before the common UPDATE.
    const QVariant found = cn.scalar(find, params, &e);
    if (e)
        return 0;
    added = !found.isValid();
    if (!added)
        return found.toLongLong();
    return NextKeyShown(cn, table, key, table);
}

} // namespace

QString DefaultCompanyOptions()
{
    // One fixed option string, written unchanged for every company.
    return QStringLiteral("001626122111012105101201111112200020000000010101");
}

SaveResult WriteDefaultCustomisation(const db::Connection& system, const db::Connection& settings, int newId, int oldId)
{
    // Both connections must already be in a transaction, so every write below can be committed or
    // abandoned together by the caller.
    if (!InTransaction(system) || !InTransaction(settings))
        return NoTransaction(QStringLiteral("(Default customisation) "));
    db::Error e;
    if (system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?"), {DefaultCompanyOptions(), newId}, &e) < 0)
        return reportError(e);

    // Built once, since every menu form updates the same caption columns; it is appended after
    // Ext2 = 0 in each UPDATE.
    QString captions;
    for (const QString& c : kCaptionColumns)
        captions += QStringLiteral(", %1 = :%1").arg(c);
    for (const MenuForm& m : kMenuForms) {
        bool added = false;
        const qint64 id = findOrAdd(settings,
                                    QStringLiteral("SELECT FormDefId FROM FormDef WHERE NewID = ? AND OldId = ? AND MenuListId = ? "
                                                   "AND MenuName = ? AND FormListId = ? AND FormName = ? ORDER BY FormDefId"),
                                    {newId, oldId, m.menuListId, QString::fromLatin1(m.menuName), m.formListId,
                                     QString::fromLatin1(m.formName)},
                                    QStringLiteral("FormDef"), QStringLiteral("FormDefId"), e, added);
        // A zero key is either a failed lookup, already holding its error, or no key from
        // NextKeyShown, reported as failure −1.
        if (id == 0)
            return e ? reportError(e) : SaveResult::failed({-1, QStringLiteral("No key for FormDef")});
        // A new row gets only its key, company and year; the UPDATE that follows fills the rest,
        // so new and found rows end the same.
        if (added && settings.exec(QStringLiteral("INSERT INTO FormDef (FormDefId, NewID, OldId) VALUES (?, ?, ?)"),
                                   {id, newId, oldId}, &e) < 0)
            return reportError(e);
        QVariantMap values{{QStringLiteral("id"), id},
                           {QStringLiteral("menuListId"), m.menuListId},
                           {QStringLiteral("menuName"), QString::fromLatin1(m.menuName)},
                           {QStringLiteral("formListId"), m.formListId},
                           {QStringLiteral("formName"), QString::fromLatin1(m.formName)},
                           {QStringLiteral("ext1"), QStringLiteral("112221222221000020020")}};
        // The remark captions get a single blank, every other caption an empty string.
        for (const QString& c : kCaptionColumns)
            values.insert(c, c.startsWith(QLatin1String("CapRmk")) ? QStringLiteral(" ") : QString(""));
        if (settings.exec(QStringLiteral("UPDATE FormDef SET MenuListId = :menuListId, MenuName = :menuName, "
                                         "FormListId = :formListId, FormName = :formName, Ext1 = :ext1, Ext2 = 0")
                              + captions + QStringLiteral(" WHERE FormDefId = :id"),
                          db::NamedParams(values), &e) < 0)
            return reportError(e);
    }

    QString flags;
    for (const QString& f : kEntryFlags)
        flags += QStringLiteral(", %1 = :%1").arg(f);
    // EntFrmDef rows are found by company and docId only; the year is not part of their key.
    for (const EntryDefault& d : kEntryDefaults) {
        bool added = false;
        const qint64 id = findOrAdd(settings,
                                    QStringLiteral("SELECT EntFrmDefId FROM EntFrmDef WHERE NewID = ? AND DocId = ? ORDER BY EntFrmDefId"),
                                    {newId, d.docId}, QStringLiteral("EntFrmDef"), QStringLiteral("EntFrmDefId"), e, added);
        if (id == 0)
            return e ? reportError(e) : SaveResult::failed({-1, QStringLiteral("No key for EntFrmDef")});
        // Only the key is inserted; the UPDATE then sets NewID and DocId, so the row matches this
        // lookup on the next run.
        if (added && settings.exec(QStringLiteral("INSERT INTO EntFrmDef (EntFrmDefId) VALUES (?)"), {id}, &e) < 0)
            return reportError(e);
        QVariantMap values{{QStringLiteral("id"), id}, {QStringLiteral("newId"), newId}, {QStringLiteral("docId"), d.docId}};
        for (int k = 0; k < kEntryFlags.size(); ++k)
            values.insert(kEntryFlags.at(k), d.flags.at(k));
        if (settings.exec(QStringLiteral("UPDATE EntFrmDef SET NewID = :newId, DocId = :docId") + flags
                              + QStringLiteral(" WHERE EntFrmDefId = :id"),
                          db::NamedParams(values), &e) < 0)
            return reportError(e);
    }

    // Print formats are found and written with OldId 1, whatever year was given.
    for (const PrintDefault& p : kPrintDefaults) {
        bool added = false;
        const qint64 id = findOrAdd(settings,
                                    QStringLiteral("SELECT PrnFrmtId FROM PrnFrmt WHERE NewID = ? AND OldId = 1 AND DocId = ? ORDER BY PrnFrmtId"),
                                    {newId, p.docId}, QStringLiteral("PrnFrmt"), QStringLiteral("PrnFrmtId"), e, added);
        if (id == 0)
            return e ? reportError(e) : SaveResult::failed({-1, QStringLiteral("No key for PrnFrmt")});
        if (added && settings.exec(QStringLiteral("INSERT INTO PrnFrmt (PrnFrmtId) VALUES (?)"), {id}, &e) < 0)
            return reportError(e);
        if (settings.exec(QStringLiteral("UPDATE PrnFrmt SET NewID = ?, OldId = 1, DocId = ?, FrmtName = ?, FrmtListId = ?, "
                                         "FormListId = ?, RptHdng = '' WHERE PrnFrmtId = ?"),
                          {newId, p.docId, QString::fromLatin1(p.frmtName), p.frmtListId, p.formListId, id}, &e) < 0)
            return reportError(e);
    }
    return {};
}

SaveResult SetDefaultCustomisation(const db::Connection& system, const db::Connection& settings, int newId, int oldId)
{
    // Both transactions are opened before any write; any failure below returns before either
    // commit.
    db::Transaction systemTx(system);
    db::Transaction settingsTx(settings);
    if (!systemTx.active())
        return reportError(systemTx.error());
    if (!settingsTx.active())
        return reportError(settingsTx.error());
    // A failed write has already been reported by the writer, so its result is returned without a
    // second message.
    const SaveResult r = WriteDefaultCustomisation(system, settings, newId, oldId);
    if (!r.saved())
        return r;
    // The settings go first: a stop between the two commits leaves the old option string beside
    // the default rows, which running the defaults again mends.
    if (!settingsTx.commit())
        return reportError(settingsTx.error());
    if (!systemTx.commit())
        return reportError(systemTx.error());
    // Shown only after both commits succeed.
    ShowMessage(QStringLiteral("Default setting has been performed."), MsgInformation, QStringLiteral("Informtive message"));
    return r;
}

QList<FormCustomisation> ReadFormCustomisation(const db::Connection& settings, int newId, int docId)
{
    db::Error e;
    // Controls of the company's form for the kind, joined from FormDef1 and FormDef2 and ordered
    // by control type.
    const QList<db::Row> rows = settings.all(
        QStringLiteral("SELECT CtrlType, CtrlName, CtrlLblName, Ctrlname2, Required FROM FormDef1, FormDef2 "
                       "WHERE FormDef1.FormDef1Id = FormDef2.FormDef1Id AND NewId = ? AND DocId = ? ORDER BY CtrlType"),
        {newId, docId}, &e);
    if (e) {
        // A missing table asks for the settings files to be created; any other error shows its
        // description and number. Either way the result is an empty list, the same as a form with
        // no customised controls.
        if (e.description.contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
            ShowMessage(QStringLiteral("This release needs the company's customisation settings files, which this company "
                                       "does not have yet. Please have them created for this company. ")
                            + SupportClosingText(),
                        MsgExclamation, QStringLiteral("Important message"));
        else
            ShowMessage(QStringLiteral("Update customisation settings: ") + e.description + QString::number(e.number)
                            + QStringLiteral("SQLite"),
                        MsgExclamation, kInformative);
        return {};
    }
    QList<FormCustomisation> out;
    for (const db::Row& r : rows)
        out.append({r.text(QStringLiteral("CtrlType")), r.text(QStringLiteral("CtrlName")), r.text(QStringLiteral("CtrlLblName")),
                    r.text(QStringLiteral("Ctrlname2")), int(r.toInt(QStringLiteral("Required")))});
    return out;
}

QList<EntryFieldState> EntryFormFieldStates(const db::Connection& settings, int newId, int docId)
{
    // Each EntFrmDef column governs the named controls: a nonzero column makes all of them true.
    // Columns of kEntryFlags not listed here produce no states.
    static const QList<std::pair<QString, QStringList>> controls = {
        {QStringLiteral("DueDate"), {"TxtDueDays", "DTPDueDate", "lblDueday", "LblDueDt"}},
        {QStringLiteral("DocAct"), {"txtActCode", "cmbActName", "LblDocAct"}},
        {QStringLiteral("DCNo"), {"txtDCNo", "dtpDCDate", "lblDCNo", "lblDCDt", "CmdDC", "txtTPT"}},
        {QStringLiteral("GRNNo"), {"TxtGRNNo", "DTPGRNDate", "lblGRNNo", "LblGrnDt", "CmdGRN"}},
        {QStringLiteral("PONo"), {"TxtOrderNo", "DTPOrderDate", "lblOrdNo", "lblOrdDt"}},
        {QStringLiteral("SMan"), {"lblSMan", "txtSMan", "cmbSMan"}},
        {QStringLiteral("BillNo"), {"txtBillNo", "DTPBillDate", "lblBillNo", "LblBillDt"}},
        {QStringLiteral("DispDocNo"), {"TxtDispDocNo", "DTPDispDocDate", "LblDispNo", "LblDispDt"}},
        {QStringLiteral("DispThrough"), {"TxtDispTrue", "LblDispThru"}},
        {QStringLiteral("Destination"), {"TxtDestination", "LblDest"}},
        {QStringLiteral("TermsDelevary"), {"TxtTermDelevary", "lblTerm"}},
        {QStringLiteral("DiscVal"), {"TxtDiscRate", "TxtDiscVal", "lblDisc"}},
        {QStringLiteral("STaxVal"), {"TxtSTaxRate", "TxtSTaxVal", "CboTax"}},
        {QStringLiteral("SurVal"), {"txtSurRate", "txtSurVal", "lblSur"}},
        {QStringLiteral("TOTVal"), {"txtTOTRate", "txtTOTVal", "lblTot"}},
        {QStringLiteral("AddOthVal"), {"TxtAORate", "TxtAOVal", "LblAO"}},
        {QStringLiteral("LessOthVal"), {"TxtLORate", "TxtLOVal", "LblLO"}},
        {QStringLiteral("DocRmk"), {"txtRmk", "lblRmk"}},
        {QStringLiteral("LRNo"), {"txtLRNo", "DTPLRDate", "lblLRNo", "lblLRDt"}},
        {QStringLiteral("FreightVal"), {"CmbFrieghtType", "TxtFrieghtValue", "LblFrType", "LblFrVal"}}};
    // When no row is found, every listed control is reported true.
    const auto row = settings.one(QStringLiteral("SELECT * FROM EntFrmDef WHERE NewID = ? AND DocId = ?"), {newId, docId});
    QList<EntryFieldState> out;
    for (const auto& [column, names] : controls)
        for (const QString& name : names) {
            // txtTPT, listed under DCNo, is left out only when there is no row.
            if (!row && name == QLatin1String("txtTPT"))
                continue;
            // The column is read as a number: DCNo holding 1 gives six true entries, holding 0 six
            // false ones.
            out.append({name, row ? row->value(column).toDouble() != 0 : true});
        }
    return out;
}
