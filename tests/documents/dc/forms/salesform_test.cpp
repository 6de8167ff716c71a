// The sales challan window (sale and issue to departments) typed as a clerk types it.

#include "core/forms/frmEdtDelPass.h"
#include "core/globals.h"
#include "documents/dc/challanfixture.h"
#include "documents/dc/forms/frmDCSale.h"
#include "documents/dc/forms/salesgrid.h"
#include "documents/form/gdnfixture.h"
#include "documents/form/linkdialogs.h"
#include "documents/store/linkfixture.h"
#include "documents/store/linkrules.h"
#include "platform/ui/controls.h"

#include <QLabel>
#include <QPushButton>
#include "platform/ui/listview.h"
#include "reports/common/forms/RptWIPBill.h"
#include "setup/installation.h"
#include "support/editpassword.h"
#include "support/reportprint.h"

#include <QDir>
#include <QFile>

using namespace storetest;
using G = SalesChallanGrid;

namespace {

const QDate kDay(2024, 6, 12);

class SalesChallan : public GdnForm {
protected:
    // The sales challan window, whose department boxes are its own.
    frmDCSale* sale() const { return static_cast<frmDCSale*>(form); }
    void openSale(int docId)
    {
        delete form;
        form = new frmDCSale(s.windowBooks(), docId);
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    // A new challan of the kind numbered A/1, for the party where the kind has one.
    void newChallan(int docId)
    {
        openSale(docId);
        startNew(QStringLiteral("A"), QStringLiteral("1"));
        if (docId == 128)
            party();
    }
    // The company's options with this character at the stock-control position ("" a short string).
    void stockSetting(const QString& c)
    {
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?",
                      {c.isEmpty() ? QStringLiteral("000") : QStringLiteral("0000000") + c, s.newId()});
    }
    void autoProduction(const QString& set1) { s.settings.exec("UPDATE SysSet SET Set1 = ? WHERE NewId = ?", {set1, s.newId()}); }
    QString stockText(const QString& stock, const QString& qty, bool asks) const
    {
        return (asks ? QStringLiteral("The stock of  ") : QStringLiteral("The stock of ")) + QStringLiteral("BOLT M8 is ")
               + stock + QStringLiteral(" and you are trying to issue quantity is ") + qty + QStringLiteral(".\r")
               + (asks ? QStringLiteral("Do you want to issue more than stock?") : QStringLiteral("Can not issue more than stock?"));
    }
    // A challan of the kind stored as the store tests type it (DC/number, a bolt line with its
    // reason "sold", an oil line), to a department where the kind issues to one.
    qint64 savedChallan(int docId, const QString& number)
    {
        s.masters.exec("INSERT OR IGNORE INTO DeptMst (DeptId, NewId, LocId, DeptCode, DeptName) VALUES (7, 1, 0, 'STR', 'Stores')");
        stockSetting(QStringLiteral("0")); // stored whatever the stock
        Books ctx = OpenBooks();
        StockDocument d = challan(docId, number);
        MessageCollector quiet;
        const SaveResult r = save(d, ctx);
        EXPECT_TRUE(r.saved()) << int(r.outcome) << r.field.toStdString() << quiet.texts().join('|').toStdString();
        return d.spId;
    }
    LinkPick pickAll(qint64 offer)
    {
        LinkSelection selection;
        for (const PendingProduct& p : PendingProducts(s.books(), offer, nullptr))
            selection.record(p, true);
        return {selection.ticked(), 0};
    }
};

// Five bolts typed against a stock of three, in each stock-control mode of the company.
TEST_F(SalesChallan, AQuantityAboveTheStockFollowsTheCompanysStockControl)
{
    stock(kBolt, 3);
    struct Case {
        const char* setting; // character 8 of the company's options; "" a shorter string
        const char* sysSet;  // SysSet.Set1: "32" the sale makes its own receipt from production
        ui::Answer answer;
        int boxes;   // 0 none, 1 refused, 2 asked
        bool taken;
    };
    const Case cases[] = {
        {"1", "00", ui::Answer::Ok, 1, false},  {"2", "00", ui::Answer::No, 2, false},
        {"2", "00", ui::Answer::Yes, 2, true},  {"0", "00", ui::Answer::Ok, 0, true},
        {"", "00", ui::Answer::Ok, 0, true},    {"1", "32", ui::Answer::Ok, 0, true},
        {"2", "22", ui::Answer::No, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "/" + c.sysSet);
        stockSetting(QString::fromLatin1(c.setting));
        autoProduction(QString::fromLatin1(c.sysSet));
        newChallan(128);
        typeLine({{G::ColCode, "b1"}});
        EXPECT_EQ(grid()->textMatrix(1, G::ColName), "BOLT M8");
        EXPECT_EQ(grid()->textMatrix(1, G::ColStock), "3"); // the balance stock beside it
        ModalAnswerer boxes;
        if (c.boxes)
            boxes.answer(c.answer);
        typeCell(1, G::ColQty, QStringLiteral("5"));
        if (c.boxes) {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, "Stock control message");
            EXPECT_EQ(boxes.seen()[0].text, stockText("3.00", "5", c.boxes == 2));
            EXPECT_EQ(boxes.seen()[0].icon, c.boxes == 2 ? ui::Question : ui::Exclamation);
        } else {
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('|').toStdString();
        }
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), c.taken ? "5" : "");
        EXPECT_EQ(grid()->textEditor()->isVisible(), !c.taken);
    }
}

