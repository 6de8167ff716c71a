// The print dialogs driven as a clerk would: a saved document, the stock documents and each master
// list printed to a file and read back; the refusals that print nothing; the print-format window.

#include "adjustments/adjustmentkinds.h"
#include "adjustments/openingstock.h"
#include "app/wiring.h"
#include "core/globals.h"
#include "core/messages.h"
#include "masters/forms/FrmProductMaster.h"
#include "reports/common/forms/RptPrdMst.h"
#include "reports/common/forms/RptStock.h"
#include "reports/common/forms/RptTermMst.h"
#include "reports/common/forms/RptUnitMst.h"
#include "reports/common/forms/RptWIPBill.h"
#include "masters/forms/frmPrntFrmt.h"
#include "masters/forms/mastersforms.h"
#include "platform/db/filebytes.h"
#include "reports/common/forms/printdialogs.h"
#include "platform/ui/ui_test_util.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/modal.h"
#include "support/namedpipe.h"
#include "support/filelinks.h"
#include "support/reportprint.h"
#include "support/session.h"
#include "support/workstations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QPointer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for every test below. Members are built in declaration order: the demo session first,
// then the form wiring, then the message collector. So wiring runs against a live session, and the
// collector is in place before any dialog can show a box.
class PrintDialogsTest : public ::testing::Test {
protected:
    // Stops the test before any data is touched when the demo session could not be prepared, and
    // reports the session's error text.
    void SetUp() override { ASSERT_TRUE(s.ok()) << s.error().toStdString(); }

    // Runs one statement and fails on a negative result, printing the SQL and the database's
    // description. Being an ASSERT inside a helper, it only returns from this helper; the calling
    // test goes on.
    static void exec(const db::Connection& cn, const QString& sql, const db::Params& p = {})
    {
        db::Error e;
        ASSERT_GE(cn.exec(sql, p, &e), 0) << sql.toStdString() << ": " << e.description.toStdString();
    }
    // The column name is spliced into the SQL text, so it must come from the test itself; only the
    // id is bound as a parameter.
    QString product(int id, const char* column)
    {
        return s.masters.scalar(QStringLiteral("SELECT %1 FROM PrdMst WHERE PrdId = ?").arg(QLatin1String(column)), {id})
            .toString();
    }

