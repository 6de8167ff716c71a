// The non-returnable GRN window: a valued receipt typed with its rates, one drawn from a purchase
// order, and the rate-only edit of a linked receipt.

#include "core/globals.h"
#include "documents/grn-valued/forms/frmGRNNonRet.h"
#include "documents/form/linkdialogs.h"
#include "documents/grn-valued/forms/valuedgrid.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/store/linkfixture.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/listview.h"
#include "setup/installation.h"
#include "support/editpassword.h"
#include "support/modal.h"
#include "formfixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;
using G = ValuedReceiptGrid;

namespace {

class ValuedForm : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        // A purchase order of 20 May: 100 bolts at 12.5, offered to the non-returnable GRN.
        s.year.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocPref, DocNo, DocDate) "
                    "VALUES (1, 2, 1, 1, 'PO/', 4, '2024-05-20')");
        s.year.exec("INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, ?, 100, 12.5)",
                    {kBolt});
        link = s.masters.scalar("SELECT COALESCE(MAX(AgQDefId), 0) + 1 FROM AgQDef").toLongLong();
        s.masters.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2, BaseEdit) "
                       "VALUES (?, 1, 'PO to GRN', '2', 2, '1', 125, '4')",
                       {link});
        s.year.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                    "DocDate, ActId) VALUES (1, 1, 1, ?, '2', 1, 2, 'PO/', 4, '2024-05-20', ?)",
                    {link, kParty});
        s.year.exec("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (1, 1, 1, ?, 100, 12.5)",
                    {kBolt});
        open(125);
    }
    void TearDown() override
    {
        delete window;
        window = nullptr;
    }
    void open(int docId)
    {
        delete window;
        window = new frmGRNNonRet(s.windowBooks(), *valuedReceiptKind(docId));
        form = window;
        ASSERT_TRUE(uitest::showActive(window));
        settle();
    }
    G* Fg() const { return window->findChild<G*>(QStringLiteral("Fg")); }
    QString cell(int row, int col) const { return Fg()->textMatrix(row, col); }
    void startNew()
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(window->TxtDocPrefix, QStringLiteral("NR/"));
        key(Qt::Key_Tab);
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
        window->DTPDate->setValue(QDate(2024, 6, 1));
        enter(window->TxtParty, QStringLiteral("AT1"));
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        settle();
        ASSERT_EQ(ui::tag(window->TxtParty), QString::number(kParty));
    }
    void typeCell(int row, int col, const QString& text)
    {
        Fg()->setFocus();
        Fg()->setRow(row);
        Fg()->setCol(col);
        settle();
        type(text);
        key(Qt::Key_Return);
        settle();
    }
    // A receipt drawn from the order, bolts on two lines at 12.5; the edit password "Del 9".
    StockDocument savedLinkedReceipt()
    {
        EXPECT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
        Books ctx = OpenBooks();
        ctx.today = QDate(2024, 6, 1);
        StockDocument d = receipt(125, QStringLiteral("NR/"), QStringLiteral("1"), QDate(2024, 6, 1));
        d.rules = valuedReceiptKind(125)->rules;
        d.sttsId = QStringLiteral("2");
        d.agQDefId = link;
        d.lines = {line(1, kBolt, 40, 40, 0, 40), line(2, kBolt, 60, 60, 0, 60)};
        for (StockLine& l : d.lines) {
            l.sourceOfferId = 1;
            l.linkBalance = 100;
            l.rate = 12.5;
        }
        EXPECT_TRUE(save(d, ctx).saved());
        return d;
    }
    // Edit of the shown linked receipt: the password, then the rate-only message.
    void editRatesOnly()
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        boxes.answer(ui::Answer::Ok);
        uitest::click(window->CmdEdit);
        ASSERT_TRUE(window->blnRateOnly());
    }
    qint64 link = 0;
    frmGRNNonRet* window = nullptr;
};