// The stock is the product's over the whole challan: a second line of it gets what the first left.
TEST_F(SalesChallan, TwoLinesOfOneProductShareItsStock)
{
    stock(kBolt, 10);
    stockSetting(QStringLiteral("1"));
    newChallan(128);
    // Each line needs an amount before the next is typed: a rate of 2.
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "6"}, {G::ColRate, "2"}});
    typeLine({{G::ColCode, "b1"}});
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(2, G::ColQty, QStringLiteral("5"));
        EXPECT_EQ(boxes.texts(), QStringList{stockText("4.00", "5", false)});
    }
    grid()->abandonEdit();
    {
        ModalAnswerer none;
        typeCell(2, G::ColQty, QStringLiteral("4"));
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('|').toStdString();
    }
    EXPECT_EQ(grid()->textMatrix(2, G::ColQty), "4");
    typeCell(2, G::ColRate, QStringLiteral("2"));
    // Raising the first line again meets what the second now takes.
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    typeCell(1, G::ColQty, QStringLiteral("7"));
    EXPECT_EQ(boxes.texts(), QStringList{stockText("6.00", "7", false)});
}

// A product chosen by name comes as one of it at the selling rate without a stock control: the
// party's rate on a sale, the general one on an issue to departments.
TEST_F(SalesChallan, AProductByNameComesAsOneAtTheSellingRate)
{
    stockSetting(QStringLiteral("1")); // and no stock at all
    s.masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, SalRate) "
                   "VALUES (1, 1, ?, '1', '2024-04-01', 0, 5), (2, 1, ?, '2', '2024-04-01', ?, 7.25)",
                   {kBolt, kBolt, kParty});
    for (int kind : {128, 209}) {
        SCOPED_TRACE(kind);
        newChallan(kind);
        ModalAnswerer none;
        grid()->setFocus();
        grid()->setCurrentCell(1, G::ColName);
        uitest::type(QStringLiteral("bolt m8"));
        uitest::key(Qt::Key_Return);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('|').toStdString();
        const QString rate = kind == 128 ? "7.25" : "5.00";
        QStringList cells;
        for (int c : {G::ColCode, G::ColStock, G::ColQty, G::ColUnit, G::ColRate, G::ColAmount})
            cells << grid()->textMatrix(1, c);
        EXPECT_EQ(cells, QStringList({"B1", "0", "1", "Nos", rate, rate}));
        EXPECT_EQ(form->LblNet->text(), rate);
        EXPECT_EQ(grid()->rows(), 3);
        uitest::click(form->CmdCancel);
    }
}