    // A saved goods receipt straight into SP and SPDet: 10 received, 2 rejected, 8 accepted on
    // the first line.
    qint64 addReceipt(int kind = 166)
    {
        // Next free id is the largest SPId plus one, or 1 on an empty table. For example, with
        // SPIds up to 5 the new receipt gets 6.
        const qint64 id = s.year.scalar(QStringLiteral("SELECT COALESCE(MAX(SPId), 0) + 1 FROM SP")).toLongLong();
        // DocPref 'VR/' and DocNo 17 print as "VR/17". The doubled quote in Sharma''s is SQL
        // escaping for one apostrophe. The kind goes into DocId, so the same rows serve receipts
        // and dispatch notes.
        exec(s.year,
             QStringLiteral("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, DocId, DocDate, Act1Id, PONo, PODate, "
                            "DCNo, DCDate, LRNo, LRDate, VehNo, TPTName, DocRmk) VALUES (?, 'VR/', 17, ?, ?, ?, "
                            "'2024-06-14', 32, 'PO-118', '2024-06-01', 'DC-4471', '2024-06-12', 'LR 90215', "
                            "'2024-06-12', 'MH 12 KT 4410', 'Sai Roadways', 'Returned for rework; Sharma''s note')"),
             {id, s.newId(), s.oldId(), kind});
        // Each line's fields land in Qty, UnitId, Qty1, Qty2 and Qty3, as the insert below binds
        // them: challan quantity, received, rejected, accepted.
        struct L {
            int prd, unit;
            double qty, received, rejected, accepted;
        } lines[] = {{11, 1, 10, 10, 2, 8}, {14, 1, 250, 250, 0, 250}, {24, 4, 20.5, 20.5, 0.5, 20}};
        // Serial numbers start at 1 through the pre-increment.
        int sr = 0;
        // Line ids come from a MAX+1 subquery per insert. The three lines sum to qty 280.5,
        // rejected 2.5 and accepted 278. Only the third line is in unit 4, which makes a
        // mixed-unit document until a test sets every UnitId to 1.
        for (const L& l : lines)
            exec(s.year,
                 QStringLiteral("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Qty1, Qty2, Qty3) "
                                "VALUES ((SELECT COALESCE(MAX(SPDetId), 0) + 1 FROM SPDet), ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, ++sr, l.prd, l.qty, l.unit, l.received, l.rejected, l.accepted});
        return id;
    }

    // Chooses File with the name, presses Ok and gives back what was written ("" when nothing was).
    // A new file is followed by the message naming it with its folder.
    template <class Dialog>
    QString printToFile(Dialog& dlg, const QString& name)
    {
        // The test looks for the written file under gAppPath, so a bare name like "grn.txt" is
        // read back from the program folder.
        QFile f(QDir(gAppPath).filePath(name));
        // Recorded before the click, so the "file written" message is checked only when this print
        // created the file.
        const bool wasThere = f.exists();
        dlg.output.optFile->setChecked(true);
        dlg.output.txtFileName->setText(name);
        dlg.cmdOk->click();
        // No readable file means nothing was printed, and the helper answers with an empty string;
        // refusal tests rely on this.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        if (!wasThere) {
            // value() on the last index gives a default Message when none were collected, so the
            // comparison fails instead of crashing.
            EXPECT_EQ(messages.messages().value(messages.messages().size() - 1),
                      (Message{FileWrittenText(f.fileName()), MsgInformation, QStringLiteral("Informative message")}))
            << dlg.objectName().toStdString();
        }
        return QString::fromUtf8(f.readAll());
    }
    // The messages other than those naming the files written.
    QStringList otherMessages() const
    {
        // Keeps every collected text except those starting with the written-file notice prefix.
        // Tests can then require that printing raised nothing else.
        QStringList out;
        for (const QString& t : messages.texts())
            if (!t.startsWith(QStringLiteral("Report Transferd in ' ")))
                out << t;
        return out;
    }
    // Matches by substring, not whole line; each missing piece is reported on its own with the
    // full printout.
    static void expectLines(const QString& text, const QStringList& wanted)
    {
        for (const QString& w : wanted)
            EXPECT_TRUE(text.contains(w)) << "missing: " << w.toStdString() << "\n" << text.toStdString();
    }

    // The program's main window, with every form registered; it goes with the test.
    MDIInv* openMainWindow()
    {
        // Owned by the fixture and torn down after the test. Returns null if the window could not
        // be shown and made active, and callers assert on that.
        m_main = std::make_unique<MDIInv>();
        return uitest::showActive(m_main.get()) ? m_main.get() : nullptr;
    }
    // TearDown runs before the fixture's members are destroyed, so the main window goes while the
    // session and collector still exist.
    void TearDown() override
    {
        if (m_main)
            m_main->close();
        m_main.reset();
    }

    // The demo firm supplies the masters (products, parties, units, print formats) that the
    // printouts are checked against.
    testsupport::Session s{{.demo = true}};
    // Every form registered as the program registers them, before the collector takes the messages
    // from the program's boxes.
    struct Wired {
        // Calling wireApplication here, between the session and the collector, is what places the
        // registration before the collector takes over.
        Wired() { wireApplication(); }
    } wired;
    MessageCollector messages;

private:
    // Null unless a test opened the main window.
    std::unique_ptr<MDIInv> m_main;
};

TEST_F(PrintDialogsTest, ASavedReceiptPrintsWithItsCompanyPartyLinesTotalsAndTransport)
{
    // With the second phone empty the header must show one number with no separator; this is
    // checked below.
    gCompPhone2.clear();
    // The heading for kind 166's graphics format is printed in capitals, as "VENDOR RETURN GRN".
    exec(s.settings, QStringLiteral("UPDATE PrnFrmt SET RptHdng = 'Vendor Return GRN' WHERE DocId = 166 AND OldId = 1"));
    const qint64 id = addReceipt();
    // This second receipt also carries VR/17, so the single "GRN No.:" counted below proves only
    // the requested SPId was printed.
    addReceipt(); // another document that must not show

    RptWIPBill dlg(s.windowBooks(), 166, id);
    EXPECT_EQ(dlg.windowTitle(), "Report View");
    // The file-name box stays disabled until the File destination is chosen.
    EXPECT_FALSE(dlg.output.txtFileName->isEnabled());
    const QString text = printToFile(dlg, QStringLiteral("grn.txt"));
    EXPECT_TRUE(otherMessages().isEmpty()) << otherMessages().join('|').toStdString();
    // An empty printout carries the report control's last error into the failure message.
    ASSERT_FALSE(text.isEmpty()) << dlg.Cr.lastError().toStdString();

    expectLines(text, {gCompName, "Plot J-27, MIDC Industrial Area, Bhosari", "Pune - 411026, Maharashtra",
                       "Phone: 020-2712 4455", "LST No.: 27650418823V", "CST No.: 27650418823C",
                       "VENDOR RETURN GRN", "Received from: DECCAN BEARING HOUSE", "GRN No.: VR/17",
                       "Date: 14/06/2024", "Order No.: PO-118  01/06/2024", "DC No.: DC-4471  12/06/2024",
                       "Transport: Sai Roadways", "Vehicle No.: MH 12 KT 4410", "LR No.: LR 90215  12/06/2024",
                       "Narration: Returned for rework; Sharma's note", "Received by (Stores)", "Authorised Signatory",
                       "Total (3 lines)", "Page 1 of 1"});
    // Only the first 34 characters of each product name are compared.
    for (int prd : {11, 14, 24})
        expectLines(text, {product(prd, "PrdCode"), product(prd, "PrdName").left(34)});
    EXPECT_FALSE(text.contains(QStringLiteral("4455 /"))); // no second number, no dangling separator
    // One document: its number shows once in the heading of the lines.
    EXPECT_EQ(text.count(QStringLiteral("GRN No.:")), 1);
    // The first line: challan 10, received 10, rejected 2, accepted 8, in unit "Nos".
    const QString first = text.split(u'\n').filter(product(11, "PrdCode")).value(0);
    // Four figures with three decimals follow the unit and end the line, in the order challan,
    // received, rejected, accepted: 10, 10, 2, 8.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Nos +10\\.000 +10\\.000 +2\\.000 +8\\.000$"))))
        << first.toStdString();
}

TEST_F(PrintDialogsTest, ScreenShowsThePreviewAndTheDialogStaysToPrintAgain)
{
    const qint64 id = addReceipt();
    RptWIPBill dlg(s.windowBooks(), 166, id);
    dlg.show();
    // No destination is chosen, so Ok uses the dialog's default one, which here opens the preview.
    dlg.cmdOk->click();
    ASSERT_TRUE(dlg.Cr.preview()) << dlg.Cr.lastError().toStdString();
    EXPECT_EQ(dlg.Cr.lastDocument()->title, "Goods Receipt Note");
    EXPECT_EQ(dlg.Cr.lastDocument()->pageCount(), 1);
    // Closing the preview must leave the dialog up, and the same dialog prints again to a file.
    dlg.Cr.preview()->close();
    EXPECT_TRUE(dlg.isVisible());
    expectLines(printToFile(dlg, QStringLiteral("again.txt")), {"GRN No.: VR/17"});
}

TEST_F(PrintDialogsTest, APreviewFromTheModalDialogIsAWindowTheClerkCanUse)
{
    MDIInv* main = openMainWindow();
    ASSERT_TRUE(main);
    // A form made by name gets no kind or id arguments; the dialog reads the kind and the receipt
    // from these globals.
    gRptDocId = 166;
    gSpId = addReceipt();
    // QPointer turns null once the dialog is deleted, which the last check relies on.
    QPointer<RptWIPBill> dlg = dynamic_cast<RptWIPBill*>(createForm(QStringLiteral("RptWIPBill"), s.windowBooks()));
    ASSERT_TRUE(dlg);
    bool usable = false;
    // The answerer's callback runs while exec() below is blocking, so the clicks happen inside the
    // modal loop.
    ModalAnswerer boxes;
    boxes.answer([&](QWidget*) {
        dlg->cmdOk->click();
        report::ReportPreview* preview = dlg->Cr.preview();
        // Not blocked by the dialog: a window of its own that the dialog owns, on top of it.
        usable = preview && preview->isVisible() && preview->window() != main && preview->window()->parentWidget() == dlg;
        if (preview)
            preview->window()->close();
        // Rejecting ends exec(); without it the test would stay in the modal loop.
        dlg->reject();
    });
    dlg->exec();
    EXPECT_TRUE(usable);
    // Runs pending deleteLater calls, so a dialog that deletes itself on close is really gone
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dlg); // closed, it is gone
}