TEST_F(ValuedForm, AValuedReceiptTypedWithTheOrdersRateAndARateOfItsOwn)
{
    startNew();
    window->txtDCNo->setText(QStringLiteral("DC-1"));
    // The supplier's bill in the header.
    ASSERT_TRUE(window->txtInvNo->isVisible());
    // The bill's boxes go by the bill's names, and the states still reach them.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtBillNo")), window->txtInvNo);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("DTPBillDate")), static_cast<QWidget*>(window->DtpInvDate));
    EXPECT_TRUE(window->txtInvNo->isEnabled());
    EXPECT_TRUE(window->DtpInvDate->isEnabled());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblInvNo"))->text(), "Bill No.");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblInvDt"))->text(), "Bill Date");
    enter(window->txtInvNo, QStringLiteral("INV-40"));
    window->DtpInvDate->setValue(QDate(2024, 5, 30));
    // Rate before an accepted quantity: refused with its message.
    Fg()->setFocus();
    Fg()->setRow(1);
    Fg()->setCol(1);
    settle();
    type(QStringLiteral("b1"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(1, G::ColRate), "12.50"); // the order line's rate, two decimals
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColRate, QStringLiteral("9"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be zero."});
    }
    typeCell(1, G::ColChallan, QStringLiteral("10"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColRate, QStringLiteral("9"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity Accepted can not be zero."});
        EXPECT_EQ(boxes.seen()[0].title, "Validation message");
    }
    typeCell(1, G::ColReceived, QStringLiteral("10"));
    typeCell(1, G::ColRejected, QStringLiteral("2"));
    EXPECT_EQ(cell(1, G::ColAccepted), "8.00");
    EXPECT_EQ(cell(1, G::ColAmount), "100"); // kept in step, as a plain number
    // Enter after the accepted quantity goes on to the rate; a rate sets the amount, an amount the rate.
    typeCell(1, G::ColRate, QStringLiteral("12"));
    EXPECT_EQ(cell(1, G::ColAmount), "96.00");
    typeCell(1, G::ColAmount, QStringLiteral("100"));
    EXPECT_EQ(cell(1, G::ColRate), "12.50");
    EXPECT_EQ(Fg()->row(), 2); // after the amount, the next row

    ModalAnswerer none;
    uitest::click(window->CmdSave);
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    ASSERT_TRUE(window->blnSaved());
    const auto line = s.year.one("SELECT d.Rate, f.Rate AS r2, f.Qty FROM SPDet d JOIN SF2 f ON f.PrdId = d.PrdId");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->toDouble("Rate"), 12.5);
    EXPECT_EQ(line->toDouble("r2"), 12.5);
    const auto sp = s.year.one("SELECT BillNo, BillDate FROM SP");
    EXPECT_EQ(sp->text("BillNo") + u' ' + sp->text("BillDate"), "INV-40 2024-05-30");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM WTRate WHERE PrdId = ? AND WTDate = '2024-06-01'", {kBolt}), 1);
}

TEST_F(ValuedForm, AReceiptDrawnFromAPurchaseOrder)
{
    startNew();
    ModalAnswerer boxes;
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<frmSearchLink*>(w);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->lvwDoc->rowCount(), 1);
        d->cmdDoc(0)->click();
    });
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<frmPrdOrdSel*>(w);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->LvwLnkNew1->rowCount(), 1);
        d->LvwLnkNew1->setCurrentRow(0);
        emit d->LvwLnkNew1->itemClicked(d->LvwLnkNew1->topLevelItem(0), 0);
        d->LvwLnkNew2->setChecked(0, true);
        d->CmdDone->click();
    });
    uitest::click(window->CmdLink);
    settle();
    ASSERT_EQ(boxes.pending(), 0);
    EXPECT_EQ(window->windowTitle(), "Non Returnable GRN  (Linked)");
    EXPECT_EQ(window->TxtOrderNo->text(), "PO/4");
    EXPECT_EQ(window->DTPOrderDate->value(), QDate(2024, 5, 20));
    EXPECT_FALSE(window->TxtParty->isEnabled());
    const QStringList row = {cell(1, G::ColChallan), cell(1, G::ColReceived), cell(1, G::ColAccepted),
                             cell(1, G::ColRate), cell(1, G::ColAmount)};
    EXPECT_EQ(row, QStringList({"100", "100", "100", "12.5", "1250"}));

    // Above the order's balance: refused.
    {
        ModalAnswerer refused;
        refused.answer(ui::Answer::Ok);
        typeCell(1, G::ColChallan, QStringLiteral("101"));
        EXPECT_EQ(refused.texts(), QStringList{"Quantity can not be more than balance quantity."});
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != Fg())
            key(Qt::Key_Escape);
        settle();
    }
    ModalAnswerer none;
    uitest::click(window->CmdSave);
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    ASSERT_TRUE(window->blnSaved());
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn3 WHERE PrdId = ? AND Qty = 100", {kBolt}), 1);
    EXPECT_EQ(s.year.scalar("SELECT Rate FROM SPDet").toDouble(), 12.5);
}

