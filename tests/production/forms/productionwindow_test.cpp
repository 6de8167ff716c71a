// The issue to production and receipt from production windows typed as a clerk types them: both
// kinds open at once, the stock and minimum-level rules in each control mode, an edited issue, a
// receipt's quantities and rate, browsing, searching, the guard on documents another save wrote,
// and a printed issue.

#include "core/globals.h"
#include "documents/form/formfixture.h"
#include "documents/form/frmSearchDoc.h"
#include "reports/common/forms/RptWIPBill.h"
#include "reports/common/forms/printdialogs.h"
#include "masters/forms/mastersforms.h"
#include "platform/ui/listview.h"
#include "production/forms/frmIsuRecPdn.h"
#include "production/forms/productiongrid.h"
#include "production/productionfixture.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/editpassword.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace storetest;
using G = ProductionGrid;

namespace {

const QDate kJune(2024, 6, 20);

class ProductionWindow : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        // Rate and Amount shown for both kinds; no stock or minimum-level control.
        s.settings.exec("DELETE FROM DocSet WHERE DocId IN (179, 180)");
        for (int kind : {179, 180})
            s.settings.exec("INSERT INTO DocSet (NewId, LocId, MdlId, DocId, ERPDocType, Set1) VALUES (?, 0, 19, ?, '1', '1')",
                            {s.newId(), kind});
        controls('0', '0');
        openingStock(s, kBolt, 10);
        s.masters.exec("UPDATE PrdMst SET PrdMinLevel = 100");
    }
    // The company's stock control (character 8 of its options) and minimum-level control (19).
    void controls(char stock, char minimum)
    {
        QString options(20, u'0');
        options[7] = QLatin1Char(stock);
        options[18] = QLatin1Char(minimum);
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {options, s.newId()});
    }
    frmIsuRecPdn* open(int kind)
    {
        delete form;
        form = nullptr;
        auto* w = new frmIsuRecPdn(s.windowBooks(), kind);
        form = w;
        EXPECT_TRUE(uitest::showActive(w));
        uitest::settle();
        return w;
    }
    ProductionGrid* Fg() const { return qobject_cast<ProductionGrid*>(grid()); }
    // Prefix left with Tab (the next number proposed), number left with Tab, Yes to the question.
    void startNew(const QString& prefix, const QString& expectedNumber)
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, prefix);
        EXPECT_EQ(form->TxtDocNo->text(), expectedNumber);
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new Document?"});
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::New);
        form->DTPDate->setValue(kJune);
    }
    void typeCell(int row, int col, const QString& text)
    {
        grid()->setFocus();
        grid()->setRow(row);
        grid()->setCol(col);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
    }
    void typeLine(std::initializer_list<std::pair<int, QString>> cells)
    {
        const int r = grid()->rows() - 1;
        for (const auto& [c, text] : cells)
            typeCell(r, c, text);
    }
    void saveQuietly()
    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
        EXPECT_TRUE(form->blnSaved());
    }
    // An issue of `qty` bolts typed and saved as P/<number> on 20 June.
    qint64 typedIssue(const QString& number, double qty)
    {
        open(179);
        startNew(QStringLiteral("P"), number);
        typeLine({{G::ColCode, QStringLiteral("b1")}, {G::ColQty, QString::number(qty)}});
        saveQuietly();
        return s.year.scalar("SELECT SPId FROM SP WHERE DocId = 179 AND DocNo = ?", {number}).toLongLong();
    }
    QString cells(int row, std::initializer_list<int> cols) const
    {
        QStringList out;
        for (int c : cols)
            out << grid()->textMatrix(row, c);
        return out.join(u'|');
    }
    QString lineRow(qint64 spId) const
    {
        const db::Row r = *s.year.one("SELECT SP.DocId, SP.DocNo, SPDet.PrdId, SPDet.Qty, SPDet.Qty2, SPDet.Qty3, SPDet.Rate, "
                                      "SF2.Qty AS Moved FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                                      "JOIN SF1 ON SF1.DocId = SP.DocId AND SF1.DocNo = SP.DocNo "
                                      "JOIN SF2 ON SF2.SF1Id = SF1.SF1Id WHERE SP.SPId = ?",
                                      {spId});
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << r.value(i).toString();
        return v.join(u'|');
    }
};

