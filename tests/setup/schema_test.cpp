// Every table and column that the program reads or writes exists in the file where it belongs.
// When a later change needs a column that is missing here, this table is where it is added.

#include "platform/db/connection.h"
#include "setup/installation.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Names each database file of an installation; path() turns a value into the file's full path.
enum File { Sys, Startup, DocDef, Work, Masters, Settings, Users, Year };

// One expectation: the table named in `table` must exist in `file` with at least the listed
// columns. Extra columns are allowed.
struct Expected {
    File file;
    const char* table;
    // Split on blanks with empty parts skipped, so doubled or trailing blanks do no harm.
    const char* columns; // separated by blanks
};

// Column names here mix cases (NewID, NewId); the check lower-cases both sides, so case
// differences never fail a match.
const Expected kExpected[] = {
    {Sys, "NewMst",
     "NewId NewName NewSName NewAdd1 NewAdd2 NewCity NewZip NewState NewPhone NewFax NewEmail NewURL NewROAdd1 "
     "NewROAdd2 NewROCity NewROZip CSTNo SSTNo EccNo ExRegNo ExRange ExDiv ExComm NewRes1 NewRes2"},
    {Sys, "OldMst", "OldId NewId OldFrDt OldToDt dbName"},
    {Sys, "VTCompSettings", "usPass"},
    {Startup, "Files", "MdlId FileType Ext1 FrFile ToFile"},
    {DocDef, "DocIdDef", "DocId DocType DocStkType DocName ERPDocType ERPMdlName MdlId"},
    {DocDef, "FormList", "FormListId DocId FormUsrName"},
    {DocDef, "FrmtList", "FrmtListId DocId WinText FrmtName FrmtUsrName FrmtDesc"},
    {DocDef, "PrdType", "PrdTypeId PrdTypeName PrdType"},
    {DocDef, "TaxMst", "TaxId TaxName"},
    {Work, "WTRateTmp", "WTRateTmpId DocDate DocId ERPDocType InOut PrdId Rate InQty OutQty Ext1 Ext2 Ext3 Ext4"},
    {Masters, "PrdMst",
     "PrdId NewID PrdName PrdSpec Prdtype PrdCode PrdGrpId PrdUnit1Id PrdTerifCls PrdChaptHead PrdMinLevel "
     "PrdMaxLevel PrdReord PrdIdMark PrdNoCtrl PrdExt1 PrdExt2 PrdId1 PrdId2 PrdId3 PrdId4 PrdId5 Unit2Id UnitConv "
     "UserId"},
    {Masters, "PrdMst1", "PrdId1 NewID PrdName1"},
    {Masters, "PrdMst2", "PrdId2 NewID PrdName2"},
    {Masters, "PrdMst3", "PrdId3 NewID PrdName3"},
    {Masters, "PrdMst4", "PrdId4 NewID PrdName4"},
    {Masters, "PrdMst5", "PrdId5 NewID PrdName5"},
    {Masters, "PrdCaption", "NewId Cap1 Cap2 Cap3 Cap4 Cap5"},
    {Masters, "PrdFld", "PrdFldId NewID PrdFldName PrdFldValId"},
    {Masters, "PrdDetFld", "PrdDetFldId PrdId PrdFldId PrdFldVal"},
    {Masters, "PrdFldValMst", "PrdFldValId PrdFldId PrdFldVal"},
    {Masters, "PrdSource", "PrdSourceId PrdId PrdSourceDt ActId SupplCode"},
    {Masters, "UnitMst", "UnitId UnitName UnitSName Unit2Id UnitConv MOut WID EDT MDT LocIdD LocIdS LocId UnitIdOL"},
    {Masters, "PrdGrpMn", "PrdGrpMnId NewID PrdGrpMnName PrdGrpMnCode PrdGrpMnRmk"},
    {Masters, "PrdGrpMst", "PrdGrpId NewID PrdGrpMnId PrdGrpName PrdGrpCode PrdGrpRmk"},
    {Masters, "ActMst", "ActId ActName ActGrpId NewID OldId ActUsrCode1 ActType ActUsrCode2 Mstts"},
    {Masters, "ActDet",
     "ActId MAdd1 MAdd2 MCity MPin MState MCountry MPhoneR MPhoneO MMobile MEmail MURL CSTNo BSTNo ExRegNo EccNo "
     "ExRng ExDiv ExCom MType MName MSirName MAdd3 MCityId MStateId MCountryId MPhoneO1 MPhoneO2 MPhoneO3 MPhoneO4 "
     "MWLL MFax"},
    {Masters, "ActGrpMst", "ActGrpId ActGrpName ActGrpType NewId OldId ActGrpCode"},
    {Masters, "PrtyWRate",
     "PrtyWRateId NewID PrdId RateType RateDate ActId PurRate SalRate MRP TaxType TaxRate DiscRate MarkRate "
     "WSMethod WSRate WSQty DefType"},
    {Masters, "PrdTax", "PrdTaxId NewID LocId PrdId PrdTaxDate TaxId PrdTaxRate PrdTaxVal PrdTaxExt"},
    {Masters, "DocValid", "NewId DocType DocId DocValid"},
    {Masters, "AgQDef", "AgQDefId NewId LinkName DocType1 DocId1 DocType2 DocId2 LinkBase BaseEdit NextValid AgQDefExt1"},
    {Masters, "SpFldMst", "SPFldId SpFldNewId SpFldDocType SpFldDocId SpFldName SpFldValid"},
    {Masters, "BOM1", "BOM1Id NewId LocId DocPref DocNo DocDate OPPrdId OpQty OPUnitId BOM1Ext2"},
    {Masters, "BOM2", "BOM1Id SrNo IPPrdId IPQty IPUnitId Rate"},
    {Masters, "PackMst", "TypeId PackType"},
    {Masters, "DeptMst", "DeptId DeptCode DeptName NewId LocId"},
    {Settings, "DocSet", "NewId LocId MdlId DocId ERPDocType Set1"},
    {Settings, "SysSet", "NewId Set1"},
    {Settings, "GDNSr", "NewId GDNDocId"},
    {Settings, "WTRateDocSet", "WTRateDocSetID DocId ERPDocType"},
    {Settings, "PrnFrmt", "PrnFrmtId NewID OldId DocId ERPDocType FrmtName FrmtListId FormListId RptHdng"},
    {Settings, "EntFrmDef",
     "EntFrmDefId NewID DocId DueDate DocAct DCNo GRNNo PONo BillNo DispDocNo DispThrough Destination TermsDelevary "
     "DiscVal STaxVal SurVal TOTVal AddOthVal LessOthVal IssDate RemvDate DocRmk VehNo LRNo FreightVal TPTName SMan"},
    {Settings, "FormDef1", "FormDef1Id NewId DocId FormName"},
    {Settings, "FormDef2", "FormDef2Id FormDef1Id CtrlType CtrlName CtrlLblName Ctrlname2 Required"},
    {Users, "UserMst", "UserId NewID UserCode UserName UserSName UserWinName UserPass"},
    {Users, "UserRights", "UserRightsId NewID UserId SecCd MdlName MenuName Rights"},
    {Year, "SP",
     "SPId DocPref DocNo NewID OldId LocId SManId GdnId IdMark1 IdMark2 DocId DocDate Grp1Id Act1Id Grp2Id Act2Id "
     "CNTId CustId NatRmvId CatId DueDays DCNo DCDate PONo PODate DispThrough DispDocNo DispDocDate Destination "
     "TermsDelevary BillNo BillDate DiscRate DiscVal STaxType STaxRate STaxVal SurRate SurVal TOTRate TOTVal "
     "AddOthRate AddOthVal LessOthRate LessOthVal RoundUp AmtRct IssDate IssTime RemvDate RemvTime DocRmk File1Id "
     "VehNo LRNo LRDate FreightType FreightVal TPTName LinkId SttsId UpStk DCGRN PackChrgRate PackChrgVal ExcRate "
     "ExcVal TransIns UserId CostId Ext1 Ext2 Ext3 ETRate ETVal SpExt OctrRate OctrVal AORate2 AOVal2 LORate2 LOVal2"},
    {Year, "SPDet",
     "SPDetId SPId SrNo PrdId Qty UnitId Rate Disc1Rate Disc1Val Disc2Rate Disc2Val ExRate ExPUnit RgEntNo RgPgNo "
     "PrdExt3 PrdExt4 PrdExt5 Qty1 Qty2 Qty3 Qty4 PackId ArtNo Qty5 Unit2Id SPDetExt STax1Rate STax1Val EDRate EDVal "
     "DRemark RetlCode MRPRate Disc3Val ExVal InsVal EduVal"},
    {Year, "SF1",
     "SF1Id DocPrefix DocNo NewID OldId DocId DocDate PartyId LocId SManId GdnId SttsId LinkId UserId CostId SF1Ext"},
    {Year, "SF2", "SF2Id SF1Id SrNo PrdId Qty UnitId Rate SF2Ext BatchSize"},
    {Year, "MdlsDefM",
     "MdlDefMId MdlId MdlEntType MdlFrDate MdlToDate MdlFrTrnId MdlToTrnId EngnId EngnDat EngnEntType EngnFrTrnId "
     "EngnToTrnId"},
    {Year, "SpFldDet", "SpFldDetId SPId SpFldDocType SPFldId SpFldVal"},
    {Year, "LnkNew1",
     "LnkNew1Id NewID OldId AgQDefId LocId DocType TrnId SF1Id DocId DocPref DocNo DocDate GrpId ActId DocAmt "
     "LnkNew1Ext Carried UserId LnkNew1FrDt LnkNew1ToDt"},
    {Year, "LnkNew2", "LnkNew2Id LnkNew1Id SrNo PrdId Qty Rate Amt LnkNew2Ext"},
    {Year, "LnkTrn1",
     "LnkTrn1Id NewID OldId AgQDefId LocId DocType TrnId DocId DocPref DocNo DocDate GrpId ActId DocAmt LnkTrn1Ext "
     "Carried UserId"},
    {Year, "LnkTrn2",
     "LnkTrn2Id LnkTrn1Id NewID OldId AgQDefId LocId DocType TrnId SF1Id DocId DocPref DocNo DocDate GrpId ActId "
     "DocAmt LnkTrn2Ext UserId"},
    {Year, "LnkTrn3", "LnkTrn3Id LnkTrn2Id LnkTrn1Id SrNo PrdId Qty Rate Amt LnkTrn3Ext"},
    {Year, "WTRate", "WTRId NewID WTDate PrdId BalQty WTRate"},
    {Year, "PhysStk", "PrdId Qty DocDate DocId NewID OldID"},
    {Year, "SpOrd",
     "SpOrdId NewId OldId DocId DocDate DiscVal STaxVal AddOthVal LessOthVal PackChrgVal ETVal OctrVal AOVal2 LOVal2 "
     "STaxRate AddOthRate LessOthRate PackChrgRate ETRate OctrRate AORate2 LORate2 SttsId ActId GrpId DocPref DocNo "
     "DocAmt UserId"},
    {Year, "SpOrdDet", "SPOrdDetId SpOrdId SrNo PrdId Qty UnitId Rate Disc1Val STax1Val EDRate EDVal"},
    {Year, "OpStk",
     "OpStkId NewId OldId LocId GdnId CostId DocId SrNo ActId PrdId Qty UnitId Rate BasQty BasRate RefId Rmk PrdExt1 "
     "PrdExt2 PrdExt3 PrdExt4 PrdExt5 UserId TaxType TaxRate"},
    {Year, "OpStkPrty",
     "OpStkPrtyId NewId OldId LocId GdnId DocId SrNo ActId PrdId Qty UnitId Rate RefId Rmk PrdExt1 PrdExt2 PrdExt3 "
     "PrdExt4 PrdExt5 UserId"},
    {Year, "PrdEnt", "PrdEntId PrdId"},
    {Year, "PrdEntDet", "PrdEntDetId PrdEntId"},
    {Year, "Book1", "Book1Id NewId OldId"},
    {Year, "Book2", "Book1Id PrdId"},
    {Year, "PSF1", "PSF1Id DocPrefix DocNo NewID OldId LocId SManId GdnId DocId DocDate PartyId SttsId LinkId UserId CostId PSF1Ext"},
    {Year, "PSF2", "PSF2Id PSF1Id SrNo PrdId Qty UnitId Rate PSF2Ext"},
    {Year, "System", "SystemId ScrType ScrId ScrDocId DstType DstId DstDocId SysExt"},
    {Year, "OpStkPdn", "PrdId NewId OldId Qty"},
};

class SchemaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder is held through a pointer so that TearDownTestSuite decides when it goes.
        // Deleting the QTemporaryDir removes the folder and everything the installation wrote.
        s_dir = new QTemporaryDir;
        QString error;
        setup::Options options;
        options.superUserPassword = QStringLiteral("secret");
        // The installation is made directly in the temporary folder's path, which already exists.
        ASSERT_TRUE(setup::createInstallation(s_dir->path(), options, &error, &s_result)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // Builds paths from the folder that Result reports rather than from s_dir. Per-company files
    // use the created company's newId, and the year file uses the name Result returned.
    static QString path(File f)
    {
        const int n = s_result.newId;
        switch (f) {
        case Sys: return QDir(s_result.folder).filePath(setup::systemFile());
        case Startup: return QDir(s_result.folder).filePath(setup::startupFile());
        case DocDef: return QDir(s_result.folder).filePath(setup::docDefFile());
        case Work: return QDir(s_result.folder).filePath(setup::workFile());
        case Masters: return QDir(s_result.folder).filePath(setup::mastersFile(n));
        case Settings: return QDir(s_result.folder).filePath(setup::settingsFile(n));
        case Users: return QDir(s_result.folder).filePath(setup::usersFile(n));
        case Year: return QDir(s_result.folder).filePath(s_result.yearFile);
        }
        // Reached only for a value outside the enum. Returning an empty path avoids falling off
        // the end of a non-void function, which would be undefined behaviour.
        return {};
    }

    static QTemporaryDir* s_dir;
    static setup::Result s_result;
};

