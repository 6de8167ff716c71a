// The processing challan window typed as a clerk types it: a challan of typed lines under the
// company's stock control, one made from a bill whose block leads the lines in both units, shown,
// edited and deleted, one drawn from a link on which no bill is picked, and a printed one.

#include "core/globals.h"
#include "documents/dc-process/forms/dcprocessforms.h"
#include "documents/dc-process/forms/processchallanblock.h"
#include "documents/dc-process/forms/processchallangrid.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/form/gdnfixture.h"
#include "reports/common/forms/RptWIPBill.h"
#include "reports/common/forms/printdialogs.h"
#include "masters/forms/mastersforms.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/editpassword.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace storetest;
using G = ProcessChallanGrid;

namespace {

class ProcessChallanWindow : public GdnForm {
protected:
    void SetUp() override
    {
        GdnForm::SetUp();
        registerDcProcessForms(registerForm);
        // Bolts weigh 2.5 kilograms a piece, oil 4 litres a can; a frame half a kilogram. Two frames
        // take 4 bolts and half a can; the bill offers its frames in kilograms.
        addSecondUnits(s);
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1, Unit2Id, UnitConv) "
                       "VALUES (503, 1, 'FRAME', 'F1', 1, '010', 2, 0.5)");
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId, BOM1Ext2) "
                       "VALUES (7, 1, 0, 'BM', 3, '2024-04-01', 503, 2, 1, '2')");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (7, 3, 501, 4, 1, 3), "
                       "(7, 5, 502, 0.5, 1, 0)");
        s.masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, PurRate, SalRate) "
                       "VALUES (1, 1, 503, '1', '2024-05-01', 40, 55)");
        // The installation's one link offers challans to the process-return GRN.
        stockSetting(QStringLiteral("1"));
    }
    void openWindow()
    {
        delete form;
        form = qobject_cast<StockDocumentForm*>(createForm(QStringLiteral("frmDCProcess"), s.windowBooks(), 0));
        ASSERT_TRUE(form);
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    void newChallan()
    {
        openWindow();
        startNew(QStringLiteral("A"), QStringLiteral("1"));
        party();
    }
    void stockSetting(const QString& c)
    {
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QStringLiteral("0000000") + c, s.newId()});
    }
    ProcessChallanBomSection* block() const { return dynamic_cast<ProcessChallanBomSection*>(form->headerSection()); }
    // The quantities, units, rate and amount of a row, and its hidden base, second unit and factor.
    QString line(int row) const
    {
        return cells(row, {0, G::ColCode, G::ColQty, G::ColConvQty, G::ColConvUnit, G::ColRate, G::ColAmount, G::ColBase,
                           G::ColUnit2Id, G::ColFactor});
    }
    QString blockText() const
    {
        return QStringList{block()->TxtBomNo->text(), block()->DTPBomNo->value().toString(Qt::ISODate),
                           block()->TxtProduct->text(), block()->TxtQty->text(), block()->lblUnit->text(),
                           block()->txtQty2->text(), block()->lblUnit2->text(), block()->txtRate->text()}
            .join(u'|');
    }
};

