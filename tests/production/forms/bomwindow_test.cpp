// Production with a bill of materials typed as a clerk types it: the bill picked through its search
// dialog, an issue's lines rebuilt from it and rescaled by the batch size and the quantity, its
// products closed to keys, both kinds saved and shown again, the batch number used before asked
// about, the issue a receipt wrote refused to the clerk, and a printed receipt.

#include "core/globals.h"
#include "documents/form/formfixture.h"
#include "documents/form/frmSearchBOM.h"
#include "reports/common/forms/RptWIPBill.h"
#include "reports/common/forms/printdialogs.h"
#include "masters/forms/mastersforms.h"
#include "production/forms/bomblock.h"
#include "production/forms/bomgrid.h"
#include "production/forms/productionforms.h"
#include "production/wip.h"
#include "reports/production/forms/productionreportforms.h"
#include "core/messages.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/editpassword.h"
#include "support/reportprint.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace storetest;
using G = BomIssueGrid;

namespace {

const QDate kJune(2024, 6, 20);
constexpr qint64 kPump = 503;

class BomWindow : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        registerProductionForms(registerForm);
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) "
                       "VALUES (503, 1, 'PUMP SET', 'P1', 1, '012')");
        // 10 pump sets from 4 bolts at 2.50 and 6 of oil at no rate.
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                       "VALUES (1, 1, 0, 'BM', 7, '2024-04-01', 503, 10, 1)");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (1, 1, 501, 4, 1, 2.5), "
                       "(1, 2, 502, 6, 1, 0)");
    }
    StockDocumentForm* open(int kind)
    {
        delete form;
        form = qobject_cast<StockDocumentForm*>(createForm(QStringLiteral("frmIsuPdnBOM"), s.windowBooks(), kind));
        EXPECT_TRUE(form);
        EXPECT_TRUE(uitest::showActive(form));
        uitest::settle();
        return form;
    }
    BomBlockPanel* block() const { return dynamic_cast<BomBlockPanel*>(form->headerSection()); }
    G* Fg() const { return qobject_cast<G*>(grid()); }
    void startNew(const QString& number)
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, QStringLiteral("P"));
        EXPECT_EQ(form->TxtDocNo->text(), number);
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new Document?"});
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::New);
        form->DTPDate->setValue(kJune);
    }
    void save(ModalAnswerer& boxes)
    {
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.pending(), 0);
    }
};