// Quantities of different units make no total; a number left blank prints without the date beside
// it. The same on a receipt and on a dispatch note.
TEST_F(PrintDialogsTest, QuantitiesAddUpPerDocumentOnlyInOneUnitAndADateOnlyBesideItsNumber)
{
    // First line that contains the part, trimmed; empty when no line does.
    const auto lineWith = [](const QString& text, const QString& part) {
        return text.split(u'\n').filter(part).value(0).trimmed();
    };
    // 166 is the receipt and 157 the dispatch note, both built from the same helper rows.
    for (const int kind : {166, 157}) {
        SCOPED_TRACE(kind);
        const qint64 id = addReceipt(kind);
        // DCNo is a single space, so whitespace-only must count as blank. BillDate is set while
        // BillNo is empty, so the invoice date must not print.
        exec(s.year, QStringLiteral("UPDATE SP SET PONo = '', DCNo = ' ', LRNo = '', BillNo = '', BillDate = '2024-06-14' "
                                    "WHERE SPId = ?"),
             {id});
        // The third line's unit 4 differs from the others' unit 1, so no quantity total may print.
        RptWIPBill mixed(s.windowBooks(), kind, id);
        QString text = printToFile(mixed, QStringLiteral("mixed%1.txt").arg(kind));
        ASSERT_FALSE(text.isEmpty()) << mixed.Cr.lastError().toStdString();
        // Nos and Kg: the line count only, no figure beside it (a charged note keeps its amount).
        const QString total = lineWith(text, QStringLiteral("Total (3 lines)"));
        // Only the line count: no three-decimal figure and no unit name on the total line.
        EXPECT_FALSE(total.contains(QStringLiteral(".000"))) << total.toStdString();
        EXPECT_FALSE(total.contains(QStringLiteral("Nos"))) << total.toStdString();
        const QRegularExpression date(QStringLiteral("\\d\\d/\\d\\d/\\d{4}"));
        // None of the number lines may carry a dd/mm/yyyy date once the number itself is blank.
        for (const char* blank : {"Order No.:", "DC No.:", "LR No.:", "Invoice No.:"})
            EXPECT_FALSE(lineWith(text, QString::fromLatin1(blank)).contains(date)) << blank << "\n" << text.toStdString();

        // Every line in Nos: the total adds them up and names the unit.
        exec(s.year, QStringLiteral("UPDATE SPDet SET UnitId = 1 WHERE SPId = ?"), {id});
        RptWIPBill one(s.windowBooks(), kind, id);
        text = printToFile(one, QStringLiteral("one%1.txt").arg(kind));
        ASSERT_FALSE(text.isEmpty()) << one.Cr.lastError().toStdString();
        // Traced from the helper's lines: 10+250+20.5 = 280.5 challan and received, 2+0+0.5 = 2.5
        // rejected, 8+250+20 = 278 accepted. For 157 only the first figure is matched, with a word
        // boundary, since other columns follow it.
        const QString wanted = kind == 166 ? QStringLiteral("Total \\(3 lines\\) +Nos +280\\.500 +280\\.500 +2\\.500 +278\\.000$")
                                           : QStringLiteral("Total \\(3 lines\\) +Nos +280\\.500\\b");
        EXPECT_TRUE(lineWith(text, QStringLiteral("Total (3 lines)")).contains(QRegularExpression(wanted)))
            << text.toStdString();
    }
}