// An issue window and a receipt window side by side: each has its kind's caption and columns,
// numbers in its own series and saves its own kind.
TEST_F(ProductionWindow, BothKindsOpenAtOnceEachSavingItsOwnKind)
{
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                   "SELECT 103, 1, 'PETTY CASH', ActGrpId, 'PC1' FROM ActGrpMst WHERE ActGrpType = 'CASH' LIMIT 1");
    ASSERT_EQ(s.masters.scalar("SELECT COUNT(*) FROM ActMst WHERE ActId = 103").toInt(), 1);
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                   "SELECT 104, 1, 'RAVI KUMAR', ActGrpId, 'E1' FROM ActGrpMst WHERE ActGrpType = 'EMPY' LIMIT 1");
    ASSERT_EQ(s.masters.scalar("SELECT COUNT(*) FROM ActMst WHERE ActId = 104").toInt(), 1);
    auto* issue = new frmIsuRecPdn(s.windowBooks(), 179);
    auto* receipt = new frmIsuRecPdn(s.windowBooks(), 180);
    ASSERT_TRUE(uitest::showActive(issue));
    ASSERT_TRUE(uitest::showActive(receipt));
    EXPECT_EQ(issue->windowTitle(), "Issue To Production");
    EXPECT_EQ(receipt->windowTitle(), "Receive From Production");
    for (frmIsuRecPdn* w : {issue, receipt})
        EXPECT_EQ(w->CmdsavePrint->text(), "S&ave&&Print");
    EXPECT_EQ(issue->grid()->textMatrix(0, G::ColQty).trimmed(), "Qty Issued");
    EXPECT_EQ(receipt->grid()->textMatrix(0, G::ColQty).trimmed(), "Qty Produced");
    EXPECT_EQ(issue->grid()->cols(), 14);
    for (int c = 1; c < 14; ++c) {
        const bool hidden = c >= G::ColPrdId;
        EXPECT_EQ(issue->grid()->colWidth(c) == 0, hidden || c == G::ColRejected || c == G::ColOk) << c;
        EXPECT_EQ(receipt->grid()->colWidth(c) == 0, hidden) << c;
    }
    // The party is optional and there is nothing to load from a link or ship.
    for (QWidget* w : std::initializer_list<QWidget*>{issue->CmdLink, issue->TxtOrderNo, issue->txtDCNo, issue->txtLRNo,
                                                      issue->txtVehNo, issue->txtTnpt})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(issue->TxtParty->isHidden());
    // The number box takes digits only.
    receipt->TxtDocNo->setFocus(); // the window shown last is the active one
    uitest::settle();
    uitest::type(QStringLiteral("1.2/3"));
    EXPECT_EQ(receipt->TxtDocNo->text(), "123");
    receipt->TxtDocNo->clear();
    // The party list holds the one set of party groups: employees and cash as well.
    for (frmIsuRecPdn* w : {issue, receipt}) {
        QStringList parties;
        for (int i = 0; i < w->CboParty->count(); ++i)
            parties << w->CboParty->itemText(i);
        for (const char* party : {"ARJUN TRADERS", "PETTY CASH", "RAVI KUMAR"})
            EXPECT_TRUE(parties.contains(QLatin1String(party))) << party << ": " << parties.join('|').toStdString();
        EXPECT_FALSE(parties.contains("SALES DEPOT")) << parties.join('|').toStdString();
    }

    for (StockDocumentForm* w : {static_cast<StockDocumentForm*>(issue), static_cast<StockDocumentForm*>(receipt)}) {
        form = w;
        ASSERT_TRUE(uitest::showActive(w));
        startNew(QStringLiteral("P"), QStringLiteral("1"));
        typeLine({{G::ColCode, QStringLiteral("b1")}, {G::ColQty, QStringLiteral("4")}});
        saveQuietly();
        form = nullptr;
    }
    delete issue;
    delete receipt;
    EXPECT_EQ(s.year.scalar("SELECT group_concat(DocId || ':' || DocPref || DocNo, ' ') FROM "
                            "(SELECT * FROM SP ORDER BY SPId)")
                  .toString(),
              "179:P1 180:P1");
    // An issue moves its quantity out, a receipt its OK quantity in.
    const qint64 first = s.year.scalar("SELECT MIN(SPId) FROM SP").toLongLong();
    EXPECT_EQ(lineRow(first), "179|1|501|4|0|4|0|4");
    EXPECT_EQ(lineRow(first + 1), "180|1|501|4|0|4|0|4");
}

