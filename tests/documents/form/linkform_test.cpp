// A receipt drawn from an earlier document through Load From Link, as a storekeeper draws it: the
// link, the source document and its pending lines ticked, the lines changed within their balance,
// saved; the source then offers only what is left.

#include "core/globals.h"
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
#include "formfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

using namespace storetest;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

class LinkForm : public DocumentFormTest {
protected:
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        link = addLink(s, 166, 168);
        Books ctx = OpenBooks();
        ctx.today = QDate(2024, 6, 1);
        source = receipt(166, QStringLiteral("VR/"), QStringLiteral("1"), QDate(2024, 6, 1));
        ASSERT_TRUE(save(source, ctx).saved());
        offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {source.spId}).toLongLong();
        openForm(*plainGrnKind(QStringLiteral("frmGRNSalRet")), MakeReceiptGrid);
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
    ReceiptGrid* receiptGrid() const { return form->findChild<ReceiptGrid*>(QStringLiteral("Fg")); }
    // Types a quantity into a line's challan cell and commits it with Enter.
    void typeChallan(int row, const QString& qty)
    {
        receiptGrid()->setFocus();
        receiptGrid()->setRow(row);
        receiptGrid()->setCol(ReceiptGrid::ColChallan);
        settle();
        type(qty);
        key(Qt::Key_Return);
        settle();
    }
    // A challan quantity above the line's balance: refused with its message, the edit abandoned.
    void expectRefused(int row, const QString& qty)
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeChallan(row, qty);
        EXPECT_EQ(boxes.texts(), QStringList{"Quantity can not be more than balance quantity."});
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != receiptGrid())
            key(Qt::Key_Escape);
        settle();
    }
    QMap<qint64, double> pending()
    {
        QMap<qint64, double> out;
        for (const PendingProduct& p : PendingProducts(s.books(), offer, nullptr))
            out.insert(p.prdId, p.pending);
        return out;
    }

    qint64 link = 0, offer = 0;
    StockDocument source;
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
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Linked);
    EXPECT_TRUE(form->TxtParty->isReadOnly());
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
    expectRefused(1, QStringLiteral("9"));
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
    expectRefused(1, QStringLiteral("4"));
    EXPECT_EQ(form->lineGrid()->lines().at(0).qty, 3);
}

TEST_F(LinkForm, DrawnQuantitiesShowInTheLinesDecimalsExceptOnTheOnLoanReceipt)
{
    LinkSelection::Row oil;
    oil.prdId = kOil; // three decimals
    oil.pending = 5.5;
    oil.lnkNew1Id = offer;
    oil.ticked = true;
    for (const auto& [name, drawn] : {std::pair{"frmGRNSalRet", "5.500"}, std::pair{"frmGRNOnLoan", "5.5"}}) {
        SCOPED_TRACE(name);
        openForm(*plainGrnKind(QString::fromLatin1(name)), MakeReceiptGrid);
        form->ShowGrid(LinkPick{{oil}, source.spId});
        for (int col : {ReceiptGrid::ColChallan, ReceiptGrid::ColReceived, ReceiptGrid::ColAccepted})
            EXPECT_EQ(grid()->textMatrix(1, col), drawn);
        EXPECT_EQ(grid()->textMatrix(1, ReceiptGrid::ColRejected), "0.000");
        ASSERT_EQ(form->lineGrid()->lines().size(), 1);
        EXPECT_EQ(form->lineGrid()->lines()[0].qty3, 5.5);
    }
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
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
    EXPECT_TRUE(form->lineGrid()->lines().isEmpty());
    EXPECT_EQ(uitest::focused(), form->TxtOrderNo);

    // Done with nothing ticked: the lines typed before are gone, the document stays its own.
    form->lineGrid()->setLines({line(1, kBolt, 1, 1, 0, 1)});
    EXPECT_EQ(loadFromLink({}), (QStringList{"B1 8", "O1 5.5"}));
    EXPECT_TRUE(form->lineGrid()->lines().isEmpty());
    EXPECT_EQ(form->windowTitle(), "Sales Return GRN");
    EXPECT_EQ(form->strSttsId(), "1");
    EXPECT_FALSE(form->blnLinked());
}

