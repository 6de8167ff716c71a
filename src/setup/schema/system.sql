-- VTSYSDB.MDB: companies, their financial years and the super user's password.
PRAGMA user_version = 3;

CREATE TABLE NewMst (
    NewId      INTEGER PRIMARY KEY,
    NewName    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    NewSName   TEXT COLLATE NOCASE DEFAULT '',
    NewAdd1    TEXT COLLATE NOCASE DEFAULT '',
    NewAdd2    TEXT COLLATE NOCASE DEFAULT '',
    NewCity    TEXT COLLATE NOCASE DEFAULT '',
    NewZip     TEXT COLLATE NOCASE DEFAULT '',
    NewState   TEXT COLLATE NOCASE DEFAULT '',
    NewPhone   TEXT COLLATE NOCASE DEFAULT '',
    NewFax     TEXT COLLATE NOCASE DEFAULT '',
    NewEmail   TEXT COLLATE NOCASE DEFAULT '',
    NewURL     TEXT COLLATE NOCASE DEFAULT '',
    NewROAdd1  TEXT COLLATE NOCASE DEFAULT '',
    NewROAdd2  TEXT COLLATE NOCASE DEFAULT '',
    NewROCity  TEXT COLLATE NOCASE DEFAULT '',
    NewROZip   TEXT COLLATE NOCASE DEFAULT '',
    CSTNo      TEXT COLLATE NOCASE DEFAULT '',
    SSTNo      TEXT COLLATE NOCASE DEFAULT '',
    EccNo      TEXT COLLATE NOCASE DEFAULT '',
    ExRegNo    TEXT COLLATE NOCASE DEFAULT '',
    ExRange    TEXT COLLATE NOCASE DEFAULT '',
    ExDiv      TEXT COLLATE NOCASE DEFAULT '',
    ExComm     TEXT COLLATE NOCASE DEFAULT '',
    -- option string read by character position
    NewRes1    VARCHAR(50) COLLATE NOCASE DEFAULT '',
    -- edit/delete password; holds a salted hash, so it is compared in code, never in SQL
    NewRes2    TEXT DEFAULT ''
);

CREATE TABLE OldMst (
    OldId    INTEGER PRIMARY KEY,
    NewId    INTEGER NOT NULL,
    OldFrDt  TEXT NOT NULL,
    OldToDt  TEXT NOT NULL,
    -- plain file name inside the program folder
    dbName   TEXT COLLATE NOCASE NOT NULL
);
CREATE INDEX OldMst_NewId ON OldMst (NewId, OldFrDt);

-- One row. The password is a salted hash (see db::password), never the typed text.
CREATE TABLE VTCompSettings (
    usPass  TEXT DEFAULT ''
);
