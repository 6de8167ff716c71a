-- DataWork.mdb: work tables that reports fill under a run id and empty again.
PRAGMA user_version = 3;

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

-- The run ids in use, one row per run of a report's work tables (RunTable names the first of
-- them). A run reserves its id here in the transaction that writes its rows, so two runs never
-- share one, even a run that writes no row.
CREATE TABLE RptRun (
    RunTable  TEXT COLLATE NOCASE NOT NULL,
    RunId     INTEGER NOT NULL,
    PRIMARY KEY (RunTable, RunId)
);

-- Production report: one row per receipt-from-production line; Id1 numbers the rows of a run.
CREATE TABLE Prdn1 (
    ReportId  INTEGER NOT NULL,
    Id1       INTEGER DEFAULT 0,
    DocDate   TEXT,
    DocNo     TEXT COLLATE NOCASE DEFAULT '',
    PrdId     INTEGER DEFAULT 0,
    PrdName   TEXT COLLATE NOCASE DEFAULT '',
    Qty       REAL DEFAULT 0,
    Rate      REAL DEFAULT 0
);
CREATE INDEX Prdn1_Run ON Prdn1 (ReportId, Id1);

-- Production report: issue rows and bill-of-materials requirement rows (DocNo a blank).
CREATE TABLE Prdn2 (
    ReportId  INTEGER NOT NULL,
    Id1       INTEGER DEFAULT 0,
    DocDate   TEXT,
    DocNo     TEXT COLLATE NOCASE DEFAULT '',
    PrdId     INTEGER DEFAULT 0,
    PrdName   TEXT COLLATE NOCASE DEFAULT '',
    OpStk     REAL,
    RctQty    REAL,
    Qty       REAL DEFAULT 0,
    Rate      REAL,
    BOMQty    REAL DEFAULT 0
);
CREATE INDEX Prdn2_Run ON Prdn2 (ReportId, PrdId);

-- Production with variance: type 1 rows (receipt lines) and type 2 rows (issue lines).
CREATE TABLE TmpPrdVar (
    TmpId     INTEGER NOT NULL,
    Type      INTEGER DEFAULT 0,
    DocDate   TEXT,
    BatchNo   TEXT COLLATE NOCASE DEFAULT '',
    OPPrdId   INTEGER DEFAULT 0,
    QtyPrd    REAL DEFAULT 0,
    QtyRej    REAL DEFAULT 0,
    NetQty    REAL DEFAULT 0,
    RejPer    REAL DEFAULT 0,
    IPPrdId   INTEGER DEFAULT 0,
    QtyCon    REAL DEFAULT 0,
    QtyBom    REAL DEFAULT 0,
    Variance  REAL DEFAULT 0
);
CREATE INDEX TmpPrdVar_Run ON TmpPrdVar (TmpId);

-- Consumption report: one row per line of an issue to production or a dispatch for processing,
-- valued at the weighted-average rate of its document's date.
CREATE TABLE Cons (
    ConsId    INTEGER NOT NULL,
    Date      TEXT,
    number    TEXT COLLATE NOCASE DEFAULT '',
    PrdId     INTEGER DEFAULT 0,
    Qty       REAL DEFAULT 0,
    Rate      REAL DEFAULT 0
);
CREATE INDEX Cons_Run ON Cons (ConsId);

-- Material reconciliation: one row per input product of a run (MR1Id is the largest key plus one)
-- and one per input and document line that a bill of materials links (MR2).
CREATE TABLE MR1 (
    MR1Id      INTEGER PRIMARY KEY,
    RptId      INTEGER NOT NULL,
    DocType    REAL DEFAULT 0,
    DocId      INTEGER DEFAULT 0,
    DocDate    TEXT,
    DocNo      TEXT COLLATE NOCASE DEFAULT '',
    PartyName  TEXT COLLATE NOCASE DEFAULT '',
    PrdName    TEXT COLLATE NOCASE DEFAULT '',
    PrdId      INTEGER DEFAULT 0,
    GrpId      INTEGER DEFAULT 0,
    GrpMnId    INTEGER DEFAULT 0,
    QtyOp      REAL DEFAULT 0,
    QtyRct     REAL DEFAULT 0,
    QtyCns     REAL DEFAULT 0,
    QtyRet     REAL,
    Rate       REAL DEFAULT 0,
    Weight     REAL DEFAULT 0,
    Unit       TEXT COLLATE NOCASE DEFAULT '',
    QtyCls     REAL DEFAULT 0
);
CREATE INDEX MR1_Run ON MR1 (RptId, PrdId);