// The product-selection dialog on its own, handing back to a recorder.
struct Recorder : LinkReceiver {
    void ShowGrid(const LinkPick& pick) override { picks << pick; }
    QList<LinkPick> picks;
};

TEST_F(LinkForm, TicksAreKeptAcrossOffersUntilReset)
{
    StockDocument second = receipt(166, QStringLiteral("VR/"), QStringLiteral("2"), QDate(2024, 6, 2));
    second.lines = {line(1, kOil, 4, 4, 0, 4)};
    Books ctx = OpenBooks();
    ASSERT_TRUE(save(second, ctx).saved());
    StockDocument later = receipt(166, QStringLiteral("VR/"), QStringLiteral("3"), QDate(2024, 6, 3));
    ASSERT_TRUE(save(later, ctx).saved());

    Recorder caller;
    frmPrdOrdSel d(s.windowBooks());
    ui::setTag(d.lblCustName, QString::number(kParty));
    d.PopListView(link, 1, 1, QDate(2024, 6, 2), &caller); // the document of 3 June is later
    ASSERT_EQ(d.LvwLnkNew1->rowCount(), 2);
    EXPECT_EQ(d.LvwLnkNew1->text(0, 1), "01/06/2024");
    EXPECT_EQ(d.LvwLnkNew1->text(1, 2), "VR/2");
    auto pickOffer = [&](int row) {
        d.LvwLnkNew1->setCurrentRow(row);
        emit d.LvwLnkNew1->itemClicked(d.LvwLnkNew1->topLevelItem(row), 0);
    };
    pickOffer(0);
    ASSERT_EQ(d.LvwLnkNew2->rowCount(), 2);
    d.LvwLnkNew2->setChecked(1, true); // the oil of VR/1
    pickOffer(1); // another offer: the ticks of the one shown are recorded first
    ASSERT_EQ(d.LvwLnkNew2->rowCount(), 1);
    EXPECT_FALSE(d.LvwLnkNew2->isChecked(0));
    d.LvwLnkNew2->setChecked(0, true);
    pickOffer(0); // shown again: its oil ticked as recorded
    EXPECT_FALSE(d.LvwLnkNew2->isChecked(0));
    EXPECT_TRUE(d.LvwLnkNew2->isChecked(1));
    ASSERT_EQ(d.ArrSelPrd().rows().size(), 2);

    // Select All ticks what is shown; Reset forgets every offer's ticks.
    d.ChSelAll->click();
    EXPECT_TRUE(d.LvwLnkNew2->isChecked(0));
    EXPECT_EQ(d.ArrSelPrd().ticked().size(), 3);
    d.CmdReset_Click();
    EXPECT_TRUE(d.ArrSelPrd().rows().isEmpty());
    EXPECT_FALSE(d.LvwLnkNew2->isChecked(1));
    EXPECT_TRUE(d.ChSelAll->isChecked());

    // With Select All on, an offer shown comes ticked and Done hands its products over.
    pickOffer(1);
    EXPECT_TRUE(d.LvwLnkNew2->isChecked(0));
    d.CmdDone_Click();
    ASSERT_EQ(caller.picks.size(), 1);
    ASSERT_EQ(caller.picks[0].rows.size(), 1);
    EXPECT_EQ(caller.picks[0].rows[0].prdId, kOil);
    EXPECT_EQ(caller.picks[0].rows[0].pending, 4);
    EXPECT_EQ(caller.picks[0].trnId, second.spId);
}

