-- X<n>.sdb: the company's settings: document and system settings, the shared dispatch series,
-- weighted-average settings and the chosen print formats.
PRAGMA user_version = 3;

CREATE TABLE DocSet (
    NewId       INTEGER NOT NULL,
    LocId       INTEGER NOT NULL DEFAULT 0,
    MdlId       INTEGER NOT NULL DEFAULT 19,
    DocId       INTEGER NOT NULL,
    ERPDocType  TEXT COLLATE NOCASE NOT NULL DEFAULT '1',
    -- read by character position
    Set1        TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (NewId, LocId, MdlId, DocId, ERPDocType)
);

CREATE TABLE SysSet (
    NewId  INTEGER PRIMARY KEY,
    Set1   TEXT COLLATE NOCASE DEFAULT ''
);

-- Dispatch kinds of a company that share one number series.
CREATE TABLE GDNSr (
    NewId     INTEGER NOT NULL,
    GDNDocId  INTEGER NOT NULL,
    PRIMARY KEY (NewId, GDNDocId)
);

CREATE TABLE WTRateDocSet (
    WTRateDocSetID  INTEGER PRIMARY KEY,
    DocId           INTEGER NOT NULL DEFAULT 0,
    ERPDocType      TEXT COLLATE NOCASE DEFAULT ''
);

