-- DataWork.mdb: work tables that reports fill under a run id and empty again.
PRAGMA user_version = 2;

-- Replay rows of one weighted-average computation; WTRateTmpId is the run id.
CREATE TABLE WTRateTmp (
    WTRateTmpId  INTEGER NOT NULL,
    DocDate      TEXT,
    DocId        INTEGER DEFAULT 0,
    ERPDocType   TEXT COLLATE NOCASE DEFAULT '',
    InOut        TEXT COLLATE NOCASE DEFAULT '',
    PrdId        INTEGER DEFAULT 0,
    Rate         REAL DEFAULT 0,
    InQty        REAL DEFAULT 0,
    OutQty       REAL DEFAULT 0,
    Ext1         INTEGER DEFAULT 0,
    Ext2         INTEGER DEFAULT 0,
    Ext3         TEXT COLLATE NOCASE DEFAULT '',
    Ext4         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX WTRateTmp_Run ON WTRateTmp (WTRateTmpId, PrdId, DocDate);
