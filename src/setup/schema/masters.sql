-- M<n>.sdb: the company's masters: products and their groups, units, accounts, rates and taxes,
-- bills of materials, packing methods, departments, link and extra-field definitions.
PRAGMA user_version = 3;

CREATE TABLE PrdMst (
    PrdId         INTEGER PRIMARY KEY,
    NewID         INTEGER NOT NULL DEFAULT 0,
    PrdName       VARCHAR(200) COLLATE NOCASE NOT NULL DEFAULT '',
    PrdSpec       TEXT COLLATE NOCASE DEFAULT '',
    Prdtype       INTEGER DEFAULT 0,
    PrdCode       VARCHAR(20) COLLATE NOCASE DEFAULT '',
    PrdGrpId      INTEGER DEFAULT 0,
    PrdUnit1Id    INTEGER DEFAULT 0,
    PrdTerifCls   VARCHAR(25) COLLATE NOCASE DEFAULT '',
    PrdChaptHead  VARCHAR(25) COLLATE NOCASE DEFAULT '',
    PrdMinLevel   REAL DEFAULT 0,
    PrdMaxLevel   REAL DEFAULT 0,
    PrdReord      REAL DEFAULT 0,
    PrdIdMark     TEXT COLLATE NOCASE DEFAULT '',
    PrdNoCtrl     TEXT COLLATE NOCASE DEFAULT '0',
    -- packed by character position: type id (2), quantity decimals (1), rate decimals (1)
    PrdExt1       TEXT COLLATE NOCASE DEFAULT '',
    PrdExt2       TEXT COLLATE NOCASE DEFAULT '',
    PrdId1        INTEGER DEFAULT 0,
    PrdId2        INTEGER DEFAULT 0,
    PrdId3        INTEGER DEFAULT 0,
    PrdId4        INTEGER DEFAULT 0,
    PrdId5        INTEGER DEFAULT 0,
    Unit2Id       INTEGER DEFAULT 0,
    UnitConv      REAL DEFAULT 0,
    UserId        INTEGER DEFAULT 0,
    PrdCatId      INTEGER DEFAULT 0,
    -- saves of the product entry form, so a change of its values or sources shows in this row
    EditCount     INTEGER DEFAULT 0
);
CREATE INDEX PrdMst_Name ON PrdMst (NewID, PrdName);
CREATE INDEX PrdMst_Code ON PrdMst (NewID, PrdCode);
CREATE INDEX PrdMst_Grp ON PrdMst (PrdGrpId);

-- The five lists of name parts from which product names are composed.
CREATE TABLE PrdMst1 (PrdId1 INTEGER PRIMARY KEY, NewID INTEGER NOT NULL DEFAULT 0, PrdName1 VARCHAR(40) COLLATE NOCASE DEFAULT '');
CREATE TABLE PrdMst2 (PrdId2 INTEGER PRIMARY KEY, NewID INTEGER NOT NULL DEFAULT 0, PrdName2 VARCHAR(40) COLLATE NOCASE DEFAULT '');
CREATE TABLE PrdMst3 (PrdId3 INTEGER PRIMARY KEY, NewID INTEGER NOT NULL DEFAULT 0, PrdName3 VARCHAR(40) COLLATE NOCASE DEFAULT '');
CREATE TABLE PrdMst4 (PrdId4 INTEGER PRIMARY KEY, NewID INTEGER NOT NULL DEFAULT 0, PrdName4 VARCHAR(40) COLLATE NOCASE DEFAULT '');
CREATE TABLE PrdMst5 (PrdId5 INTEGER PRIMARY KEY, NewID INTEGER NOT NULL DEFAULT 0, PrdName5 VARCHAR(40) COLLATE NOCASE DEFAULT '');