TEST_F(PrintDialogsTest, EveryKindOfTheDemoFirmsSavedReceiptsPrints)
{
    // The demo firm's receipts were saved through the document store.
    const QList<db::Row> docs = s.year.all(QStringLiteral(
        "SELECT SP.SPId, SP.DocId, SP.DocPref, SP.DocNo, SP.Act1Id, COUNT(*) AS n, SUM(SPDet.Qty3) AS accepted, "
        "COUNT(DISTINCT SPDet.UnitId) AS units "
        "FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.DocId IN (127, 166, 167, 168, 169) "
        "GROUP BY SP.SPId ORDER BY SP.SPId"));
    // Holds the kinds already printed, so only the first receipt of each kind is printed.
    QSet<qint64> kinds;
    for (const db::Row& d : docs) {
        if (kinds.contains(d.toInt("DocId")))
            continue;
        kinds.insert(d.toInt("DocId"));
        RptWIPBill dlg(s.windowBooks(), int(d.toInt("DocId")), d.toInt("SPId"));
        const QString text = printToFile(dlg, QStringLiteral("demo%1.txt").arg(d.toInt("SPId")));
        ASSERT_FALSE(text.isEmpty()) << dlg.Cr.lastError().toStdString();
        const QString party = s.masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {d.toInt("Act1Id")})
                                  .toString();
        expectLines(text, {"GRN No.: " + d.text("DocPref") + d.text("DocNo"), "Received from: " + party,
                           QStringLiteral("Total (%1 lines)").arg(d.toInt("n"))});
        // The accepted total stands only where every line is in one unit.
        const QString total = text.split(u'\n').filter(QStringLiteral("Total (")).value(0);
        // The total line ends with the accepted sum, in English grouping with three decimals
        // (1234.5 gives "1,234.500"), exactly when the receipt has one unit.
        EXPECT_EQ(total.trimmed().endsWith(QLocale(QLocale::English).toString(d.toDouble("accepted"), 'f', 3)),
                  d.toInt("units") == 1)
            << total.toStdString();
    }
    // All five kinds from the query's IN list must have been met, so the demo data holds a receipt
    // of each.
    EXPECT_EQ(kinds, (QSet<qint64>{166, 127, 168, 169, 167}));
    EXPECT_TRUE(otherMessages().isEmpty()) << otherMessages().join('|').toStdString();
}

TEST_F(PrintDialogsTest, ADispatchNotePrintsThroughItsOwnFormat)
{
    // The apostrophe must reach the printout unchanged, in the header and in "For ...".
    gCompName = QStringLiteral("D'Mello Gear Works"); // a formula value is data, quotes and all
    const qint64 id = addReceipt(157);
    // 10 on the first line at rate 96 gives the 960.00 checked below.
    exec(s.year, QStringLiteral("UPDATE SPDet SET Rate = 96 WHERE SPId = ? AND SrNo = 1"), {id});
    // A narration longer than a line goes on over a second one.
    const QString narration = QStringLiteral("Sent back against rejection note RN-2291 of 14/06/2024: bore oversize on "
                                             "the first lot, to be reworked and returned within the week");
    exec(s.year, QStringLiteral("UPDATE SP SET DocRmk = ? WHERE SPId = ?"), {narration, id});
    RptWIPBill dlg(s.windowBooks(), 157, id);
    const QString text = printToFile(dlg, QStringLiteral("gdn.txt"));
    ASSERT_FALSE(text.isEmpty()) << dlg.Cr.lastError().toStdString();
    expectLines(text, {"D'Mello Gear Works", "For D'Mello Gear Works", "GDN - CHARGABLE", "Dispatched to: DECCAN BEARING HOUSE", "GDN No.: VR/17", "96.00", "960.00",
                       "Receiver's Signature", "Transport: Sai Roadways", "Narration: " + narration.left(88).trimmed(),
                       "           " + narration.mid(88)});
}

TEST_F(PrintDialogsTest, RefusalsPrintNothing)
{
    const qint64 id = addReceipt();
    RptWIPBill dlg(s.windowBooks(), 166, id);

    // File without a name.
    EXPECT_EQ(printToFile(dlg, QString()), QString());
    EXPECT_EQ(messages.messages().value(0),
              (Message{QStringLiteral("Please enter correct file name."), MsgOkOnly, QStringLiteral("Validation message")}));

    // The chosen template is not in the program folder: both messages, no file.
    messages.clear();
    // The template is deleted from the session folder, so the kind's format names a file that is
    // not there.
    ASSERT_TRUE(QFile::remove(s.path(QStringLiteral("RptGRN.rpt"))));
    EXPECT_EQ(printToFile(dlg, QStringLiteral("grn.txt")), QString());
    EXPECT_EQ(messages.texts(), (QStringList{"The file RptGRN.rpt does not exists", "Please set Report File"}));
    // The second box, "Please set Report File", carries the title "Validation Message".
    EXPECT_EQ(messages.messages().value(1).title, "Validation Message");

    // No format chosen for the kind.
    messages.clear();
    // With no format row for 157 the file name is empty, hence the double space in the expected
    // text.
    exec(s.settings, QStringLiteral("DELETE FROM PrnFrmt WHERE DocId = 157"));
    RptWIPBill none(s.windowBooks(), 157, id);
    EXPECT_EQ(printToFile(none, QStringLiteral("gdn.txt")), QString());
    EXPECT_EQ(messages.texts(), (QStringList{"The file  does not exists", "Please set Report File"}));
}