TEST_F(BomWindow, AnIssueFromABillFollowsTheBatchSizeAndTheQuantity)
{
    open(181);
    EXPECT_EQ(form->windowTitle(), "Issue To Production with BOM ");
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblNo"))->text(), "Doc. No.");
    startNew(QStringLiteral("1"));
    EXPECT_FALSE(block()->TxtQty->isEnabled()); // until a bill gives the lines
    pickBill();
    EXPECT_EQ(block()->TxtBomNo->text(), "BM7");
    EXPECT_EQ(block()->TxtProduct->text(), "PUMP SET");
    EXPECT_EQ(block()->TxtQty->text(), "10.00");
    EXPECT_EQ(block()->lblUnit->text(), "Nos");
    EXPECT_TRUE(block()->TxtQty->isEnabled());
    EXPECT_EQ(uitest::focused(), block()->txtBatchNo);
    EXPECT_EQ(cells(1, {0, G::ColCode, G::ColName, G::ColQty, G::ColUnit, G::ColRate, G::ColAmount, G::ColBomQty}),
              "1|B1|BOLT M8|4|Nos|2.50|10.00|4");
    // A line without a rate is issued at 1.00.
    EXPECT_EQ(cells(2, {0, G::ColCode, G::ColQty, G::ColRate, G::ColAmount}), "2|O1|6|1.00|6.00");
    EXPECT_EQ(grid()->rows(), 4);
    EXPECT_EQ(form->LblNet->text(), "16.00");

    // Each key of the batch size rescales the lines; the produced quantity and the quantity follow.
    block()->txtBatchSize->setFocus();
    uitest::type(QStringLiteral("1"));
    EXPECT_EQ(cells(1, {G::ColQty, G::ColAmount}), "4|10");
    uitest::type(QStringLiteral(".5"));
    EXPECT_EQ(cells(1, {G::ColQty, G::ColAmount}), "6|15");
    EXPECT_EQ(cells(2, {G::ColQty}), "9");
    block()->txtBatchSize->selectAll();
    uitest::type(QStringLiteral("3"));
    EXPECT_EQ(cells(1, {G::ColQty}), "12");
    EXPECT_EQ(cells(2, {G::ColQty}), "18");
    EXPECT_EQ(block()->txtQtyPrd->text(), "30.00");
    EXPECT_EQ(block()->TxtQty->text(), "30.00");
    EXPECT_EQ(form->LblNet->text(), "48.00");

    // The bill's products take no keys, and Delete removes no line.
    {
        ModalAnswerer none;
        grid()->setFocus();
        grid()->setRow(1);
        grid()->setCol(G::ColCode);
        uitest::type(QStringLiteral("o1"));
        uitest::key(Qt::Key_Delete);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_EQ(cells(1, {G::ColCode, G::ColPrdId}), "B1|501");
        EXPECT_EQ(grid()->rows(), 4);
    }

    // The quantity typed: the lines for 5 units of a bill of 10, two decimals.
    enter(block()->TxtQty, QStringLiteral("5"));
    EXPECT_EQ(cells(1, {G::ColQty, G::ColAmount}), "2.00|5.00");
    EXPECT_EQ(cells(2, {G::ColQty, G::ColAmount}), "3.00|3.00");
    enter(block()->txtBatchNo, QStringLiteral("LOT'7"));
    enter(block()->txtRate, QStringLiteral("12"));
    EXPECT_EQ(block()->txtRate->text(), "12.00");
    ModalAnswerer none;
    save(none);
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(rows("SELECT DocId, DocNo, Act2Id, File1Id, TOTVal, AmtRct, TOTRate FROM SP"),
              QStringList{"181|1|503|1|3|5|12"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Qty1, Qty2, Qty4, SPDetExt FROM SPDet ORDER BY SrNo"),
              QStringList({"1|501|2|2.5|30|0|4|LOT'7", "2|502|3|1|30|0|6|LOT'7"}));

    // Shown again: the block as saved, the lines' base kept.
    ASSERT_TRUE(form->ShowDocument(gSpId));
    EXPECT_EQ(block()->TxtBomNo->text(), "BM7");
    EXPECT_EQ(block()->TxtProduct->text(), "PUMP SET");
    EXPECT_EQ(block()->TxtQty->text(), "5.00");
    EXPECT_EQ(block()->txtBatchSize->text(), "3");
    EXPECT_EQ(block()->txtBatchNo->text(), "LOT'7");
    EXPECT_EQ(block()->txtQtyPrd->text(), "30.00");
    EXPECT_EQ(cells(2, {G::ColCode, G::ColQty, G::ColRate, G::ColBomQty}), "O1|3|1.00|6");

    // Edited: the lines follow the batch size from the base they were saved with.
    const qint64 id = gSpId;
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    {
        ModalAnswerer password;
        answerEditDeletePassword(password, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
    }
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    EXPECT_TRUE(block()->TxtQty->isEnabled());
    enter(block()->txtBatchSize, QStringLiteral("2"));
    EXPECT_EQ(cells(1, {G::ColQty}), "8");
    EXPECT_EQ(cells(2, {G::ColQty}), "12");
    {
        ModalAnswerer quiet;
        save(quiet);
        EXPECT_TRUE(quiet.seen().isEmpty()) << quiet.texts().join('\n').toStdString();
    }
    EXPECT_EQ(rows("SELECT DocNo, TOTVal, AmtRct FROM SP WHERE SPId = ?", {id}), QStringList{"1|2|20"});
    EXPECT_EQ(rows("SELECT Qty, Qty1, Qty4, SPDetExt FROM SPDet WHERE SPId = ? ORDER BY SrNo", {id}),
              QStringList({"8|20|4|LOT'7", "12|20|6|LOT'7"}));
}

TEST_F(BomWindow, AReceiptIsAskedAboutItsBatchNumberAndItsIssueIsNotTheClerks)
{
    s.settings.exec("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')", {s.newId()});
    open(182);
    EXPECT_EQ(form->windowTitle(), "Receive From Production with BOM ");
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_FALSE(form->LblNet->isVisible());
    auto typeReceipt = [&](const QString& number, const QString& batch) {
        startNew(number);
        pickBill();
        enter(block()->txtBatchSize, QStringLiteral("2"));
        EXPECT_EQ(block()->TxtQty->text(), "20.00");
        enter(block()->txtQtyRej, QStringLiteral("1"));
        EXPECT_EQ(block()->TxtQty->text(), "19.00");
        enter(block()->txtBatchNo, batch);
    };
    typeReceipt(QStringLiteral("1"), QStringLiteral("B-7"));
    if (const QString keep = qEnvironmentVariable("PALMOR_SAMPLE_DIR"); !keep.isEmpty())
        form->grab().save(QDir(keep).filePath(QStringLiteral("bomreceipt-form.png")));
    {
        ModalAnswerer none;
        save(none);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(form->blnSaved());
    const qint64 receipt = gSpId;
    EXPECT_EQ(rows("SELECT PrdId, Qty, Qty1, Qty2, SPDetExt FROM SPDet WHERE SPId = ?", {receipt}),
              QStringList{"503|19|20|1|B-7 "});
    const qint64 issue = AutomaticIssueOf(s.year, receipt, 182);
    ASSERT_GT(issue, 0);
    EXPECT_EQ(rows("SELECT PrdId, Qty FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {issue}),
              QStringList({"501|8", "502|12"}));

    // The same batch again, whatever its case and blanks: asked, No keeps the document on the screen.
    typeReceipt(QStringLiteral("2"), QStringLiteral("b-7 "));
    const QString question =
        QStringLiteral("This batch number 'b-7 ' is already produced on date 20/06/2024. Do you want to continue?");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        save(boxes);
        EXPECT_EQ(boxes.texts(), QStringList{question});
        EXPECT_FALSE(form->blnSaved());
        EXPECT_EQ(uitest::focused(), block()->txtBatchNo);
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        save(boxes);
        EXPECT_EQ(boxes.texts(), QStringList{question});
        EXPECT_TRUE(form->blnSaved());
    }

    // Shown again: the output from its line.
    ASSERT_TRUE(form->ShowDocument(receipt));
    EXPECT_EQ(block()->TxtProduct->text(), "PUMP SET");
    EXPECT_EQ(block()->TxtQty->text(), "19.00");
    EXPECT_EQ(block()->txtBatchNo->text(), "B-7");

    // The issue the receipt wrote is not edited or deleted by hand.
    open(181);
    ASSERT_TRUE(form->ShowDocument(issue));
    for (QPushButton* button : {form->CmdEdit, form->CmdDelete}) {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(button);
        EXPECT_EQ(boxes.texts(), QStringList{"This is automatic generated entry, hence can not be edited or deleted manually."});
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
    EXPECT_GT(AutomaticIssueOf(s.year, receipt, 182), 0);
}

// The clerk's road through a receipt: the bill, the batch number, Qty Produced 7, Save. Without a
// batch size its automatic issue would take nothing: refused naming the batch size, which takes the
// focus, with nothing saved. A click into Qty Produced selects what it holds, as one into the
// bill's Quantity does, so what is typed replaces it.
TEST_F(BomWindow, AReceiptWithoutABatchSizeIsRefusedAndAClickSelectsItsQuantities)
{
    s.settings.exec("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')", {s.newId()});
    open(182);
    startNew(QStringLiteral("1"));
    pickBill();
    ASSERT_EQ(uitest::focused(), block()->txtBatchNo);
    uitest::type(QStringLiteral("B2"));
    uitest::key(Qt::Key_Tab);
    ASSERT_EQ(uitest::focused(), block()->txtQtyPrd);
    uitest::type(QStringLiteral("7"));
    uitest::key(Qt::Key_Tab);
    EXPECT_EQ(block()->TxtQty->text(), "7.00");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        save(boxes);
        EXPECT_EQ(boxes.texts(), QStringList{"Please enter the Batch Size: the automatic issue takes the materials of the "
                                             "bill for that many batches."});
    }
    EXPECT_FALSE(form->blnSaved());
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
    EXPECT_EQ(uitest::focused(), block()->txtBatchSize);
    EXPECT_TRUE(rows("SELECT SPId FROM SP").isEmpty());

    for (QLineEdit* box : {block()->TxtQty, block()->txtQtyPrd}) {
        block()->txtBatchSize->setFocus();
        uitest::settle();
        uitest::click(box, QPoint(4, box->height() / 2));
        ASSERT_EQ(uitest::focused(), box) << box->objectName().toStdString();
        EXPECT_EQ(box->selectedText(), "7.00") << box->objectName().toStdString();
    }

    enter(block()->txtBatchSize, QStringLiteral("0.7"));
    EXPECT_EQ(block()->txtQtyPrd->text(), "7.00");
    {
        ModalAnswerer none;
        save(none);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(rows("SELECT PrdId, ROUND(Qty, 6) FROM SPDet WHERE SPId = ? ORDER BY SPDetId",
                   {AutomaticIssueOf(s.year, gSpId, 182)}),
              QStringList({"501|2.8", "502|4.2"}));
}

// A long name of the bill's output shows from its start, picked or shown again, and its box takes
// the width the window gives it.
TEST_F(BomWindow, ALongOutputNameShowsFromItsStartInTheWindowsWidth)
{
    const QString name = QStringLiteral("FLEXIBLE COUPLING-FC 100-TYRE TYPE-TAPER LOCK BUSH-SS304");
    ASSERT_EQ(name.size(), 56);
    s.masters.exec("UPDATE PrdMst SET PrdName = ? WHERE PrdId = ?", {name, kPump});
    open(182);
    startNew(QStringLiteral("1"));
    pickBill();
    QLineEdit* product = block()->TxtProduct;
    EXPECT_EQ(product->text(), name);
    EXPECT_EQ(product->cursorPosition(), 0);

    const int width = product->width();
    form->resize(form->width() + 200, form->height());
    uitest::settle();
    EXPECT_GE(product->width(), width + 150);

    enter(block()->txtBatchSize, QStringLiteral("1"));
    enter(block()->txtBatchNo, QStringLiteral("L-56"));
    {
        ModalAnswerer none;
        save(none);
        ASSERT_TRUE(form->blnSaved()) << none.texts().join('|').toStdString();
    }
    ASSERT_TRUE(form->ShowDocument(gSpId));
    EXPECT_EQ(product->text(), name);
    EXPECT_EQ(product->cursorPosition(), 0);
}

// An issue and a receipt of 4 pump sets typed from the bill, and the production report of June:
// what was received is what the receipt took in, and its bill's inputs are issued as it needs them.
TEST_F(BomWindow, TheProductionReportShowsAReceiptAsTyped)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    open(181);
    startNew(QStringLiteral("1"));
    pickBill();
    enter(block()->TxtQty, QStringLiteral("4"));
    EXPECT_EQ(cells(1, {G::ColQty}), "1.60");
    EXPECT_EQ(cells(2, {G::ColQty}), "2.40");
    enter(block()->txtBatchNo, QStringLiteral("J-4"));
    {
        ModalAnswerer none;
        save(none);
        ASSERT_TRUE(form->blnSaved()) << none.texts().join('|').toStdString();
    }
    open(182);
    startNew(QStringLiteral("1"));
    pickBill();
    enter(block()->txtBatchSize, QStringLiteral("0.4"));
    EXPECT_EQ(block()->TxtQty->text(), "4.00");
    enter(block()->txtBatchNo, QStringLiteral("J-4"));
    enter(block()->txtRate, QStringLiteral("40"));
    {
        ModalAnswerer none;
        save(none);
        ASSERT_TRUE(form->blnSaved()) << none.texts().join('|').toStdString();
    }

    MessageCollector messages;
    RptPrdn report(s.windowBooks());
    report.show();
    report.DTPFrDt->setValue(QDate(2024, 6, 1));
    report.DTPToDt->setValue(QDate(2024, 6, 30));
    report.optDetail->setChecked(true);
    report.output.optFile->setChecked(true);
    report.output.txtFileName->setText(QStringLiteral("june.txt"));
    report.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("june.txt")))});
    // 4 received; for them the bill of 10 calls for 1.6 bolts and 2.4 of oil, as issued.
    EXPECT_EQ(storetest::rowsOf(s.work, QStringLiteral("SELECT Id1, DocDate, DocNo, PrdId, PrdName, Qty, Rate FROM Prdn1")),
              QStringList{"1|2024-06-20|P1|503|PUMP SET|4|40"});
    EXPECT_EQ(storetest::rowsOf(s.work, QStringLiteral("SELECT Id1, DocNo, PrdId, Qty, Rate, BOMQty FROM Prdn2 ORDER BY rowid")),
              QStringList({"1|P1|501|1.6|2.5|1.6", "1|P1|502|2.4|1|2.4"}));
    QFile printed(QDir(gAppPath).filePath(QStringLiteral("june.txt")));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(printed.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("4.000"))) << text.toStdString();
}