// Enter after the remark starts the next line; the reason for removal, typed last, goes back to
// the line's code.
TEST_F(SalesChallan, EnterAfterTheRemarkStartsTheNextLine)
{
    stock(kBolt, 10);
    newChallan(128);
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "2"}, {G::ColRate, "3"}});
    EXPECT_EQ(grid()->textMatrix(1, G::ColAmount), "6.00");
    EXPECT_EQ(form->LblNet->text(), "6.00");
    typeCell(1, G::ColRemark, QStringLiteral("urgent"));
    EXPECT_EQ(grid()->row(), 2);
    EXPECT_EQ(grid()->col(), G::ColCode);
    typeCell(1, G::ColReason, QStringLiteral("sold"));
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(grid()->col(), G::ColCode);
    const StockLine line = form->lineGrid()->lines().value(0);
    EXPECT_EQ(line.dispatch.remark, "urgent");
    EXPECT_EQ(line.dispatch.removalReason, "sold");
    EXPECT_EQ(line.amount, 6);
}

// The line grid's columns, and the rate and amount hidden where the kind's settings begin with "2".
TEST_F(SalesChallan, TheKindsSettingsMayHideTheRateAndAmount)
{
    s.settings.exec("DELETE FROM DocSet WHERE DocId = 128");
    s.settings.exec("INSERT INTO DocSet (NewId, LocId, MdlId, DocId, ERPDocType, Set1) VALUES (?, 0, 19, 128, '1', '2000000')",
                    {s.newId()});
    for (int kind : {128, 209}) {
        SCOPED_TRACE(kind);
        openSale(kind);
        EXPECT_EQ(grid()->cols(), 18);
        EXPECT_EQ(grid()->textMatrix(0, G::ColStock).trimmed(), "Bal Stk");
        EXPECT_EQ(grid()->textMatrix(0, G::ColReason), " Resone for Removal                         ");
        for (int c = 1; c < 18; ++c)
            EXPECT_EQ(grid()->colWidth(c) == 0, (c >= G::ColPrdId && c <= G::ColLinkRate)
                                                    || (kind == 128 && (c == G::ColRate || c == G::ColAmount)))
                << c;
    }
}

// A number that another kind of the shared dispatch series holds opens nothing; a kind the series
// does not list numbers by itself.
TEST_F(SalesChallan, ANumberOfAnotherKindOfTheSharedSeriesIsSaid)
{
    db::Error e;
    for (int k : {128, 157})
        s.settings.exec("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, ?)", {s.newId(), k}, &e);
    s.year.exec("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocPrefKey, DocNo, DocDate) VALUES (40, ?, ?, 157, 'A', 'A', 1, "
                "'2024-06-01')",
                {s.newId(), s.oldId()}, &e);
    ASSERT_FALSE(e) << e.description.toStdString();
    for (int kind : {128, 209}) {
        SCOPED_TRACE(kind);
        openSale(kind);
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        enter(form->TxtDocPrefix, QStringLiteral("A"));
        // The sale counts on from the chargeable note; the issue to departments is not listed.
        EXPECT_EQ(form->TxtDocNo->text(), kind == 128 ? "2" : "1");
        enter(form->TxtDocNo, QStringLiteral("1"));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, "This number is found in other document with common series.");
        EXPECT_EQ(boxes.seen()[0].title, "Informative message");
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
        EXPECT_EQ(form->TxtDocNo->text(), "1");
    }
}