-- OldId is the kind of format here (1 report template, 2 text), not a financial year.
CREATE TABLE PrnFrmt (
    PrnFrmtId   INTEGER PRIMARY KEY,
    NewID       INTEGER NOT NULL DEFAULT 0,
    OldId       INTEGER NOT NULL DEFAULT 1,
    DocId       INTEGER NOT NULL DEFAULT 0,
    ERPDocType  TEXT COLLATE NOCASE DEFAULT '1',
    FrmtName    TEXT COLLATE NOCASE DEFAULT '',
    FrmtListId  INTEGER DEFAULT 0,
    FormListId  INTEGER DEFAULT 0,
    -- a heading typed in the print-format window keeps 30 characters; a new company's default is
    -- the document's whole name
    RptHdng     VARCHAR(50) COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrnFrmt_Doc ON PrnFrmt (NewID, OldId, DocId);

-- The entry form a company and year use behind a menu item; OldId is the financial year here.
CREATE TABLE FormDef (
    FormDefId   INTEGER PRIMARY KEY,
    NewID       INTEGER NOT NULL DEFAULT 0,
    OldId       INTEGER NOT NULL DEFAULT 0,
    MenuListId  INTEGER DEFAULT 0,
    MenuName    TEXT COLLATE NOCASE DEFAULT '',
    FormListId  INTEGER DEFAULT 0,
    FormName    TEXT COLLATE NOCASE DEFAULT '',
    Ext1        TEXT COLLATE NOCASE DEFAULT '',
    Ext2        INTEGER DEFAULT 0,
    CapQty1      TEXT COLLATE NOCASE DEFAULT '',
    CapQty2      TEXT COLLATE NOCASE DEFAULT '',
    CapQty3      TEXT COLLATE NOCASE DEFAULT '',
    CapQty4      TEXT COLLATE NOCASE DEFAULT '',
    CapQty5      TEXT COLLATE NOCASE DEFAULT '',
    CapUnit      TEXT COLLATE NOCASE DEFAULT '',
    CapRate      TEXT COLLATE NOCASE DEFAULT '',
    CapAmt       TEXT COLLATE NOCASE DEFAULT '',
    CapDisc1Rate TEXT COLLATE NOCASE DEFAULT '',
    CapDisc1Val  TEXT COLLATE NOCASE DEFAULT '',
    CapDisc2Rate TEXT COLLATE NOCASE DEFAULT '',
    CapDisc2Val  TEXT COLLATE NOCASE DEFAULT '',
    CapEXRate    TEXT COLLATE NOCASE DEFAULT '',
    CapEXVal     TEXT COLLATE NOCASE DEFAULT '',
    CapECRate    TEXT COLLATE NOCASE DEFAULT '',
    CapECVal     TEXT COLLATE NOCASE DEFAULT '',
    CapTaxType   TEXT COLLATE NOCASE DEFAULT '',
    CapTaxRate   TEXT COLLATE NOCASE DEFAULT '',
    CapTaxVal    TEXT COLLATE NOCASE DEFAULT '',
    CapCol1      TEXT COLLATE NOCASE DEFAULT '',
    CapCol2      TEXT COLLATE NOCASE DEFAULT '',
    CapCol3      TEXT COLLATE NOCASE DEFAULT '',
    CapRmk1      TEXT COLLATE NOCASE DEFAULT '',
    CapRmk2      TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX FormDef_Menu ON FormDef (NewID, OldId, MenuName);

-- Which header fields the entry form of a kind shows for a company: 1 shown, 0 hidden.
CREATE TABLE EntFrmDef (
    EntFrmDefId    INTEGER PRIMARY KEY,
    NewID          INTEGER NOT NULL DEFAULT 0,
    DocId          INTEGER NOT NULL DEFAULT 0,
    DueDate        INTEGER DEFAULT 1,
    DocAct         INTEGER DEFAULT 1,
    DCNo           INTEGER DEFAULT 1,
    GRNNo          INTEGER DEFAULT 1,
    PONo           INTEGER DEFAULT 1,
    BillNo         INTEGER DEFAULT 1,
    DispDocNo      INTEGER DEFAULT 1,
    DispThrough    INTEGER DEFAULT 1,
    Destination    INTEGER DEFAULT 1,
    TermsDelevary  INTEGER DEFAULT 1,
    DiscVal        INTEGER DEFAULT 1,
    STaxVal        INTEGER DEFAULT 1,
    SurVal         INTEGER DEFAULT 1,
    TOTVal         INTEGER DEFAULT 1,
    AddOthVal      INTEGER DEFAULT 1,
    LessOthVal     INTEGER DEFAULT 1,
    IssDate        INTEGER DEFAULT 1,
    RemvDate       INTEGER DEFAULT 1,
    DocRmk         INTEGER DEFAULT 1,
    VehNo          INTEGER DEFAULT 1,
    LRNo           INTEGER DEFAULT 1,
    FreightVal     INTEGER DEFAULT 1,
    TPTName        INTEGER DEFAULT 1,
    SMan           INTEGER DEFAULT 1
);
CREATE INDEX EntFrmDef_Doc ON EntFrmDef (NewID, DocId);

-- Control-level customisation of a company's kinds, written by the suite's other programs. The
-- company and kind are FormDef1's; each FormDef2 row is one control (CtrlType 'FG': a column of the
-- entry grid, its index in Ctrlname2). Required 0 hides.
CREATE TABLE FormDef1 (
    FormDef1Id  INTEGER PRIMARY KEY,
    NewId       INTEGER NOT NULL DEFAULT 0,
    DocId       INTEGER NOT NULL DEFAULT 0,
    FormName    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX FormDef1_Doc ON FormDef1 (NewId, DocId);

CREATE TABLE FormDef2 (
    FormDef2Id   INTEGER PRIMARY KEY,
    FormDef1Id   INTEGER NOT NULL DEFAULT 0,
    CtrlType     TEXT DEFAULT '',
    CtrlName     TEXT COLLATE NOCASE DEFAULT '',
    CtrlLblName  TEXT COLLATE NOCASE DEFAULT '',
    Ctrlname2    TEXT COLLATE NOCASE DEFAULT '',
    Required     INTEGER DEFAULT 1
);
CREATE INDEX FormDef2_Def ON FormDef2 (FormDef1Id);

-- A company's print settings: the printer (an installed printer's name or the port "LPT1"), its
-- local folder ("" the program folder) and its paper size code.
CREATE TABLE PrintSet (
    NewId     INTEGER NOT NULL DEFAULT 0,
    PrintName TEXT COLLATE NOCASE DEFAULT '',
    LocFldr   TEXT DEFAULT '',
    Pprsize   INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX PrintSet_NewId ON PrintSet (NewId);

-- Company preferences; the first row counts. hidemenu: a menu item the user has no right to is
-- hidden (1) or shown disabled (0).
CREATE TABLE CompPref1 (
    CompPref1Id INTEGER PRIMARY KEY,
    hidemenu    INTEGER DEFAULT 0
);

-- Per company, document type ('1' document, '2' order, '3' schedule) and kind: automatic
-- numbering and the discount type.
CREATE TABLE FormSet (
    FormSetId  INTEGER PRIMARY KEY,
    NewId      INTEGER NOT NULL DEFAULT 0,
    ERPDocType TEXT COLLATE NOCASE DEFAULT '1',
    DocId      INTEGER DEFAULT 0,
    AutoDocNo  TEXT COLLATE NOCASE DEFAULT '',
    DiscType   TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX FormSet_Kind ON FormSet (NewId, DocId);
