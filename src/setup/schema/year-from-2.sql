-- A year file of version 2 brought up to 3, inside the opener's transaction: the stock lines carry
-- their header's company, year, kind and date (one index reads a product's lines in posting order),
-- and the weighted-average ledger is kept in order of company and product.
ALTER TABLE SF2 ADD COLUMN HdNewID INTEGER;
ALTER TABLE SF2 ADD COLUMN HdOldId INTEGER;
ALTER TABLE SF2 ADD COLUMN HdDocId INTEGER;
ALTER TABLE SF2 ADD COLUMN HdDate TEXT;
UPDATE SF2 SET (HdNewID, HdOldId, HdDocId, HdDate) =
    (SELECT NewID, OldId, DocId, DocDate FROM SF1 WHERE SF1.SF1Id = SF2.SF1Id);
DROP INDEX IF EXISTS SF2_PrdId;
CREATE INDEX SF2_Stock ON SF2 (PrdId, HdNewID, HdOldId, HdDate, SF1Id, SrNo, HdDocId, Qty);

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
CREATE UNIQUE INDEX WTRate_Id ON WTRate (WTRId);
CREATE INDEX WTRate_Prd ON WTRate (NewID, PrdId, WTDate);