// An issue to departments names a department where the sale names a party; it has no party to
// draw lines for.
TEST_F(SalesChallan, AnIssueToDepartmentsNamesADepartment)
{
    s.masters.exec("INSERT INTO DeptMst (DeptId, NewId, LocId, DeptCode, DeptName) VALUES (7, 1, 0, 'STR', 'Stores')");
    s.masters.exec("INSERT INTO DeptMst (DeptId, NewId, LocId, DeptCode, DeptName) VALUES (8, 1, 0, 'MNT', 'Maintenance')");
    openSale(209);
    EXPECT_EQ(form->windowTitle(), "GDN For Sales");
    EXPECT_EQ(form->property("intLocDocId").toInt(), 209);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblParty"))->text(), "Department");
    EXPECT_TRUE(form->TxtParty->isHidden());
    EXPECT_TRUE(form->CboParty->isHidden());
    auto* cboDept = sale()->cboDept;
    EXPECT_EQ(cboDept->count(), 2);
    EXPECT_EQ(cboDept->itemText(0), "Maintenance"); // by name
    startNew(QStringLiteral("I"), QStringLiteral("1"));

    enter(sale()->txtDept, QStringLiteral(" str "));
    closePopup();
    EXPECT_EQ(ui::tag(sale()->txtDept), "7");
    EXPECT_EQ(cboDept->currentText(), "Stores");
    {
        // An unknown code is said; the department chosen stays.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        enter(sale()->txtDept, QStringLiteral("zz"));
        closePopup();
        EXPECT_EQ(boxes.texts(), QStringList{"There is no Dept with this code."});
        EXPECT_EQ(ui::tag(sale()->txtDept), "7");
    }
    cboDept->setFocus();
    uitest::settle();
    closePopup();
    cboDept->setEditText(QStringLiteral("maintenance"));
    uitest::key(Qt::Key_Tab);
    closePopup();
    EXPECT_EQ(sale()->txtDept->text(), "MNT");
    EXPECT_EQ(ui::tag(sale()->txtDept), "8");

    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdLink);
    EXPECT_EQ(boxes.texts(), QStringList{"Select name of Party."});
    EXPECT_FALSE(form->blnLinked());
}

// Lines drawn from a sales order or a sale, and the header each source gives.
TEST_F(SalesChallan, ALinkedChallanTakesItsSourcesLinesAndHeader)
{
    Books ctx = OpenBooks();
    ctx.today = kDay;
    const qint64 order = 700;
    const qint64 orderLink = addLink(s, 1, 128);
    s.masters.exec("UPDATE AgQDef SET DocType1 = '2', LinkName = 'Sales order' WHERE AgQDefId = ?", {orderLink});
    s.year.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                "DocDate, ActId, UserId) VALUES (?, 1, ?, ?, '2', 77, 1, 'SO/', 5, '2024-06-02', ?, 3)",
                {order, ctx.oldId, orderLink, kParty});
    s.year.exec("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) VALUES (701, ?, 1, ?, 6, 0, 0)",
                {order, kBolt});
    const qint64 sale = offeredSource(s, ctx, 161, 128);
    const qint64 challan = offeredSource(s, ctx, 128, 128);
    stockSetting(QString()); // no stock control: the balance is what holds the quantity
    struct Case {
        qint64 offer;
        QString orderNo, orderDate, invoice, invoiceDate;
    };
    const Case cases[] = {
        {order, "SO/5", "02/06", "x", "01/01"},
        {sale, "PO-3", "", "S/4", "01/06"},         // a sale: its own number as the invoice
        {challan, "PO-3", "", "BILL-5", "28/05"},   // a challan: its bill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        newChallan(128);
        form->txtInvNo->setText(QStringLiteral("x"));
        form->DtpInvDate->setValue(QDate(2024, 1, 1));
        if (c.offer == order) {
            loadFromLink(orderLink); // as the clerk does: the link, the order, its lines ticked
            EXPECT_EQ(form->windowTitle(), "GDN For Sales  (Linked)");
            EXPECT_EQ(form->strSttsId(), "2");
        } else {
            ModalAnswerer none;
            form->ShowGrid(pickAll(c.offer));
            EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        }
        EXPECT_EQ(form->TxtOrderNo->text(), c.orderNo);
        if (!c.orderDate.isEmpty()) {
            EXPECT_EQ(form->DTPOrderDate->value().toString("dd/MM"), c.orderDate);
        }
        EXPECT_EQ(form->txtInvNo->text(), c.invoice);
        EXPECT_EQ(form->DtpInvDate->value().toString("dd/MM"), c.invoiceDate);
        ASSERT_GE(grid()->rows(), 3);
        EXPECT_EQ(grid()->textMatrix(1, G::ColSource), QString::number(c.offer));
        EXPECT_EQ(grid()->textMatrix(1, G::ColStock), ""); // until the product is chosen again
        EXPECT_EQ(grid()->textMatrix(1, G::ColBalance), grid()->textMatrix(1, G::ColQty));
        if (c.offer == order) {
            // No rate on the order: drawn at 1.
            EXPECT_EQ(grid()->textMatrix(1, G::ColQty), "6");
            EXPECT_EQ(grid()->textMatrix(1, G::ColRate), "1.00");
            EXPECT_EQ(grid()->textMatrix(1, G::ColAmount), "6.00");
            EXPECT_EQ(form->LblNet->text(), "6.00");
            // Up to the line's balance and no further.
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Ok);
            typeCell(1, G::ColQty, QStringLiteral("7"));
            EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity of its base document."});
            grid()->abandonEdit();
            typeCell(1, G::ColQty, QStringLiteral("4"));
            EXPECT_EQ(grid()->textMatrix(1, G::ColAmount), "4.00");
        }
        uitest::click(form->CmdCancel);
    }
}