// Eleven bolts typed against a stock of ten, in each stock-control mode; and a quantity above the
// month's minimum level in each minimum-level mode.
TEST_F(ProductionWindow, AnIssueMeetsTheStockAndTheMinimumLevelAsTheCompanyControlsThem)
{
    const QString stock = QStringLiteral("The quantity you are issueing is more than balance Quantity 10.00");
    const QString minimum = QStringLiteral("The quantity you are issueing is more than the minimum qty.");
    s.masters.exec("UPDATE PrdMst SET PrdMinLevel = 6 WHERE PrdId = ?", {kBolt});
    struct Case {
        char stock, minimum;
        const char* typed;
        ui::Answer answer;
        QString message; // "" none
        QString title;
        bool taken;
    };
    const Case cases[] = {
        {'1', '0', "11", ui::Answer::Ok, stock, "Validation message", false},
        {'2', '0', "11", ui::Answer::No, stock + "\rDo you want to issue?", "Confirmation question", false},
        {'2', '0', "11", ui::Answer::Yes, stock + "\rDo you want to issue?", "Confirmation question", true},
        {'0', '0', "11", ui::Answer::Ok, {}, {}, true},
        {'1', '0', "10", ui::Answer::Ok, {}, {}, true},
        {'0', '3', "7", ui::Answer::Ok, minimum, "Quantity control message", false},
        {'0', '1', "7", ui::Answer::No, minimum + " Do you want to proceed?", "Confirmation question", false},
        {'0', '1', "7", ui::Answer::Yes, minimum + " Do you want to proceed?", "Confirmation question", true},
        {'0', '3', "6", ui::Answer::Ok, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((std::string{c.stock, '/', c.minimum, ' '} + c.typed));
        controls(c.stock, c.minimum);
        open(179);
        startNew(QStringLiteral("P"), QStringLiteral("1"));
        typeLine({{G::ColCode, QStringLiteral("b1")}});
        EXPECT_EQ(cells(1, {G::ColName, G::ColBalance, G::ColUnit}), "BOLT M8|10.00|Nos");
        ModalAnswerer boxes;
        if (!c.message.isEmpty())
            boxes.answer(c.answer);
        typeCell(1, G::ColQty, QString::fromLatin1(c.typed));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].text, c.message);
            EXPECT_EQ(boxes.seen()[0].title, c.title);
        }
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), c.taken ? QString::fromLatin1(c.typed) : QString());
        EXPECT_EQ(grid()->textEditor()->isVisible(), !c.taken);
        grid()->abandonEdit();
    }
}

// Stock 10 and an issue of 8 saved: the issue may go up to 10 when edited, its own 8 being back in
// the stock and out of the month's sum.
TEST_F(ProductionWindow, ASavedIssueEditedUpByOneWithinStock)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    s.masters.exec("UPDATE PrdMst SET PrdMinLevel = 10 WHERE PrdId = ?", {kBolt});
    const qint64 id = typedIssue(QStringLiteral("1"), 8);
    controls('1', '3');
    open(179);
    ASSERT_TRUE(form->ShowDocument(id));
    {
        ModalAnswerer password;
        answerEditDeletePassword(password, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
    }
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    ModalAnswerer none;
    typeCell(1, G::ColQty, QStringLiteral("9"));
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('|').toStdString();
    EXPECT_EQ(grid()->textMatrix(1, G::ColQty), "9");
    saveQuietly();
    EXPECT_EQ(lineRow(id), "179|1|501|9|0|9|0|9");

    // Now 1 is left: a new issue of 2 is over the stock.
    open(179);
    startNew(QStringLiteral("P"), QStringLiteral("2"));
    typeLine({{G::ColCode, QStringLiteral("b1")}});
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    typeCell(1, G::ColQty, QStringLiteral("2"));
    EXPECT_EQ(boxes.texts(), QStringList{"The quantity you are issueing is more than balance Quantity 1.00"});
}