// Out-of-class definitions for the static members declared in SchemaTest.
QTemporaryDir* SchemaTest::s_dir = nullptr;
setup::Result SchemaTest::s_result;

TEST_F(SchemaTest, EveryTableAndColumnExists)
{
    // Each file is opened read-only so the check cannot change the shared installation.
    for (const Expected& e : kExpected) {
        db::Error err;
        db::Connection c = db::Connection::openExisting(path(e.file), &err, db::OpenMode::ReadOnly);
        ASSERT_TRUE(c.isOpen()) << path(e.file).toStdString();
        QSet<QString> present;
        for (const db::Row& r : c.all(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {QString::fromLatin1(e.table)}))
            present << r.text(QStringLiteral("name")).toLower();
        // A missing table stops the test at once. Missing columns use EXPECT so that every absent
        // column of a present table is reported.
        ASSERT_FALSE(present.isEmpty()) << "missing table " << e.table << " in " << path(e.file).toStdString();
        for (const QString& col : QString::fromLatin1(e.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(present.contains(col.toLower())) << e.table << "." << col.toStdString();
    }
}

// Keys are unique, text ignores case, and every file carries the
// version of its schema.
TEST_F(SchemaTest, KeysAreUniqueTextIgnoresCaseAndFilesAreVersioned)
{
    db::Connection m = db::Connection::openExisting(path(Masters));
    ASSERT_TRUE(m.isOpen());
    db::Error e;
    // Two inserts with the same UnitId 77: the first must succeed, and the second must return a
    // negative result, so the key is unique.
    EXPECT_GT(m.exec(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (77, 'Kilogram', 'Kg')"),
                     db::Params{}, &e), 0);
    EXPECT_LT(m.exec(QStringLiteral("INSERT INTO UnitMst (UnitId, UnitName, UnitSName) VALUES (77, 'Litre', 'Ltr')"),
                     db::Params{}, &e), 0);
    // Searching for "KG" must find the row stored as "Kg", so UnitSName comparisons ignore case.
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT UnitId FROM UnitMst WHERE UnitSName = ?"), {QStringLiteral("KG")}).toInt(),
              77);
    // Removes unit 77 so the suite's other tests see the installation as it was built.
    m.exec(QStringLiteral("DELETE FROM UnitMst WHERE UnitId = 77"));

    for (File f : {Sys, Startup, DocDef, Work, Masters, Settings, Users, Year}) {
        db::Connection c = db::Connection::openExisting(path(f), nullptr, db::OpenMode::ReadOnly);
        EXPECT_GE(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1) << path(f).toStdString();
    }
}

} // namespace