// Edit and Delete of a challan a later document drew on follow every link from its kind: "4"
// forbids both, "2" Edit, "1" Delete. Edit asks the password after the links, Delete before them,
// and Delete asks its question last.
TEST_F(SalesChallan, EditAndDeleteOfADrawnOnChallanFollowItsLinksAndThePassword)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    const QString noEdit = "In Link defination it is defined that it can not be Edited.";
    const QString noDelete = "In Link defination it is defined that it can not be Deleted.";
    struct Case {
        int docId;
        const char* baseEdit;
        bool edits, deletes;
    };
    const Case cases[] = {{128, "4", false, false}, {128, "2", false, true}, {128, "1", true, false}, {209, "0", true, true}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.docId) + "/" + c.baseEdit);
        s.masters.exec("DELETE FROM AgQDef");
        linkFrom(s, c.docId, QStringLiteral("0")); // a link that forbids nothing, besides the one that may
        linkFrom(s, c.docId, QString::fromLatin1(c.baseEdit));
        const qint64 doc = savedChallan(c.docId, QString::number(++number));
        consume(s, doc);
        openSale(c.docId);
        ASSERT_TRUE(form->ShowDocument(doc));
        {
            ModalAnswerer boxes;
            if (c.edits)
                answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
            else
                boxes.answer(ui::Answer::Ok);
            uitest::click(form->CmdEdit);
            if (c.edits) {
                EXPECT_EQ(boxes.seen().size(), 1); // the password alone
                ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
                // The date and party stay; a department may change.
                EXPECT_FALSE(form->DTPDate->isEnabled());
                EXPECT_FALSE(form->TxtParty->isEnabled());
                if (c.docId == 209) {
                    EXPECT_TRUE(sale()->txtDept->isEnabled());
                    EXPECT_TRUE(sale()->cboDept->isEnabled());
                }
                uitest::click(form->CmdCancel);
                ASSERT_TRUE(form->ShowDocument(doc));
            } else {
                EXPECT_EQ(boxes.texts(), QStringList{noEdit});
                EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
            }
        }
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        boxes.answer(c.deletes ? ui::Answer::No : ui::Answer::Ok);
        uitest::click(form->CmdDelete);
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_EQ(boxes.texts()[1], c.deletes ? "Are you sure to delete this DC?" : noDelete);
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
        EXPECT_TRUE(s.year.scalar("SELECT SPId FROM SP WHERE SPId = ?", {doc}).isValid());
    }
    // A wrong password stops an Edit nothing else forbids.
    ModalAnswerer boxes;
    answerEditDeletePassword(boxes, QStringLiteral("wrong"));
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdEdit);
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
}

