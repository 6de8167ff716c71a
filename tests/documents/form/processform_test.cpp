// The GRN for process typed as a clerk types it: a receipt entered line by line with its rates and
// header quantity and rate, one made from a bill whose lines are closed to the clerk and follow the
// header quantity, shown and edited again, a header rate too wide refused, the block hidden by the
// kind's settings, and a printed receipt.

#include "core/globals.h"
#include "documents/grn-process/forms/processforms.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/grn-process/forms/processgrid.h"
#include "reports/common/forms/RptWIPBill.h"
#include "reports/common/forms/printdialogs.h"
#include "masters/forms/mastersforms.h"
#include "platform/ui/controls.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/editpassword.h"
#include "support/modal.h"
#include "formfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;
using G = ProcessReceiptGrid;

namespace {

class ProcessForm : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        registerGrnProcessForms(registerForm);
        // 10 pump sets from 4 bolts and 1.5 of oil.
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) "
                       "VALUES (503, 1, 'PUMP SET', 'P1', 1, '012')");
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                       "VALUES (1, 1, 0, 'BM', 7, '2024-04-01', 503, 10, 1)");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (1, 3, 501, 4, 1, 2.5), "
                       "(1, 5, 502, 1.5, 1, 0)");
        // Documents of the kind are offered under one link.
        s.masters.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                       "VALUES (90, 1, 'Process to return', '1', 172, '1', 126, '0')");
    }
    void open()
    {
        delete form;
        form = qobject_cast<StockDocumentForm*>(createForm(QStringLiteral("FrmGRNProcess"), s.windowBooks(), 0));
        ASSERT_TRUE(form);
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    ProcessBomSection* block() const { return dynamic_cast<ProcessBomSection*>(form->headerSection()); }
    G* Fg() const { return qobject_cast<G*>(grid()); }
    void startNew() { startNewGrn(QStringLiteral("GP"), QDate(2024, 6, 1), QStringLiteral("AT1"), kParty); }
    void saveQuietly()
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_TRUE(form->blnSaved());
    }
};