TEST_F(PrintDialogsTest, AFileThatIsThereIsReplacedOnlyWhenTheUserSaysSo)
{
    const qint64 id = addReceipt();
    // A file already in place, so printToFile skips the new-file check and the contents tell
    // whether it was replaced.
    QFile old(s.path(QStringLiteral("grn.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();

    RptWIPBill dlg(s.windowBooks(), 166, id);
    // Answering No keeps the old contents; exactly one question is asked, with No as the default
    // button.
    messages.answer(MsgNo);
    EXPECT_EQ(printToFile(dlg, QStringLiteral("grn.txt")), QStringLiteral("keep me"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "The file grn.txt already exists. Do you want to replace it?");
    EXPECT_EQ(messages.messages()[0].flags, MsgYesNo | MsgQuestion | MsgDefaultButton2);

    // Answering Yes replaces the file with the printout.
    messages.answer(MsgYes);
    expectLines(printToFile(dlg, QStringLiteral("grn.txt")), {"GRN No.: VR/17"});

    // The company's own files are never written over, whatever the answer would be.
    const QString masters = QFileInfo(strMasterDb).fileName();
    const QByteArray before = testsupport::fileBytes(strMasterDb);
    for (const QString& name : {masters, masters + QStringLiteral("-wal")}) {
        messages.clear();
        dlg.output.txtFileName->setText(name);
        dlg.cmdOk->click();
        ASSERT_EQ(messages.messages().size(), 1) << name.toStdString();
        EXPECT_EQ(messages.messages()[0].text, "The file " + name + " is a database file and can not be replaced.");
    }
    // The masters file is compared byte for byte with its state before the attempts.
    EXPECT_TRUE(testsupport::fileBytes(strMasterDb) == before);
}

// Destination: File named as the year file by another way (a linked folder, a link, a second name),
// whatever the answer to "replace?" would be: refused before the question, the locks stay and the
// file is as it was.
TEST_F(PrintDialogsTest, FileDestinationRefusesAHeldFileReachedByAnotherName)
{
    const qint64 id = addReceipt();
    RptWIPBill dlg(s.windowBooks(), 166, id);
    dlg.output.optFile->setChecked(true);
    messages.answer(MsgYes);
    // A snapshot of the files this process holds locked, to prove afterwards that no lock was
    // dropped.
    const QStringList held = db::lockedByThisProcess();
    // Each entry gives a description, the path to type and the file it reaches, all leading to the
    // year database.
    for (const testsupport::LinkedFile& l : testsupport::linksToHeldFile(s.year.path(), s.path(QStringLiteral("links")))) {
        SCOPED_TRACE(l.what.toStdString());
        const QString before = testsupport::fileState(l.file);
        messages.clear();
        dlg.output.txtFileName->setText(l.path);
        dlg.cmdOk->click();
        EXPECT_EQ(messages.texts(), QStringList{"The file " + QFileInfo(l.path).fileName() + " is a database file and can not be replaced."});
        // Every file held before the attempt is still locked by this process.
        EXPECT_EQ(testsupport::filesWithoutLock(QCoreApplication::applicationPid(), held), QStringList());
        EXPECT_EQ(testsupport::fileState(l.file), before);
    }
}

// Destination: File named as a named pipe, or a link to one: refused at once with the system's words,
// before "replace?" is asked and before anything opens it (an open of a pipe waits for a reader).
TEST_F(PrintDialogsTest, FileDestinationRefusesANamedPipeBeforeAnythingOpensIt)
{
    const qint64 id = addReceipt();
    RptWIPBill dlg(s.windowBooks(), 166, id);
    dlg.output.optFile->setChecked(true);
    messages.answer(MsgYes);
    const QString pipe = s.path(QStringLiteral("pipe.txt")), link = s.path(QStringLiteral("to-pipe.txt"));
    // A FIFO is made in the session folder; the symlink's relative target resolves against the
    // link's own folder.
    ASSERT_TRUE(testsupport::makeNamedPipe(pipe));
    ASSERT_TRUE(QFile::link(QStringLiteral("pipe.txt"), link));
    // One relative name and one absolute link; the expected message shows the full path in both
    // cases.
    for (const QString& typed : {QStringLiteral("pipe.txt"), link}) {
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        dlg.output.txtFileName->setText(typed);
        // The click must finish without the pipe being opened.
        EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { dlg.cmdOk->click(); })) << "the pipe was opened";
        const QString path = QDir::isAbsolutePath(typed) ? typed : s.path(typed);
        EXPECT_EQ(messages.texts(), QStringList{"The file " + path + " cannot be written: Is a named pipe"});
        // The pipe is still not a regular file, so nothing replaced it.
        EXPECT_FALSE(QFileInfo(pipe).isFile());
    }
}

TEST_F(PrintDialogsTest, ShortageAndExcessShareTheTemplateUnderTheirOwnHeadings)
{
    // One header row serves both kinds; only the form kind passed to createForm and the print spec
    // differ between the two passes.
    const qint64 sf1 = s.year.scalar(QStringLiteral("SELECT COALESCE(MAX(SF1Id), 0) + 1 FROM SF1")).toLongLong();
    exec(s.year, QStringLiteral("INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, DocId, DocDate) "
                                "VALUES (?, 'SH/', 3, ?, ?, 82, '2024-07-01')"),
         {sf1, s.newId(), s.oldId()});
    // Line values: 40 × 2.1 = 84.00 and 3 × 96 = 288.00, total 372.00.
    exec(s.year, QStringLiteral("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES "
                                "(9001, ?, 1, 16, 40, 1, 2.1), (9002, ?, 2, 11, 3, 1, 96)"),
         {sf1, sf1});
    for (int kind : {82, 83}) {
        // As the shortage and excess forms open it: by name, the document handed over as lngTemp.
        std::unique_ptr<QWidget> made(createForm(QStringLiteral("RptStock"), s.windowBooks(), kind));
        // QObject::setProperty returns true only for a declared property, so this also proves
        // lngTemp is one.
        ASSERT_TRUE(made && made->setProperty("lngTemp", sf1) == true);
        // The print spec of the matching adjustment kind is handed over as the "printing"
        // property.
        made->setProperty("printing", QVariant::fromValue((kind == 82 ? shortageKind() : excessKind()).print.report));
        RptStock& dlg = *qobject_cast<RptStock*>(made.get());
        EXPECT_EQ(dlg.windowTitle(), kind == 82 ? "Shortage Of Stock" : "Excess Of Stock");
        const QString text = printToFile(dlg, QStringLiteral("stock%1.txt").arg(kind));
        ASSERT_FALSE(text.isEmpty()) << dlg.Cr.lastError().toStdString();
        expectLines(text, {kind == 82 ? "SHORTAGE OF STOCK" : "EXCESS OF STOCK", "No.: SH/3", "Date: 01/07/2024",
                           product(16, "PrdName"), "40.000", "84.00", "288.00", "372.00", "Total (2 lines)"});
    }
}

TEST_F(PrintDialogsTest, OpeningStockListsEveryOpeningLineOfTheYear)
{
    // The demo's opening lines are removed, so the totals come from these two rows alone.
    exec(s.year, QStringLiteral("DELETE FROM OpStk")); // two lines in place of the demo's
    // 500 × 62.5 = 31,250.00 and 1000 × 6.8 = 6,800.00, total 38,050.00.
    exec(s.year, QStringLiteral("INSERT INTO OpStk (OpStkId, NewId, OldId, DocId, SrNo, PrdId, Qty, UnitId, Rate) VALUES "
                                "(1, ?, ?, 85, 1, 1, 500, 2, 62.5), (2, ?, ?, 85, 2, 14, 1000, 1, 6.8)"),
         {s.newId(), s.oldId(), s.newId(), s.oldId()});
    RptStock dlg(s.windowBooks(), OpeningStockPrint());
    EXPECT_EQ(dlg.windowTitle(), "Opening Stock");
    const QString text = printToFile(dlg, QStringLiteral("opstk.txt"));
    ASSERT_FALSE(text.isEmpty()) << dlg.Cr.lastError().toStdString();
    expectLines(text, {"OPENING STOCK", product(1, "PrdName"), product(14, "PrdName"), "31,250.00", "6,800.00",
                       "38,050.00", "Kg"});
    // Built without a print spec, the dialog keeps the generic title.
    RptStock other(s.windowBooks());
    EXPECT_EQ(other.windowTitle(), "Report View");
}

TEST_F(PrintDialogsTest, MasterListsPrintTheCompanysRows)
{
    // Another company's product must not show.
    exec(s.masters, QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdGrpId) "
                                   "VALUES (999, 2, 'OTHER FIRM PART', 'ZZ999', 1)"));
    // Report kind 2 prints the product list; kind 5 below prints nothing.
    RptPrdMst products(s.windowBooks(), 2);
    EXPECT_EQ(products.windowTitle(), "Product Master Report");
    const QString list = printToFile(products, QStringLiteral("products.txt"));
    ASSERT_FALSE(list.isEmpty()) << products.Cr.lastError().toStdString();
    // The footer count must equal this company's products only.
    const int count = int(s.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst WHERE NewID = ?"), {s.newId()}).toLongLong());
    expectLines(list, {"PRODUCT MASTER", "Group: BEARINGS", "Sub Group: BEARINGS", product(11, "PrdCode"),
                       "Plot J-27, MIDC Industrial Area, Bhosari", "Pune - 411026",
                       QStringLiteral("Total products: %1").arg(count)});
    EXPECT_FALSE(list.contains(QStringLiteral("OTHER FIRM PART")));
    // Another report kind prints nothing.
    RptPrdMst other(s.windowBooks(), 5);
    EXPECT_EQ(printToFile(other, QStringLiteral("other.txt")), QString());

    // Two users; the doubled quote stores D'Costa. Anil must be printed before Meera.
    exec(s.users, QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserCode, UserName, UserSName) VALUES "
                                 "(1, ?, 'U1', 'Meera Kulkarni', 'Meera'), (2, ?, 'U2', 'Anil D''Costa', 'Anil')"),
         {s.newId(), s.newId()});
    RptTermMst users(s.windowBooks());
    const QString userList = printToFile(users, QStringLiteral("users.txt"));
    ASSERT_FALSE(userList.isEmpty()) << users.Cr.lastError().toStdString();
    expectLines(userList, {"USER MASTER", "Anil D'Costa", "Meera Kulkarni", "Total users: 2"});
    EXPECT_LT(userList.indexOf(QStringLiteral("Anil")), userList.indexOf(QStringLiteral("Meera")));

    RptUnitMst units(s.windowBooks());
    const QString unitList = printToFile(units, QStringLiteral("units.txt"));
    ASSERT_FALSE(unitList.isEmpty()) << units.Cr.lastError().toStdString();
    // The demo firm's unit master holds eight units.
    expectLines(unitList, {"UNIT MASTER", "Kilogram", "Kg", "Numbers", "Nos", "Total units: 8"});
    EXPECT_TRUE(otherMessages().isEmpty()) << otherMessages().join('|').toStdString();
}