// A product chosen by code takes the newest order line's rate; chosen by name, that order's net
// rate as a plain number; without an order, 0.00 either way.
TEST_F(ValuedForm, TheDefaultRateByCodeIsTheOrderLinesAndByNameTheOrdersNetRate)
{
    s.year.exec("UPDATE SpOrd SET STaxRate = 10 WHERE SpOrdId = 1"); // net 12.5 + 10 %
    // An older order at another rate is not the newest.
    s.year.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocPref, DocNo, DocDate) VALUES (2, 5, 1, 1, 'BR/', 1, '2024-05-02')");
    s.year.exec("INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, SrNo, PrdId, Qty, Rate) VALUES (2, 2, 1, ?, 10, 9)", {kBolt});
    struct Case {
        const char* how;
        int col;
        QString text;
        QString code, rate;
    } cases[] = {
        {"by code", G::ColCode, QStringLiteral("b1"), QStringLiteral("B1"), QStringLiteral("12.50")},
        {"by name", G::ColName, QStringLiteral("BOLT M8"), QStringLiteral("B1"), QStringLiteral("13.75")},
        {"by name, no order", G::ColName, QStringLiteral("CUTTING OIL"), QStringLiteral("O1"), QStringLiteral("0.00")},
        {"by code, no order", G::ColCode, QStringLiteral("o1"), QStringLiteral("O1"), QStringLiteral("0.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        open(125);
        startNew();
        const int row = 1;
        ModalAnswerer none;
        Fg()->setFocus();
        Fg()->setCurrentCell(row, c.col);
        settle();
        type(c.text);
        key(Qt::Key_Return);
        settle();
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_EQ(cell(row, G::ColCode).toUpper(), c.code);
        EXPECT_EQ(cell(row, G::ColRate), c.rate);
        EXPECT_EQ(cell(row, G::ColAmount), "0"); // no accepted quantity yet
    }
}

// With "lines only through a link" on the non-returnable GRN's link definition, neither kind's
// grid takes a key until lines are drawn; the drawn lines' quantities then change.
TEST_F(ValuedForm, WithTheLinkOnlySettingLinesComeOnlyThroughLoadFromLink)
{
    s.masters.exec("UPDATE AgQDef SET AgQDefExt1 = '2' WHERE AgQDefId = ?", {link});
    for (const int docId : {199, 125}) {
        SCOPED_TRACE(docId);
        open(docId);
        startNew();
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        Fg()->setFocus();
        Fg()->setCurrentCell(1, G::ColCode);
        settle();
        type(QStringLiteral("b"));
        settle();
        ASSERT_EQ(boxes.texts(), QStringList{"As per link definition settings this document should be made from link "
                                             "only. Please click button 'Load from link'"});
        EXPECT_EQ(boxes.seen()[0].title, "Control message");
        EXPECT_EQ(cell(1, G::ColCode), "");
    }
    loadFromLink(link);
    ASSERT_EQ(cell(1, G::ColChallan), "100");
    ModalAnswerer none;
    typeCell(1, G::ColChallan, QStringLiteral("60"));
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    EXPECT_EQ(cell(1, G::ColChallan), "60.00");
}

// DocSet beginning with "2": Rate and Amount are not shown and Enter after Qty Accepted starts the
// next line; the line still takes the default rate.
TEST_F(ValuedForm, DocSetTwoHidesRateAndAmount)
{
    ASSERT_EQ(s.settings.exec("UPDATE DocSet SET Set1 = '2' || SUBSTR(Set1, 2) WHERE NewId = 1 AND DocId = 125"), 1);
    open(125);
    for (int c = 1; c < 16; ++c)
        EXPECT_EQ(Fg()->colWidth(c) == 0, c >= G::ColRate) << c;
    startNew();
    typeCell(1, G::ColCode, QStringLiteral("b1"));
    typeCell(1, G::ColChallan, QStringLiteral("10"));
    typeCell(1, G::ColReceived, QStringLiteral("10"));
    typeCell(1, G::ColAccepted, QStringLiteral("10"));
    EXPECT_EQ(Fg()->row(), 2);
    EXPECT_EQ(Fg()->col(), G::ColCode);
    EXPECT_EQ(cell(1, G::ColRate), "12.50");
}

// Drawn from a stock document, the header takes by the source's type: a delivery challan's own
// number and date as the DC, a purchase's stored DC; the order, LR, vehicle and transport of its
// header either way.
TEST_F(ValuedForm, LoadFromLinkCopiesTheSourcesHeaderByItsType)
{
    Books ctx = OpenBooks();
    ctx.today = QDate(2024, 6, 1);
    struct Case {
        int kind;
        QString dcNo;
        QDate dcDate;
    } cases[] = {
        {164, QStringLiteral("S/4"), QDate(2024, 6, 1)},  // a delivery challan
        {170, QStringLiteral("DC-7"), QDate(2024, 5, 29)}, // a purchase
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        s.year.exec("DELETE FROM LnkNew2 WHERE LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '1')");
        s.year.exec("DELETE FROM LnkNew1 WHERE DocType = '1'");
        ASSERT_GT(offeredSource(s, ctx, c.kind, 125), 0);
        const qint64 def = s.masters.scalar("SELECT MAX(AgQDefId) FROM AgQDef").toLongLong();
        open(125);
        startNew();
        loadFromLink(def);
        EXPECT_EQ(window->txtDCNo->text(), c.dcNo);
        EXPECT_EQ(window->dtpDCDate->value(), c.dcDate);
        EXPECT_EQ(window->TxtOrderNo->text(), "PO-3");
        EXPECT_EQ(window->txtLRNo->text(), "LR 9");
        EXPECT_EQ(window->txtVehNo->text(), "KA01 2345");
        EXPECT_EQ(window->txtTnpt->text(), "Swift Lines");
        EXPECT_EQ(cell(1, G::ColCode), "B1");
    }
}

// A linked receipt with one product on two lines: Edit asks the password, says why only the
// rates change, and the new rate reaches that line's own rows.
TEST_F(ValuedForm, TheRatesOfALinkedReceiptChangeLineByLine)
{
    const StockDocument d = savedLinkedReceipt();
    const QStringList ledger = [&] {
        QStringList out;
        for (const db::Row& r : s.year.all("SELECT * FROM WTRate ORDER BY WTRId"))
            out << r.text("WTDate") + u' ' + r.text("BalQty") + u' ' + r.text("WTRate");
        return out;
    }();

    ASSERT_TRUE(window->ShowDocument(d.spId));
    EXPECT_EQ(window->windowTitle(), "Non Returnable GRN   (Linked)");
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        boxes.answer(ui::Answer::Ok);
        uitest::click(window->CmdEdit);
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.texts()[1], "This document has  adjusted against some other document. Hence can't Edit.\n"
                                    "Instead Delete & Add New document. Instead you can only change the rates");
    }
    EXPECT_TRUE(window->blnRateOnly());
    EXPECT_FALSE(window->TxtOrderNo->isEnabled());
    // Only the rate takes keys.
    {
        ModalAnswerer boxes;
        typeCell(1, G::ColAccepted, QStringLiteral("5"));
        EXPECT_TRUE(boxes.seen().isEmpty());
        EXPECT_EQ(cell(1, G::ColAccepted), "40.00");
    }
    typeCell(2, G::ColRate, QStringLiteral("14"));
    EXPECT_EQ(cell(2, G::ColAmount), "840.00");
    ModalAnswerer none;
    uitest::click(window->CmdSave);
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    EXPECT_FALSE(window->blnRateOnly());
    QStringList rates;
    for (const db::Row& r : s.year.all("SELECT d.SrNo, d.Rate, f.Rate AS r2 FROM SPDet d JOIN SF2 f "
                                       "ON f.SrNo = d.SrNo ORDER BY d.SrNo"))
        rates << r.text("Rate") + u'/' + r.text("r2");
    EXPECT_EQ(rates, QStringList({"12.5/12.5", "14/14"}));
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn3"), 2);
    QStringList after;
    for (const db::Row& r : s.year.all("SELECT * FROM WTRate ORDER BY WTRId"))
        after << r.text("WTDate") + u' ' + r.text("BalQty") + u' ' + r.text("WTRate");
    EXPECT_EQ(after, ledger);

    // Rates another workstation changed since Edit: refused, and the receipt shown as it now is.
    ASSERT_TRUE(window->ShowDocument(d.spId));
    editRatesOnly();
    typeCell(1, G::ColRate, QStringLiteral("11"));
    s.year.exec("UPDATE SPDet SET Rate = 15 WHERE SrNo = 1");
    ModalAnswerer changed;
    changed.answer(ui::Answer::Ok);
    uitest::click(window->CmdSave);
    EXPECT_EQ(changed.texts(), QStringList{"This record has been changed by another user since it was shown, so your "
                                           "changes were not saved. It is shown again as it is now."});
    EXPECT_FALSE(window->blnRateOnly());
    EXPECT_EQ(cell(1, G::ColRate), "15.00");
    EXPECT_TRUE(window->CmdEdit->isEnabled());
}