// The same with the mouse: the lower list's ticks are recorded when the focus leaves it.
TEST_F(LinkForm, TicksByMouseOnTwoOffers)
{
    StockDocument second = receipt(166, QStringLiteral("VR/"), QStringLiteral("2"), QDate(2024, 6, 1));
    second.lines = {line(1, kOil, 4, 4, 0, 4)};
    Books ctx = OpenBooks();
    ASSERT_TRUE(save(second, ctx).saved());

    Recorder caller;
    frmPrdOrdSel d(s.windowBooks());
    ui::setTag(d.lblCustName, QString::number(kParty));
    d.PopListView(link, 1, 1, QDate(2024, 6, 1), &caller);
    ASSERT_TRUE(uitest::showActive(&d));
    auto clickRow = [](ui::ListView* list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        uitest::click(list->viewport(), QPoint(r.left() + 60, r.center().y()));
    };
    auto tick = [](ui::ListView* list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        uitest::click(list->viewport(), QPoint(r.left() + 40, r.center().y()));
        if (!list->isChecked(row)) // the box's place differs between styles: Space ticks it too
            uitest::key(Qt::Key_Space);
    };
    clickRow(d.LvwLnkNew1, 0);
    ASSERT_EQ(d.LvwLnkNew2->rowCount(), 2);
    tick(d.LvwLnkNew2, 0);
    ASSERT_TRUE(d.LvwLnkNew2->isChecked(0));
    clickRow(d.LvwLnkNew1, 1);
    ASSERT_EQ(d.LvwLnkNew2->rowCount(), 1);
    tick(d.LvwLnkNew2, 0);
    uitest::click(d.CmdDone);
    ASSERT_EQ(caller.picks.size(), 1);
    ASSERT_EQ(caller.picks[0].rows.size(), 2);
    EXPECT_EQ(caller.picks[0].rows[0].prdId, kBolt);
    EXPECT_EQ(caller.picks[0].rows[1].prdId, kOil);
    EXPECT_EQ(caller.picks[0].rows[1].pending, 4);
    EXPECT_EQ(caller.picks[0].trnId, second.spId);
}

// Keys only: Tab into the documents, Enter takes the highlighted one (as Space does) and moves on
// to its products; Space ticks, then Done.
TEST_F(LinkForm, EnterTakesTheHighlightedDocumentAndMovesOn)
{
    Recorder caller;
    frmPrdOrdSel d(s.windowBooks());
    ui::setTag(d.lblCustName, QString::number(kParty));
    d.PopListView(link, 1, 1, QDate(2024, 6, 1), &caller);
    ASSERT_TRUE(uitest::showActive(&d));
    d.LvwLnkNew1->setFocus();
    settle();
    ASSERT_EQ(d.LvwLnkNew1->currentRow(), -1); // highlighted, not yet taken
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(d.shownOffer(), offer);
    ASSERT_EQ(d.LvwLnkNew2->rowCount(), 2);
    EXPECT_EQ(uitest::focused(), d.LvwLnkNew2);
    key(Qt::Key_Space);
    uitest::click(d.CmdDone);
    ASSERT_EQ(caller.picks.size(), 1);
    ASSERT_EQ(caller.picks[0].rows.size(), 1);
    EXPECT_EQ(caller.picks[0].rows[0].prdId, kBolt);
}

TEST_F(LinkForm, NoOfferAndNoLink)
{
    {
        Recorder caller;
        frmPrdOrdSel d(s.windowBooks());
        ui::setTag(d.lblCustName, QString::number(kParty));
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        d.PopListView(link, 1, 1, QDate(2024, 5, 31), &caller);
        EXPECT_EQ(boxes.texts(), QStringList{"No record found."});
        EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
        EXPECT_FALSE(d.CmdDone->isEnabled());
        EXPECT_FALSE(d.LvwLnkNew1->isEnabled());
        EXPECT_TRUE(d.CmdClose->isEnabled());
    }
    frmSearchLink links(s.windowBooks());
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    links.PopLinks(1, 173);
    EXPECT_EQ(boxes.texts(), QStringList{"There is no Link defined for this document."});
    EXPECT_EQ(boxes.seen()[0].title, "Search for Document");
    EXPECT_FALSE(links.cmdDoc(0)->isEnabled());
    EXPECT_FALSE(links.lvwDoc->isEnabled());
    gSelId = 99;
    links.cmdDoc(1)->click();
    EXPECT_EQ(gSelId, 0);
}

} // namespace
