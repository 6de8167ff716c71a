-- X<n>.sdb: the company's settings: document and system settings, the shared dispatch series,
-- weighted-average settings and the chosen print formats.
PRAGMA user_version = 2;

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
    RptHdng     VARCHAR(30) COLLATE NOCASE DEFAULT ''
);
CREATE INDEX PrnFrmt_Doc ON PrnFrmt (NewID, OldId, DocId);