TEST_F(ProcessForm, AReceiptTypedLineByLineWithItsRatesAndItsHeader)
{
    open();
    EXPECT_EQ(form->windowTitle(), "GRN For Process");
    EXPECT_EQ(Fg()->cols(), 15);
    startNew();
    EXPECT_TRUE(block()->TxtQty->isEnabled()); // free without a bill
    typeCell(1, G::ColCode, QStringLiteral("b1"));
    typeCell(1, G::ColChallan, QStringLiteral("10"));
    typeCell(1, G::ColReceived, QStringLiteral("10"));
    typeCell(1, G::ColRejected, QStringLiteral("2"));
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColAmount}), "8.00|");
    typeCell(1, G::ColRate, QStringLiteral("12.5"));
    EXPECT_EQ(cells(1, {G::ColRate, G::ColAmount}), "12.50|100.00");
    // A quantity changed leaves the amount until the rate or the amount is typed again.
    typeCell(1, G::ColRejected, QStringLiteral("0"));
    EXPECT_EQ(cells(1, {G::ColAccepted, G::ColAmount}), "10.00|100.00");
    typeCell(1, G::ColAmount, QStringLiteral("125"));
    EXPECT_EQ(cells(1, {G::ColRate, G::ColAmount}), "12.50|125.00");
    typeCell(2, G::ColCode, QStringLiteral("o1"));
    typeCell(2, G::ColChallan, QStringLiteral("3"));
    typeCell(2, G::ColReceived, QStringLiteral("3"));
    typeCell(2, G::ColRate, QStringLiteral("0")); // a rate of 0 is taken
    EXPECT_EQ(cells(2, {G::ColRate, G::ColAmount}), "0.00|0.00");
    // Without a bill a line may go.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        Fg()->setFocus();
        Fg()->setCurrentCell(2, G::ColCode);
        key(Qt::Key_Delete);
        EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to delete the product?"});
    }
    EXPECT_EQ(Fg()->lines().size(), 1);
    // The header quantity without a bill: 0 is taken.
    enter(block()->TxtQty, QStringLiteral("0"));
    enter(block()->txtRate, QStringLiteral(".5"));
    saveQuietly();
    EXPECT_EQ(rows("SELECT DocId, DocNo, File1Id, Act2Id, AmtRct, Ext1, SttsId FROM SP"),
              QStringList{"172|1|0|0|0|      0.50|1"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty1, Qty2, Qty3, Rate FROM SPDet"), QStringList{"1|501|10|10|0|10|12.5"});
    EXPECT_EQ(rows("SELECT DocAmt FROM LnkNew1"), QStringList{"125"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2"), QStringList{"1|501|10|12.5|125"});
}

TEST_F(ProcessForm, ABillPickedGivesClosedLinesThatFollowTheHeaderQuantity)
{
    open();
    startNew();
    // A line typed before the bill goes.
    typeCell(1, G::ColCode, QStringLiteral("b1"));
    typeCell(1, G::ColChallan, QStringLiteral("10"));
    typeCell(1, G::ColReceived, QStringLiteral("10"));
    typeCell(1, G::ColAccepted, QStringLiteral("10"));
    pickBill();
    EXPECT_EQ(block()->TxtBomNo->text(), "BM7");
    EXPECT_EQ(block()->TxtProduct->text(), "PUMP SET");
    EXPECT_EQ(block()->TxtQty->text(), "10.00");
    EXPECT_EQ(uitest::focused(), block()->TxtQty);
    EXPECT_EQ(block()->TxtQty->selectedText(), "10.00"); // typing replaces the quantity
    EXPECT_FALSE(form->CmdLink->isEnabled());
    // The bill's inputs under its serial numbers; oil with its three decimals.
    EXPECT_EQ(cells(1, {0, G::ColCode, G::ColChallan, G::ColReceived, G::ColRejected, G::ColAccepted, G::ColRate,
                        G::ColBase}),
              "3|B1|4.00|4.00|0.00|4.00||4");
    EXPECT_EQ(cells(2, {0, G::ColCode, G::ColChallan, G::ColAccepted, G::ColBase}), "5|O1|1.500|1.500|1.5");
    EXPECT_EQ(Fg()->rows(), 4);

    // The bill's products take no keys, Delete removes nothing, and no product joins them.
    {
        ModalAnswerer none;
        typeCell(1, G::ColCode, QStringLiteral("o1"));
        Fg()->setCurrentCell(1, G::ColName);
        key(Qt::Key_Delete);
        typeCell(3, G::ColCode, QStringLiteral("o1"));
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_EQ(cells(1, {G::ColCode}), "B1");
        EXPECT_EQ(Fg()->rows(), 4);
        EXPECT_TRUE(Fg()->textMatrix(3, G::ColCode).isEmpty());
    }

    // Doubled: the challan quantities double, received and accepted stay (they follow only down).
    typeCell(1, G::ColAccepted, QStringLiteral("3"));
    enter(block()->TxtQty, QStringLiteral("20"));
    EXPECT_EQ(block()->TxtQty->text(), "20.00");
    EXPECT_EQ(cells(1, {G::ColChallan, G::ColReceived, G::ColRejected, G::ColAccepted}), "8.00|4.00|1.00|3.00");
    EXPECT_EQ(cells(2, {G::ColChallan, G::ColReceived, G::ColAccepted}), "3.000|1.500|1.500");
    // Halved below them: all follow the challan quantity down.
    enter(block()->TxtQty, QStringLiteral("5"));
    EXPECT_EQ(cells(1, {G::ColChallan, G::ColReceived, G::ColRejected, G::ColAccepted}), "2.00|2.00|0.00|2.00");
    EXPECT_EQ(cells(2, {G::ColChallan, G::ColReceived, G::ColAccepted}), "0.750|0.750|0.750");
    // 0 is refused and the box keeps the focus.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        enter(block()->TxtQty, QStringLiteral("0"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be zero."});
        EXPECT_EQ(uitest::focused(), block()->TxtQty);
    }
    enter(block()->TxtQty, QStringLiteral("5"));
    typeCell(1, G::ColRate, QStringLiteral("2.5"));
    enter(block()->txtRate, QStringLiteral("40"));
    saveQuietly();
    EXPECT_EQ(rows("SELECT File1Id, Act2Id, AmtRct, Ext1 FROM SP"), QStringList{"1|503|5|     40.00"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Qty3, Rate FROM SPDet ORDER BY SrNo"),
              (QStringList{"3|501|2|2|2.5", "5|502|0.75|0.75|0"}));
    // Offered as the output alone.
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2"), QStringList{"0|503|5|40|200"});

    // Shown again: the block as saved, the lines' base from the bill; edited, they follow it again.
    const qint64 id = gSpId;
    ASSERT_TRUE(form->ShowDocument(id));
    EXPECT_EQ(block()->TxtBomNo->text(), "BM7");
    EXPECT_EQ(block()->TxtQty->text(), "5.00");
    EXPECT_EQ(block()->txtRate->text(), "40");
    EXPECT_EQ(cells(2, {G::ColCode, G::ColChallan, G::ColBase}), "O1|0.750|1.5");
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    {
        ModalAnswerer password;
        answerEditDeletePassword(password, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
    }
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    enter(block()->TxtQty, QStringLiteral("30"));
    EXPECT_EQ(cells(1, {G::ColChallan}), "12.00");
    {
        ModalAnswerer none;
        typeCell(1, G::ColCode, QStringLiteral("o1"));
        EXPECT_EQ(cells(1, {G::ColCode}), "B1");
    }
    saveQuietly();
    EXPECT_EQ(rows("SELECT SPId, AmtRct FROM SP"), QStringList{QString::number(id) + "|30"});
    EXPECT_EQ(rows("SELECT SrNo, Qty FROM SPDet ORDER BY SrNo"), (QStringList{"3|12", "5|4.5"}));
    EXPECT_EQ(rows("SELECT PrdId, Qty, Rate FROM LnkNew2"), QStringList{"503|30|40"});
}

// Drawn from an order through Load From Link: the lines come without the order's rates; the linked
// receipt is not edited, and its delete takes its consumption rows with it.
TEST_F(ProcessForm, ALinkedReceiptComesWithoutRatesIsNotEditedAndIsDeleted)
{
    s.masters.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                   "VALUES (91, 1, 'PO to process', '2', 1, '1', 172, '0')");
    s.year.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                "DocDate, ActId) VALUES (1, 1, 1, 91, '2', 1, 1, 'PO/', 4, '2024-05-20', ?)",
                {kParty});
    s.year.exec("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, ?, 100, 12.5)",
                {kBolt});
    open();
    startNew();
    loadFromLink(91);
    EXPECT_EQ(form->windowTitle(), "GRN For Process  (Linked)");
    EXPECT_EQ(form->TxtOrderNo->text(), "PO/4");
    EXPECT_EQ(cells(1, {G::ColChallan, G::ColAccepted, G::ColRate, G::ColAmount, G::ColBase}), "100|100|||100");
    typeCell(1, G::ColRate, QStringLiteral("3"));
    saveQuietly();
    EXPECT_EQ(rows("SELECT SttsId FROM SP"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT PrdId, Qty, Rate FROM LnkTrn3"), QStringList{QString::number(kBolt) + "|100|3"});

    ASSERT_TRUE(form->ShowDocument(gSpId));
    EXPECT_EQ(form->windowTitle(), "GRN For Process   (Linked)");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdEdit);
        EXPECT_EQ(boxes.texts(), QStringList{"This document has  adjusted against some other document. Hence can't Edit.\n"
                                             "Instead Delete & Add New document."});
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        uitest::click(form->CmdDelete);
        EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to delete the GRN?"});
    }
    for (const char* table : {"SP", "SPDet", "SF1", "SF2", "LnkTrn1", "LnkTrn2", "LnkTrn3", "MdlsDefM"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
}

// A header rate whose two-decimal text is wider than the 10 characters kept is refused.
TEST_F(ProcessForm, AHeaderRateTooWideIsRefused)
{
    open();
    startNew();
    typeCell(1, G::ColCode, QStringLiteral("b1"));
    typeCell(1, G::ColChallan, QStringLiteral("1"));
    typeCell(1, G::ColReceived, QStringLiteral("1"));
    typeCell(1, G::ColAccepted, QStringLiteral("1"));
    enter(block()->txtRate, QStringLiteral("12345678.5"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{"Rate is too large."});
    }
    EXPECT_FALSE(form->blnSaved());
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
    EXPECT_EQ(uitest::focused(), block()->txtRate);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
    enter(block()->txtRate, QStringLiteral("1234567.5"));
    saveQuietly();
    EXPECT_EQ(rows("SELECT Ext1 FROM SP"), QStringList{"1234567.50"});
}

// The kind's settings with "0" at position 7 hide the bill block; the rate stays.
TEST_F(ProcessForm, TheSettingsMayHideTheBillBlock)
{
    s.settings.exec("UPDATE DocSet SET Set1 = '1000000' WHERE NewId = 1 AND DocId = 172");
    open();
    startNew();
    EXPECT_FALSE(block()->CmdBOM->isVisible());
    EXPECT_FALSE(block()->TxtQty->isVisible());
    EXPECT_FALSE(block()->TxtBomNo->isVisible());
    EXPECT_TRUE(block()->txtRate->isVisible());
    EXPECT_EQ(Fg()->colWidth(G::ColBase), 0);
    EXPECT_GT(Fg()->colWidth(G::ColRate), 0);
}

// Save & Print: the installation's format of the kind, to a text file; the window kept as a picture.
TEST_F(ProcessForm, SaveAndPrint)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    open();
    startNew();
    pickBill();
    typeCell(1, G::ColRate, QStringLiteral("2.5"));
    keepPicture(QStringLiteral("grnprocess-form.png"));
    const QString text = printedText(form->CmdsavePrint, QStringLiteral("process.txt"));
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(gRptDocId, 172);
    for (const char* part : {"BOLT M8", "CUTTING OIL"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
}

} // namespace

// Every date of the empty window is the default date: the last document's date in the year, else
// (the test year lies before today) the year's last day.
TEST_F(ProcessForm, TheDatesOpenAtTheDefaultDate)
{
    ASSERT_GT(QDate::currentDate(), gToDt);
    for (const QDate& last : {QDate(), QDate(2024, 7, 9)}) {
        gLastDocDate = last;
        open();
        const QDate expected = last.isValid() ? last : gToDt;
        for (ui::DatePicker* p : form->findChildren<ui::DatePicker*>())
            EXPECT_EQ(p->value(), expected) << p->objectName().toStdString();
    }
    gLastDocDate = QDate();
}