// A challan drawn from a link is never edited; a wrong password stops Edit and Delete; Delete
// removes the challan with its consumption rows.
TEST_F(SalesChallan, ALinkedChallanIsDeletedNotEdited)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    const qint64 offer = offeredSource(s, OpenBooks(), 127, 128);
    StockDocument d = challan(128, QStringLiteral("1"));
    d.sttsId = QStringLiteral("2");
    d.agQDefId = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong();
    for (StockLine& l : d.lines)
        l.sourceOfferId = offer;
    {
        MessageCollector quiet;
        ASSERT_TRUE(save(d, OpenBooks()).saved()) << quiet.texts().join('|').toStdString();
    }
    openSale(128);
    ASSERT_TRUE(form->ShowDocument(d.spId));
    EXPECT_EQ(form->windowTitle(), "GDN For Sales   (Linked)");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdEdit);
        EXPECT_EQ(boxes.texts(), QStringList{"This document has  adjusted against some other document. Hence can't Edit.\n"
                                             "Instead Delete & Add New document."});
        EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("wrong"));
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdDelete);
        EXPECT_EQ(boxes.seen().size(), 2); // the password box, then its refusal; no question
        EXPECT_NE(boxes.texts().value(1), "Are you sure to delete this DC?");
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
    ModalAnswerer boxes;
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_FALSE(s.year.scalar("SELECT SPId FROM SP WHERE SPId = ?", {d.spId}).isValid());
    for (const char* t : {"LnkTrn1", "LnkTrn2", "LnkTrn3"})
        EXPECT_EQ(s.year.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0) << t;
}

// A shown challan: its reasons for removal, rates with two decimals, amounts as quantity x rate,
// the net, the department of an issue, and the ids of its automatic production documents.
TEST_F(SalesChallan, AShownChallanShowsItsLinesAndKnowsItsAutomaticDocuments)
{
    for (int kind : {128, 209}) {
        SCOPED_TRACE(kind);
        const qint64 doc = savedChallan(kind, QStringLiteral("7"));
        s.year.exec("INSERT INTO System (SystemId, ScrType, ScrId, ScrDocId, DstType, DstId, DstDocId) "
                    "VALUES ((SELECT COALESCE(MAX(SystemId), 0) + 1 FROM System), '1', ?, ?, '1', 9000 + ?, 179)",
                    {doc, kind, kind});
        s.year.exec("INSERT INTO SP (SPId, DocId, DocPref, DocNo, NewID, OldId, DocDate) VALUES (9000 + ?, 179, 'Auto', ?, 1, 1, ?)",
                    {kind, kind, kDay.toString(Qt::ISODate)});
        openSale(kind);
        ASSERT_TRUE(form->ShowDocument(doc));
        auto* f = static_cast<frmDCSale*>(form);
        EXPECT_EQ(f->autoDocuments().issue.spId, 9000 + kind);
        EXPECT_EQ(f->autoDocuments().receipt.spId, 0);
        QStringList cells;
        for (int c : {G::ColQty, G::ColRate, G::ColAmount, G::ColLinkRate, G::ColReason})
            cells << grid()->textMatrix(1, c);
        EXPECT_EQ(cells, (QStringList{"4", "12.50", "50.00", "12.50", "sold"}));
        EXPECT_EQ(grid()->textMatrix(2, G::ColReason), "sample");
        EXPECT_EQ(form->LblNet->text(), "52.50");
        if (kind == 209) {
            EXPECT_EQ(sale()->txtDept->text(), "STR");
            EXPECT_EQ(sale()->cboDept->currentText(), "Stores");
        }
        uitest::click(form->CmdCancel);
        EXPECT_EQ(f->autoDocuments(), SaleAutoDocuments{});
    }
}

