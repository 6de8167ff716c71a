-- The year file (named by OldMst.dbName): stock documents and their links, opening stock, the
-- weighted-average ledger, physical counts and the orders made by the suite's other programs.
PRAGMA user_version = 3;

-- Document header.
CREATE TABLE SP (
    SPId           INTEGER PRIMARY KEY,
    DocPref        TEXT COLLATE NOCASE DEFAULT '',
    DocNo          INTEGER DEFAULT 0,
    NewID          INTEGER NOT NULL DEFAULT 0,
    OldId          INTEGER NOT NULL DEFAULT 0,
    LocId          INTEGER DEFAULT 0,
    SManId         INTEGER DEFAULT 0,
    GdnId          INTEGER DEFAULT 0,
    IdMark1        TEXT COLLATE NOCASE DEFAULT '',
    IdMark2        TEXT COLLATE NOCASE DEFAULT '',
    DocId          INTEGER NOT NULL DEFAULT 0,
    DocDate        TEXT,
    Grp1Id         INTEGER DEFAULT 0,
    Act1Id         INTEGER DEFAULT 0,
    Grp2Id         INTEGER DEFAULT 0,
    Act2Id         INTEGER DEFAULT 0,
    CNTId          INTEGER DEFAULT 0,
    CustId         INTEGER DEFAULT 0,
    NatRmvId       INTEGER DEFAULT 0,
    CatId          INTEGER DEFAULT 0,
    DueDays        TEXT COLLATE NOCASE DEFAULT '',
    DCNo           TEXT COLLATE NOCASE DEFAULT '',
    DCDate         TEXT,
    PONo           TEXT COLLATE NOCASE DEFAULT '',
    PODate         TEXT,
    DispThrough    TEXT COLLATE NOCASE DEFAULT '',
    DispDocNo      TEXT COLLATE NOCASE DEFAULT '',
    DispDocDate    TEXT,
    Destination    TEXT COLLATE NOCASE DEFAULT '',
    TermsDelevary  TEXT COLLATE NOCASE DEFAULT '',
    BillNo         TEXT COLLATE NOCASE DEFAULT '',
    BillDate       TEXT,
    DiscRate       REAL DEFAULT 0,
    DiscVal        REAL DEFAULT 0,
    STaxType       INTEGER DEFAULT 0,
    STaxRate       REAL DEFAULT 0,
    STaxVal        REAL DEFAULT 0,
    SurRate        REAL DEFAULT 0,
    SurVal         REAL DEFAULT 0,
    TOTRate        REAL DEFAULT 0,
    TOTVal         REAL DEFAULT 0,
    AddOthRate     REAL DEFAULT 0,
    AddOthVal      REAL DEFAULT 0,
    LessOthRate    REAL DEFAULT 0,
    LessOthVal     REAL DEFAULT 0,
    RoundUp        REAL DEFAULT 0,
    AmtRct         REAL DEFAULT 0,
    IssDate        TEXT,
    IssTime        TEXT COLLATE NOCASE DEFAULT '00:00',
    RemvDate       TEXT,
    RemvTime       TEXT COLLATE NOCASE DEFAULT '00:00',
    DocRmk         TEXT COLLATE NOCASE DEFAULT '',
    File1Id        INTEGER DEFAULT 0,
    VehNo          TEXT COLLATE NOCASE DEFAULT '',
    LRNo           TEXT COLLATE NOCASE DEFAULT '',
    LRDate         TEXT,
    FreightType    TEXT COLLATE NOCASE DEFAULT '',
    FreightVal     REAL DEFAULT 0,
    TPTName        TEXT COLLATE NOCASE DEFAULT '',
    LinkId         INTEGER DEFAULT 0,
    -- '1' own document, '2' drawn from a link
    SttsId         TEXT COLLATE NOCASE DEFAULT '1',
    UpStk          TEXT COLLATE NOCASE DEFAULT '1',
    DCGRN          INTEGER DEFAULT 0,
    PackChrgRate   REAL DEFAULT 0,
    PackChrgVal    REAL DEFAULT 0,
    ExcRate        REAL DEFAULT 0,
    ExcVal         REAL DEFAULT 0,
    TransIns       REAL DEFAULT 0,
    UserId         INTEGER DEFAULT 0,
    CostId         INTEGER DEFAULT 0,
    Ext1           TEXT COLLATE NOCASE DEFAULT '',
    Ext2           TEXT COLLATE NOCASE DEFAULT '',
    Ext3           TEXT COLLATE NOCASE DEFAULT '',
    ETRate         REAL DEFAULT 0,
    ETVal          REAL DEFAULT 0,
    SpExt          TEXT COLLATE NOCASE DEFAULT '',
    OctrRate       REAL DEFAULT 0,
    OctrVal        REAL DEFAULT 0,
    AORate2        REAL DEFAULT 0,
    AOVal2         REAL DEFAULT 0,
    LORate2        REAL DEFAULT 0,
    LOVal2         REAL DEFAULT 0,
    -- DocPref trimmed and in upper case, as the program folds it (SQLite's upper() folds ASCII
    -- only): what numbers, series and searches compare, so that one index serves them.
    DocPrefKey     TEXT NOT NULL DEFAULT ''
);
CREATE INDEX SP_Number ON SP (NewID, OldId, DocId, DocPrefKey, DocNo);
CREATE INDEX SP_Date ON SP (NewID, OldId, DocId, DocDate);
-- A party's documents of a kind (the DC number used once per party).
CREATE INDEX SP_Party ON SP (Act1Id, DocId);

