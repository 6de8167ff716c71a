-- VTDATSet1.mdb: document kinds, print-format lists, product types and tax kinds.
PRAGMA user_version = 3;

-- A DocId is unique only together with its record class (orders reuse small numbers).
CREATE TABLE DocIdDef (
    DocId       INTEGER NOT NULL,
    ERPDocType  TEXT COLLATE NOCASE NOT NULL DEFAULT '1',
    DocType     VARCHAR(4) COLLATE NOCASE DEFAULT '',
    DocStkType  TEXT COLLATE NOCASE DEFAULT '',
    DocName     TEXT COLLATE NOCASE DEFAULT '',
    ERPMdlName  TEXT COLLATE NOCASE DEFAULT '',
    MdlId       INTEGER DEFAULT 0,
    PRIMARY KEY (DocId, ERPDocType)
);
CREATE INDEX DocIdDef_DocType ON DocIdDef (DocType);

CREATE TABLE FormList (
    FormListId   INTEGER PRIMARY KEY,
    DocId        INTEGER NOT NULL DEFAULT 0,
    FormUsrName  TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE FrmtList (
    FrmtListId   INTEGER PRIMARY KEY,
    DocId        INTEGER NOT NULL DEFAULT 0,
    WinText      TEXT COLLATE NOCASE DEFAULT 'W',
    FrmtName     TEXT COLLATE NOCASE DEFAULT '',
    FrmtUsrName  TEXT COLLATE NOCASE DEFAULT '',
    FrmtDesc     TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX FrmtList_DocId ON FrmtList (DocId, WinText);

CREATE TABLE PrdType (
    PrdTypeId    INTEGER PRIMARY KEY,
    PrdTypeName  TEXT COLLATE NOCASE DEFAULT '',
    -- the order in which the type list is shown
    PrdType      INTEGER DEFAULT 0
);

CREATE TABLE TaxMst (
    TaxId    INTEGER PRIMARY KEY,
    TaxName  TEXT COLLATE NOCASE DEFAULT ''
);
