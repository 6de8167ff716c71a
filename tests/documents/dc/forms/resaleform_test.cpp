// The resale challan window typed as a clerk types it: quantities at the product's decimals, the
// stock always refused, the rates hidden and never stored, lines drawn from a link, edit, delete
// and print.

#include "core/globals.h"
#include "core/stock.h"
#include "documents/dc/challanfixture.h"
#include "documents/dc/forms/dcforms.h"
#include "documents/dc/forms/resalegrid.h"
#include "documents/dc/resalekind.h"
#include "documents/form/gdnfixture.h"
#include "documents/store/linkfixture.h"
#include "reports/common/forms/RptWIPBill.h"
#include "platform/ui/controls.h"
#include "platform/ui/states.h"
#include "setup/installation.h"
#include "support/editpassword.h"

#include <QDir>
#include <QFile>
#include <QLabel>

using namespace storetest;
using G = ResaleChallanGrid;

namespace {

const QString kStockText = QStringLiteral("The quantity you are issueing is more than balance Quantity ");

class ResaleChallan : public GdnForm {
protected:
    void openResale()
    {
        delete form;
        form = nullptr;
        // As the menu item makes it: the window registered for the form's name and kind.
        registerDcForms([this](const FormKey& key, FormFactory make) {
            if (key.name == u"frmDCReSale") {
                EXPECT_EQ(key.kind, 131);
                form = qobject_cast<StockDocumentForm*>(make(s.windowBooks(), key.kind));
            }
        });
        ASSERT_TRUE(form);
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    void newResale(const QString& number = QStringLiteral("1"))
    {
        openResale();
        startNew(QStringLiteral("R"), number);
        party();
    }
    // Typed in the entry row's name column and taken with Enter.
    void productByName(const QString& name)
    {
        grid()->setFocus();
        grid()->setCurrentCell(grid()->rows() - 1, G::ColName);
        uitest::type(name);
        uitest::key(Qt::Key_Return);
    }
    QStringList cells(int row, std::initializer_list<int> cols) const
    {
        QStringList out;
        for (int c : cols)
            out << grid()->textMatrix(row, c);
        return out;
    }
    void grabWindow(const char* name)
    {
        const QString dir = qEnvironmentVariable("PALMOR_GRAB_DIR");
        if (!dir.isEmpty())
            form->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }
};

// A challan typed by name and by code, the quantities at each product's decimals, Units the last
// entry column; saved with every rate 0 and shown again with a Net of 0.00.
TEST_F(ResaleChallan, ATypedChallanKeepsQuantitiesOnly)
{
    stock(kBolt, 10);
    stock(kOil, 10);
    s.masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, SalRate) "
                   "VALUES (1, 1, ?, '2', '2024-04-01', ?, 7.25)",
                   {kOil, kParty});
    const qint64 link = addLink(s, 131, 128);
    newResale();
    EXPECT_EQ(form->windowTitle(), "DC for ReSale");
    EXPECT_EQ(form->objectName(), "frmDCReSale");
    EXPECT_EQ(grid()->cols(), 17);
    for (int c = 1; c < 17; ++c)
        EXPECT_EQ(grid()->colWidth(c) == 0, c >= G::ColRate) << c;
    for (QWidget* hidden : std::initializer_list<QWidget*>{form->txtInvNo, form->txtDCNo, form->CboType})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

    // By name: one of it at the product's decimals, the party's rate behind the Net label.
    productByName(QStringLiteral("cutting oil"));
    EXPECT_EQ(cells(1, {G::ColCode, G::ColQty, G::ColUnit, G::ColRate, G::ColAmount, G::ColDecimals}),
              (QStringList{"O1", "1.000", "Nos", "7.25", "7.25", "3"}));
    EXPECT_EQ(form->LblNet->text(), "7.25");
    typeCell(1, G::ColQty, QStringLiteral("2.5"));
    EXPECT_EQ(grid()->textMatrix(1, G::ColQty), "2.500");
    EXPECT_EQ(form->LblNet->text(), "18.13");
    // The quantity goes on to Units, and Enter there back to the line's code.
    EXPECT_EQ(grid()->col(), G::ColUnit);
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(grid()->col(), G::ColCode);