CREATE TABLE PrdCaption (
    PrdCaptionId  INTEGER PRIMARY KEY,
    NewId         INTEGER NOT NULL DEFAULT 0,
    Cap1          TEXT COLLATE NOCASE DEFAULT '',
    Cap2          TEXT COLLATE NOCASE DEFAULT '',
    Cap3          TEXT COLLATE NOCASE DEFAULT '',
    Cap4          TEXT COLLATE NOCASE DEFAULT '',
    Cap5          TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE PrdFld (
    PrdFldId     INTEGER PRIMARY KEY,
    NewID        INTEGER NOT NULL DEFAULT 0,
    PrdFldName   TEXT COLLATE NOCASE DEFAULT '',
    PrdFldValId  TEXT COLLATE NOCASE DEFAULT '0'
);

CREATE TABLE PrdDetFld (
    PrdDetFldId  INTEGER PRIMARY KEY,
    PrdId        INTEGER NOT NULL DEFAULT 0,
    PrdFldId     INTEGER NOT NULL DEFAULT 0,
    PrdFldVal    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdDetFld_Prd ON PrdDetFld (PrdId, PrdFldId);
CREATE INDEX PrdDetFld_Fld ON PrdDetFld (PrdFldId);

CREATE TABLE PrdFldValMst (
    PrdFldValId  INTEGER PRIMARY KEY,
    PrdFldId     INTEGER NOT NULL DEFAULT 0,
    PrdFldVal    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdFldValMst_Fld ON PrdFldValMst (PrdFldId);

CREATE TABLE PrdSource (
    PrdSourceId  INTEGER PRIMARY KEY,
    PrdId        INTEGER NOT NULL DEFAULT 0,
    PrdSourceDt  TEXT,
    ActId        INTEGER DEFAULT 0,
    SupplCode    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdSource_Prd ON PrdSource (PrdId);
CREATE INDEX PrdSource_Act ON PrdSource (ActId);

-- Units are shared by every company of the file (no company column).
CREATE TABLE UnitMst (
    UnitId     INTEGER PRIMARY KEY,
    UnitName   TEXT COLLATE NOCASE DEFAULT '',
    UnitSName  TEXT COLLATE NOCASE DEFAULT '',
    -- kept by the suite's other programs
    Unit2Id    INTEGER DEFAULT 0,
    UnitConv   REAL DEFAULT 0,
    MOut       TEXT COLLATE NOCASE DEFAULT '0',
    WID        INTEGER DEFAULT 0,
    EDT        TEXT,
    MDT        TEXT,
    LocIdD     INTEGER DEFAULT 0,
    LocIdS     INTEGER DEFAULT 0,
    LocId      INTEGER DEFAULT 0,
    UnitIdOL   INTEGER DEFAULT 0
);

CREATE TABLE PrdGrpMn (
    PrdGrpMnId    INTEGER PRIMARY KEY,
    NewID         INTEGER NOT NULL DEFAULT 0,
    PrdGrpMnName  VARCHAR(100) COLLATE NOCASE DEFAULT '',
    PrdGrpMnCode  VARCHAR(2) COLLATE NOCASE DEFAULT '',
    PrdGrpMnRmk   TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE PrdGrpMst (
    PrdGrpId    INTEGER PRIMARY KEY,
    NewID       INTEGER NOT NULL DEFAULT 0,
    PrdGrpMnId  INTEGER NOT NULL DEFAULT 0,
    PrdGrpName  VARCHAR(200) COLLATE NOCASE DEFAULT '',
    PrdGrpCode  VARCHAR(20) COLLATE NOCASE DEFAULT '',
    PrdGrpRmk   VARCHAR(50) COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdGrpMst_Mn ON PrdGrpMst (PrdGrpMnId);

CREATE TABLE ActGrpMst (
    ActGrpId    INTEGER PRIMARY KEY,
    NewId       INTEGER NOT NULL DEFAULT 0,
    OldId       INTEGER DEFAULT 0,
    ActGrpName  TEXT COLLATE NOCASE DEFAULT '',
    -- ASST, LIAB, EMPY, PRTY, CASH, SALE, PURC, BANK, INCO, EXPN
    ActGrpType  TEXT COLLATE NOCASE DEFAULT '',
    ActGrpCode  TEXT COLLATE NOCASE DEFAULT ''
);

-- Accounts 1 to 30 are reserved for the suite's own postings.
CREATE TABLE ActMst (
    ActId        INTEGER PRIMARY KEY,
    NewID        INTEGER NOT NULL DEFAULT 0,
    OldId        INTEGER DEFAULT 0,
    ActName      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    ActType      TEXT COLLATE NOCASE DEFAULT '',
    ActGrpId     INTEGER DEFAULT 0,
    ActUsrCode1  VARCHAR(15) COLLATE NOCASE DEFAULT '',
    ActUsrCode2  TEXT COLLATE NOCASE DEFAULT '',
    Mstts        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX ActMst_Name ON ActMst (NewID, ActName);
CREATE INDEX ActMst_Code ON ActMst (NewID, ActUsrCode1);
CREATE INDEX ActMst_Grp ON ActMst (ActGrpId);

CREATE TABLE ActDet (
    ActId     INTEGER PRIMARY KEY,
    MName     TEXT COLLATE NOCASE DEFAULT '',
    MSirName  TEXT COLLATE NOCASE DEFAULT '',
    MAdd1     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    MAdd2     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    MAdd3     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    MCity     VARCHAR(30) COLLATE NOCASE DEFAULT '',
    MCityId   INTEGER DEFAULT 0,
    MPin      VARCHAR(10) COLLATE NOCASE DEFAULT '',
    MState    VARCHAR(50) COLLATE NOCASE DEFAULT '',
    MStateId  INTEGER DEFAULT 0,
    MCountry  VARCHAR(50) COLLATE NOCASE DEFAULT '',
    MCountryId INTEGER DEFAULT 0,
    MPhoneR   VARCHAR(30) COLLATE NOCASE DEFAULT '',
    MPhoneO   VARCHAR(30) COLLATE NOCASE DEFAULT '',
    MPhoneO1  TEXT COLLATE NOCASE DEFAULT '',
    MPhoneO2  TEXT COLLATE NOCASE DEFAULT '',
    MPhoneO3  TEXT COLLATE NOCASE DEFAULT '',
    MPhoneO4  TEXT COLLATE NOCASE DEFAULT '',
    MWLL      TEXT COLLATE NOCASE DEFAULT '',
    MFax      TEXT COLLATE NOCASE DEFAULT '',
    MMobile   VARCHAR(15) COLLATE NOCASE DEFAULT '',
    MEmail    VARCHAR(50) COLLATE NOCASE DEFAULT '',
    MURL      VARCHAR(50) COLLATE NOCASE DEFAULT '',
    CSTNo     VARCHAR(20) COLLATE NOCASE DEFAULT '',
    BSTNo     VARCHAR(20) COLLATE NOCASE DEFAULT '',
    ExRegNo   VARCHAR(50) COLLATE NOCASE DEFAULT '',
    EccNo     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    ExRng     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    ExDiv     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    ExCom     VARCHAR(50) COLLATE NOCASE DEFAULT '',
    -- 1 manufacturer, 2 importer, 3 supplier, 4 none
    MType     INTEGER DEFAULT 4
);

CREATE TABLE PrtyWRate (
    PrtyWRateId  INTEGER PRIMARY KEY,
    NewID        INTEGER NOT NULL DEFAULT 0,
    PrdId        INTEGER NOT NULL DEFAULT 0,
    -- '1' general row, '2' party row
    RateType     TEXT COLLATE NOCASE DEFAULT '1',
    RateDate     TEXT,
    ActId        INTEGER DEFAULT 0,
    PurRate      REAL DEFAULT 0,
    SalRate      REAL DEFAULT 0,
    MRP          REAL DEFAULT 0,
    TaxType      INTEGER DEFAULT 0,
    TaxRate      REAL DEFAULT 0,
    DiscRate     REAL DEFAULT 0,
    MarkRate     REAL DEFAULT 0,
    WSMethod     TEXT COLLATE NOCASE DEFAULT '',
    WSRate       REAL DEFAULT 0,
    WSQty        REAL DEFAULT 0,
    DefType      TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrtyWRate_Prd ON PrtyWRate (NewID, PrdId, RateDate);
-- A party's rate in force: its newest row up to a day.
CREATE INDEX PrtyWRate_Party ON PrtyWRate (NewID, PrdId, ActId, RateDate);

CREATE TABLE PrdTax (
    PrdTaxId    INTEGER PRIMARY KEY,
    NewID       INTEGER NOT NULL DEFAULT 0,
    LocId       INTEGER DEFAULT 0,
    PrdId       INTEGER NOT NULL DEFAULT 0,
    PrdTaxDate  TEXT,
    TaxId       INTEGER DEFAULT 0,
    PrdTaxRate  REAL DEFAULT 0,
    PrdTaxVal   REAL DEFAULT 0,
    PrdTaxExt   TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdTax_Prd ON PrdTax (NewID, PrdId, PrdTaxDate);

-- Strict header validation per document kind: first character '1' is on.
CREATE TABLE DocValid (
    NewId     INTEGER NOT NULL,
    DocType   TEXT COLLATE NOCASE NOT NULL DEFAULT '1',
    DocId     INTEGER NOT NULL,
    DocValid  TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (NewId, DocType, DocId)
);

-- Link definitions: a target kind (DocType2, DocId2) may be drawn from a base kind (DocType1, DocId1).
CREATE TABLE AgQDef (
    AgQDefId    INTEGER PRIMARY KEY,
    NewID       INTEGER NOT NULL DEFAULT 0,
    LinkName    TEXT COLLATE NOCASE DEFAULT '',
    DocType1    TEXT COLLATE NOCASE DEFAULT '1',
    DocId1      INTEGER DEFAULT 0,
    DocType2    TEXT COLLATE NOCASE DEFAULT '1',
    DocId2      INTEGER DEFAULT 0,
    LinkBase    TEXT COLLATE NOCASE DEFAULT '',
    BaseEdit    TEXT COLLATE NOCASE DEFAULT '',
    NextValid   TEXT COLLATE NOCASE DEFAULT '',
    AgQDefExt1  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX AgQDef_Base ON AgQDef (NewID, DocType1, DocId1);
CREATE INDEX AgQDef_Target ON AgQDef (NewID, DocType2, DocId2);

-- Extra header fields of a document kind.
CREATE TABLE SpFldMst (
    SPFldId       INTEGER PRIMARY KEY,
    SpFldNewId    INTEGER NOT NULL DEFAULT 0,
    SpFldDocType  TEXT COLLATE NOCASE DEFAULT '1',
    SpFldDocId    INTEGER DEFAULT 0,
    SpFldName     TEXT COLLATE NOCASE DEFAULT '',
    -- '0' none, '1' not blank, '2' not below zero, '3' above zero, '4' none
    SpFldValid    TEXT COLLATE NOCASE DEFAULT '0'
);
CREATE INDEX SpFldMst_Kind ON SpFldMst (SpFldNewId, SpFldDocId, SpFldDocType);

-- Bills of materials: OpQty of OPPrdId is made from the input lines of BOM2.
CREATE TABLE BOM1 (
    BOM1Id    INTEGER PRIMARY KEY,
    NewId     INTEGER NOT NULL DEFAULT 0,
    LocId     INTEGER DEFAULT 0,
    DocPref   TEXT COLLATE NOCASE DEFAULT '',
    DocNo     INTEGER DEFAULT 0,
    DocDate   TEXT,
    OPPrdId   INTEGER DEFAULT 0,
    OpQty     REAL DEFAULT 0,
    OPUnitId  INTEGER DEFAULT 0,
    -- first character: the unit system of the bill ('1' first unit, '2' second unit)
    BOM1Ext2  TEXT COLLATE NOCASE DEFAULT '1'
);
CREATE INDEX BOM1_Output ON BOM1 (NewId, OPPrdId, DocDate);

CREATE TABLE BOM2 (
    BOM2Id    INTEGER PRIMARY KEY,
    BOM1Id    INTEGER NOT NULL DEFAULT 0,
    SrNo      INTEGER DEFAULT 0,
    IPPrdId   INTEGER DEFAULT 0,
    IPQty     REAL DEFAULT 0,
    IPUnitId  INTEGER DEFAULT 0,
    Rate      REAL DEFAULT 0
);
CREATE INDEX BOM2_BOM ON BOM2 (BOM1Id, SrNo);

-- Packing methods; no company column.
CREATE TABLE PackMst (
    TypeId    INTEGER PRIMARY KEY,
    PackType  TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE DeptMst (
    DeptId    INTEGER PRIMARY KEY,
    NewId     INTEGER NOT NULL DEFAULT 0,
    LocId     INTEGER DEFAULT 0,
    DeptCode  TEXT COLLATE NOCASE DEFAULT '',
    DeptName  TEXT COLLATE NOCASE DEFAULT ''
);

-- Places, terms, locations, stores, godowns, consignee categories, natures of removal and cost
-- centres. The first five and the categories have no company column; a merge finds each row again
-- by its name, so the names are indexed.
CREATE TABLE CountryMst (
    CountryId    INTEGER PRIMARY KEY,
    CountryCode  VARCHAR(10) COLLATE NOCASE DEFAULT '',
    CountryName  VARCHAR(50) COLLATE NOCASE DEFAULT ''
);
CREATE INDEX CountryMst_Name ON CountryMst (CountryName);

CREATE TABLE StateMst (
    StateId    INTEGER PRIMARY KEY,
    StateCode  VARCHAR(10) COLLATE NOCASE DEFAULT '',
    StateName  VARCHAR(50) COLLATE NOCASE DEFAULT '',
    CountryId  INTEGER DEFAULT 0
);
CREATE INDEX StateMst_Name ON StateMst (StateName);

CREATE TABLE CityMst (
    CityId    INTEGER PRIMARY KEY,
    CityCode  VARCHAR(10) COLLATE NOCASE DEFAULT '',
    CityName  VARCHAR(50) COLLATE NOCASE DEFAULT '',
    StateId   INTEGER DEFAULT 0
);
CREATE INDEX CityMst_Name ON CityMst (CityName);

CREATE TABLE TermMst (
    TermId    INTEGER PRIMARY KEY,
    TermName  VARCHAR(100) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE LocMst (
    LocId         INTEGER PRIMARY KEY,
    NewId         INTEGER NOT NULL DEFAULT 0,
    LocCode       VARCHAR(10) COLLATE NOCASE DEFAULT '',
    LocName       VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocAdd1       VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocAdd2       VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocAdd3       VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocPin        VARCHAR(10) COLLATE NOCASE DEFAULT '',
    LocPhone1     VARCHAR(30) COLLATE NOCASE DEFAULT '',
    LocPhone2     VARCHAR(30) COLLATE NOCASE DEFAULT '',
    LocFax        VARCHAR(30) COLLATE NOCASE DEFAULT '',
    LocEmail      VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocHead1      VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocHead2      VARCHAR(50) COLLATE NOCASE DEFAULT '',
    LocCityId     INTEGER DEFAULT 0,
    LocStateId    INTEGER DEFAULT 0,
    LocCountryId  INTEGER DEFAULT 0,
    LocRmk        VARCHAR(100) COLLATE NOCASE DEFAULT ''
);
CREATE INDEX LocMst_Name ON LocMst (NewId, LocName);

CREATE TABLE StoreMst (
    StoreId    INTEGER PRIMARY KEY,
    NewId      INTEGER NOT NULL DEFAULT 0,
    StoreCode  VARCHAR(10) COLLATE NOCASE DEFAULT '',
    StoreName  VARCHAR(50) COLLATE NOCASE DEFAULT '',
    StoreRmk   VARCHAR(100) COLLATE NOCASE DEFAULT '',
    LocId      INTEGER DEFAULT 0
);
CREATE INDEX StoreMst_Name ON StoreMst (NewId, StoreName);

CREATE TABLE GdnMst (
    GdnId    INTEGER PRIMARY KEY,
    NewId    INTEGER NOT NULL DEFAULT 0,
    GdnCode  VARCHAR(10) COLLATE NOCASE DEFAULT '',
    GdnName  VARCHAR(50) COLLATE NOCASE DEFAULT '',
    GdnRmk   VARCHAR(100) COLLATE NOCASE DEFAULT '',
    LocId    INTEGER DEFAULT 0
);
CREATE INDEX GdnMst_Name ON GdnMst (NewId, GdnName);

CREATE TABLE CngeeCat (
    CatId     INTEGER PRIMARY KEY,
    Category  VARCHAR(50) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE NatRmvMst (
    NatRmvId  INTEGER PRIMARY KEY,
    NatOfRmv  VARCHAR(50) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE CostMst (
    CostId    INTEGER PRIMARY KEY,
    NewId     INTEGER NOT NULL DEFAULT 0,
    LocId     INTEGER DEFAULT 0,
    CostCode  VARCHAR(10) COLLATE NOCASE DEFAULT '',
    CostName  VARCHAR(50) COLLATE NOCASE DEFAULT '',
    CostRmk   VARCHAR(100) COLLATE NOCASE DEFAULT '',
    CostExt   TEXT COLLATE NOCASE DEFAULT '',
    UserId    INTEGER DEFAULT 0
);
CREATE INDEX CostMst_Name ON CostMst (NewId, CostName);

-- The gold and silver trading book's bill-number series: a code's series in force on a day is the
-- one with the latest start on or before it; numbering restarts in each.
CREATE TABLE TblNo (
    BillNoId  INTEGER PRIMARY KEY,
    TrnCode   INTEGER DEFAULT 0,
    StDate    TEXT
);
CREATE INDEX TblNo_Code ON TblNo (TrnCode, StDate);

-- Its product categories and groups (PrdMst.PrdCatId, PrdMst.PrdGrpId).
CREATE TABLE PrdCat (
    PrdCatId   INTEGER PRIMARY KEY,
    NewID      INTEGER NOT NULL DEFAULT 0,
    PrdCatName VARCHAR(50) COLLATE NOCASE DEFAULT ''
);
CREATE TABLE PrdGrp (
    PrdGrpId   INTEGER PRIMARY KEY,
    NewID      INTEGER NOT NULL DEFAULT 0,
    PrdGrpName VARCHAR(50) COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdMst_Cat ON PrdMst (PrdCatId);

-- Sales targets of a party or account group over a period, optionally per product, product group
-- or main group.
CREATE TABLE Target (
    TargetId   INTEGER PRIMARY KEY,
    FrDt       TEXT,
    ToDt       TEXT,
    ActId      INTEGER DEFAULT 0,
    ActGrpId   INTEGER DEFAULT 0,
    PrdId      INTEGER DEFAULT 0,
    PrdGrpId   INTEGER DEFAULT 0,
    PrdGrpMnId INTEGER DEFAULT 0,
    TrgtVal    REAL DEFAULT 0
);
CREATE INDEX Target_Act ON Target (ActId, FrDt);
CREATE INDEX Target_Grp ON Target (ActGrpId, FrDt);