-- Document lines.
CREATE TABLE SPDet (
    SPDetId    INTEGER PRIMARY KEY,
    SPId       INTEGER NOT NULL DEFAULT 0,
    SrNo       INTEGER DEFAULT 0,
    PrdId      INTEGER DEFAULT 0,
    Qty        REAL DEFAULT 0,
    UnitId     INTEGER DEFAULT 0,
    Rate       REAL DEFAULT 0,
    Disc1Rate  REAL DEFAULT 0,
    Disc1Val   REAL DEFAULT 0,
    Disc2Rate  REAL DEFAULT 0,
    Disc2Val   REAL DEFAULT 0,
    ExRate     REAL DEFAULT 0,
    ExPUnit    REAL DEFAULT 0,
    RgEntNo    TEXT COLLATE NOCASE DEFAULT '',
    RgPgNo     TEXT COLLATE NOCASE DEFAULT '',
    PrdExt3    TEXT COLLATE NOCASE DEFAULT '',
    PrdExt4    TEXT COLLATE NOCASE DEFAULT '',
    PrdExt5    TEXT COLLATE NOCASE DEFAULT '',
    Qty1       REAL DEFAULT 0,
    Qty2       REAL DEFAULT 0,
    Qty3       REAL DEFAULT 0,
    Qty4       REAL DEFAULT 0,
    PackId     INTEGER DEFAULT 0,
    ArtNo      REAL DEFAULT 0,
    Qty5       REAL DEFAULT 0,
    Unit2Id    INTEGER DEFAULT 0,
    SPDetExt   TEXT COLLATE NOCASE DEFAULT '',
    STax1Rate  REAL DEFAULT 0,
    STax1Val   REAL DEFAULT 0,
    EDRate     REAL DEFAULT 0,
    EDVal      REAL DEFAULT 0,
    DRemark    TEXT COLLATE NOCASE DEFAULT '',
    RetlCode   TEXT COLLATE NOCASE DEFAULT '',
    MRPRate    REAL DEFAULT 0,
    PGdnId     INTEGER DEFAULT 0,
    -- line amounts that the suite's billing programs write and some rate routines read
    ExumRate   REAL DEFAULT 0,
    SalesRate  REAL DEFAULT 0,
    SalRate    REAL DEFAULT 0,
    SubRate    REAL DEFAULT 0,
    ExVal      REAL DEFAULT 0,
    InsVal     REAL DEFAULT 0,
    EduRate    REAL DEFAULT 0,
    EduVal     REAL DEFAULT 0,
    Add1Val    REAL DEFAULT 0,
    EcessVal   REAL DEFAULT 0,
    HECessVal  REAL DEFAULT 0,
    Disc3Val   REAL DEFAULT 0,
    LessVal1   REAL DEFAULT 0,
    STVal      REAL DEFAULT 0,
    AddVal1    REAL DEFAULT 0,
    PackChrgVal REAL DEFAULT 0
);
CREATE INDEX SPDet_SPId ON SPDet (SPId, SrNo);
CREATE INDEX SPDet_PrdId ON SPDet (PrdId);