TEST_F(ProcessChallanWindow, TypedLinesFollowTheStockControlAndKeepTheSecondUnit)
{
    stock(kBolt, 20);
    newChallan();
    EXPECT_EQ(form->windowTitle(), "DC for Processing");
    EXPECT_EQ(grid()->cols(), 22);
    EXPECT_TRUE(block()->CmdBOM->isEnabled());
    EXPECT_FALSE(block()->TxtQty->isEnabled()); // until a bill is picked
    typeLine({{G::ColCode, "b1"}});
    struct Case {
        const char* setting;
        ui::Answer answer;
        QString box; // "" none
        bool taken;
    };
    const QString above = QStringLiteral("The quantity you are issueing is more than balance Quantity 20.00");
    const Case cases[] = {
        {"1", ui::Answer::Ok, above, false},
        {"2", ui::Answer::No, above + QStringLiteral("\rDo you want to allow negatie quantity?"), false},
        {"0", ui::Answer::Ok, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        stockSetting(QString::fromLatin1(c.setting));
        Fg()->LoadStockSettings(s.system);
        ModalAnswerer boxes;
        if (!c.box.isEmpty())
            boxes.answer(c.answer);
        typeCell(1, G::ColQty, QStringLiteral("25"));
        uitest::settle();
        EXPECT_EQ(boxes.texts(), c.box.isEmpty() ? QStringList{} : QStringList{c.box});
        if (!c.taken)
            grid()->abandonEdit();
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), c.taken ? "25.00" : "");
    }
    stockSetting(QStringLiteral("1"));
    Fg()->LoadStockSettings(s.system);
    typeCell(1, G::ColQty, QStringLiteral("10"));
    typeCell(1, G::ColRate, QStringLiteral("3"));
    EXPECT_EQ(line(1), "1|b1|10.00|25.00|KGS|3.00|30.00||2|2.5"); // the code as typed
    EXPECT_EQ(form->LblNet->text(), "30.00");
    // By its name a product comes as one unit at the party's sale rate, its second unit converted.
    s.masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, PurRate, SalRate) "
                   "VALUES (2, 1, 502, '1', '2024-05-01', 6, 7.5)");
    stock(kOil, 5);
    typeCell(2, G::ColName, QStringLiteral("CUTTING OIL"));
    closePopup();
    EXPECT_EQ(line(2), "2|O1|1.000|4.000|LTR|7.50|7.50||3|4");
    EXPECT_EQ(form->LblNet->text(), "37.50");
    saveQuietly();
    EXPECT_EQ(rows("SELECT DocId, DocNo, File1Id, Act2Id, AmtRct, SttsId FROM SP"), QStringList{"130|1|0|0|0|1"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Qty4, Qty5, Unit2Id FROM SPDet ORDER BY SrNo"),
              (QStringList{"1|501|10|3|0|25|2", "2|502|1|7.5|0|4|3"}));
    // Without a bill each line is offered.
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2 ORDER BY SrNo"),
              (QStringList{"1|501|10|3|30", "2|502|1|7.5|7.5"}));
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
}