// A receipt chosen by name comes as one unit at the net rate of the product's newest purchase order
// or requisition; produced, rejected and OK follow each other; the total follows the amounts.
TEST_F(ProductionWindow, AReceiptTypedByNameWithItsRateAndQuantities)
{
    s.year.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate) VALUES (1, 5, ?, ?, '2024-05-01'), "
                "(2, 2, ?, ?, '2024-05-20'), (3, 1, ?, ?, '2024-06-01')",
                {s.newId(), s.oldId(), s.newId(), s.oldId(), s.newId(), s.oldId()});
    s.year.exec("INSERT INTO SpOrdDet (SPOrdDetId, SpOrdId, PrdId, Qty, Rate) VALUES (1, 1, ?, 1, 9), (2, 2, ?, 1, 12.5), "
                "(3, 3, ?, 1, 99)",
                {kBolt, kBolt, kBolt});
    open(180);
    startNew(QStringLiteral("R"), QStringLiteral("1"));
    grid()->setFocus();
    grid()->setCurrentCell(1, G::ColName);
    ModalAnswerer none;
    uitest::type(QStringLiteral("bolt m8"));
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(cells(1, {G::ColCode, G::ColBalance, G::ColQty, G::ColUnit, G::ColRejected, G::ColOk, G::ColRate, G::ColAmount}),
              "B1|10.00|1|Nos|0|1|12.5|12.50");
    EXPECT_EQ(form->LblNet->text(), "12.50");
    EXPECT_EQ(grid()->rows(), 3);

    typeCell(1, G::ColQty, QStringLiteral("10"));
    typeCell(1, G::ColRejected, QStringLiteral("3"));
    EXPECT_EQ(cells(1, {G::ColQty, G::ColRejected, G::ColOk, G::ColAmount}), "10|3.00|7.00|125.00");
    typeCell(1, G::ColOk, QStringLiteral("8"));
    EXPECT_EQ(cells(1, {G::ColRejected, G::ColOk}), "2.00|8.00");
    typeCell(1, G::ColRate, QStringLiteral("2"));
    EXPECT_EQ(form->LblNet->text(), "20.00");
    typeCell(1, G::ColAmount, QStringLiteral("25"));
    EXPECT_EQ(cells(1, {G::ColRate, G::ColAmount}), "2.50|25.00");
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('|').toStdString();
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColRejected, QStringLiteral("11"));
        EXPECT_EQ(boxes.texts(), QStringList{"The quantity rejected is more than quantity produced!"});
        grid()->abandonEdit();
    }
    typeCell(1, G::ColRemark, QStringLiteral("first batch"));
    // Enter after the remark goes back to the line's code.
    EXPECT_EQ(std::pair(grid()->row(), grid()->col()), std::pair(1, int(G::ColCode)));
    saveQuietly();
    const qint64 id = s.year.scalar("SELECT SPId FROM SP WHERE DocId = 180").toLongLong();
    EXPECT_EQ(lineRow(id), "180|1|501|10|2|8|2.5|8");
    EXPECT_EQ(s.year.scalar("SELECT PrdExt3 FROM SPDet WHERE SPId = ?", {id}).toString(), "first batch");
}

// A receipt saved from its window writes the automatic issue the company asks for, from the
// product's bill of materials; deleted from the window, it takes that issue with it.
TEST_F(ProductionWindow, AReceiptsAutomaticIssueComesAndGoesWithIt)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (601, 1, 'FAN', 'F1', 1, '010')");
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                   "VALUES (1, 1, 0, 'BM', 1, '2024-04-01', 601, 5, 1)");
    s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (1, 1, ?, 2, 1, 7.5), "
                   "(1, 2, ?, 3, 1, 7.5)",
                   {kBolt, kOil});
    s.settings.exec("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')", {s.newId()});
    const QStringList before = pdntest::productionRows(s.year);
    open(180);
    startNew(QStringLiteral("R"), QStringLiteral("1"));
    typeLine({{G::ColCode, QStringLiteral("f1")}, {G::ColQty, QStringLiteral("10")}});
    saveQuietly();
    const QString issued = s.year.scalar("SELECT group_concat(PrdId || ':' || Qty, ' ') FROM (SELECT SPDet.PrdId, SPDet.Qty "
                                         "FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId WHERE SP.DocId = 179 "
                                         "AND SP.DocPref = 'Auto' ORDER BY SPDet.SrNo)")
                               .toString();
    EXPECT_EQ(issued, "501:4.0 502:6.0"); // 10 fans of a bill of 2 bolts and 3 oil for 5

    const qint64 receipt = s.year.scalar("SELECT SPId FROM SP WHERE DocId = 180").toLongLong();
    ASSERT_TRUE(form->ShowDocument(receipt));
    ModalAnswerer boxes;
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(boxes.texts().last(), "Are you sure to delete this Document?");
    EXPECT_EQ(pdntest::productionRows(s.year), before);
}