// Typed and saved through the window in stock-control mode 2: the grid asks as the quantity is
// typed, Save asks twice before its transaction, and the challan is stored with its reason.
TEST_F(SalesChallan, ASaveOfAShortChallanAsksBeforeItsTransaction)
{
    stock(kBolt, 3);
    stockSetting(QStringLiteral("2"));
    newChallan(128);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        typeLine({{G::ColCode, "b1"}, {G::ColQty, "5"}, {G::ColRate, "2"}});
        EXPECT_EQ(boxes.texts(), QStringList{stockText("3.00", "5", true)});
    }
    typeCell(1, G::ColReason, QStringLiteral("sold"));
    {
        // No to the second question: nothing saved, the line's quantity marked.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes).answer(ui::Answer::No);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.seen().size(), 2);
        EXPECT_FALSE(form->blnSaved());
        EXPECT_EQ(grid()->row(), 1);
        EXPECT_EQ(grid()->col(), G::ColQty);
        EXPECT_EQ(grid()->cellBackColor(1, G::ColQty), QColor(192, 255, 255));
    }
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes).answer(ui::Answer::Yes);
    uitest::click(form->CmdSave);
    EXPECT_EQ(boxes.texts(), (QStringList{stockText("3.00", "5", true),
                                          "In 1 row for product BOLT M8 quantity in stock is 3 and quantity is 5.\r"
                                          "Do you want to issue more than stock?"}));
    EXPECT_TRUE(form->blnSaved());
    EXPECT_EQ(s.year.scalar("SELECT Qty || '/' || RgEntNo FROM SPDet").toString(), "5.0/sold");
}

// Where the sale issues its inputs to production, Save asks about an input short of stock before
// its transaction, and the window's save writes the automatic issue with the challan.
TEST_F(SalesChallan, TheWindowsSaveIssuesTheInputsToProduction)
{
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                   "VALUES (1, 1, 0, 'BM', 1, '2024-04-01', ?, 1, 1)", {kBolt});
    s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (1, 1, ?, 2, 1, 4)", {kOil});
    stock(kBolt, 10);
    stock(kOil, 3);
    stockSetting(QStringLiteral("2"));
    autoProduction(QStringLiteral("22"));
    newChallan(128);
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "2"}, {G::ColRate, "5"}});
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdSave);
    EXPECT_EQ(boxes.texts(), QStringList{"The stock of raw material CUTTING OIL is 3.00 and you are trying to issue quantity "
                                         "is 4.\rDo you want to issue more than stock?"});
    EXPECT_TRUE(form->blnSaved());
    EXPECT_EQ(s.year.scalar("SELECT GROUP_CONCAT(DocId || '/' || DocPref || DocNo) FROM (SELECT * FROM SP ORDER BY SPId)").toString(),
              "128/A1,179/Auto1");
    EXPECT_EQ(s.year.scalar("SELECT PrdId || '/' || Qty FROM SF2 WHERE SF1Id IN (SELECT SF1Id FROM SF1 WHERE DocId = 179)").toString(),
              "502/4.0");
}

