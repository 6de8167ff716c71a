// The processing challan's line grid: a bill picked fills it with its inputs in both units, the
// header quantity rescales them, their products and rows stay, and a converted quantity typed
// leads the first one when the clerk says so.

#include "documents/bom/bomblock.h"
#include "documents/dc-process/processchallan.h"
#include "documents/dc-process/forms/processchallangrid.h"
#include "documents/form/formfixture.h"

#include <QLabel>

using namespace storetest;
using G = ProcessChallanGrid;

namespace {

class ProcessChallanGridTest : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        // Bolts weigh 2.5 kilograms a piece, oil 4 litres a can; two frames take 4 bolts and half a can.
        addSecondUnits(s);
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) "
                       "VALUES (503, 1, 'FRAME', 'F1', 1, '010')");
        s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                       "VALUES (7, 1, 0, 'BM', 3, '2024-04-01', 503, 2, 1)");
        s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (7, 3, 501, 4, 1, 3), "
                       "(7, 5, 502, 0.5, 1, 0)");
        host = new QWidget;
        host->resize(900, 300);
        net = new QLabel(host);
        Fg = new G(host, processChallanKind(), OpenBooks());
        Fg->setNetLabel(net);
        ASSERT_FALSE(Fg->LoadLists());
        Fg->setGeometry(0, 0, 900, 250);
        ASSERT_TRUE(uitest::showActive(host));
        uitest::settle();
    }
    void TearDown() override
    {
        delete host;
        DocumentFormTest::TearDown();
    }
    QString cells(int row) const
    {
        QStringList out;
        for (int c : {0, int(G::ColCode), int(G::ColQty), int(G::ColConvQty), int(G::ColConvUnit), int(G::ColRate),
                      int(G::ColAmount), int(G::ColBase), int(G::ColUnit2Id), int(G::ColFactor), int(G::ColDecimals)})
            out << Fg->textMatrix(row, c);
        return out.join(u'|');
    }
    void pick()
    {
        db::Error e;
        const PickedBom p = ReadPickedBom(OpenBooks(), 7, &e);
        ASSERT_FALSE(e) << e.description.toStdString();
        Fg->takeBomLines(p);
        Fg->setBomPicked(true);
    }

    QWidget* host = nullptr;
    QLabel* net = nullptr;
    G* Fg = nullptr;
};

TEST_F(ProcessChallanGridTest, ABillFillsTheLinesInBothUnitsAndTheQuantityRescalesThem)
{
    EXPECT_EQ(Fg->cols(), 22);
    pick();
    EXPECT_EQ(Fg->rows(), 4);
    // The bill's serial numbers, its rates (1 where it has none), each product's second unit and decimals.
    EXPECT_EQ(cells(1), "3|B1|4.00|10.00|KGS|3.00|12.00|4|2|2.5|0");
    EXPECT_EQ(cells(2), "5|O1|0.500|2.000|LTR|1.00|0.50|0.5|3|4|3");
    EXPECT_EQ(net->text(), "12.50");
    EXPECT_EQ(Fg->bomQtys(), (QList<double>{4, 0.5}));

    // Five frames of a bill that makes two.
    Fg->scaleToQuantity(5, 2);
    EXPECT_EQ(cells(1), "3|B1|10.00|25.00|KGS|3.00|30.00|4|2|2.5|0");
    EXPECT_EQ(cells(2), "5|O1|1.250|5.000|LTR|1.00|1.25|0.5|3|4|3");
    EXPECT_EQ(net->text(), "31.25");
    const QList<StockLine> l = Fg->lines();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].second.qty, 25);
    EXPECT_EQ(l[0].second.unitId, 2);
    EXPECT_EQ(l[1].qty, 1.25);
    EXPECT_EQ(l[1].decimals, 3);

    // A bill's lines stay: Delete leaves them, and their products take no editor.
    Fg->setFocus();
    Fg->setCurrentCell(1, G::ColCode);
    uitest::settle();
    {
        ModalAnswerer none;
        uitest::key(Qt::Key_Delete);
        uitest::settle();
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_EQ(Fg->lines().size(), 2);
    uitest::type(QStringLiteral("O1"));
    uitest::key(Qt::Key_Return);
    uitest::settle();
    EXPECT_EQ(Fg->textMatrix(1, G::ColCode), "B1");
}

TEST_F(ProcessChallanGridTest, AConvertedQuantityTypedLeadsTheFirstOneOnYes)
{
    pick();
    Fg->setFocus();
    Fg->setCurrentCell(1, G::ColConvQty);
    uitest::settle();
    {
        // No bolts in stock: the 2 bolts the conversion gives are refused; the typed figure stays
        // in its cell and the first quantity as it was.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        boxes.answer(ui::Answer::Ok);
        uitest::type(QStringLiteral("5"));
        uitest::key(Qt::Key_Return);
        uitest::settle();
        EXPECT_EQ(boxes.texts(), (QStringList{"Do you want to convert first quantity as per conversion factor 2.5 ?",
                                              "Sorry, pressently quantity in stock is 0.00 and quantity after "
                                              "conversion is 2.00, hence can not be issued!"}));
        Fg->abandonEdit();
    }
    EXPECT_EQ(cells(1), "3|B1|4.00|5.00|KGS|3.00|12.00|4|2|2.5|0");
    openingStock(s, 501, 2);
    Fg->setCurrentCell(1, G::ColConvQty);
    uitest::settle();
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        uitest::type(QStringLiteral("5"));
        uitest::key(Qt::Key_Return);
        uitest::settle();
        EXPECT_EQ(boxes.texts(), QStringList{"Do you want to convert first quantity as per conversion factor 2.5 ?"});
    }
    EXPECT_EQ(cells(1), "3|B1|2.00|5.00|KGS|3.00|6.00|4|2|2.5|0");
    EXPECT_EQ(net->text(), "6.50");
    {
        // No: the converted quantity stands as typed, the first one as it was.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        Fg->setCurrentCell(2, G::ColConvQty);
        uitest::settle();
        uitest::type(QStringLiteral("3"));
        uitest::key(Qt::Key_Return);
        uitest::settle();
        EXPECT_EQ(boxes.texts().size(), 1);
    }
    EXPECT_EQ(cells(2), "5|O1|0.500|3.000|LTR|1.00|0.50|0.5|3|4|3");
}

} // namespace