// The issue a receipt wrote by itself is the latest issue, but a new one is proposed in the clerk's
// own series, which the guard on automatic documents lets him edit.
TEST_F(ProductionWindow, ANewIssueIsProposedInTheClerksSeriesNotTheAutomaticOne)
{
    s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) VALUES (601, 1, 'FAN', 'F1', 1, '010')");
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                   "VALUES (1, 1, 0, 'BM', 1, '2024-04-01', 601, 5, 1)");
    s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (1, 1, ?, 1, 1, 7.5)", {kBolt});
    s.settings.exec("INSERT OR REPLACE INTO SysSet (NewId, Set1) VALUES (?, '20')", {s.newId()});
    typedIssue(QStringLiteral("1"), 2);
    open(180);
    startNew(QStringLiteral("R"), QStringLiteral("1"));
    typeLine({{G::ColCode, QStringLiteral("f1")}, {G::ColQty, QStringLiteral("5")}});
    saveQuietly();
    ASSERT_EQ(rows("SELECT DocPref, DocNo FROM SP WHERE DocId = 179 ORDER BY SPId"), QStringList({"P|1", "Auto|1"}));

    open(179);
    EXPECT_EQ(form->TxtDocPrefix->text(), "P");
    form->TxtDocPrefix->setFocus();
    uitest::settle();
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    uitest::key(Qt::Key_Tab);
    EXPECT_EQ(form->TxtDocNo->text(), "2");
    uitest::key(Qt::Key_Tab);
    EXPECT_EQ(boxes.texts(), QStringList{"Do you want to add new Document?"});
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
}

// Browsing and searching an issue window find the issues only, in number order.
TEST_F(ProductionWindow, BrowseAndSearchStayWithTheWindowsKind)
{
    const Books ctx = OpenBooks();
    for (const char* number : {"1", "2"})
        pdntest::storedProduction(s, ctx, 179, QString::fromLatin1(number));
    pdntest::storedProduction(s, ctx, 180, QStringLiteral("3"));
    open(179);
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        ModalAnswerer boxes;
        boxes.allowUnused();
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->cmdUp);
        shown << form->TxtDocPrefix->text() + form->TxtDocNo->text() + u'=' + boxes.texts().join(u',');
    }
    EXPECT_EQ(shown, (QStringList{"P1=", "P2=", "P2=Last DC of the series"}));
    // Page Down in the prefix box goes back.
    form->TxtDocPrefix->setFocus();
    uitest::settle();
    uitest::key(Qt::Key_PageDown);
    EXPECT_EQ(form->TxtDocNo->text(), "1");

    QStringList listed;
    ModalAnswerer dialogs;
    dialogs.answer([&](QWidget* w) {
        auto* d = qobject_cast<frmSearchDoc*>(w);
        ASSERT_TRUE(d);
        for (int r = 0; r < d->lvwDoc->rowCount(); ++r)
            listed << d->lvwDoc->text(r, 0).simplified();
        uitest::click(d->cmdDoc(0));
    });
    uitest::click(form->CmdSearch);
    EXPECT_EQ(listed, (QStringList{"P 1", "P 2"}));
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    EXPECT_EQ(gRptDocId, 179);
}