TEST_F(ProcessChallanWindow, ABillsBlockLeadsItsLinesInBothUnits)
{
    stock(kBolt, 100);
    stock(kOil, 100);
    stock(503, 10);
    newChallan();
    // A line typed before the bill goes.
    typeLine({{G::ColCode, "o1"}, {G::ColQty, "1"}, {G::ColUnit, ""}, {G::ColConvQty, ""}, {G::ColRate, "2"}});
    pickBill();
    EXPECT_EQ(blockText(), "BM3|2024-04-01|FRAME|2.00|NOS|1.00|KGS|40");
    EXPECT_FALSE(form->CmdLink->isEnabled());
    EXPECT_TRUE(block()->txtQty2->isEnabled());
    EXPECT_EQ(line(1), "3|B1|4.00|10.00|KGS|3.00|12.00|4|2|2.5");
    EXPECT_EQ(line(2), "5|O1|0.500|2.000|LTR|1.00|0.50|0.5|3|4");
    EXPECT_EQ(grid()->rows(), 4);

    // The quantity rescales the lines and the second quantity as it is typed.
    enter(block()->TxtQty, QStringLiteral("5"));
    EXPECT_EQ(line(1), "3|B1|10.00|25.00|KGS|3.00|30.00|4|2|2.5");
    EXPECT_EQ(line(2), "5|O1|1.250|5.000|LTR|1.00|1.25|0.5|3|4");
    EXPECT_EQ(block()->txtQty2->text(), "2.50");
    {
        // The second quantity as it stands asks nothing.
        ModalAnswerer none;
        enter(block()->txtQty2, QStringLiteral("2.5"));
        EXPECT_TRUE(none.seen().isEmpty());
    }
    {
        // 4 kilograms are 8 frames: the block and the lines follow.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(block()->txtQty2, QStringLiteral("4"));
        EXPECT_EQ(boxes.texts(), QStringList{"Do you want to convert first quantity as per conversion factor 0.5 ?"});
    }
    EXPECT_EQ(block()->TxtQty->text(), "8.00");
    EXPECT_EQ(block()->txtQty2->text(), "4.00");
    EXPECT_EQ(cells(1, {G::ColQty, G::ColConvQty}), "16.00|40.00");
    {
        // 20 frames are more than the 10 in stock: refused, and the block stays as it was.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        boxes.answer(ui::Answer::Ok);
        enter(block()->txtQty2, QStringLiteral("10"));
        EXPECT_EQ(boxes.texts(), (QStringList{"Do you want to convert first quantity as per conversion factor 0.5 ?",
                                              "Sorry, pressently quantity in stock is 10.00 and quantity after "
                                              "conversion is 20.00, hence can not be issued!"}));
        EXPECT_NE(uitest::focused(), block()->txtQty2); // the focus moves on
    }
    EXPECT_EQ(block()->TxtQty->text(), "8.00");
    EXPECT_EQ(block()->txtQty2->text(), "4.00");
    {
        // No: the kilograms stand as typed and are what the challan offers.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        enter(block()->txtQty2, QStringLiteral("4.2"));
        EXPECT_EQ(boxes.texts().size(), 1);
    }
    EXPECT_EQ(block()->TxtQty->text(), "8.00");
    // The bill's lines stay: their products take no keys, Delete removes none.
    {
        ModalAnswerer none;
        typeCell(1, G::ColCode, QStringLiteral("o1"));
        grid()->setCurrentCell(2, G::ColName);
        uitest::key(Qt::Key_Delete);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(cells(1, {G::ColCode}), "B1");
    EXPECT_EQ(grid()->rows(), 4);
    saveQuietly();
    EXPECT_EQ(rows("SELECT File1Id, Act2Id, AmtRct FROM SP"), QStringList{"7|503|8"});
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Qty4, Qty5, Unit2Id FROM SPDet ORDER BY SrNo"),
              (QStringList{"3|501|16|3|4|40|2", "5|502|2|1|0.5|8|3"}));
    // The bill offers its output alone, in its second unit.
    EXPECT_EQ(rows("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2"), QStringList{"0|503|4.2|40|168"});

    // Shown again, edited with the bill kept, deleted.
    const qint64 id = gSpId;
    showNumber(QStringLiteral("1"));
    EXPECT_EQ(blockText(), "BM3|2024-04-01|FRAME|8.00|NOS|4.00|KGS|40");
    EXPECT_EQ(line(2), "5|O1|2.000|8.000|LTR|1.00|2.00|0.5|3|4");
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    {
        ModalAnswerer password;
        answerEditDeletePassword(password, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
    }
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    EXPECT_FALSE(block()->CmdBOM->isEnabled());
    EXPECT_TRUE(block()->TxtQty->isEnabled());
    enter(block()->TxtQty, QStringLiteral("4"));
    EXPECT_EQ(line(1), "3|B1|8.00|20.00|KGS|3.00|24.00|4|2|2.5");
    saveQuietly();
    EXPECT_EQ(rows("SELECT SPId, AmtRct FROM SP"), QStringList{QString::number(id) + "|4"});
    EXPECT_EQ(rows("SELECT SrNo, Qty, Qty4, Qty5 FROM SPDet ORDER BY SrNo"), (QStringList{"3|8|4|20", "5|1|0.5|4"}));
    EXPECT_EQ(rows("SELECT PrdId, Qty, Rate FROM LnkNew2"), QStringList{"503|2|40"});
    showNumber(QStringLiteral("1"));
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        boxes.answer(ui::Answer::Yes);
        uitest::click(form->CmdDelete);
        EXPECT_TRUE(boxes.texts().contains("Are you sure to delete this DC?")) << boxes.texts().join('|').toStdString();
    }
    for (const char* table : {"SP", "SPDet", "SF1", "SF2", "LnkNew1", "LnkNew2", "MdlsDefM"})
        EXPECT_EQ(count(s.year, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
}

// Lines drawn from an order: their second units from the masters, the balance as their base; the
// bill button is closed once they are drawn.
TEST_F(ProcessChallanWindow, NoBillIsPickedOnADrawnChallan)
{
    stock(kBolt, 100);
    s.masters.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                   "VALUES (91, 1, 'PO to process', '2', 1, '1', 130, '0')");
    s.year.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                "DocDate, ActId) VALUES (1, 1, 1, 91, '2', 1, 1, 'PO/', 4, '2024-05-20', ?)",
                {kParty});
    s.year.exec("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, ?, 12, 2.5)", {kBolt});
    newChallan();
    EXPECT_TRUE(block()->CmdBOM->isEnabled());
    loadFromLink(91);
    EXPECT_EQ(form->windowTitle(), "DC for Processing  (Linked)");
    EXPECT_FALSE(block()->CmdBOM->isEnabled());
    EXPECT_EQ(line(1), "1|B1|12.00|30.00|KGS|2.50|30.00|12|2|2.5");
    {
        // Nor through the block itself.
        ModalAnswerer none;
        EXPECT_FALSE(block()->pickBom(7));
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_EQ(line(1), "1|B1|12.00|30.00|KGS|2.50|30.00|12|2|2.5");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColQty, QStringLiteral("13"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity."});
        grid()->abandonEdit();
    }
    saveQuietly();
    EXPECT_EQ(rows("SELECT SttsId, File1Id FROM SP"), QStringList{"2|0"});
    EXPECT_EQ(rows("SELECT Qty, Qty4, Qty5, Unit2Id FROM SPDet"), QStringList{"12|12|30|2"});
    EXPECT_EQ(rows("SELECT PrdId, Qty, Rate FROM LnkTrn3"), QStringList{QString::number(kBolt) + "|12|2.5"});
}

// Save & Print: the kind's print format to a text file; the window kept as a picture.
TEST_F(ProcessChallanWindow, SaveAndPrint)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    stock(kBolt, 100);
    stock(kOil, 100);
    newChallan();
    pickBill();
    keepPicture(QStringLiteral("dcprocess-form.png"));
    const QString text = printedText(form->CmdsavePrint, QStringLiteral("dcprocess.txt"));
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(gRptDocId, 130);
    for (const char* part : {"BOLT M8", "CUTTING OIL"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
}

} // namespace

// In a year that does not hold today the window's dates start at its last day and follow the
// challan saved last; Enter after the remark goes back to the code of the same line; the save's
// question shows the stock with two decimals.
TEST_F(ProcessChallanWindow, DatesTheRemarksEnterAndTheSavesStockQuestion)
{
    ASSERT_GT(QDate::currentDate(), gToDt); // the test year lies before today
    gLastDocDate = QDate();
    const auto datesOn = [&](const QDate& d) {
        for (ui::DatePicker* p : form->findChildren<ui::DatePicker*>())
            if (p != block()->DTPBomNo && p->value() != d) // the bill's own date stays empty until one is picked
                return p->objectName() + u' ' + p->value().toString(Qt::ISODate);
        return QString();
    };
    stock(kBolt, 8);
    openWindow();
    EXPECT_EQ(datesOn(gToDt), QString());
    startNew(QStringLiteral("A"), QStringLiteral("1"));
    party();
    const QDate back(2024, 5, 10);
    form->DTPDate->setValue(back);
    stockSetting(QStringLiteral("0"));
    Fg()->LoadStockSettings(s.system);
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "10"}});
    typeCell(1, G::ColRate, QStringLiteral("3"));
    typeCell(1, G::ColRemark, QStringLiteral("rush"));
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(grid()->col(), int(G::ColCode));
    grid()->setCurrentCell(1, G::ColRemark);
    uitest::key(Qt::Key_Return);
    uitest::settle();
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(grid()->col(), int(G::ColCode));

    stockSetting(QStringLiteral("2"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{"In 1 row for product BOLT M8 quantity in stock is 8.00 and quantity is 10.\r"
                                             "Do you want to issue more than stock?"});
    }
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(gLastDocDate, back);
    EXPECT_EQ(datesOn(back), QString());
    openWindow();
    EXPECT_EQ(datesOn(back), QString());
}