// Save & Print in the rate-only edit saves the rates and prints that receipt.
TEST_F(ValuedForm, SaveAndPrintOfTheRatesPrintsThatReceipt)
{
    const StockDocument d = savedLinkedReceipt();
    MDIInv main; // the print dialog is opened through the main window's registry
    QList<std::pair<qint64, int>> printed; // gSpId and gRptDocId as the dialog found them
    registerForm(QStringLiteral("RptWIPBill"), [&](const Books&, int) {
        printed.append({gSpId, gRptDocId});
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("RptWIPBill"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        return dialog;
    });
    ASSERT_TRUE(uitest::showActive(window));
    ASSERT_TRUE(window->ShowDocument(d.spId));
    editRatesOnly();
    typeCell(1, G::ColRate, QStringLiteral("13"));
    ModalAnswerer dialog;
    dialog.answer([](QWidget* w) { w->close(); });
    uitest::click(window->CmdsavePrint);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0], std::make_pair(d.spId, 125));
    EXPECT_EQ(s.year.scalar("SELECT Rate FROM SPDet WHERE SrNo = 1").toDouble(), 13);
    registerForm(QStringLiteral("RptWIPBill"), [](const Books&, int) { return static_cast<QWidget*>(nullptr); });
}

// Delete asks the password first; the receipt goes with its postings.
TEST_F(ValuedForm, DeleteAsksThePasswordAndTakesThePostingsBack)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    Books ctx = OpenBooks();
    ctx.today = QDate(2024, 6, 1);
    StockDocument d = receipt(125, QStringLiteral("NR/"), QStringLiteral("1"), QDate(2024, 6, 1));
    d.rules = valuedReceiptKind(125)->rules;
    d.lines = {line(1, kBolt, 10, 10, 0, 10)};
    d.lines[0].rate = 11;
    ASSERT_TRUE(save(d, ctx).saved());
    ASSERT_EQ(count(s.year, "SELECT COUNT(*) FROM WTRate"), 1);
    ASSERT_TRUE(window->ShowDocument(d.spId));
    ModalAnswerer boxes;
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Yes);
    uitest::click(window->CmdDelete);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.texts()[1], "Are you sure to delete the GRN?");
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM SP"), 0);
    EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM WTRate"), 0);
}

} // namespace