TEST_F(PrintDialogsTest, AMissingMasterTemplateIsTheReportControlsRefusal)
{
    ASSERT_TRUE(QFile::remove(s.path(QStringLiteral("RptUnitMst.rpt"))));
    RptUnitMst units(s.windowBooks());
    // Error boxes from the report control are turned off, so the refusal shows only in lastError.
    units.Cr.setShowErrors(false);
    EXPECT_EQ(printToFile(units, QStringLiteral("units.txt")), QString());
    EXPECT_FALSE(units.Cr.lastError().isEmpty());
}

TEST_F(PrintDialogsTest, APdfOfTheReceipt)
{
    const qint64 id = addReceipt();
    RptWIPBill dlg(s.windowBooks(), 166, id);
    // The ".pdf" name alone selects PDF output here.
    dlg.output.optFile->setChecked(true);
    dlg.output.txtFileName->setText(QStringLiteral("grn.pdf"));
    dlg.cmdOk->click();
    QFile pdf(s.path(QStringLiteral("grn.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << dlg.Cr.lastError().toStdString();
    // Every PDF starts with the five bytes "%PDF-".
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // PALMOR_SAMPLE_DIR keeps a copy, for looking at the page.
    const QString keep = qEnvironmentVariable("PALMOR_SAMPLE_DIR");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite, so an older copy is removed first.
        QFile::remove(QDir(keep).filePath(QStringLiteral("grn.pdf")));
        QFile::copy(pdf.fileName(), QDir(keep).filePath(QStringLiteral("grn.pdf")));
    }
}

// The same fixture under a name of its own for the print-format window tests.
class PrintFormatFormTest : public PrintDialogsTest {};

TEST_F(PrintFormatFormTest, ShowsAndSavesTheChoicesOfTheSelectedDocument)
{
    // Adds a text format "GRN.txt", shown as "Plain", to kind 166's choices.
    exec(s.docDef, QStringLiteral("INSERT INTO FrmtList (FrmtListId, DocId, WinText, FrmtName, FrmtUsrName, FrmtDesc) "
                                  "VALUES (902, 166, 'T', 'GRN.txt', 'Plain', 'Dot matrix')"));
    frmPrntFrmt form(s.windowBooks());
    EXPECT_EQ(form.windowTitle(), "Document Print Format Definition");
    // The list is filled on construction and the first row is selected.
    ASSERT_GT(form.lstPrnt->count(), 10);
    EXPECT_EQ(form.lstPrnt->currentRow(), 0);

    const auto rows = form.lstPrnt->findItems(QStringLiteral("GRN - Vendor Return"), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    form.lstPrnt->setCurrentItem(rows[0]);
    EXPECT_EQ(form.documentKind(), 166);
    EXPECT_EQ(form.cboPrnt->text(), "Standard");
    EXPECT_EQ(form.Label4->text(), "RptGRN.rpt");
    EXPECT_EQ(form.txtNewName->text(), "GRN - Vendor Return");
    EXPECT_EQ(form.txtPrnt->toPlainText(), "Standard layout of GRN - Vendor Return on A4 paper.");
    EXPECT_EQ(form.cboText->text(), "");
    EXPECT_TRUE(form.txtPrnt->isReadOnly());

    // The heading is stored cut to 30 characters, "RETURN OF GOODS TO VENDOR (STO".
    form.txtNewName->setText(QStringLiteral("RETURN OF GOODS TO VENDOR (STORES COPY)"));
    // Index 0 of the text-format box is the "Plain" row added above.
    form.cboText->setListIndex(0);
    form.cmdsave->click();
    EXPECT_EQ(messages.texts(), QStringList{"Record saved"});
    // Returns "count:format:heading" of the PrnFrmt row for kind 166 and the given OldId, or ""
    // when there is none. OldId 1 holds the graphics choice and 2 the text choice.
    auto chosen = [this](int kind) {
        const auto r = s.settings.one(QStringLiteral("SELECT FrmtName, RptHdng, COUNT(*) AS n FROM PrnFrmt "
                                                     "WHERE NewID = ? AND OldId = ? AND DocId = 166"),
                                      {s.newId(), kind});
        return r->toInt(QStringLiteral("n")) == 0 ? QString()
                                                  : r->text(QStringLiteral("n")) + u':' + r->text(QStringLiteral("FrmtName")) +
                                                        u':' + r->text(QStringLiteral("RptHdng"));
    };
    EXPECT_EQ(chosen(1), "1:RptGRN.rpt:RETURN OF GOODS TO VENDOR (STO");
    EXPECT_EQ(chosen(2), "1:GRN.txt:");

    // Shown again from the list; the text format cleared and saved goes.
    form.lstPrnt->setCurrentRow(0);
    form.lstPrnt->setCurrentItem(rows[0]);
    EXPECT_EQ(form.txtNewName->text(), "RETURN OF GOODS TO VENDOR (STO");
    EXPECT_EQ(form.cboText->text(), "Plain");
    // Clearing the text format and saving deletes the OldId 2 row and keeps the graphics row.
    form.cboText->setText(QString());
    form.cmdsave->click();
    EXPECT_EQ(chosen(1), "1:RptGRN.rpt:RETURN OF GOODS TO VENDOR (STO");
    EXPECT_EQ(chosen(2), QString());
}

TEST_F(PrintFormatFormTest, AKindWithoutGraphicsFormatsShowsNoneAndKeepsItsRow)
{
    // Kind 85 is listed but has no formats to choose, so the format box stays empty.
    exec(s.docDef, QStringLiteral("INSERT INTO FormList (FormListId, DocId, FormUsrName) VALUES (990, 85, 'Opening Stock')"));
    exec(s.settings, QStringLiteral("INSERT INTO PrnFrmt (PrnFrmtId, NewID, OldId, DocId, FrmtName, FrmtListId, RptHdng) "
                                    "VALUES (990, ?, 1, 85, 'RptOpStk.rpt', 0, 'Kept')"),
         {s.newId()});
    frmPrntFrmt form(s.windowBooks());
    // Kind 166 is selected first, so the blank fields below prove they are cleared when moving to
    // kind 85.
    form.lstPrnt->setCurrentItem(form.lstPrnt->findItems(QStringLiteral("GRN - Vendor Return"), Qt::MatchExactly).value(0));
    ASSERT_EQ(form.txtNewName->text(), "GRN - Vendor Return");
    form.lstPrnt->setCurrentItem(form.lstPrnt->findItems(QStringLiteral("Opening Stock"), Qt::MatchExactly).value(0));
    EXPECT_EQ(form.documentKind(), 85);
    EXPECT_EQ(form.cboPrnt->count(), 0);
    EXPECT_EQ(form.txtNewName->text(), "");
    EXPECT_EQ(form.txtPrnt->toPlainText(), "");
    EXPECT_EQ(form.Label4->text(), "");
    form.txtNewName->setText(QStringLiteral("Typed"));
    form.cmdsave->click();
    EXPECT_EQ(messages.texts(), QStringList{"Record saved"});
    // The typed heading is not stored, and the existing row stays as "1:Kept".
    EXPECT_EQ(s.settings.scalar(QStringLiteral("SELECT group_concat(OldId || ':' || RptHdng) FROM PrnFrmt WHERE DocId = 85")).toString(),
              "1:Kept");
}

TEST_F(PrintFormatFormTest, AnEmptyDocumentListSaysSo)
{
    // With no document kinds the form reports it once on construction, and saving then asks for a
    // selection.
    exec(s.docDef, QStringLiteral("DELETE FROM FormList"));
    frmPrntFrmt form(s.windowBooks());
    EXPECT_EQ(form.lstPrnt->count(), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0], (Message{QStringLiteral("Sorry no records"), MsgOkOnly, QStringLiteral("Print Format")}));
    messages.clear();
    form.cmdsave->click();
    EXPECT_EQ(messages.texts(), QStringList{"Select one item form list "});
}

TEST_F(PrintFormatFormTest, TheUtilitiesMenuItemOpensIt)
{
    MDIInv* main = openMainWindow();
    ASSERT_TRUE(main);
    main->trigger(QStringLiteral("mnuDocPrnFrmtDef1"));
    // Lets the menu's queued work finish before looking the form up among the loaded forms.
    QApplication::processEvents();
    auto* form = qobject_cast<frmPrntFrmt*>(main->loadedForm(QStringLiteral("frmPrntFrmt")));
    ASSERT_TRUE(form);
    EXPECT_GT(form->lstPrnt->count(), 10);
}

TEST_F(PrintDialogsTest, TheProductTreesPrintOpensTheProductList)
{
    MDIInv* main = openMainWindow();
    ASSERT_TRUE(main);
    {
        FrmProductMaster tree(s.windowBooks());
        tree.show();
        // Kind 0 when Print is pressed from the product tree; the dialog that opens is found among
        // the visible top-level widgets.
        gRptDocId = 0;
        tree.CmdPrint->click();
        QApplication::processEvents();
        RptPrdMst* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<RptPrdMst*>(w); d && d->isVisible())
                dlg = d;
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), "Product Master");
        expectLines(printToFile(*dlg, QStringLiteral("tree.txt")), {"PRODUCT MASTER", product(1, "PrdName")});
        // Closed inside the block, so the tree and the dialog are gone before TearDown closes the
        // main window.
        dlg->cmdClose->click();
        QApplication::processEvents();
    }
}

TEST_F(PrintFormatFormTest, EveryWindowIsRegisteredUnderItsName)
{
    QMap<QString, FormFactory> forms;
    // Collects each registration by form name, in place of the program's registry.
    const AddForm add = [&](const FormKey& key, FormFactory f) { forms.insert(key.name, std::move(f)); };
    registerMastersForms(add);
    registerPrintDialogs(add);
    for (const char* name : {"frmPrntFrmt", "RptWIPBill", "RptStock", "RptPrdMst", "RptTermMst", "RptUnitMst", "frmActMstRp"}) {
        ASSERT_TRUE(forms.contains(QString::fromLatin1(name))) << name;
        // Each factory, called with kind 0, must build a widget whose objectName is its registered
        // name.
        std::unique_ptr<QWidget> w(forms.value(QString::fromLatin1(name))(s.windowBooks(), 0));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
    }
    // With gRptDocId at 2 the product list is made as a dialog.
    gRptDocId = 2;
    std::unique_ptr<QWidget> products(forms.value(QStringLiteral("RptPrdMst"))(s.windowBooks(), 0));
    EXPECT_TRUE(qobject_cast<QDialog*>(products.get()));
    // Clears the collector once the forms have been built.
    messages.clear();
}

} // namespace
