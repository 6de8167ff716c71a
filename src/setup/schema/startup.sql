-- Settings.mdb: the files each program of the suite copies inside the program folder at start-up.
PRAGMA user_version = 3;

CREATE TABLE Files (
    FilesId   INTEGER PRIMARY KEY,
    MdlId     INTEGER NOT NULL DEFAULT 0,
    FileType  TEXT COLLATE NOCASE DEFAULT '',
    Ext1      TEXT COLLATE NOCASE DEFAULT '',
    FrFile    TEXT COLLATE NOCASE DEFAULT '',
    ToFile    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX Files_Mdl ON Files (MdlId, FileType);