    // By code: the product alone, then its quantity.
    typeLine({{G::ColCode, "b1"}});
    EXPECT_EQ(cells(2, {G::ColName, G::ColQty, G::ColDecimals}), (QStringList{"BOLT M8", "", "0"}));
    typeCell(2, G::ColQty, QStringLiteral("4"));
    EXPECT_EQ(grid()->textMatrix(2, G::ColQty), "4.00");
    grabWindow("resale-typed");
    saveQuietly();
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);

    const qint64 sp = s.year.scalar("SELECT SPId FROM SP WHERE DocId = 131").toLongLong();
    ASSERT_GT(sp, 0);
    EXPECT_EQ(s.year.scalar("SELECT GROUP_CONCAT(PrdId || '/' || Qty || '/' || Rate) FROM (SELECT * FROM SPDet "
                            "WHERE SPId = ? ORDER BY SrNo)", {sp})
                  .toString(),
              "502/2.5/0.0,501/4.0/0.0");
    EXPECT_EQ(s.year.scalar("SELECT SUM(Rate) FROM SF2").toDouble(), 0);
    EXPECT_EQ(s.year.scalar("SELECT DocAmt || '/' || (SELECT SUM(Rate) + SUM(Amt) FROM LnkNew2) FROM LnkNew1 WHERE AgQDefId = ?",
                            {link})
                  .toString(),
              "0.0/0.0");

    showNumber(QStringLiteral("1"));
    EXPECT_EQ(cells(1, {G::ColQty, G::ColRate, G::ColAmount}), (QStringList{"2.500", "0.00", "0.00"}));
    EXPECT_EQ(grid()->textMatrix(2, G::ColQty), "4.00");
    EXPECT_EQ(form->LblNet->text(), "0.00");
}

// A quantity above the stock is refused whatever the company's stock control, the stock named with
// the product's decimals and shared over the challan's lines of the product.
TEST_F(ResaleChallan, AQuantityAboveTheStockIsAlwaysRefused)
{
    stock(kBolt, 5);
    stock(kOil, 4.9996);
    for (const char* setting : {"1", "2", "0"}) {
        SCOPED_TRACE(setting);
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?",
                      {QStringLiteral("0000000") + QLatin1String(setting), s.newId()});
        newResale();
        typeLine({{G::ColCode, "b1"}});
        struct Step {
            int row, col;
            const char* typed;
            const char* refusal; // the stock named; "" accepted
        };
        const Step steps[] = {
            {1, G::ColQty, "6", "5.00"}, {1, G::ColQty, "5", ""},
            {2, G::ColCode, "o1", ""},  {2, G::ColQty, "5.001", "5.000"}, {2, G::ColQty, "5", ""},
            {3, G::ColCode, "b1", ""},  {3, G::ColQty, "1", "0.00"},
        };
        for (const Step& st : steps) {
            SCOPED_TRACE(std::string(st.typed) + " in " + std::to_string(st.row));
            grid()->abandonEdit();
            const bool refused = *st.refusal != 0;
            ModalAnswerer boxes;
            if (refused)
                boxes.answer(ui::Answer::Ok);
            typeCell(st.row, st.col, QString::fromLatin1(st.typed));
            if (refused) {
                ASSERT_EQ(boxes.seen().size(), 1);
                EXPECT_EQ(boxes.seen()[0].text, kStockText + QLatin1String(st.refusal));
                EXPECT_EQ(boxes.seen()[0].title, "Stock control message");
                EXPECT_TRUE(grid()->textEditor()->isVisible());
            } else {
                EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('|').toStdString();
            }
        }
        EXPECT_EQ(cells(1, {G::ColQty}) + cells(2, {G::ColQty}), (QStringList{"5.00", "5.000"}));
        grid()->abandonEdit();
        uitest::click(form->CmdCancel);
    }
}

// The stock checked again at the save (another workstation issued meanwhile): the refusal names
// the product and its line, and nothing is saved.
TEST_F(ResaleChallan, TheRefusalAtTheSaveNamesTheProductAndItsLine)
{
    stock(kBolt, 10);
    stock(kOil, 10);
    newResale();
    typeLine({{G::ColCode, "o1"}, {G::ColQty, "2"}});
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "6"}});
    grid()->abandonEdit();
    s.year.exec("UPDATE OpStk SET Qty = 3 WHERE PrdId = ?", {kBolt});
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdSave);
    EXPECT_EQ(boxes.texts(), QStringList{kStockText + "3.00\rProduct: BOLT M8 (line 2)"});
    EXPECT_FALSE(form->blnSaved());
    EXPECT_EQ(s.year.scalar("SELECT COUNT(*) FROM SP").toInt(), 0);
}

