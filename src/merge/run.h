#pragma once
// A merge run: the log written anew, then the steps in their fixed order, each in a transaction of
// its own on the destination, committed when its last source row is done. A step that fails is
// rolled back; the log names it and its error and is closed, the run stops and says so. Steps
// committed before it stay. A run never ends quietly as if it had succeeded.

#include "core/books.h"
#include "merge/masters.h"
#include "merge/source.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace merge {

// The merge log, "KMerge.log" in the program folder: single-byte text, lines ended by CR LF.
class MergeLog {
public:
    static QString fileName() { return QStringLiteral("KMerge.log"); }
    // Deletes the old log and makes a new one; false with `message` set when it cannot.
    bool open(const QString& path, QString* message);
    bool isOpen() const { return m_file && m_file->isOpen(); }
    // Where the log was opened, as shown to the user; kept after it is closed.
    QString path() const { return m_path; }
    bool write(const QString& line);
    void close();

private:
    std::unique_ptr<QFile> m_file;
    QString m_path;
};

// Log lines a step writes before its count line (what it could not merge), kept until the step
// commits. Past a few hundred they wait in a temporary file: a source whose every document is
// refused would otherwise hold a line per document.
// How much of the source a run left behind: documents not merged (with every line of them) and
// lines without a document (an opening stock or balance row).
struct LeftBehind {
    qint64 documents = 0;
    qint64 lines = 0;
    bool any() const { return documents > 0 || lines > 0; }
};

class StepNotes {
public:
    StepNotes& operator<<(const QString& line);
    // The note of something the step left behind, counted: `documents` documents holding `lines`
    // lines in all (0 documents: rows of their own).
    void leftBehind(const QString& line, qint64 documents, qint64 lines);
    const LeftBehind& left() const { return m_left; }
    void clear();
    // Writes the lines to the log in their order; false when one could not be written or read back.
    bool writeTo(MergeLog& log);

private:
    static constexpr int kHeld = 256;
    QStringList m_held;
    std::unique_ptr<QFile> m_spill; // each line its length (4 bytes) and its UTF-16 text
    bool m_spillFailed = false;
    LeftBehind m_left;
};

// The header lines of a run (the source label carries a line feed of its own).
QStringList LogHeader(const Books& destination, const QString& sourceLabel, const QDateTime& now);

// What a step is given while it runs.
struct StepContext {
    const Books& destination;
    const Source& source;
    ColumnSizes& sizes;
    const Progress& progress;
    // Log lines a step writes in place of its label and count (the products' eight counts).
    QStringList lines = {};
    // Log lines a step writes before its count line (what it could not merge).
    StepNotes notes = {};
    // What the steps committed so far left behind.
    LeftBehind left = {};
    // The transactions: the source year's file (cnSrcYear) and its path, and the kinds handed to
    // the running family (strDocIdList), from the destination's own document definitions.
    db::Connection sourceYear = {};
    QString sourceYearFile = {};
    QList<int> kinds = {};
    // The masters found by name, kept over the families (the masters stand still meanwhile).
    ReferenceCache references = {};
    // The master rows this run left behind (products, extra fields, link definitions), each as the
    // source holds it under its source key, per table (upper case): what names one stays behind
    // with it, so that a later run, the source mended, brings both.
    QHash<QString, QHash<qint64, db::Row>> mastersLeft = {};
    QHash<qint64, db::Row>& leftOf(const QString& table) { return mastersLeft[table.toUpper()]; }
};

// One step: its name (in the failure's log line and message), its log label and what it does.
// `run` writes the destination inside the step's transaction and returns the rows it added, or
// nullopt with the error.
struct Step {
    enum Target { Masters, Year };
    QString name;
    QString label;
    Target target = Masters;
    std::function<std::optional<qint64>(StepContext&, db::Error*)> run;
};

// The master steps of a run, in their fixed order (parents before the rows that name them).
QList<Step> MasterSteps();

// One document family of the transactions, run when its box is ticked, in its fixed place: a
// step on the year file with the caption shown while it runs. A family with a type code is handed
// the destination's kinds of that code and, when there are none, is not run (its line counts 0).
struct Family {
    int row = 0;     // its place; the families after row 13 follow the "Accounts" line
    QString box;     // the dialog's box that gates it ("ChDC")
    QString caption; // shown while it runs
    QString docType; // the kinds' type code ("DLCH"); empty: the family takes no kinds
    Step step;       // its log line is the step's label and count
};

// The families built so far, in their fixed order.
const QList<Family>& TransactionFamilies();

// The destination's kinds of a type code: DocIdDef rows of the code (trimmed, any case) of the
// modules 2, 6 and 19, record class '1'. nullopt with `error` set when they cannot be read.
std::optional<QList<int>> FamilyKinds(const Books& destination, const QString& docType, db::Error* error);

// What the user ticked: the masters, the transactions box, and the family boxes by name.
struct RunChoice {
    bool masters = false;
    bool transactions = false;
    QStringList families = {};
};

struct RunOutcome {
    bool completed = false;
    QString failedStep;  // the step that stopped the run
    QString message;     // what was shown
};

// Runs the merge into `destination` from `source`: first the check of the source files the chosen
// steps read (shown through `progress`), then the header, the master steps when masters are
// ticked (always with transactions) and an empty line, then the transactions: when the source
// year is in the source's system file, its file is opened read-only when a family is ticked and
// the ticked families run in their order, with an empty line and "Accounts" after row 13. On a failure the message is
// reported through the message sink; a completed run shows one only when it left documents or lines
// behind (how many, and the log that lists them).
RunOutcome RunMerge(const Books& destination, const Source& source, const RunChoice& choice, const QList<Step>& steps,
                    const QList<Family>& families, const Progress& progress, const QDateTime& now);
// The same with the families built so far.
RunOutcome RunMerge(const Books& destination, const Source& source, const RunChoice& choice, const QList<Step>& steps,
                    const Progress& progress, const QDateTime& now);

} // namespace merge
