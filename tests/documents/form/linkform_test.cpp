// A receipt drawn from an earlier document through Load From Link, as a storekeeper draws it: the
// link, the source document and its pending lines ticked, the lines changed within their balance,
// saved; the source then offers only what is left.

#include "documents/form/StockDocumentForm.h"
#include "documents/form/linkdialogs.h"
#include "documents/form/receiptgrid.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/linkrules.h"
#include "documents/store/storefixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/listview.h"
#include "platform/ui/ui_test_util.h"
#include "support/modal.h"

#include <QApplication>
#include <QPushButton>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

class LinkForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        addMasters(s);
        link = addLink(s, 166, 168);
        StoreContext ctx = StoreContext::fromGlobals();
        ctx.today = QDate(2024, 6, 1);
        source = receipt(166, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 6, 1));
        ASSERT_TRUE(save(source, ctx).saved());
        offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {source.spId}).toLongLong();
        form = new StockDocumentForm(*plainGrnKind(QStringLiteral("frmGRNSalRet")), MakeReceiptGrid);
        ASSERT_TRUE(uitest::showActive(form));
        settle();
    }
    void TearDown() override { delete form; }

    void enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        settle();
        box->selectAll();
        type(text);
        key(Qt::Key_Tab);
    }
    // A new receipt of the party dated with the source.
    void startNew()
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, QStringLiteral("SR/"));
        key(Qt::Key_Tab);
        ASSERT_EQ(boxes.texts(), QStringList{"Do you want to add new GRN?"});
        form->DTPDate->setValue(QDate(2024, 6, 1));
        enter(form->TxtParty, QStringLiteral("AT1"));
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        settle();
        ASSERT_EQ(ui::tag(form->TxtParty), QString::number(kParty));
    }
    // Load From Link: Ok on the first link, the first source document, the products of `rows`
    // ticked, Done. Returns what the product list showed (code and balance).
    QStringList loadFromLink(const QList<int>& rows)
    {
        QStringList shown;
        ModalAnswerer boxes;
        boxes.answer([this](QWidget* w) {
            auto* d = qobject_cast<frmSearchLink*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), "Select Link");
            // By name; a source kind without a base-document name shows none.
            ASSERT_EQ(d->lvwDoc->rowCount(), 2);
            EXPECT_EQ(d->lvwDoc->text(0, 0), QStringLiteral("Link %1").arg(link));
            EXPECT_EQ(d->lvwDoc->text(0, 1), "");
            EXPECT_EQ(d->lvwDoc->text(1, 0), "Sales Dispatch to Sales Return GRN");
            EXPECT_EQ(d->lvwDoc->text(1, 1), "DC Sale");
            d->cmdDoc(0)->click(); // the first, untouched
        });
        boxes.answer([&](QWidget* w) {
            auto* d = qobject_cast<frmPrdOrdSel*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->lblCustName->text(), "ARJUN TRADERS");
            ASSERT_EQ(d->LvwLnkNew1->rowCount(), 1);
            EXPECT_EQ(d->LvwLnkNew1->text(0, 2), "VR/1");
            d->LvwLnkNew1->setCurrentRow(0);
            emit d->LvwLnkNew1->itemClicked(d->LvwLnkNew1->topLevelItem(0), 0);
            for (int i = 0; i < d->LvwLnkNew2->rowCount(); ++i)
                shown << d->LvwLnkNew2->text(i, 1) + u' ' + d->LvwLnkNew2->text(i, 3);
            for (int r : rows)
                d->LvwLnkNew2->setChecked(r, true);
            d->CmdDone->click();
        });
        uitest::click(form->CmdLink);
        settle();
        EXPECT_EQ(boxes.pending(), 0);
        return shown;
    }
    ReceiptGrid* grid() const { return form->findChild<ReceiptGrid*>(QStringLiteral("Fg")); }
    // Types a quantity into a line's challan cell and commits it with Enter.
    void typeChallan(int row, const QString& qty)
    {
        grid()->setFocus();
        grid()->setRow(row);
        grid()->setCol(ReceiptGrid::ColChallan);
        settle();
        type(qty);
        key(Qt::Key_Return);
        settle();
    }
    QMap<qint64, double> pending()
    {
        QMap<qint64, double> out;
        for (const PendingProduct& p : PendingProducts(s.year, s.masters, s.system, 1, offer, nullptr))
            out.insert(p.prdId, p.pending);
        return out;
    }

    testsupport::Session s;
    qint64 link = 0, offer = 0;
    StockDocument source;
    StockDocumentForm* form = nullptr;
};