// Editing a stored challan: what it issued is added back, so it may issue that again and no more.
TEST_F(ResaleChallan, AnEditedChallanMayIssueItsOwnQuantityAgain)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    stock(kBolt, 10);
    newResale();
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "8"}});
    saveQuietly();
    EXPECT_EQ(GetOpenCloseStock(OpenBooks(), kChallanDay, kChallanDay, kBolt, QStringLiteral("Cl")), 2);
    showNumber(QStringLiteral("1"));
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColQty, QStringLiteral("11"));
        EXPECT_EQ(boxes.texts(), QStringList{kStockText + "10.00"});
    }
    grid()->abandonEdit();
    {
        ModalAnswerer none;
        typeCell(1, G::ColQty, QStringLiteral("10"));
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('|').toStdString();
    }
    saveQuietly();
    EXPECT_EQ(s.year.scalar("SELECT Qty FROM SPDet").toDouble(), 10);
}

// Lines drawn from a sale: the pending quantities at the product's decimals, the source's rate
// (1 where it has none) behind the Net label, the quantity held to the link balance, the header
// from the source; saved as quantities only.
TEST_F(ResaleChallan, ALinkedChallanIsDrawnFromItsSource)
{
    stock(kBolt, 100);
    stock(kOil, 100);
    const qint64 offer = offeredSource(s, OpenBooks(), 161, 131);
    const qint64 def = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}).toLongLong();
    s.year.exec("UPDATE LnkNew2 SET Rate = 12.5 WHERE LnkNew1Id = ? AND PrdId = ?", {offer, kBolt});
    s.year.exec("UPDATE LnkNew2 SET Rate = 0, Qty = 7 WHERE LnkNew1Id = ? AND PrdId = ?", {offer, kOil});
    newResale();
    loadFromLink(def);
    EXPECT_EQ(form->windowTitle(), "DC for ReSale  (Linked)");
    EXPECT_EQ(form->strSttsId(), "2");
    EXPECT_TRUE(ui::isLocked(form->DTPDate));
    EXPECT_TRUE(ui::isLocked(form->TxtParty));
    EXPECT_EQ(form->TxtOrderNo->text(), "PO-3");
    EXPECT_EQ(form->txtLRNo->text(), "LR 9");
    EXPECT_EQ(form->txtVehNo->text(), "KA01 2345");
    EXPECT_EQ(form->txtTnpt->text(), "Swift Lines");
    ASSERT_EQ(grid()->rows(), 4);
    EXPECT_EQ(cells(1, {G::ColCode, G::ColQty, G::ColRate, G::ColAmount, G::ColBalance, G::ColSource}),
              (QStringList{"B1", "8.00", "12.50", "100.00", "8", QString::number(offer)}));
    EXPECT_EQ(cells(2, {G::ColCode, G::ColQty, G::ColRate, G::ColAmount, G::ColBalance, G::ColDecimals}),
              (QStringList{"O1", "7.000", "1.00", "7.00", "7", "3"}));
    EXPECT_EQ(form->LblNet->text(), "107.00");
    grabWindow("resale-linked");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(2, G::ColQty, QStringLiteral("8"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity."});
    }
    grid()->abandonEdit();
    typeCell(2, G::ColQty, QStringLiteral("6"));
    EXPECT_EQ(grid()->textMatrix(2, G::ColQty), "6.000");
    EXPECT_EQ(form->LblNet->text(), "106.00");
    {
        // Another link chosen, its product dialog closed without Done: the lines and their link stay.
        const qint64 other = s.year.scalar("SELECT AgQDefId FROM LnkNew1 WHERE LnkNew1Id = ?",
                                           {offeredSource(s, OpenBooks(), 161, 131)}).toLongLong();
        ModalAnswerer boxes;
        boxes.answer([other](QWidget* w) {
            auto* d = qobject_cast<frmSearchLink*>(w);
            ASSERT_TRUE(d);
            for (int r = 0; r < d->lvwDoc->rowCount(); ++r)
                if (d->lvwDoc->text(r, 2) == QString::number(other))
                    d->SelectListRow(r);
            d->cmdDoc(0)->click();
        });
        boxes.answer([](QWidget* w) { w->close(); });
        uitest::click(form->CmdLink);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(grid()->textMatrix(2, G::ColQty), "6.000");
    }
    saveQuietly();
    EXPECT_EQ(s.year.scalar("SELECT AgQDefId FROM LnkTrn1").toLongLong(), def);

    const qint64 sp = s.year.scalar("SELECT SPId FROM SP WHERE DocId = 131").toLongLong();
    EXPECT_EQ(s.year.scalar("SELECT SttsId FROM SP WHERE SPId = ?", {sp}).toString(), "2");
    EXPECT_EQ(s.year.scalar("SELECT GROUP_CONCAT(Qty || '/' || Rate || '/' || Amt) FROM (SELECT * FROM LnkTrn3 ORDER BY SrNo)")
                  .toString(),
              "8.0/0.0/0.0,6.0/0.0/0.0");
    EXPECT_EQ(s.year.scalar("SELECT DocAmt FROM LnkTrn1 WHERE TrnId = ?", {sp}).toDouble(), 0);
    // Shown again: linked, with its stored zero rates.
    showNumber(QStringLiteral("1"));
    EXPECT_EQ(form->windowTitle(), "DC for ReSale   (Linked)");
    EXPECT_EQ(form->LblNet->text(), "0.00");
    // Drawn from a link, it is deleted, never edited.
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdEdit);
    EXPECT_EQ(boxes.texts(), QStringList{"This document has  adjusted against some other document. Hence can't Edit.\n"
                                         "Instead Delete & Add New document."});
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
}