CREATE TABLE MR2 (
    MR2Id      INTEGER PRIMARY KEY,
    MR1Id      INTEGER DEFAULT 0,
    RptId      INTEGER NOT NULL,
    DocType    TEXT COLLATE NOCASE DEFAULT '',
    DocId      INTEGER DEFAULT 0,
    DocDate    TEXT,
    DocNo      TEXT COLLATE NOCASE DEFAULT '',
    PartyName  TEXT COLLATE NOCASE DEFAULT '',
    PrdName    TEXT COLLATE NOCASE DEFAULT '',
    PrdId      INTEGER DEFAULT 0,
    GrpId      INTEGER DEFAULT 0,
    GrpMnId    INTEGER DEFAULT 0,
    QtyDsp     REAL DEFAULT 0,
    QtyCns     REAL,
    QtyRej     REAL DEFAULT 0,
    QtyRejCns  REAL,
    Rate       REAL DEFAULT 0,
    Weight     REAL DEFAULT 0,
    Unit       TEXT COLLATE NOCASE DEFAULT '',
    QtyCls     REAL DEFAULT 0
);
CREATE INDEX MR2_Run ON MR2 (RptId, MR1Id);

-- Document registers: the lines (or, in the summary, the documents) of one kind, period and choice.
CREATE TABLE RegLine (
    RunId     INTEGER NOT NULL,
    SPId      INTEGER DEFAULT 0,
    DocDate   TEXT,
    DocNo     TEXT COLLATE NOCASE DEFAULT '',
    ActId     INTEGER DEFAULT 0,
    ActName   TEXT COLLATE NOCASE DEFAULT '',
    SrNo      INTEGER DEFAULT 0,
    PrdId     INTEGER DEFAULT 0,
    PrdName   TEXT COLLATE NOCASE DEFAULT '',
    Qty       REAL DEFAULT 0,
    Rate      REAL DEFAULT 0,
    Amount    REAL DEFAULT 0
);
CREATE INDEX RegLine_Run ON RegLine (RunId, DocDate);

-- Stock movement: one row per product of a run of the stock movement reports (and the bank stock
-- statement); the list views read a run by group and name.
CREATE TABLE StkMnt (
    StkId      INTEGER NOT NULL,
    PrdId      INTEGER DEFAULT 0,
    PrdCode    TEXT COLLATE NOCASE DEFAULT '',
    PrdName    TEXT COLLATE NOCASE DEFAULT '',
    PrdSubGrp  TEXT COLLATE NOCASE DEFAULT '',
    PrdMnGrp   TEXT COLLATE NOCASE DEFAULT '',
    Location   TEXT COLLATE NOCASE DEFAULT '',
    Unit       TEXT COLLATE NOCASE DEFAULT '',
    OpQty      REAL DEFAULT 0,
    RctQty     REAL DEFAULT 0,
    IsuQty     REAL DEFAULT 0,
    PrdnQty    REAL DEFAULT 0,
    ClStk      REAL DEFAULT 0,
    Rate       REAL DEFAULT 0,
    SalQty     REAL DEFAULT 0,
    SalRate    REAL DEFAULT 0,
    ExcQty     REAL DEFAULT 0,
    ShrtQty    REAL DEFAULT 0,
    PhyStk     REAL DEFAULT 0,
    DocId      INTEGER DEFAULT 0,
    MdlId      INTEGER DEFAULT 0
);
CREATE INDEX StkMnt_Run ON StkMnt (StkId, PrdMnGrp, PrdSubGrp, PrdName);

-- Pending orders of a link: one TrnTmp row per listed source document and one TrnDetTmp row per
-- product line of it (the pending-link reports write them too); TrnDet2 holds what the bills of
-- materials call for to make the pending lines. Row keys are the largest in the table plus one.
CREATE TABLE TrnTmp (
    TrnId      INTEGER PRIMARY KEY,
    TmpId      INTEGER NOT NULL,
    IdMark1    TEXT COLLATE NOCASE DEFAULT '',
    IdMark2    TEXT COLLATE NOCASE DEFAULT '',
    ActId      INTEGER DEFAULT 0,
    CustId     INTEGER DEFAULT 0,
    OrdNo      TEXT COLLATE NOCASE DEFAULT '',
    DocDate    TEXT,
    LnkNew1Id  INTEGER DEFAULT 0
);
CREATE INDEX TrnTmp_Run ON TrnTmp (TmpId, TrnId);