// Save & Print of an issue: the installation's format of the kind, to a text file and a PDF.
TEST_F(BomWindow, SaveAndPrintOfAnIssue)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    open(181);
    startNew(QStringLiteral("1"));
    pickBill();
    enter(block()->txtBatchSize, QStringLiteral("2"));
    enter(block()->txtBatchNo, QStringLiteral("LOT-42"));
    enter(block()->txtRate, QStringLiteral("95"));
    const QString file = QDir(gAppPath).filePath(QStringLiteral("bomissue.pdf"));
    const QString textFile = QDir(gAppPath).filePath(QStringLiteral("bomissue.txt"));
    QFile::remove(file);
    QFile::remove(textFile);
    ModalAnswerer dialogs;
    dialogs.answer([&](QWidget* w) {
        auto* d = dynamic_cast<RptWIPBill*>(w);
        ASSERT_TRUE(d);
        d->output.optFile->setChecked(true);
        for (const char* name : {"bomissue.pdf", "bomissue.txt"}) {
            d->output.txtFileName->setText(QString::fromLatin1(name));
            uitest::click(d->cmdOk);
        }
        uitest::click(d->cmdClose);
    });
    dialogs.answer(ui::Answer::Ok).answer(ui::Answer::Ok); // where each file went
    // PALMOR_SAMPLE_DIR keeps a picture of the window and a copy of the page, for looking at them.
    const QString keep = qEnvironmentVariable("PALMOR_SAMPLE_DIR");
    if (!keep.isEmpty())
        form->grab().save(QDir(keep).filePath(QStringLiteral("bomissue-form.png")));
    uitest::click(form->CmdsavePrint);
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(gRptDocId, 181);
    QFile printed(textFile);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << dialogs.texts().join('|').toStdString();
    const QString text = QString::fromUtf8(printed.readAll());
    for (const char* part : {"ISSUE TO PRODUCTION WITH BOM", "Document No.: P1", "Date: 20/06/2024", "BOM No.: BM7",
                             "Batch No.: LOT-42", "Output: PUMP SET", "Quantity: 20.000", "Batch Size: 2", "Rate: 95.00",
                             "BOLT M8", "8.000", "CUTTING OIL", "12.000", "Total (2 lines)"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    if (!keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(QStringLiteral("bomissue.pdf")));
        QFile::copy(pdf.fileName(), QDir(keep).filePath(QStringLiteral("bomissue.pdf")));
    }
}