// An issue to departments typed and saved: the department where the party would be, no group.
TEST_F(SalesChallan, AnIssueToADepartmentIsSavedWithTheDepartment)
{
    s.masters.exec("INSERT INTO DeptMst (DeptId, NewId, LocId, DeptCode, DeptName) VALUES (7, 1, 0, 'STR', 'Stores')");
    stock(kBolt, 10);
    newChallan(209);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{"Please select the department."});
        EXPECT_EQ(uitest::focused(), sale()->txtDept);
    }
    enter(sale()->txtDept, QStringLiteral("str"));
    closePopup();
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "2"}, {G::ColRate, "3"}});
    saveQuietly();
    const auto sp = s.year.one("SELECT DocId, Act1Id, Grp1Id FROM SP");
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->toInt("DocId"), 209);
    EXPECT_EQ(sp->toInt("Act1Id"), 7);
    EXPECT_EQ(sp->toInt("Grp1Id"), 0);
    EXPECT_EQ(s.year.scalar("SELECT PartyId FROM SF1").toInt(), 7);
}

// The printed challan: the template and heading the installation's print formats name for both
// kinds, the party or the department, the lines with their reasons. PALMOR_SAMPLE_DIR keeps the PDFs.
TEST_F(SalesChallan, APrintedChallan)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    for (int kind : {128, 209}) {
        SCOPED_TRACE(kind);
        const qint64 doc = savedChallan(kind, QString::number(kind));
        for (const char* type : {"txt", "pdf"}) {
            const QString name = QStringLiteral("dc%1.%2").arg(kind).arg(QLatin1String(type));
            RptWIPBill dlg(s.windowBooks(), kind, doc);
            dlg.output.optFile->setChecked(true);
            dlg.output.txtFileName->setText(name);
            ModalAnswerer told;
            told.answer(ui::Answer::Ok);
            dlg.cmdOk->click();
            EXPECT_EQ(told.texts(), QStringList{FileWrittenText(s.path(name))});
            QFile out(s.path(name));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << dlg.Cr.lastError().toStdString();
            const QByteArray bytes = out.readAll();
            if (QLatin1String(type) == QLatin1String("pdf")) {
                EXPECT_TRUE(bytes.startsWith("%PDF-"));
                const QString keep = qEnvironmentVariable("PALMOR_SAMPLE_DIR");
                if (!keep.isEmpty()) {
                    QFile::remove(QDir(keep).filePath(name));
                    QFile::copy(out.fileName(), QDir(keep).filePath(name));
                }
                continue;
            }
            const QString text = QString::fromUtf8(bytes);
            for (const QString& part : {kind == 128 ? QStringLiteral("GDN - SALES") : QStringLiteral("ISSUE TO DEPARTMENTS"), QStringLiteral("DC No.: DC/%1").arg(kind),
                                        kind == 128 ? QStringLiteral("Dispatched to: ARJUN TRADERS")
                                                    : QStringLiteral("Issued to: Stores"),
                                        QStringLiteral("top shelf; sold"), QStringLiteral("sample"), QStringLiteral("52.50")})
                EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        }
    }
}

} // namespace

// Browsing: a first ▲ from the last challan's number takes the first; a series with no challan
// leaves the prefix empty after ▲ and gives the kind's latest prefix back after ▼.
TEST_F(SalesChallan, BrowsingPastTheEndAndAnEmptySeries)
{
    savedChallan(128, QStringLiteral("1"));
    savedChallan(128, QStringLiteral("2"));
    openSale(128);
    form->TxtDocPrefix->setText(QStringLiteral("DC/"));
    form->TxtDocNo->setText(QStringLiteral("2"));
    form->cmdUp->setFocus();
    uitest::settle();
    {
        ModalAnswerer none;
        uitest::click(form->cmdUp);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(form->TxtDocNo->text(), "1");

    for (QPushButton* button : {form->cmdUp, form->cmdDown}) {
        uitest::click(form->CmdCancel);
        form->TxtDocPrefix->setText(QStringLiteral("ZZ"));
        form->cmdUp->setFocus();
        uitest::settle();
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(button);
        EXPECT_EQ(boxes.texts(), QStringList{"No records"});
        EXPECT_EQ(form->TxtDocPrefix->text(), button == form->cmdUp ? "" : "DC/");
    }
}
