/*
 * Lists printable documents and their offered formats from the document-definition connection. It
 * keeps each company's chosen graphics and text format per document in PrnFrmt on the settings
 * connection, where OldId holds the PrintFormatKind. SavePrintFormat resolves the selected
 * document name and format ids, then writes each kind through openRow, which finds the company's
 * row or inserts a bare one, followed by an UPDATE of the format columns. GetDocPrintFormat reads
 * the chosen file name and heading back, checking graphics files in the program folder through
 * FindProgramFile.
 */
#include "masters/printformats.h"

#include "core/messages.h"
#include "core/queries.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Put in front of every error this file reports while saving.
const QString kSavePrefix = QStringLiteral("(Saving print format) ");

// Maps a FrmtList row into OfferedFormat; both the list and the single lookup use it, so they read
// the same columns.
OfferedFormat formatOf(const db::Row& r)
{
    return {r.toInt(QStringLiteral("FrmtListId")), r.text(QStringLiteral("FrmtUsrName")),
            r.text(QStringLiteral("FrmtName")), r.text(QStringLiteral("FrmtDesc"))};
}

// The company's row of the kind and kind of format: its key, 0 when there is none.
qint64 chosenRowId(const db::Connection& settings, int newId, PrintFormatKind kind, int docId, db::Error* e)
{
    const QVariant v = settings.scalar(
        QStringLiteral("SELECT PrnFrmtId FROM PrnFrmt WHERE NewID = ? AND OldId = ? AND DocId = ? ORDER BY PrnFrmtId"),
        {newId, int(kind), docId}, e);
    // A missing row gives an invalid QVariant and a NULL key gives a null one; both become 0,
    // which openRow takes as no row.
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// Opens the company's row of the kind and kind of format, adding it when there is none: its key,
// 0 after a failure (reported).
qint64 openRow(const db::Connection& settings, int newId, PrintFormatKind kind, int docId)
{
    db::Error e;
    const qint64 id = chosenRowId(settings, newId, kind, docId, &e);
    // A failed lookup is reported and gives 0 rather than adding a row that might duplicate an
    // existing one.
    if (e) {
        ReportSaveError(kSavePrefix, e);
        return 0;
    }
    if (id > 0)
        return id;
    const qint64 added = NextKeyShown(settings, QStringLiteral("PrnFrmt"), QStringLiteral("PrnFrmtId"), QStringLiteral("PrnFrmt"));
    // A key of 0 or below stops without an insert.
    if (added <= 0)
        return 0;
    // Only the key columns are inserted here; the caller's UPDATE fills the format columns
    // afterwards.
    if (settings.exec(QStringLiteral("INSERT INTO PrnFrmt (PrnFrmtId, NewID, OldId, DocId) VALUES (?, ?, ?, ?)"),
                      {added, newId, int(kind), docId}, &e) < 0) {
        ReportSaveError(kSavePrefix, e);
        return 0;
    }
    return added;
}

} // namespace

QStringList PrintableDocumentNames(const db::Connection& docDef, db::Error* error)
{
    QStringList names;
    for (const db::Row& r : docDef.all(QStringLiteral("SELECT FormUsrName FROM FormList ORDER BY FormUsrName"),
                                       db::Params{}, error))
        names << r.text(QStringLiteral("FormUsrName"));
    return names;
}

std::optional<PrintableDocument> FindPrintableDocument(const db::Connection& docDef, const QString& name,
                                                       db::Error* error)
{
    // Both sides are trimmed and upper-cased, so " abc " and "ABC" find the same row. With several
    // matches, the lowest FormListId wins.
    const auto r = docDef.one(QStringLiteral("SELECT DocId, FormListId FROM FormList "
                                             "WHERE upper(trim(FormUsrName)) = ? ORDER BY FormListId"),
                              {name.trimmed().toUpper()}, error);
    if (!r)
        return std::nullopt;
    return PrintableDocument{r->toInt(QStringLiteral("FormListId")), int(r->toInt(QStringLiteral("DocId")))};
}

QList<OfferedFormat> OfferedFormats(const db::Connection& docDef, int docId, const QString& winText, db::Error* error)
{
    QList<OfferedFormat> out;
    // winText is compared exactly as passed.
    for (const db::Row& r : docDef.all(QStringLiteral("SELECT * FROM FrmtList WHERE DocId = ? AND WinText = ? "
                                                      "ORDER BY FrmtListId"),
                                       {docId, winText}, error))
        out << formatOf(r);
    return out;
}

std::optional<OfferedFormat> FindOfferedFormat(const db::Connection& docDef, qint64 frmtListId, db::Error* error)
{
    const auto r = docDef.one(QStringLiteral("SELECT * FROM FrmtList WHERE FrmtListId = ?"), {frmtListId}, error);
    if (!r)
        return std::nullopt;
    return formatOf(*r);
}

qint64 ChosenFormatId(const db::Connection& settings, int newId, PrintFormatKind kind, int docId)
{
    // Reads FrmtListId from the lowest PrnFrmtId row of that company, kind and document, converted
    // through NumValue.
    return qint64(NumValue(GetValue(settings,
                                    QStringLiteral("SELECT FrmtListId FROM PrnFrmt WHERE NewID = ? AND OldId = ? "
                                                   "AND DocId = ? ORDER BY PrnFrmtId"),
                                    {newId, int(kind), docId})));
}