// Edit and Delete of a receipt a sales invoice wrote are refused on the window, with the words of
// the guard; an issue a receipt wrote opens for editing after the password.
TEST_F(ProductionWindow, TheGuardOnDocumentsAnotherSaveWrote)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    const Books ctx = OpenBooks();
    const StockDocument receipt = pdntest::storedProduction(s, ctx, 180, QStringLiteral("1"));
    pdntest::tie(s, 9001, 165, receipt.spId, 180);
    open(180);
    for (QPushButton* button : {form->CmdEdit, form->CmdDelete}) {
        ASSERT_TRUE(form->ShowDocument(receipt.spId));
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(button);
        EXPECT_EQ(boxes.texts(),
                  QStringList{"This is automatic generated entry, hence can not be edited or deleted manually."});
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    }
    const StockDocument ownReceipt = pdntest::storedProduction(s, ctx, 180, QStringLiteral("2"));
    const StockDocument issue = pdntest::storedProduction(s, ctx, 179, QStringLiteral("1"));
    pdntest::tie(s, ownReceipt.spId, 180, issue.spId, 179);
    open(179);
    ASSERT_TRUE(form->ShowDocument(issue.spId));
    ModalAnswerer password;
    answerEditDeletePassword(password, QStringLiteral("Del 9"));
    uitest::click(form->CmdEdit);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing);
}

// Rate and Amount neither shown nor hidden by the kind's settings: a warning as the window opens;
// hidden by them, the columns are gone.
TEST_F(ProductionWindow, TheKindsSettingsShowOrHideTheValues)
{
    s.settings.exec("UPDATE DocSet SET Set1 = '' WHERE DocId = 179");
    s.settings.exec("UPDATE DocSet SET Set1 = '2' WHERE DocId = 180");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        open(179);
        EXPECT_EQ(boxes.texts(), QStringList{"You had not defined Rate And Amount Show or Hide.Please go the menu "
                                             "'Utilities\\Entry Form Settings' and select "});
        EXPECT_NE(grid()->colWidth(G::ColRate), 0);
    }
    ModalAnswerer none;
    open(180);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(grid()->colWidth(G::ColRate), 0);
    EXPECT_EQ(grid()->colWidth(G::ColAmount), 0);
}

// A printed issue: the production format of the installation, to a PDF.
TEST_F(ProductionWindow, APrintedIssue)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    const qint64 id = typedIssue(QStringLiteral("1"), 3);
    s.year.exec("UPDATE SPDet SET Rate = 4.5, PrdExt3 = 'for line 2' WHERE SPId = ?", {id});
    open(179);
    ASSERT_TRUE(form->ShowDocument(id));
    const QString file = QDir(gAppPath).filePath(QStringLiteral("issue.pdf"));
    const QString textFile = QDir(gAppPath).filePath(QStringLiteral("issue.txt"));
    QFile::remove(file);
    QFile::remove(textFile);
    ModalAnswerer dialogs;
    dialogs.answer([&](QWidget* w) {
        auto* d = dynamic_cast<RptWIPBill*>(w);
        ASSERT_TRUE(d);
        d->output.optFile->setChecked(true);
        for (const char* name : {"issue.pdf", "issue.txt"}) {
            d->output.txtFileName->setText(QString::fromLatin1(name));
            uitest::click(d->cmdOk);
        }
        uitest::click(d->cmdClose);
    });
    dialogs.answer(ui::Answer::Ok).answer(ui::Answer::Ok); // where each file went
    uitest::click(form->CmdPrint);
    EXPECT_EQ(gRptDocId, 179);
    EXPECT_EQ(gSpId, id);
    QFile printed(textFile);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << dialogs.texts().join('|').toStdString();
    const QString text = QString::fromUtf8(printed.readAll());
    for (const char* part : {"ISSUE TO PRODUCTION", "Document No.: P1", "Date: 20/06/2024", "BOLT M8", "3.000", "13.50",
                             "for line 2", "Total (1 lines)"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Rejected"))) << text.toStdString();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // PALMOR_SAMPLE_DIR keeps a copy, for looking at the page.
    const QString keep = qEnvironmentVariable("PALMOR_SAMPLE_DIR");
    if (!keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(QStringLiteral("issue.pdf")));
        QFile::copy(pdf.fileName(), QDir(keep).filePath(QStringLiteral("issue.pdf")));
    }
}

} // namespace