-- Stock header: only the stock lines below move the stock balance.
CREATE TABLE SF1 (
    SF1Id      INTEGER PRIMARY KEY,
    DocPrefix  TEXT COLLATE NOCASE DEFAULT '',
    DocNo      INTEGER DEFAULT 0,
    NewID      INTEGER NOT NULL DEFAULT 0,
    OldId      INTEGER NOT NULL DEFAULT 0,
    DocId      INTEGER NOT NULL DEFAULT 0,
    DocDate    TEXT,
    PartyId    INTEGER DEFAULT 0,
    LocId      INTEGER DEFAULT 0,
    SManId     INTEGER DEFAULT 0,
    GdnId      INTEGER DEFAULT 0,
    SttsId     TEXT COLLATE NOCASE DEFAULT '1',
    LinkId     INTEGER DEFAULT 0,
    UserId     INTEGER DEFAULT 0,
    CostId     INTEGER DEFAULT 0,
    SF1Ext     TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX SF1_Doc ON SF1 (NewID, OldId, DocId, DocDate);
-- The year's lines in date order (the weighted-average rebuild reads them so).
CREATE INDEX SF1_Date ON SF1 (NewID, OldId, DocDate);
CREATE INDEX SF1_Number ON SF1 (NewID, OldId, DocId, DocPrefix, DocNo);
CREATE INDEX SF1_Party ON SF1 (PartyId);

-- HdNewID, HdOldId, HdDocId and HdDate are the header's NewID, OldId, DocId and DocDate, kept by the
-- triggers below.
CREATE TABLE SF2 (
    SF2Id      INTEGER PRIMARY KEY,
    SF1Id      INTEGER NOT NULL DEFAULT 0,
    SrNo       INTEGER DEFAULT 0,
    PrdId      INTEGER DEFAULT 0,
    Qty        REAL DEFAULT 0,
    UnitId     INTEGER DEFAULT 0,
    Rate       REAL DEFAULT 0,
    SF2Ext     TEXT COLLATE NOCASE DEFAULT '',
    BatchSize  REAL DEFAULT 0,
    BasQty     REAL DEFAULT 0,
    BasRate    REAL DEFAULT 0,
    PGdnId     INTEGER DEFAULT 0,
    HdNewID    INTEGER,
    HdOldId    INTEGER,
    HdDocId    INTEGER,
    HdDate     TEXT
);
CREATE INDEX SF2_SF1Id ON SF2 (SF1Id, SrNo);
-- Covering: one product's stock and the weighted-average replay of a few products read its lines of
-- the year in posting order (date, header, line) with their kinds and quantities here, without
-- reading a line or its header.
CREATE INDEX SF2_Stock ON SF2 (PrdId, HdNewID, HdOldId, HdDate, SF1Id, SrNo, HdDocId, Qty);

-- A line takes its header's columns when it is written (unless its writer gave them, as the
-- program's writers do: the line is then written once) or moved to another header; a header's
-- change reaches its lines, and lines left without a header drop out of the stock (as the join
-- with the header leaves them out).
CREATE TRIGGER SF2_HeadOnInsert AFTER INSERT ON SF2
WHEN NOT EXISTS (SELECT 1 FROM SF1 WHERE SF1.SF1Id = NEW.SF1Id AND SF1.NewID IS NEW.HdNewID AND SF1.OldId IS NEW.HdOldId
                 AND SF1.DocId IS NEW.HdDocId AND SF1.DocDate IS NEW.HdDate) BEGIN
    UPDATE SF2 SET (HdNewID, HdOldId, HdDocId, HdDate) =
        (SELECT NewID, OldId, DocId, DocDate FROM SF1 WHERE SF1.SF1Id = NEW.SF1Id)
    WHERE SF2Id = NEW.SF2Id;
END;
CREATE TRIGGER SF2_HeadOnMove AFTER UPDATE OF SF1Id ON SF2 BEGIN
    UPDATE SF2 SET (HdNewID, HdOldId, HdDocId, HdDate) =
        (SELECT NewID, OldId, DocId, DocDate FROM SF1 WHERE SF1.SF1Id = NEW.SF1Id)
    WHERE SF2Id = NEW.SF2Id;
END;
CREATE TRIGGER SF1_HeadOnInsert AFTER INSERT ON SF1 BEGIN
    UPDATE SF2 SET HdNewID = NEW.NewID, HdOldId = NEW.OldId, HdDocId = NEW.DocId, HdDate = NEW.DocDate
    WHERE SF1Id = NEW.SF1Id;
END;
CREATE TRIGGER SF1_HeadOnUpdate AFTER UPDATE OF SF1Id, NewID, OldId, DocId, DocDate ON SF1
WHEN NEW.SF1Id IS NOT OLD.SF1Id OR NEW.NewID IS NOT OLD.NewID OR NEW.OldId IS NOT OLD.OldId
     OR NEW.DocId IS NOT OLD.DocId OR NEW.DocDate IS NOT OLD.DocDate BEGIN
    UPDATE SF2 SET HdNewID = NULL, HdOldId = NULL, HdDocId = NULL, HdDate = NULL
    WHERE SF1Id = OLD.SF1Id AND OLD.SF1Id IS NOT NEW.SF1Id;
    UPDATE SF2 SET HdNewID = NEW.NewID, HdOldId = NEW.OldId, HdDocId = NEW.DocId, HdDate = NEW.DocDate
    WHERE SF1Id = NEW.SF1Id;
END;
CREATE TRIGGER SF1_HeadOnDelete AFTER DELETE ON SF1 BEGIN
    UPDATE SF2 SET HdNewID = NULL, HdOldId = NULL, HdDocId = NULL, HdDate = NULL WHERE SF1Id = OLD.SF1Id;
END;

-- Ties a document (MdlFrTrnId) to its stock header (EngnFrTrnId).
CREATE TABLE MdlsDefM (
    MdlDefMId    INTEGER PRIMARY KEY,
    MdlId        INTEGER DEFAULT 0,
    MdlEntType   TEXT COLLATE NOCASE DEFAULT '1',
    MdlFrDate    TEXT,
    MdlToDate    TEXT,
    MdlFrTrnId   INTEGER DEFAULT 0,
    MdlToTrnId   INTEGER DEFAULT 0,
    EngnId       INTEGER DEFAULT 0,
    EngnDat      TEXT COLLATE NOCASE DEFAULT '',
    EngnEntType  TEXT COLLATE NOCASE DEFAULT '1',
    EngnFrTrnId  INTEGER DEFAULT 0,
    EngnToTrnId  INTEGER DEFAULT 0
);
CREATE INDEX MdlsDefM_Doc ON MdlsDefM (MdlId, EngnId, MdlFrTrnId);
CREATE INDEX MdlsDefM_Engn ON MdlsDefM (EngnId, EngnFrTrnId);

-- Extra-field values of a document (SpFldDocType '1') or an order ('2').
CREATE TABLE SpFldDet (
    SpFldDetId    INTEGER PRIMARY KEY,
    SPId          INTEGER NOT NULL DEFAULT 0,
    SpFldDocType  TEXT COLLATE NOCASE DEFAULT '1',
    SPFldId       INTEGER DEFAULT 0,
    SpFldVal      TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX SpFldDet_Doc ON SpFldDet (SPId, SpFldDocType, SPFldId);

-- Link offers: a saved document (or order) that later documents may be drawn from.
CREATE TABLE LnkNew1 (
    LnkNew1Id    INTEGER PRIMARY KEY,
    NewID        INTEGER NOT NULL DEFAULT 0,
    OldId        INTEGER NOT NULL DEFAULT 0,
    AgQDefId     INTEGER DEFAULT 0,
    LocId        INTEGER DEFAULT 0,
    DocType      TEXT COLLATE NOCASE DEFAULT '1',
    TrnId        INTEGER DEFAULT 0,
    SF1Id        INTEGER DEFAULT 0,
    DocId        INTEGER DEFAULT 0,
    DocPref      TEXT COLLATE NOCASE DEFAULT '',
    DocNo        INTEGER DEFAULT 0,
    DocDate      TEXT,
    GrpId        INTEGER DEFAULT 0,
    ActId        INTEGER DEFAULT 0,
    DocAmt       REAL DEFAULT 0,
    LnkNew1Ext   TEXT COLLATE NOCASE DEFAULT '',
    Carried      INTEGER DEFAULT 0,
    UserId       INTEGER DEFAULT 0,
    LnkNew1FrDt  TEXT,
    LnkNew1ToDt  TEXT
);
CREATE INDEX LnkNew1_Trn ON LnkNew1 (TrnId, DocType, AgQDefId);
CREATE INDEX LnkNew1_Party ON LnkNew1 (NewID, OldId, AgQDefId, ActId, DocId);

CREATE TABLE LnkNew2 (
    LnkNew2Id   INTEGER PRIMARY KEY,
    LnkNew1Id   INTEGER NOT NULL DEFAULT 0,
    SrNo        INTEGER DEFAULT 0,
    PrdId       INTEGER DEFAULT 0,
    Qty         REAL DEFAULT 0,
    Rate        REAL DEFAULT 0,
    Amt         REAL DEFAULT 0,
    LnkNew2Ext  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX LnkNew2_Offer ON LnkNew2 (LnkNew1Id, PrdId);

-- Consumption: a document drawn from earlier ones (head, sources, lines).
CREATE TABLE LnkTrn1 (
    LnkTrn1Id   INTEGER PRIMARY KEY,
    NewID       INTEGER NOT NULL DEFAULT 0,
    OldId       INTEGER NOT NULL DEFAULT 0,
    AgQDefId    INTEGER DEFAULT 0,
    LocId       INTEGER DEFAULT 0,
    DocType     TEXT COLLATE NOCASE DEFAULT '1',
    TrnId       INTEGER DEFAULT 0,
    DocId       INTEGER DEFAULT 0,
    DocPref     TEXT COLLATE NOCASE DEFAULT '',
    DocNo       INTEGER DEFAULT 0,
    DocDate     TEXT,
    GrpId       INTEGER DEFAULT 0,
    ActId       INTEGER DEFAULT 0,
    DocAmt      REAL DEFAULT 0,
    LnkTrn1Ext  TEXT COLLATE NOCASE DEFAULT '',
    Carried     INTEGER DEFAULT 0,
    UserId      INTEGER DEFAULT 0
);
CREATE INDEX LnkTrn1_Trn ON LnkTrn1 (TrnId, DocType);

CREATE TABLE LnkTrn2 (
    LnkTrn2Id   INTEGER PRIMARY KEY,
    LnkTrn1Id   INTEGER NOT NULL DEFAULT 0,
    NewID       INTEGER NOT NULL DEFAULT 0,
    OldId       INTEGER NOT NULL DEFAULT 0,
    AgQDefId    INTEGER DEFAULT 0,
    LocId       INTEGER DEFAULT 0,
    DocType     TEXT COLLATE NOCASE DEFAULT '1',
    TrnId       INTEGER DEFAULT 0,
    SF1Id       INTEGER DEFAULT 0,
    DocId       INTEGER DEFAULT 0,
    DocPref     TEXT COLLATE NOCASE DEFAULT '',
    DocNo       INTEGER DEFAULT 0,
    DocDate     TEXT,
    GrpId       INTEGER DEFAULT 0,
    ActId       INTEGER DEFAULT 0,
    DocAmt      REAL DEFAULT 0,
    LnkTrn2Ext  TEXT COLLATE NOCASE DEFAULT '',
    UserId      INTEGER DEFAULT 0
);
CREATE INDEX LnkTrn2_Head ON LnkTrn2 (LnkTrn1Id);
CREATE INDEX LnkTrn2_Source ON LnkTrn2 (TrnId, DocType, AgQDefId);

CREATE TABLE LnkTrn3 (
    LnkTrn3Id   INTEGER PRIMARY KEY,
    LnkTrn2Id   INTEGER NOT NULL DEFAULT 0,
    LnkTrn1Id   INTEGER NOT NULL DEFAULT 0,
    SrNo        INTEGER DEFAULT 0,
    PrdId       INTEGER DEFAULT 0,
    Qty         REAL DEFAULT 0,
    Rate        REAL DEFAULT 0,
    Amt         REAL DEFAULT 0,
    LnkTrn3Ext  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX LnkTrn3_Source ON LnkTrn3 (LnkTrn2Id, PrdId);
CREATE INDEX LnkTrn3_Head ON LnkTrn3 (LnkTrn1Id);

-- Weighted-average rate ledger: one row per company, product and day.
-- Kept in order of company and product, so that a save's rewrite of a few products' rows from a day
-- touches a few pages rather than one page per row.
CREATE TABLE WTRate (
    WTRId   INTEGER NOT NULL,
    NewID   INTEGER NOT NULL DEFAULT 0,
    WTDate  TEXT,
    PrdId   INTEGER NOT NULL DEFAULT 0,
    BalQty  REAL,
    WTRate  REAL DEFAULT 0,
    PRIMARY KEY (NewID, PrdId, WTRId)
) WITHOUT ROWID;
CREATE UNIQUE INDEX WTRate_Id ON WTRate (WTRId);
CREATE INDEX WTRate_Prd ON WTRate (NewID, PrdId, WTDate);

-- Physical stock counts (kind 198), filled by another program of the suite.
CREATE TABLE PhysStk (
    PhysStkId  INTEGER PRIMARY KEY,
    NewID      INTEGER NOT NULL DEFAULT 0,
    OldID      INTEGER NOT NULL DEFAULT 0,
    DocId      INTEGER DEFAULT 198,
    DocDate    TEXT,
    PrdId      INTEGER DEFAULT 0,
    Qty        REAL DEFAULT 0
);
CREATE INDEX PhysStk_Prd ON PhysStk (NewID, OldID, PrdId, DocDate);

-- Orders (1 sales order, 2 purchase order, 5 buying requisition), made by other programs.
CREATE TABLE SpOrd (
    SpOrdId       INTEGER PRIMARY KEY,
    DocId         INTEGER NOT NULL DEFAULT 0,
    NewId         INTEGER NOT NULL DEFAULT 0,
    OldId         INTEGER NOT NULL DEFAULT 0,
    SttsId        TEXT COLLATE NOCASE DEFAULT '1',
    LocId         INTEGER DEFAULT 0,
    SManId        INTEGER DEFAULT 0,
    OrdType       TEXT COLLATE NOCASE DEFAULT '',
    OrdIsOpen     TEXT COLLATE NOCASE DEFAULT '',
    IdMark1       TEXT COLLATE NOCASE DEFAULT '',
    IdMark2       TEXT COLLATE NOCASE DEFAULT '',
    DocPref       TEXT COLLATE NOCASE DEFAULT '',
    DocNo         INTEGER DEFAULT 0,
    DocDate       TEXT,
    EffDate       TEXT,
    ActId         INTEGER DEFAULT 0,
    GrpId         INTEGER DEFAULT 0,
    CNTId         INTEGER DEFAULT 0,
    DiscRate      REAL DEFAULT 0,
    DiscVal       REAL DEFAULT 0,
    ETRate        REAL DEFAULT 0,
    ETVal         REAL DEFAULT 0,
    STaxType      INTEGER DEFAULT 0,
    STaxRate      REAL DEFAULT 0,
    STaxVal       REAL DEFAULT 0,
    AddOthRate    REAL DEFAULT 0,
    AddOthVal     REAL DEFAULT 0,
    LessOthRate   REAL DEFAULT 0,
    LessOthVal    REAL DEFAULT 0,
    RoundUp       REAL DEFAULT 0,
    DocAmt        REAL DEFAULT 0,
    DocRmk        TEXT COLLATE NOCASE DEFAULT '',
    LinkId        INTEGER DEFAULT 0,
    TransIns      REAL DEFAULT 0,
    PackChrgRate  REAL DEFAULT 0,
    PackChrgVal   REAL DEFAULT 0,
    ExcRate       REAL DEFAULT 0,
    ExcVal        REAL DEFAULT 0,
    OctrRate      REAL DEFAULT 0,
    OctrVal       REAL DEFAULT 0,
    AORate2       REAL DEFAULT 0,
    AOVal2        REAL DEFAULT 0,
    LORate2       REAL DEFAULT 0,
    LOVal2        REAL DEFAULT 0,
    Ext1          TEXT COLLATE NOCASE DEFAULT '',
    Ext2          TEXT COLLATE NOCASE DEFAULT '',
    Ext3          TEXT COLLATE NOCASE DEFAULT '',
    UserId        INTEGER DEFAULT 0
);
CREATE INDEX SpOrd_Doc ON SpOrd (NewId, OldId, DocId, DocDate);

CREATE TABLE SpOrdDet (
    SPOrdDetId  INTEGER PRIMARY KEY,
    SpOrdId     INTEGER NOT NULL DEFAULT 0,
    SrNo        INTEGER DEFAULT 0,
    PrdId       INTEGER DEFAULT 0,
    Qty         REAL DEFAULT 0,
    UnitId      INTEGER DEFAULT 0,
    Rate        REAL DEFAULT 0,
    Disc1Rate   REAL DEFAULT 0,
    Disc1Val    REAL DEFAULT 0,
    Disc2Rate   REAL DEFAULT 0,
    Disc2Val    REAL DEFAULT 0,
    ExRate      REAL DEFAULT 0,
    ExPUnit     REAL DEFAULT 0,
    RgEntNo     TEXT COLLATE NOCASE DEFAULT '',
    RgPgNo      TEXT COLLATE NOCASE DEFAULT '',
    PrdExt3     TEXT COLLATE NOCASE DEFAULT '',
    Qty1        REAL DEFAULT 0,
    STax1Rate   REAL DEFAULT 0,
    STax1Val    REAL DEFAULT 0,
    EDRate      REAL DEFAULT 0,
    EDVal       REAL DEFAULT 0,
    PrdAmt      REAL DEFAULT 0,
    DRemark     TEXT COLLATE NOCASE DEFAULT '',
    Qty3        REAL DEFAULT 0,
    LessVal1    REAL DEFAULT 0,
    STVal       REAL DEFAULT 0,
    AddVal1     REAL DEFAULT 0
);
CREATE INDEX SpOrdDet_Ord ON SpOrdDet (SpOrdId, PrdId);

-- Order schedules (the deliveries an order is split into), made by other programs; a link offer
-- of DocType '3' names one in its TrnId.
CREATE TABLE SPOrdSch (
    SpOrdSchId  INTEGER PRIMARY KEY,
    SPOrdId     INTEGER NOT NULL DEFAULT 0,
    DocId       INTEGER DEFAULT 0,
    SchDate     TEXT,
    SchPref     TEXT COLLATE NOCASE DEFAULT '',
    SchNo       INTEGER DEFAULT 0,
    SchRmk      TEXT COLLATE NOCASE DEFAULT '',
    SchExt      TEXT COLLATE NOCASE DEFAULT '',
    SchFrDt     TEXT,
    SchToDt     TEXT
);
CREATE INDEX SPOrdSch_Ord ON SPOrdSch (SPOrdId);
CREATE INDEX SpOrdDet_Prd ON SpOrdDet (PrdId);

-- Opening stock in the company's own store (kind 85).
CREATE TABLE OpStk (
    OpStkId  INTEGER PRIMARY KEY,
    NewId    INTEGER NOT NULL DEFAULT 0,
    OldId    INTEGER NOT NULL DEFAULT 0,
    LocId    INTEGER DEFAULT 0,
    GdnId    INTEGER DEFAULT 0,
    CostId   INTEGER,
    DocId    INTEGER DEFAULT 85,
    SrNo     INTEGER DEFAULT 0,
    ActId    INTEGER DEFAULT 0,
    PrdId    INTEGER DEFAULT 0,
    Qty      REAL DEFAULT 0,
    UnitId   INTEGER DEFAULT 0,
    Rate     REAL DEFAULT 0,
    BasQty   REAL,
    BasRate  REAL,
    RefId    INTEGER DEFAULT 1,
    Rmk      TEXT COLLATE NOCASE DEFAULT '',
    PrdExt1  TEXT COLLATE NOCASE DEFAULT '',
    PrdExt2  TEXT COLLATE NOCASE DEFAULT '',
    PrdExt3  TEXT COLLATE NOCASE DEFAULT '',
    PrdExt4  TEXT COLLATE NOCASE DEFAULT '',
    PrdExt5  TEXT COLLATE NOCASE DEFAULT '',
    UserId   INTEGER DEFAULT 0,
    TaxType  TEXT COLLATE NOCASE,
    TaxRate  REAL
);
CREATE INDEX OpStk_Prd ON OpStk (NewId, OldId, PrdId);

-- Opening stock lying with parties (ActId).
CREATE TABLE OpStkPrty (
    OpStkPrtyId  INTEGER PRIMARY KEY,
    NewId        INTEGER NOT NULL DEFAULT 0,
    OldId        INTEGER NOT NULL DEFAULT 0,
    LocId        INTEGER DEFAULT 0,
    GdnId        INTEGER DEFAULT 0,
    DocId        INTEGER DEFAULT 85,
    SrNo         INTEGER DEFAULT 0,
    ActId        INTEGER DEFAULT 0,
    PrdId        INTEGER DEFAULT 0,
    Qty          REAL DEFAULT 0,
    UnitId       INTEGER DEFAULT 0,
    Rate         REAL DEFAULT 0,
    RefId        INTEGER DEFAULT 1,
    Rmk          TEXT COLLATE NOCASE DEFAULT '',
    PrdExt1      TEXT COLLATE NOCASE DEFAULT '',
    PrdExt2      TEXT COLLATE NOCASE DEFAULT '',
    PrdExt3      TEXT COLLATE NOCASE DEFAULT '',
    PrdExt4      TEXT COLLATE NOCASE DEFAULT '',
    PrdExt5      TEXT COLLATE NOCASE DEFAULT '',
    UserId       INTEGER DEFAULT 0
);
CREATE INDEX OpStkPrty_Prd ON OpStkPrty (NewId, OldId, PrdId, ActId);

-- Number-controlled entries of products and the suite's books; only tested for use here.
CREATE TABLE PrdEnt (
    PrdEntId  INTEGER PRIMARY KEY,
    PrdId     INTEGER DEFAULT 0
);
CREATE INDEX PrdEnt_Prd ON PrdEnt (PrdId);

CREATE TABLE PrdEntDet (
    PrdEntDetId  INTEGER PRIMARY KEY,
    PrdEntId     INTEGER DEFAULT 0
);
CREATE INDEX PrdEntDet_Ent ON PrdEntDet (PrdEntId);

CREATE TABLE Book1 (
    Book1Id  INTEGER PRIMARY KEY,
    NewId    INTEGER NOT NULL DEFAULT 0,
    OldId    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Book2 (
    Book2Id  INTEGER PRIMARY KEY,
    Book1Id  INTEGER NOT NULL DEFAULT 0,
    PrdId    INTEGER DEFAULT 0
);
CREATE INDEX Book2_Prd ON Book2 (PrdId);

-- Work-in-process stock: a production document's second stock header and its lines. Kinds 179 and
-- 181 move their lines into work in process, 180 out of it; 182 writes lines that move neither.
CREATE TABLE PSF1 (
    PSF1Id     INTEGER PRIMARY KEY,
    DocPrefix  TEXT COLLATE NOCASE DEFAULT '',
    DocNo      INTEGER DEFAULT 0,
    NewID      INTEGER NOT NULL DEFAULT 0,
    OldId      INTEGER NOT NULL DEFAULT 0,
    LocId      INTEGER DEFAULT 0,
    SManId     INTEGER DEFAULT 0,
    GdnId      INTEGER DEFAULT 0,
    DocId      INTEGER NOT NULL DEFAULT 0,
    DocDate    TEXT,
    PartyId    INTEGER DEFAULT 0,
    SttsId     TEXT COLLATE NOCASE DEFAULT '1',
    LinkId     INTEGER DEFAULT 0,
    UserId     INTEGER DEFAULT 0,
    CostId     INTEGER DEFAULT 0,
    PSF1Ext    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PSF1_Doc ON PSF1 (NewID, OldId, DocId, DocDate);

CREATE TABLE PSF2 (
    PSF2Id   INTEGER PRIMARY KEY,
    PSF1Id   INTEGER NOT NULL DEFAULT 0,
    SrNo     INTEGER DEFAULT 0,
    PrdId    INTEGER DEFAULT 0,
    Qty      REAL DEFAULT 0,
    UnitId   INTEGER DEFAULT 0,
    Rate     REAL DEFAULT 0,
    PSF2Ext  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PSF2_PSF1Id ON PSF2 (PSF1Id, SrNo);
CREATE INDEX PSF2_PrdId ON PSF2 (PrdId, PSF1Id, Qty);

-- Ties a document the program wrote by itself (Dst) to the document whose save made it (Scr).
-- Other programs of the suite write rows here too (a sales invoice as source, ScrDocId 165).
CREATE TABLE System (
    SystemId  INTEGER PRIMARY KEY,
    ScrType   TEXT COLLATE NOCASE DEFAULT '1',
    ScrId     INTEGER DEFAULT 0,
    ScrDocId  INTEGER DEFAULT 0,
    DstType   TEXT COLLATE NOCASE DEFAULT '1',
    DstId     INTEGER DEFAULT 0,
    DstDocId  INTEGER DEFAULT 0,
    SysExt    TEXT COLLATE NOCASE DEFAULT ' '
);
CREATE INDEX System_Scr ON System (ScrId, ScrDocId, DstDocId);
CREATE INDEX System_Dst ON System (DstId, DstDocId, ScrDocId);

-- Opening work-in-process quantity per product; another program of the suite writes it.
CREATE TABLE OpStkPdn (
    OpStkPdnId  INTEGER PRIMARY KEY,
    NewId       INTEGER NOT NULL DEFAULT 0,
    OldId       INTEGER NOT NULL DEFAULT 0,
    PrdId       INTEGER DEFAULT 0,
    Qty         REAL DEFAULT 0
);
CREATE INDEX OpStkPdn_Prd ON OpStkPdn (PrdId, NewId, OldId);

-- Accounting rows of the suite: vouchers (File1 header, File2 lines, File3 details under a line,
-- File4 cash denominations), opening balances (OpBal, OpAmt signed: below zero is credit) and the
-- bill-wise ledger (AgA1 open items, AgA2 adjustments against them). ActEffect is '1' debit, '2'
-- credit; File1.DocId holds the kind as text ("15").
CREATE TABLE File1 (
    File1Id    INTEGER PRIMARY KEY,
    DocId      TEXT COLLATE NOCASE DEFAULT '',
    NewID      INTEGER NOT NULL DEFAULT 0,
    OldId      INTEGER NOT NULL DEFAULT 0,
    DocPref    TEXT COLLATE NOCASE DEFAULT '',
    DocNo      INTEGER DEFAULT 0,
    DocDate    TEXT,
    DocTime    TEXT COLLATE NOCASE DEFAULT '',
    SManId     INTEGER DEFAULT 0,
    SttsId     TEXT COLLATE NOCASE DEFAULT '1',
    LocId      INTEGER DEFAULT 0,
    ActId      INTEGER DEFAULT 0,
    GrpId      INTEGER DEFAULT 0,
    ActEffect  TEXT COLLATE NOCASE DEFAULT '1',
    DocAmt     REAL DEFAULT 0,
    DocRmk     TEXT COLLATE NOCASE DEFAULT '',
    ChqNo      TEXT COLLATE NOCASE DEFAULT '',
    ChqDate    TEXT,
    DrawnBank  INTEGER DEFAULT 0,
    LnId       INTEGER DEFAULT 0,
    LinkId     INTEGER DEFAULT 0,
    UserId     INTEGER DEFAULT 0,
    File1Ext   TEXT COLLATE NOCASE,
    CostId     INTEGER DEFAULT 0
);
CREATE INDEX File1_Doc ON File1 (NewID, OldId, DocId, DocNo);
CREATE INDEX File1_Act ON File1 (ActId, DocDate);

CREATE TABLE File2 (
    File2Id    INTEGER PRIMARY KEY,
    File1Id    INTEGER NOT NULL DEFAULT 0,
    ActId      INTEGER DEFAULT 0,
    GrpId      INTEGER DEFAULT 0,
    ActEffect  TEXT COLLATE NOCASE DEFAULT '1',
    Amt        REAL DEFAULT 0,
    DocRmk     TEXT COLLATE NOCASE DEFAULT '',
    ChqNo      TEXT COLLATE NOCASE DEFAULT '',
    ChqDate    TEXT,
    DrawnBank  INTEGER DEFAULT 0,
    File2Ext   TEXT COLLATE NOCASE,
    ACostId    INTEGER
);
CREATE INDEX File2_File1 ON File2 (File1Id);
CREATE INDEX File2_Act ON File2 (ActId);

CREATE TABLE File3 (
    File3Id    INTEGER PRIMARY KEY,
    File1Id    INTEGER NOT NULL DEFAULT 0,
    File2Id    INTEGER NOT NULL DEFAULT 0,
    PersId     INTEGER DEFAULT 0,
    ActEffect  TEXT COLLATE NOCASE DEFAULT '1',
    Amt        REAL DEFAULT 0,
    ChqNo      TEXT COLLATE NOCASE DEFAULT '',
    ChqDate    TEXT,
    DrawnBank  INTEGER DEFAULT 0,
    File3Ext   TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX File3_File2 ON File3 (File2Id);
CREATE INDEX File3_File1 ON File3 (File1Id);

CREATE TABLE File4 (
    File4Id  INTEGER PRIMARY KEY,
    File1Id  INTEGER NOT NULL DEFAULT 0,
    Note     REAL DEFAULT 0,
    Nos      REAL DEFAULT 0
);
CREATE INDEX File4_File1 ON File4 (File1Id);

CREATE TABLE OpBal (
    OpBalId  INTEGER PRIMARY KEY,
    NewID    INTEGER NOT NULL DEFAULT 0,
    OldId    INTEGER NOT NULL DEFAULT 0,
    SttsId   TEXT COLLATE NOCASE DEFAULT '1',
    LocId    INTEGER DEFAULT 0,
    DocPref  TEXT COLLATE NOCASE DEFAULT '',
    DocNo    INTEGER DEFAULT 0,
    DocDate  TEXT,
    ActId    INTEGER DEFAULT 0,
    OpAmt    REAL DEFAULT 0,
    OpRmk    TEXT COLLATE NOCASE DEFAULT '',
    UserId   INTEGER DEFAULT 0,
    CostId   INTEGER DEFAULT 0,
    OpExt    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX OpBal_Act ON OpBal (NewID, OldId, ActId);

CREATE TABLE AgA1 (
    AgA1Id     INTEGER PRIMARY KEY,
    DocAmt     REAL DEFAULT 0,
    NewID      INTEGER NOT NULL DEFAULT 0,
    OldId      INTEGER NOT NULL DEFAULT 0,
    LocId      INTEGER DEFAULT 0,
    DocId      INTEGER DEFAULT 0,
    DocPref    TEXT COLLATE NOCASE DEFAULT '',
    DocNo      INTEGER DEFAULT 0,
    DocDate    TEXT,
    DueDate    TEXT,
    File1Id    INTEGER DEFAULT 0,
    GrpId      INTEGER DEFAULT 0,
    ActId      INTEGER DEFAULT 0,
    ActEffect  TEXT COLLATE NOCASE DEFAULT '1',
    DocRmk     TEXT COLLATE NOCASE DEFAULT '',
    AgA1Ext    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX AgA1_Act ON AgA1 (ActId, NewID, OldId);
CREATE INDEX AgA1_Doc ON AgA1 (NewID, OldId, DocId, DocNo);

CREATE TABLE AgA2 (
    AgA2Id     INTEGER PRIMARY KEY,
    AgA1Id     INTEGER NOT NULL DEFAULT 0,
    NewID      INTEGER NOT NULL DEFAULT 0,
    OldId      INTEGER NOT NULL DEFAULT 0,
    LocId      INTEGER DEFAULT 0,
    DocId      INTEGER DEFAULT 0,
    DocPref    TEXT COLLATE NOCASE DEFAULT '',
    DocNo      INTEGER DEFAULT 0,
    DocDate    TEXT,
    DueDate    TEXT,
    File1Id    INTEGER DEFAULT 0,
    GrpId      INTEGER DEFAULT 0,
    ActId      INTEGER DEFAULT 0,
    ActEffect  TEXT COLLATE NOCASE DEFAULT '1',
    AgA2Ext    TEXT COLLATE NOCASE DEFAULT '',
    DocAmt     REAL DEFAULT 0,
    AdjAmt     REAL DEFAULT 0
);
CREATE INDEX AgA2_Item ON AgA2 (AgA1Id, NewID);
CREATE INDEX AgA2_Doc ON AgA2 (NewID, OldId, DocId, DocNo, ActId);

-- The terms of an order and of a quotation, the lines of an order schedule and the monthly
-- schedule of each line.
CREATE TABLE SPOrdTerm (
    SPOrdTermId  INTEGER PRIMARY KEY,
    SpOrdId      INTEGER NOT NULL DEFAULT 0,
    TermId       INTEGER DEFAULT 0,
    TermVal      REAL DEFAULT 0
);
CREATE INDEX SPOrdTerm_Ord ON SPOrdTerm (SpOrdId);

CREATE TABLE SpTerm (
    SPTermId  INTEGER PRIMARY KEY,
    SpId      INTEGER NOT NULL DEFAULT 0,
    TermId    INTEGER DEFAULT 0,
    TermVal   REAL DEFAULT 0
);
CREATE INDEX SpTerm_Doc ON SpTerm (SpId);

CREATE TABLE SpOrdSchD (
    SpOrdSchDId  INTEGER PRIMARY KEY,
    SpOrdSchId   INTEGER NOT NULL DEFAULT 0,
    SrNo         INTEGER DEFAULT 0,
    DetPrdId     INTEGER DEFAULT 0,
    SchType      TEXT COLLATE NOCASE DEFAULT '',
    PrdQty       REAL DEFAULT 0,
    PrdRate      REAL DEFAULT 0,
    PrdDRmk      TEXT COLLATE NOCASE DEFAULT '',
    PrdDExt      TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX SpOrdSchD_Sch ON SpOrdSchD (SpOrdSchId, SrNo);

CREATE TABLE PrdSch (
    PrdSchId     INTEGER PRIMARY KEY,
    SpOrdSchDId  INTEGER NOT NULL DEFAULT 0,
    SpOrdSchId   INTEGER NOT NULL DEFAULT 0,
    SchPrdId     INTEGER DEFAULT 0,
    SchMonth     TEXT,
    SchFrDt      TEXT,
    SchToDt      TEXT,
    SchQty       REAL DEFAULT 0,
    PrdSchRmk    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrdSch_Line ON PrdSch (SpOrdSchDId);
CREATE INDEX PrdSch_Sch ON PrdSch (SpOrdSchId);

-- The gold and silver trading book: transactions (ids written as digits), numbered per code,
-- status and bill series; inward codes 7, 8, 9, 10, 12, 14, 24, 25, outward 1 to 6, 11, 13.
CREATE TABLE Trn1 (
    Trn1Id    INTEGER PRIMARY KEY,
    NewId     TEXT DEFAULT '',
    OldId     TEXT DEFAULT '',
    TrnCode   INTEGER DEFAULT 0,
    SttsId    INTEGER DEFAULT 1,
    DocNo     INTEGER DEFAULT 0,
    BillNoId  INTEGER DEFAULT 0,
    DocDate   TEXT,
    ActDrId   INTEGER DEFAULT 0,
    ActCrId   INTEGER DEFAULT 0,
    DocAmt    REAL DEFAULT 0
);
CREATE INDEX Trn1_Number ON Trn1 (TrnCode, SttsId, BillNoId, DocNo);
CREATE INDEX Trn1_Date ON Trn1 (TrnCode, DocDate);
CREATE INDEX Trn1_Dr ON Trn1 (ActDrId);
CREATE INDEX Trn1_Cr ON Trn1 (ActCrId);

-- Its lines: gross weight, net weight and pieces of a product.
CREATE TABLE Trn1Det (
    Trn1DetId INTEGER PRIMARY KEY,
    Trn1Id    INTEGER NOT NULL DEFAULT 0,
    PrdId     INTEGER DEFAULT 0,
    PrdWt     REAL DEFAULT 0,
    PrdNWt    REAL DEFAULT 0,
    PrdPcs    REAL DEFAULT 0
);
CREATE INDEX Trn1Det_Trn1 ON Trn1Det (Trn1Id);
CREATE INDEX Trn1Det_Prd ON Trn1Det (PrdId);

-- Its opening stock, undated.
CREATE TABLE Trn4 (
    Trn4Id    INTEGER PRIMARY KEY,
    PrdId     INTEGER DEFAULT 0,
    PrdGWt    REAL DEFAULT 0,
    PrdNWt    REAL DEFAULT 0,
    PrdPcs    REAL DEFAULT 0,
    SttsId    INTEGER DEFAULT 1,
    NewId     TEXT DEFAULT ''
);
CREATE INDEX Trn4_Prd ON Trn4 (PrdId);

-- Its accounts' opening balances (a debit positive).
CREATE TABLE ActOpBal (
    OpBalId   INTEGER PRIMARY KEY,
    NewId     TEXT DEFAULT '',
    OldId     TEXT DEFAULT '',
    SttsId    INTEGER DEFAULT 1
);
CREATE TABLE ActOBDet (
    ActOBDetId INTEGER PRIMARY KEY,
    OpBalId    INTEGER NOT NULL DEFAULT 0,
    ActId      INTEGER DEFAULT 0,
    OpAmt      REAL DEFAULT 0
);
CREATE INDEX ActOBDet_Act ON ActOBDet (ActId, OpBalId);

-- The excise register: kind 225 adds to the duty balances, 226 takes from them; sales invoices
-- (165, counted when IsPay is '1') and purchase vouchers (170) move the excise opening.
CREATE TABLE EX1 (
    EX1Id     INTEGER PRIMARY KEY,
    NewID     INTEGER NOT NULL DEFAULT 0,
    OldId     INTEGER NOT NULL DEFAULT 0,
    ExDocId   INTEGER DEFAULT 0,
    ExDocDate TEXT,
    ExAmt     REAL DEFAULT 0,
    ETAmt     REAL DEFAULT 0,
    HEAmt     REAL DEFAULT 0,
    IsPay     TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX EX1_Kind ON EX1 (NewID, OldId, ExDocId, ExDocDate);

-- The excise current account: debit and credit per duty (excise, ECess, HECess).
CREATE TABLE PLA (
    PLAId   INTEGER PRIMARY KEY,
    NewID   INTEGER NOT NULL DEFAULT 0,
    OldId   INTEGER NOT NULL DEFAULT 0,
    PLADate TEXT,
    DrAmtEX REAL DEFAULT 0,
    CrAmtEX REAL DEFAULT 0,
    DrAmtET REAL DEFAULT 0,
    CrAmtET REAL DEFAULT 0,
    DrAmtHE REAL DEFAULT 0,
    CrAmtHE REAL DEFAULT 0
);
CREATE INDEX PLA_Date ON PLA (NewID, OldId, PLADate);

-- The excise and ET opening of a company and year, and the day the register counts from.
CREATE TABLE ExOpBal (
    ExOpBalId INTEGER PRIMARY KEY,
    NewID     INTEGER NOT NULL DEFAULT 0,
    OldId     INTEGER NOT NULL DEFAULT 0,
    ExAmt     REAL DEFAULT 0,
    ETAmt     REAL DEFAULT 0,
    OpDate    TEXT
);
CREATE INDEX ExOpBal_Year ON ExOpBal (NewID, OldId);
