-- S<n>.sdb: the company's users and their menu rights.
PRAGMA user_version = 3;

CREATE TABLE UserMst (
    UserId       INTEGER PRIMARY KEY,
    NewID        INTEGER NOT NULL DEFAULT 0,
    UserCode     TEXT COLLATE NOCASE DEFAULT '',
    UserName     TEXT COLLATE NOCASE DEFAULT '',
    UserSName    TEXT COLLATE NOCASE DEFAULT '',
    UserWinName  TEXT COLLATE NOCASE DEFAULT '',
    -- a salted hash, compared in code
    UserPass     TEXT DEFAULT ''
);
CREATE INDEX UserMst_NewId ON UserMst (NewID);
-- one user of a name in a company, whatever its case
CREATE UNIQUE INDEX UserMst_Name ON UserMst (NewID, UserName COLLATE NOCASE);

CREATE TABLE UserRights (
    UserRightsId  INTEGER PRIMARY KEY,
    NewID         INTEGER NOT NULL DEFAULT 0,
    UserId        INTEGER NOT NULL DEFAULT 0,
    SecCd         TEXT COLLATE NOCASE DEFAULT '',
    MdlName       TEXT COLLATE NOCASE DEFAULT '',
    MenuName      TEXT COLLATE NOCASE DEFAULT '',
    Rights        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX UserRights_User ON UserRights (UserId, NewID, SecCd);