CREATE TABLE TrnDetTmp (
    TrnDetTmpId  INTEGER PRIMARY KEY,
    TrnId        INTEGER DEFAULT 0,
    TmpId        INTEGER NOT NULL,
    PrdId        INTEGER DEFAULT 0,
    Qty          REAL DEFAULT 0,
    Weight       REAL DEFAULT 0,
    Rate         REAL DEFAULT 0,
    Stock        REAL DEFAULT 0
);
CREATE INDEX TrnDetTmp_Run ON TrnDetTmp (TmpId, TrnId);

CREATE TABLE TrnDet2 (
    TrnDet2Id    INTEGER PRIMARY KEY,
    TmpId        INTEGER NOT NULL,
    TrnDetTmpId  INTEGER DEFAULT 0,
    PrdId        INTEGER DEFAULT 0,
    Qty          REAL DEFAULT 0,
    Weight       REAL DEFAULT 0,
    Rate         REAL DEFAULT 0,
    Stock        REAL DEFAULT 0
);
CREATE INDEX TrnDet2_Run ON TrnDet2 (TmpId, TrnDetTmpId);

-- Stock position: one row per listed product of a run of the stock position report, with its
-- shortfall below the minimum level and its excess over the maximum level.
CREATE TABLE StkPos (
    StkPosId   INTEGER NOT NULL,
    PrdId      INTEGER DEFAULT 0,
    PrdCode    TEXT COLLATE NOCASE DEFAULT '',
    PrdName    TEXT COLLATE NOCASE DEFAULT '',
    PrdSubGrp  TEXT COLLATE NOCASE DEFAULT '',
    PrdMnGrp   TEXT COLLATE NOCASE DEFAULT '',
    BalStk     REAL DEFAULT 0,
    MinLevel   REAL,
    MaxLevel   REAL,
    Dificit    REAL DEFAULT 0,
    OverStk    REAL DEFAULT 0,
    DocId      INTEGER DEFAULT 0,
    MdlId      INTEGER DEFAULT 0,
    Unit       TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX StkPos_Run ON StkPos (StkPosId, PrdMnGrp, PrdSubGrp, PrdName);

-- Stock valuation and the fast, slow and non-moving items: one row per product of a run, its
-- stock, the rate of the chosen basis and its movement in the period.
CREATE TABLE TempTbl1 (
    TempTbl1Id INTEGER NOT NULL,
    PrdGrpId   INTEGER DEFAULT 0,
    PrdId      INTEGER DEFAULT 0,
    BalQty     REAL DEFAULT 0,
    Rate       REAL DEFAULT 0,
    TotQty     REAL DEFAULT 0
);
CREATE INDEX TempTbl1_Run ON TempTbl1 (TempTbl1Id, PrdId);

-- Stock ledgers: one row per ledger line of a run (one product, the products of ticked groups, or
-- one party's products); TempId numbers the rows across the table in the order they were written
-- (each the largest plus one).
-- A column a ledger does not write stays Null (ClStk, RctQty, IsuQty on a kind that neither
-- receives nor issues).
CREATE TABLE StkLdgr (
    SLId       INTEGER NOT NULL,
    TempId     INTEGER PRIMARY KEY,
    PrdId      INTEGER,
    PrdCode    TEXT COLLATE NOCASE,
    PrdName    TEXT COLLATE NOCASE,
    Location   TEXT COLLATE NOCASE,
    DocDate    TEXT,
    DocNo      TEXT COLLATE NOCASE,
    DocType    TEXT COLLATE NOCASE,
    PartyName  TEXT COLLATE NOCASE,
    OpQty      REAL,
    ClStk      REAL,
    RctQty     REAL,
    IsuQty     REAL,
    Rate       REAL,
    DCNo       TEXT COLLATE NOCASE
);
CREATE INDEX StkLdgr_Run ON StkLdgr (SLId, TempId);

-- Date-wise stock ledger: one row per product and movement date of a run.
CREATE TABLE StkMntDtPrd (
    STDID    INTEGER NOT NULL,
    PrdId    INTEGER DEFAULT 0,
    PrdName  TEXT COLLATE NOCASE DEFAULT '',
    DocDate  TEXT,
    OpQty    REAL DEFAULT 0,
    RctQty   REAL DEFAULT 0,
    IsuQty   REAL DEFAULT 0,
    ClStk    REAL DEFAULT 0
);
CREATE INDEX StkMntDtPrd_Run ON StkMntDtPrd (STDID, PrdName, DocDate);