// A printed receipt is headed with its kind's whole name, through the installation's heading or
// an older installation's (cut to 30 characters); no heading prints the kind, a heading of the
// company's own prints as it is.
TEST_F(BomWindow, APrintedReceiptIsHeadedWithItsWholeName)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    open(182);
    startNew(QStringLiteral("1"));
    pickBill();
    enter(block()->txtBatchSize, QStringLiteral("2"));
    enter(block()->txtBatchNo, QStringLiteral("H-1"));
    {
        ModalAnswerer none;
        save(none);
        ASSERT_TRUE(form->blnSaved()) << none.texts().join('|').toStdString();
    }
    ASSERT_TRUE(form->ShowDocument(gSpId));
    const struct {
        const char* stored; // nullptr: as the installation made it
        const char* printed;
    } cases[] = {
        {nullptr, "RECEIVE FROM PRODUCTION WITH BOM"},
        {"Receive From Production with B", "RECEIVE FROM PRODUCTION WITH BOM"},
        {"", "RECEIPT FROM PRODUCTION WITH BOM"},
        {"Batch Receipt", "BATCH RECEIPT"},
    };
    for (const auto& c : cases) {
        if (c.stored)
            s.settings.exec("UPDATE PrnFrmt SET RptHdng = ? WHERE DocId = 182 AND OldId = 1", {QString::fromLatin1(c.stored)});
        QStringList lines;
        for (const QString& line : printedText(form->CmdPrint, QStringLiteral("receipt.txt")).split(u'\n'))
            lines << line.trimmed();
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.printed))) << c.printed << "\n" << lines.join(u'\n').toStdString();
    }
}

// Each click of the menu items opens a new window of its kind.
TEST_F(BomWindow, EachMenuClickOpensANewWindowOfItsKind)
{
    MDIInv main;
    main.GrantAllMenus();
    for (const char* item : {"mnuIsuProdBOM1", "mnuIsuProdBOM1", "mnuRFPBOM1"})
        main.trigger(QString::fromLatin1(item));
    QStringList titles;
    for (QWidget* w : main.loadedWindows())
        if (w->objectName() == u"frmIsuPdnBOM")
            titles << w->windowTitle();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Issue To Production with BOM ", "Issue To Production with BOM ",
                                   "Receive From Production with BOM "}));
    EXPECT_EQ(gPdnDocId, 182);
}

} // namespace