TEST_F(LinkForm, DrawSaveAndDrawAgainWithinTheBalance)
{
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        form->CmdLink->setEnabled(true);
        uitest::click(form->CmdLink);
        EXPECT_EQ(boxes.texts(), QStringList{"Select name of Party."});
    }
    startNew();
    EXPECT_EQ(loadFromLink({0}), (QStringList{"B1 8", "O1 5.5"}));

    // Linked: the caption says so, the date and party stay, the line arrives with its balance.
    EXPECT_EQ(form->windowTitle(), "Sales Return GRN  (Linked)");
    EXPECT_EQ(form->strSttsId(), "2");
    EXPECT_TRUE(form->blnLinked());
    EXPECT_EQ(form->state(), "linked");
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);
    EXPECT_EQ(form->txtDCNo->text(), "DC-7"); // from the source's header
    EXPECT_EQ(form->TxtOrderNo->text(), "PO-3");
    QList<StockLine> lines = form->lineGrid()->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].prdId, kBolt);
    EXPECT_EQ(lines[0].qty, 8);
    EXPECT_EQ(lines[0].qty3, 8);
    EXPECT_EQ(lines[0].linkBalance, 8);
    EXPECT_EQ(lines[0].sourceOfferId, offer);

    // More than the balance is refused; less is taken.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeChallan(1, QStringLiteral("9"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity."});
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid())
            key(Qt::Key_Escape);
        settle();
    }
    typeChallan(1, QStringLiteral("5"));
    lines = form->lineGrid()->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].qty, 5);
    EXPECT_EQ(lines[0].qty3, 5);

    {
        ModalAnswerer none;
        uitest::click(form->CmdSave);
        EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(form->blnSaved());
    EXPECT_EQ(s.year.scalar("SELECT SttsId FROM SP WHERE DocId = 168").toString(), "2");
    EXPECT_EQ(s.year.scalar("SELECT SUM(Qty) FROM LnkTrn3 WHERE PrdId = ?", {kBolt}).toDouble(), 5);
    EXPECT_EQ(pending(), (QMap<qint64, double>{{kBolt, 3}, {kOil, 5.5}}));
    EXPECT_EQ(form->windowTitle(), "Sales Return GRN");

    // A second draw offers what is left and refuses more.
    startNew();
    EXPECT_EQ(loadFromLink({0, 1}), (QStringList{"B1 3", "O1 5.5"}));
    lines = form->lineGrid()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].qty, 3);
    EXPECT_EQ(lines[1].qty, 5.5);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeChallan(1, QStringLiteral("4"));
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity."});
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid())
            key(Qt::Key_Escape);
        settle();
    }
    EXPECT_EQ(form->lineGrid()->lines().at(0).qty, 3);
}

TEST_F(LinkForm, CloseLeavesTheDocumentAsItWas)
{
    startNew();
    ModalAnswerer boxes;
    boxes.answer(QStringLiteral("Ok"));
    boxes.answer(QStringLiteral("Close"));
    uitest::click(form->CmdLink);
    settle();
    EXPECT_EQ(form->windowTitle(), "Sales Return GRN");
    EXPECT_EQ(form->strSttsId(), "1");
    EXPECT_EQ(form->state(), "new");
    EXPECT_TRUE(form->lineGrid()->lines().isEmpty());
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);
}

} // namespace
