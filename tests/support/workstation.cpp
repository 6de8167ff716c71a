// A workstation of the program, for the tests that keep one open on an installation while another
// works: it starts up and selects the first company and year exactly as the program does, says
// "ready", then obeys one command a line on its input and answers on one line:
//
//   palmor_workstation FOLDER
//     files              the database files it holds open, separated by '|'
//     group NAME         adds a product main group: "saved", or the messages reported
//     groups             the company's main groups in the order they were added, separated by '|'
//     note FILE TEXT     adds TEXT to the ProbeNote table of FILE (system, year, work or masters)
//     notes FILE         that table's texts in the order they were added, separated by '|'
//     receipt PARTY PRDID QTY DATE
//                        saves a receipt (kind 166, "T" 1 or the series' next number) of QTY of the
//                        product from the party, dated DATE (yyyy-MM-dd): "saved SPID", or the messages
//     deletedocument SPID  the stored stock document read and deleted as its window deletes it:
//                        "deleted", or the messages
//     exec FILE SQL      runs one statement on FILE (system, year, work or masters) in a write
//                        transaction: "done N" (the rows it changed), or "failed: " and the error
//     exit               closes everything as the program does at exit and ends with status 0
//
// The input closing is an exit too. Exit status 2: the start-up failed (the messages on the output).

#include "core/globals.h"
#include "core/messages.h"
#include "core/saves.h"
#include "core/session.h"
#include "documents/store/stockstore.h"
#include "masters/productgroups.h"
#include "platform/text/values.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

db::Connection* fileNamed(const QString& name)
{
    if (name == u"system")
        return &cnSys;
    if (name == u"year")
        return &cnYear;
    if (name == u"work")
        return &cnWork;
    if (name == u"masters")
        return &cnMaster;
    return nullptr;
}

bool startUp()
{
    InitGlobals();
    if (!CopyStartupFiles() || !OpenStartupConnections())
        return false;
    db::Error e;
    const QVariant newId = cnSys.scalar(QStringLiteral("SELECT MIN(NewId) FROM NewMst"), {}, &e);
    const QVariant oldId = cnSys.scalar(QStringLiteral("SELECT MIN(OldId) FROM OldMst WHERE NewId = ?"), {newId}, &e);
    if (e || newId.isNull() || oldId.isNull())
        return false;
    if (!OpenCompanyYear(newId.toInt(), oldId.toInt(), cnSys))
        return false;
    return LoadCompanyInfo(newId.toInt(), cnSys);
}

QString addGroup(const QString& name, MessageCollector& messages)
{
    messages.clear();
    MainGroup g;
    g.name = name;
    const SaveResult r = SaveInTransaction(cnMaster, [&] {
        g.code = AllocateMainGroupCode(cnMaster, gNewId);
        return SaveMainGroup(cnMaster, gNewId, g, true);
    }, QStringLiteral("(Saving group) "));
    return r.saved() ? QStringLiteral("saved") : messages.texts().join(u' ');
}

QString addNote(const QString& file, const QString& text, MessageCollector& messages)
{
    messages.clear();
    db::Connection* cn = fileNamed(file);
    if (!cn)
        return QStringLiteral("no such file");
    const SaveResult r = SaveInTransaction(*cn, [&] {
        db::Error e;
        cn->exec(QStringLiteral("INSERT INTO ProbeNote (Seq, Txt) SELECT COALESCE(MAX(Seq), 0) + 1, ? FROM ProbeNote"), {text}, &e);
        return e ? SaveResult::failed(e) : SaveResult{};
    }, QStringLiteral("(Saving note) "));
    return r.saved() ? QStringLiteral("saved") : messages.texts().join(u' ');
}