QString ChosenHeading(const db::Connection& settings, int newId, int docId, qint64 frmtListId)
{
    // Matches on the format id rather than the kind. If both kinds hold the same FrmtListId, the
    // row with the lower OldId (graphics, 1) gives the heading.
    return GetValue(settings,
                    QStringLiteral("SELECT RptHdng FROM PrnFrmt WHERE NewID = ? AND DocId = ? AND FrmtListId = ? "
                                   "ORDER BY OldId, PrnFrmtId"),
                    {newId, docId, frmtListId})
        .toString();
}

SaveResult SavePrintFormat(const db::Connection& settings, const db::Connection& docDef, const PrintFormatChoice& c)
{
    if (!InTransaction(settings))
        return NoTransaction(kSavePrefix);
    // A blank name is refused before any read, naming lstPrnt as the field to return to.
    if (c.documentName.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Select one item form list "));
        return SaveResult::refused(QStringLiteral("lstPrnt"));
    }
    db::Error e;
    const auto doc = FindPrintableDocument(docDef, c.documentName, &e);
    if (e)
        return ReportSaveError(kSavePrefix, e);
    // A name that is no longer in FormList is refused the same way.
    if (!doc) {
        ShowMessage(QStringLiteral("NO records"));
        return SaveResult::refused(QStringLiteral("lstPrnt"));
    }
    std::optional<OfferedFormat> graphics;
    // An id of 0 or below skips the lookup. An id not found in FrmtList also leaves the optional
    // empty, which is treated like no choice.
    if (c.graphicsId > 0) {
        graphics = FindOfferedFormat(docDef, c.graphicsId, &e);
        if (e)
            return ReportSaveError(kSavePrefix, e);
    }
    std::optional<OfferedFormat> text;
    if (c.textId > 0) {
        text = FindOfferedFormat(docDef, c.textId, &e);
        if (e)
            return ReportSaveError(kSavePrefix, e);
    }

    // Opens (or adds) the company's row of the kind of format and sets the given columns.
    auto write = [&](PrintFormatKind kind, const QString& columns, db::Params values) -> SaveResult {
        // doc holds a value here, because an empty result returned earlier.
        const qint64 id = openRow(settings, c.newId, kind, doc->docId);
        if (id <= 0)
            return SaveResult::failed(db::Error{-1, QStringLiteral("no key")});
        // The key is appended last to fill the trailing WHERE PrnFrmtId = ? placeholder.
        values << id;
        if (settings.exec(QStringLiteral("UPDATE PrnFrmt SET ") + columns + QStringLiteral(" WHERE PrnFrmtId = ?"), values,
                          &e) < 0)
            return ReportSaveError(kSavePrefix, e);
        return {};
    };
    // A graphics format that is not chosen (or no longer offered) leaves the graphics row as it is.
    if (graphics) {
        const SaveResult r = write(GraphicsFormat,
                                   QStringLiteral("DocId = ?, FrmtName = ?, FrmtListId = ?, FormListId = ?, RptHdng = ?"),
                                   {doc->docId, graphics->fileName, graphics->frmtListId, doc->formListId, c.heading.left(30)});
        // A failed graphics write returns before the text row is touched.
        if (!r.saved())
            return r;
    }
    // With a text format, its row is written and the function returns. Without one, the company's
    // text row for the document is deleted instead.
    if (text)
        return write(TextFormat, QStringLiteral("FrmtName = ?, FrmtListId = ?, FormListId = ?"),
                     {text->fileName, text->frmtListId, doc->formListId});
    if (settings.exec(QStringLiteral("DELETE FROM PrnFrmt WHERE NewID = ? AND OldId = ? AND DocId = ?"),
                      {c.newId, int(TextFormat), doc->docId}, &e) < 0)
        return ReportSaveError(kSavePrefix, e);
    return {};
}

QString FindProgramFile(const QString& programFolder, const QString& name)
{
    // A name from a database row stays inside the program folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return {};
    const QDir dir(programFolder);
    // The exact name is tried first. Only when it is missing is the folder listed for a name that
    // differs just in case, for example REPORT.RPT matching report.rpt, and the listed entry's
    // spelling is returned.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QStringList GetDocPrintFormat(const db::Connection& settings, int newId, const QString& programFolder, int docId,
                              int kind)
{
    // Both reads share this clause and its parameters, so name and heading come from the same
    // first row by PrnFrmtId.
    const QString where = QStringLiteral(" FROM PrnFrmt WHERE NewID = ? AND OldId = ? AND DocId = ? ORDER BY PrnFrmtId");
    const db::Params params{newId, kind, docId};
    QString name = GetValue(settings, QStringLiteral("SELECT FrmtName") + where, params).toString();
    const QString heading = GetValue(settings, QStringLiteral("SELECT RptHdng") + where, params).toString();
    // Only graphics formats (kind 1) are checked against the folder. A missing or empty file name
    // shows a message and clears the name, while the heading is still returned.
    if (kind == GraphicsFormat && FindProgramFile(programFolder, name).isEmpty()) {
        ShowMessage(QStringLiteral("The file ") + name + QStringLiteral(" does not exists"), MsgInformation,
                    QStringLiteral("Informative message"));
        name.clear();
    }
    return {name, heading};
}

QStringList GetDocPrintFormat(const Books& books, int docId, int kind)
{
    return GetDocPrintFormat(books.settings, books.newId, books.appPath, docId, kind);
}
