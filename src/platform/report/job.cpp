/*
 * Writes a report to a file without any window. ReportJob keeps one ReportSettings for the main
 * report and one per subreport, keyed by upper-cased name; the setters act on whichever one
 * setSubreportToChange last chose. run() clears the last outcome, refuses every destination but
 * File, then runToFile resolves the output path, checks its folder, builds the document with
 * buildReport and hands it to exportDocument. Every failure goes through fail(), which keeps the
 * message and calls the virtual failed().
 */
#include "platform/report/job.h"

#include "platform/db/filebytes.h"
#include "platform/report/painter.h"
#include "platform/report/printfile.h"

#include <QDir>
#include <QFileInfo>

namespace report {

namespace {

// The type of a file when the program sets none: the template's own, else the one the file's
// extension names (a name typed as "Stock.Txt" wants text).
FileType defaultFileType(const Document& doc, const QString& fileName)
{
    // A type set in the template wins over the extension, so the extension is read only when the
    // template sets none.
    if (doc.fileType)
        return *doc.fileType;
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"txt")
        return FileType::Text;
    if (ext == u"doc" || ext == u"rtf")
        return FileType::WordProcessor;
    return FileType::Pdf;
}

} // namespace

QString printFilePath(const QString& printFileName)
{
    const QString name = printFileName.trimmed();
    // The cut is the last separator of either kind: "out\\Stock.txt" gives 3, the folder "out\\"
    // is resolved and "/Stock.txt" is appended; a bare name gives -1 and goes whole to
    // db::absoluteAsOpened.
    const int cut = int(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')));
    // Never cleaned as text: the file is the one the system opens for the name.
    return cut < 0 ? db::absoluteAsOpened(name) : resolveFileName(name.left(cut + 1)) + u'/' + name.mid(cut + 1);
}

void ReportJob::reset()
{
    m_reportFile.clear();
    m_main = ReportSettings();
    m_subreports.clear();
    m_current.clear();
    m_destination = Destination::Window;
    m_printFile.clear();
    m_printFileType = PrintFileType::Default;
    m_window = WindowOptions();
}

ReportSettings& ReportJob::current()
{
    // Through QMap's operator[], an unknown subreport name adds an empty settings entry here, so a
    // setter always has somewhere to write.
    return m_current.isEmpty() ? m_main : m_subreports[m_current.toUpper()];
}

const ReportSettings& ReportJob::current() const
{
    // Returned for an unknown subreport name, so the const getters read empty values without
    // adding an entry.
    static const ReportSettings none;
    if (m_current.isEmpty())
        return m_main;
    const auto it = m_subreports.constFind(m_current.toUpper());
    return it == m_subreports.constEnd() ? none : it.value();
}

void ReportJob::setSelectionFormula(const QString& formula)
{
    current().selectionFormula = formula;
}

QString ReportJob::selectionFormula() const
{
    return current().selectionFormula;
}

void ReportJob::setFormula(int index, const QString& assignment)
{
    current().formulas.insert(index, assignment);
}

QString ReportJob::formula(int index) const
{
    return current().formulas.value(index);
}

void ReportJob::setSortField(int index, const QString& field)
{
    current().sortFields.insert(index, field);
}

QString ReportJob::sortField(int index) const
{
    return current().sortFields.value(index);
}

void ReportJob::setDataFile(int index, const QString& path)
{
    current().dataFiles.insert(index, path);
}

QString ReportJob::dataFile(int index) const
{
    return current().dataFiles.value(index);
}

void ReportJob::setSubreportToChange(const QString& name)
{
    // Trimmed here and upper-cased at each lookup, so " Orders " and "ORDERS" reach the same
    // settings.
    m_current = name.trimmed();
}

void ReportJob::begin()
{
    m_error.clear();
    m_cancelled = false;
    m_written.clear();
}

bool ReportJob::fail(const QString& message)
{
    m_error = message;
    failed(message);
    return false;
}

RunRequest ReportJob::request() const
{
    RunRequest request;
    request.templatePath = m_reportFile;
    request.main = m_main;
    request.subreports = m_subreports;
    return request;
}

bool ReportJob::run()
{
    begin();
    if (m_destination != Destination::File)
        return fail(QStringLiteral("The report can be written to a file only; the screen and the printer need the report window."));
    return runToFile(m_progress);
}

bool ReportJob::runToFile(const ProgressFn& progress)
{
    if (m_printFile.trimmed().isEmpty())
        return fail(QStringLiteral("No file name is set for the report."));
    const QString outFile = printFilePath(m_printFile);
    // Checked before the build, so a missing folder fails before any rows are read.
    if (!QFileInfo(QFileInfo(outFile).path()).isDir())
        return fail(QStringLiteral("The folder of the file %1 does not exist.").arg(QDir::toNativeSeparators(outFile)));

    RunResult result = buildReport(request(), progress);
    // No document means the build failed or was cancelled; its cancelled flag is passed on to
    // lastRunCancelled().
    if (!result.document) {
        m_cancelled = result.cancelled;
        return fail(result.error);
    }
    m_document = result.document;
    const FileType type = m_printFileType == PrintFileType::Text            ? FileType::Text
                          : m_printFileType == PrintFileType::WordProcessor ? FileType::WordProcessor
                                                                            : defaultFileType(*m_document, outFile);
    QString error;
    if (!exportDocument(*m_document, outFile, type, &error, progress)) {
        // A cancel during export is recognised only by its exact message text.
        m_cancelled = error == QStringLiteral("The report was cancelled.");
        return fail(error);
    }
    // Set only on success; begin() cleared it, so a failed run leaves writtenFile() empty.
    m_written = outFile;
    return true;
}

} // namespace report