// The number proposed counts over the shared dispatch series when it lists the resale challan, and
// over resale challans alone when it does not.
TEST_F(ResaleChallan, TheNumberFollowsTheSharedDispatchSeries)
{
    s.year.exec("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocPrefKey, DocNo, DocDate) VALUES "
                "(40, ?, ?, 128, 'A', 'A', 6, '2024-06-01'), (41, ?, ?, 131, 'A', 'A', 2, '2024-06-02')",
                {s.newId(), s.oldId(), s.newId(), s.oldId()});
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        s.settings.exec("DELETE FROM GDNSr");
        s.settings.exec("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, 128)", {s.newId()});
        if (listed)
            s.settings.exec("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, 131)", {s.newId()});
        openResale();
        EXPECT_EQ(form->TxtDocPrefix->text(), "A"); // the newest resale challan's
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        enter(form->TxtDocPrefix, QStringLiteral(" a "));
        EXPECT_EQ(form->TxtDocNo->text(), listed ? "7" : "3");
        // The sale's number is another kind's of the series either way.
        enter(form->TxtDocNo, QStringLiteral("6"));
        EXPECT_EQ(boxes.texts(), QStringList{"This number is found in other document with common series."});
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    }
}

// The printed challan names its party and lines; Delete asks the password before its question.
TEST_F(ResaleChallan, APrintedChallanAndItsDelete)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    stock(kBolt, 10);
    newResale();
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "3"}});
    saveQuietly();
    const qint64 sp = s.year.scalar("SELECT SPId FROM SP WHERE DocId = 131").toLongLong();
    {
        RptWIPBill dlg(s.windowBooks(), 131, sp);
        dlg.output.optFile->setChecked(true);
        dlg.output.txtFileName->setText(QStringLiteral("resale.txt"));
        ModalAnswerer told;
        told.answer(ui::Answer::Ok); // where the file went
        dlg.cmdOk->click();
        QFile out(s.path(QStringLiteral("resale.txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << dlg.Cr.lastError().toStdString();
        const QString text = QString::fromUtf8(out.readAll());
        for (const char* part : {"DC No.: R1", "Dispatched to: ARJUN TRADERS", "BOLT M8"})
            EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
    }
    showNumber(QStringLiteral("1"));
    ModalAnswerer boxes;
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(boxes.texts().value(1), "Are you sure to delete this DC?");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    for (const char* t : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM"})
        EXPECT_EQ(s.year.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0) << t;
}

} // namespace