// In a year that does not hold today every date of an empty window starts at a bound of the year;
// a saved back-dated receipt's date becomes every date of the next one, of either kind. The
// caption stays as the menu set it through the save.
TEST_F(ValuedForm, TheDatesStartInTheYearAndFollowTheLastSavedReceipt)
{
    ASSERT_GT(QDate::currentDate(), gToDt); // the test year lies before today
    const auto dates = [&] {
        QStringList out;
        for (ui::DatePicker* p : window->findChildren<ui::DatePicker*>())
            out << p->objectName() + u' ' + p->value().toString(Qt::ISODate);
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto allOn = [&](const QDate& d) {
        QStringList out = dates();
        for (QString& t : out)
            t = t.section(u' ', 0, 0) + u' ' + d.toString(Qt::ISODate);
        return out;
    };
    for (int kind : {125, 199}) {
        SCOPED_TRACE(kind);
        gLastDocDate = QDate();
        open(kind);
        window->setWindowTitle(QStringLiteral("GRN - Menu"));
        ASSERT_GE(dates().size(), 4);
        EXPECT_EQ(dates(), allOn(gToDt));

        startNew();
        const QDate back(2024, 5, 10);
        window->DTPDate->setValue(back);
        typeCell(1, G::ColCode, QStringLiteral("b1"));
        typeCell(1, G::ColChallan, QStringLiteral("4"));
        typeCell(1, G::ColReceived, QStringLiteral("4"));
        typeCell(1, G::ColAccepted, QStringLiteral("4"));
        ModalAnswerer none;
        uitest::click(window->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        ASSERT_TRUE(window->blnSaved());
        EXPECT_EQ(gLastDocDate, back);
        EXPECT_EQ(dates(), allOn(back));
        EXPECT_EQ(window->windowTitle(), "GRN - Menu");
        // Its order and bill dates were the window's, in the year.
        EXPECT_EQ(rows("SELECT PODate, BillDate FROM SP WHERE DocId = ?", {kind}), QStringList{"2025-03-31|2025-03-31"});

        // New: the date of the last one.
        open(kind);
        EXPECT_EQ(dates(), allOn(back));
    }
}

// "Are you sure to Quit?" has Yes as its default; Cancel leaves the caption of a document shown.
TEST_F(ValuedForm, QuitDefaultsToYesAndCancelKeepsTheCaption)
{
    savedLinkedReceipt();
    ASSERT_TRUE(window->ShowDocument(s.year.scalar("SELECT SPId FROM SP").toLongLong()));
    EXPECT_EQ(window->windowTitle(), "Non Returnable GRN   (Linked)");
    uitest::click(window->CmdCancel);
    EXPECT_EQ(window->windowTitle(), "Non Returnable GRN   (Linked)");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::No);
    uitest::click(window->CmdClose);
    ASSERT_EQ(boxes.texts(), QStringList{"Are you sure to Quit?"});
    EXPECT_EQ(boxes.seen()[0].defaultButton, QStringLiteral("Yes"));
}
