-- A year file of version 2 brought up to 3, inside the opener's transaction: the stock lines carry
-- their header's company, year, kind and date (one index reads a product's lines in posting order),
-- and the weighted-average ledger is kept in order of company and product. The tables and their rows
-- are changed here; the indexes and triggers the year's schema has and the file lacks are then made
-- from the schema itself (setup::upgradeDatabase).
ALTER TABLE SF2 ADD COLUMN HdNewID INTEGER;
ALTER TABLE SF2 ADD COLUMN HdOldId INTEGER;
ALTER TABLE SF2 ADD COLUMN HdDocId INTEGER;
ALTER TABLE SF2 ADD COLUMN HdDate TEXT;
UPDATE SF2 SET (HdNewID, HdOldId, HdDocId, HdDate) =
    (SELECT NewID, OldId, DocId, DocDate FROM SF1 WHERE SF1.SF1Id = SF2.SF1Id);
DROP INDEX IF EXISTS SF2_PrdId;

CREATE TABLE WTRate_3 (
    WTRId   INTEGER NOT NULL,
    NewID   INTEGER NOT NULL DEFAULT 0,
    WTDate  TEXT,
    PrdId   INTEGER NOT NULL DEFAULT 0,
    BalQty  REAL,
    WTRate  REAL DEFAULT 0,
    PRIMARY KEY (NewID, PrdId, WTRId)
) WITHOUT ROWID;
INSERT INTO WTRate_3 (WTRId, NewID, WTDate, PrdId, BalQty, WTRate)
    SELECT WTRId, NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate ORDER BY NewID, PrdId, WTRId;
DROP TABLE WTRate;
ALTER TABLE WTRate_3 RENAME TO WTRate;
