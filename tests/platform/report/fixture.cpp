/*
 * Builds a small two-file database installation for the report tests, and gives helpers for
 * finding sample templates and reading a PDF's text. makeInstallation opens the masters file, then
 * the year file, runs one SQL script on each, and records in inst.ok whether every step succeeded.
 * pdfText runs the external pdftotext tool and returns empty text when the tool is absent or too
 * slow.
 */
#include "fixture.h"

#include "platform/db/connection.h"

#include <QProcess>
#include <QStandardPaths>

namespace reporttest {

namespace {

bool run(const db::Connection& c, const QString& script)
{
    // Runs the whole script; on failure logs the error's description and returns false so callers
    // can chain results with &&.
    db::Error e;
    if (!c.execScript(script, &e)) {
        qWarning("fixture: %s", qPrintable(e.description));
        return false;
    }
    return true;
}

} // namespace

void makeInstallation(Installation& inst)
{
    inst.masters = inst.path(QStringLiteral("M1.sdb"));
    inst.year = inst.path(QStringLiteral("Y2024.sdb"));
    bool ok = true;
    {
        // Each connection lives in its own block, so it goes out of scope before the next file is
        // opened.
        db::Connection m = db::Connection::open(inst.masters);
        // Once ok is false, the && chain skips the open check and the script. The SQL doubles the
        // quote in 'D''Souza Ltd' to escape it.
        ok = ok && m.isOpen() && run(m, QStringLiteral(R"(
CREATE TABLE ActMst (ActId INTEGER PRIMARY KEY, NewId INTEGER, ActName VARCHAR(60) COLLATE NOCASE);
CREATE TABLE PrdGrpMst (PrdGrpId INTEGER PRIMARY KEY, NewId INTEGER, PrdGrpName VARCHAR(40) COLLATE NOCASE);
CREATE TABLE PrdMst (PrdId INTEGER PRIMARY KEY, NewId INTEGER, PrdGrpId INTEGER, PrdCode VARCHAR(15) COLLATE NOCASE,
                     PrdName VARCHAR(60) COLLATE NOCASE);
CREATE TABLE PrdSource (PrdSourceId INTEGER PRIMARY KEY, PrdId INTEGER, ActId INTEGER);
INSERT INTO ActMst VALUES (1, 1, 'Shah Traders'), (2, 1, 'Mehta & Sons'), (3, 1, 'D''Souza Ltd'), (4, 2, 'Other Co Party');
INSERT INTO PrdGrpMst VALUES (1, 1, 'Castings'), (2, 1, 'Fasteners');
INSERT INTO PrdMst VALUES (1, 1, 2, 'B-08', 'Bolt M8'), (2, 1, 2, 'N-08', 'Nut M8'), (3, 1, 1, 'F-04', 'Flange 4 in'),
                          (4, 1, 1, 'V-01', 'Valve body'), (5, 1, 2, 'W-08', 'Washer M8');
INSERT INTO PrdSource VALUES (1, 1, 1), (2, 1, 2), (3, 2, 2), (4, 3, 1);
)"));
    }
    {
        db::Connection y = db::Connection::open(inst.year);
        // The stock rows satisfy ClQty = OpQty + RctQty - IsuQty, for example 500 + 0 - 150 = 350.
        ok = ok && y.isOpen() && run(y, QStringLiteral(R"(
CREATE TABLE SP (SPId INTEGER PRIMARY KEY, DocId INTEGER, NewId INTEGER, OldId INTEGER, DocPref VARCHAR(10) COLLATE NOCASE,
                 DocNo INTEGER, DocDate TEXT, Act1Id INTEGER);
CREATE TABLE SPDet (SPDetId INTEGER PRIMARY KEY, SPId INTEGER, SrNo INTEGER, PrdId INTEGER, Qty REAL, Rate REAL);
CREATE TABLE StkMnt (StkMntId INTEGER PRIMARY KEY, StkId INTEGER, PrdId INTEGER, OpQty REAL, RctQty REAL, IsuQty REAL,
                     ClQty REAL);
INSERT INTO SP VALUES
  (1, 128, 1, 1, 'GDN/', 1, '2024-04-05', 1),
  (2, 128, 1, 1, 'GDN/', 2, '2024-04-20', 3),
  (3, 125, 1, 1, 'GRN/', 1, '2024-05-02', 2),
  (4, 128, 1, 1, 'GDN/', 3, '2024-06-15 10:30:00', 2),
  (5, 179, 1, 1, 'ISS/', 1, '2024-04-10', 0),
  (6, 128, 2, 1, 'GDN/', 1, '2024-04-06', 4),
  (7, 128, 1, 1, 'GDN/', 4, '2025-04-02', 1);
INSERT INTO SPDet VALUES
  (1, 1, 1, 1, 100, 2.5), (2, 1, 2, 2, 200, 1),
  (3, 2, 1, 3, 5, 450),
  (4, 3, 1, 4, 2, 1200),
  (5, 4, 2, 1, 50, 2.5), (6, 4, 1, 3, 3, 450),
  (7, 5, 1, 2, 10, 1),
  (8, 6, 1, 1, 1, 2.5),
  (9, 7, 1, 2, 7, 1);
INSERT INTO StkMnt VALUES
  (1, 7, 1, 500, 0, 150, 350), (2, 7, 2, 1000, 0, 210, 790), (3, 7, 5, 20, 0, 0, 20),
  (4, 7, 3, 10, 4, 8, 6), (5, 7, 4, 3, 2, 0, 5),
  (6, 8, 1, 1, 1, 1, 1), (7, 8, 3, 2, 2, 2, 2);
)"));
    }
    // True only if both files opened and both scripts ran.
    inst.ok = ok;
}

QString samples()
{
    // The folder comes from the REPORT_SAMPLES macro, fixed at compile time.
    return QStringLiteral(REPORT_SAMPLES);
}

QString sample(const QString& name)
{
    // Only joins the path; it does not check that the file exists.
    return samples() + u'/' + name;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString& pdf)
{
    if (!havePdfToText())
        return {};
    QProcess p;
    // The output name "-" makes pdftotext write to standard output, and -layout keeps the column
    // positions.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // After 30 seconds the call gives up and returns empty text, the same result as a missing
    // tool.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reporttest