QString saveReceipt(const QStringList& args, MessageCollector& messages)
{
    messages.clear();
    if (args.size() != 4)
        return QStringLiteral("bad receipt");
    const Books ctx = OpenBooks();
    StockDocument d;
    d.docId = 166;
    d.docPref = QStringLiteral("T");
    d.docNo = QStringLiteral("1");
    d.docDate = text::fromIso(args[3]);
    d.partyId = args[0].toLongLong();
    StockLine l;
    l.srNo = 1;
    l.prdId = args[1].toLongLong();
    l.unitId = 1;
    l.qty = l.qty1 = l.qty3 = args[2].toDouble();
    d.lines = {l};
    const SaveResult r = SaveInTransaction(ctx.year, [&] { return SaveStockDocument(d, ctx); }, QStringLiteral("(Saving) "));
    return r.saved() ? QStringLiteral("saved %1").arg(d.spId) : messages.texts().join(u' ');
}

QString deleteDocument(qint64 spId, MessageCollector& messages)
{
    messages.clear();
    const Books ctx = OpenBooks();
    StockDocument d;
    db::Error e;
    if (!LoadStockDocument(spId, d, ctx, &e))
        return e ? QStringLiteral("failed: ") + e.description : QStringLiteral("no such document");
    const SaveResult r =
        SaveInTransaction(ctx.year, [&] { return DeleteStockDocument(d, ctx); }, QStringLiteral("(Deleting document) "));
    return r.saved() ? QStringLiteral("deleted") : messages.texts().join(u' ');
}

QString execute(const QString& file, const QString& sql)
{
    db::Connection* cn = fileNamed(file);
    if (!cn)
        return QStringLiteral("no such file");
    db::Transaction t(*cn);
    db::Error e = t.error();
    qint64 n = -1;
    if (!e)
        n = cn->exec(sql, {}, &e);
    if (!e && !t.commit())
        e = t.error();
    return e ? QStringLiteral("failed: ") + e.description : QStringLiteral("done %1").arg(n);
}

QString listed(const db::Connection& cn, const QString& sql, const db::Params& params = {})
{
    db::Error e;
    QStringList out;
    for (const db::Row& r : cn.all(sql, params, &e))
        out << r.value(0).toString();
    return e ? QStringLiteral("failed: ") + e.description : out.join(u'|');
}

QString heldFiles()
{
    QStringList out;
    for (const db::Connection* c : {&cnSys, &cnDocDef, &cnMaster, &cnMaster2, &cnYear, &cnFDb, &cnSettings, &cnSecureDb, &cnWork})
        if (c->isOpen() && !out.contains(c->path()))
            out << c->path();
    return out.join(u'|');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 9;
    gAppPath = QDir(app.arguments()[1]).absolutePath();
    MessageCollector messages;
    int status = 0;
    if (!startUp()) {
        say(QStringLiteral("start-up failed: ") + messages.texts().join(u' '));
        status = 2;
    } else {
        say(QStringLiteral("ready"));
        std::string raw;
        while (std::getline(std::cin, raw)) {
            const QString line = QString::fromStdString(raw).trimmed();
            const QString command = line.section(u' ', 0, 0);
            const QString rest = line.section(u' ', 1);
            if (command == u"exit")
                break;
            if (command == u"files")
                say(heldFiles());
            else if (command == u"group")
                say(addGroup(rest, messages));
            else if (command == u"groups")
                say(listed(cnMaster, QStringLiteral("SELECT PrdGrpMnName FROM PrdGrpMn WHERE NewID = ? ORDER BY PrdGrpMnId"), {gNewId}));
            else if (command == u"note")
                say(addNote(rest.section(u' ', 0, 0), rest.section(u' ', 1), messages));
            else if (command == u"notes") {
                db::Connection* cn = fileNamed(rest);
                say(cn ? listed(*cn, QStringLiteral("SELECT Txt FROM ProbeNote ORDER BY Seq")) : QStringLiteral("no such file"));
            } else if (command == u"receipt")
                say(saveReceipt(rest.split(u' ', Qt::SkipEmptyParts), messages));
            else if (command == u"exec")
                say(execute(rest.section(u' ', 0, 0), rest.section(u' ', 1)));
            else if (command == u"deletedocument")
                say(deleteDocument(rest.toLongLong(), messages));
            else
                say(QStringLiteral("unknown command"));
        }
    }
    // As the program ends: the globals go, then every connection while Qt's SQL registry exists.
    ResetGlobals();
    db::Connection::closeAll();
    return status;
}
