// The product's rates and taxes by date, entered, viewed, replaced and deleted as a user does.

#include "formsfixture.h"
#include "support/editpassword.h"
#include "masters/forms/datesearchdialog.h"
#include "masters/forms/frmPrdRate.h"
#include "masters/forms/frmPrdTax.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/listview.h"
#include "core/forms/frmEdtDelPass.h"
#include "masters/forms/FrmProductMaster.h"
#include "masters/productrows.h"
#include "platform/ui/treeview.h"
#include "setup/installation.h"
#include "shell/formregistry.h"

#include <QLabel>

namespace {

// Gives the rate and tax forms product 7, "GEAR BOX", and two parties: ALPHA with code A1 and BETA
// with code B1, both in group 4.
class DatedFormsTest : public MastersFormsFixture {
protected:
    void SetUp() override
    {
        MastersFormsFixture::SetUp();
        s().masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName) VALUES (7, 1, 'GEAR BOX')"));
        addAccount(31, QStringLiteral("ALPHA"), 4, QStringLiteral("A1"));
        addAccount(32, QStringLiteral("BETA"), 4, QStringLiteral("B1"));
    }

    template <class F> F* open()
    {
        // Both form classes are built from the window's books and product id 7. Delete-on-close
        // lets each test end with f->close().
        auto* f = new F(s().windowBooks(), 7);
        f->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(uitest::showActive(f));
        flush();
        return f;
    }

    static QStringList gridLines(ui::FlexGrid* g)
    {
        QStringList out;
        // Row 0 is the header and is skipped. Each line's cells are joined with '|', such as
        // "1|a1|ALPHA|||31", whose last cell is the account id.
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList on(DatedSetForm* f)
    {
        // The expected lists in the tests follow this order: Edit, Delete, Search, Save, Cancel,
        // picker, grid.
        return enabledOf({f->cmdEdit, f->cmdDelete, f->CmdSearch, f->cmdSave, f->cmdCancel, f->dtpDate, f->Fg});
    }

    // Types into the grid's cell: the key opens the editor, the rest goes into it, Enter commits.
    static void typeInCell(ui::FlexGrid* g, int row, int col, const QString& text, bool enter = true)
    {
        // The grid gets the focus first so the typed keys reach it. settle lets the current-cell
        // change take effect before typing. With enter false the editor stays open for the
        // caller's next key.
        g->setFocus();
        g->setCurrentCell(row, col);
        uitest::settle();
        uitest::type(text);
        if (enter)
            uitest::key(Qt::Key_Return);
    }

    // Picks a day in the picker and presses Enter there, answering the question when it comes.
    static void confirmDay(DatedSetForm* f, const QDate& d, ModalAnswerer& boxes)
    {
        // Setting the value alone does not ask anything; only Enter on the picker confirms the
        // day. The answerer must already exist in the caller for the question.
        f->dtpDate->setFocus();
        f->dtpDate->setValue(d);
        uitest::settle();
        uitest::key(Qt::Key_Return);
        flush();
        (void)boxes;
    }
};

TEST_F(DatedFormsTest, RatesOfADayAreEnteredViewedAndReplaced)
{
    auto* f = open<frmPrdRate>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Product Rate"));
    EXPECT_EQ(f->lblPrdName->text(), QStringLiteral("GEAR BOX"));
    // The picker opens on today's date, with a grid of one empty numbered line.
    EXPECT_EQ(f->dtpDate->value(), QDate::currentDate());
    EXPECT_EQ(gridLines(f->Fg), QStringList{"1|||||"});
    EXPECT_TRUE(f->txtPurRate->text().isEmpty());
    EXPECT_EQ(on(f), (QStringList{"CmdSearch", "cmdCancel", "dtpDate"}));

    // A new day: the question, then entry on an empty set.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        // 2024-05-01 has no rates yet, so confirming it asks whether to add entries.
        confirmDay(f, QDate(2024, 5, 1), boxes);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Do you want to add rate entries for this date?"));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Question"));
    }
    EXPECT_EQ(on(f), (QStringList{"CmdSearch", "cmdSave", "cmdCancel", "Fg"}));
    EXPECT_EQ(uitest::focused(), f->txtPurRate);
    uitest::type(QStringLiteral("12.5x"));
    // The trailing "x" is refused by the rate box.
    EXPECT_EQ(f->txtPurRate->text(), QStringLiteral("12.5"));
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(uitest::focused(), f->txtSalRate);
    // Leaving the box formats the rate to two decimals.
    EXPECT_EQ(f->txtPurRate->text(), QStringLiteral("12.50")); // formatted when left
    uitest::type(QStringLiteral("15"));
    uitest::key(Qt::Key_Return);
    EXPECT_TRUE(f->Fg->isAncestorOf(uitest::focused()) || uitest::focused() == f->Fg);

    // A rate before a party is refused; an unknown code and an unknown name keep the editor open.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        // A rate in column 3 before any party raises the first box at once, without Enter.
        typeInCell(f->Fg, 1, 3, QStringLiteral("5"), false);
        // Code "zz" matches no party, and its editor stays visible after the box.
        typeInCell(f->Fg, 1, 1, QStringLiteral("zz"));
        EXPECT_TRUE(f->txtGrid->isVisible());
        uitest::key(Qt::Key_Tab); // drops the edit
        typeInCell(f->Fg, 1, 2, QStringLiteral("nobody"));
        // The unknown name raises the third box on Enter and keeps the name list open.
        EXPECT_TRUE(f->cmbAct->isVisible());
        f->cmbAct->setEditText(QString()); // an empty name leaves the line as it was
        uitest::key(Qt::Key_Return);
        flush();
        EXPECT_FALSE(f->cmbAct->isVisible());
        EXPECT_EQ(boxes.texts(), (QStringList{"Please select the party first.", "There is no party with this code!",
                                              "The following party not found in master.\nnobody"}));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Validation message"));
        // The first and third boxes carry different titles.
        EXPECT_EQ(boxes.seen()[2].title, QStringLiteral("Informative message"));
    }
    // By code, then the rates; Enter on the sales rate goes back to the code column.
    typeInCell(f->Fg, 1, 1, QStringLiteral("a1"));
    EXPECT_EQ(gridLines(f->Fg), (QStringList{"1|a1|ALPHA|||31", "2|||||"}));
    // After the code the cursor skips the name column to the purchase rate.
    EXPECT_EQ(f->Fg->col(), 2);
    typeInCell(f->Fg, 1, 3, QStringLiteral("100"));
    EXPECT_EQ(f->Fg->col(), 4);
    uitest::type(QStringLiteral("110"));
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(f->Fg->row(), 1);
    EXPECT_EQ(f->Fg->col(), 1);
    // By name, and the same party twice.
    typeInCell(f->Fg, 2, 2, QStringLiteral("beta"));
    // The flush lets the name lookup finish before the cursor column is read.
    flush();
    EXPECT_EQ(f->Fg->col(), 3);
    uitest::type(QStringLiteral("90"));
    uitest::key(Qt::Key_Return);
    uitest::type(QStringLiteral("95"));
    uitest::key(Qt::Key_Return);
    // The same party on a second line is accepted, with no rates typed.
    typeInCell(f->Fg, 3, 1, QStringLiteral("A1"));
    // The name stays as typed, "beta", while the code column gets B1.
    EXPECT_EQ(gridLines(f->Fg), (QStringList{"1|a1|ALPHA|100.00|110.00|31", "2|B1|beta|90.00|95.00|32",
                                             "3|A1|ALPHA|||31", "4|||||"}));
    uitest::click(f->cmdSave);
    flush();
    // The form's own rates are stored as RateType 1 with ActId 0, each party line as RateType 2.
    // Rates left empty go in as 0.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT RateType, RateDate, ActId, PurRate, SalRate FROM PrtyWRate "
                                               "ORDER BY PrtyWRateId")),
              (QStringList{"1|2024-05-01|0|12.5|15", "2|2024-05-01|31|100|110", "2|2024-05-01|32|90|95",
                           "2|2024-05-01|31|0|0"}));
    // Back in view mode on the latest day.
    EXPECT_EQ(on(f), (QStringList{"cmdEdit", "cmdDelete", "CmdSearch", "cmdCancel", "dtpDate"}));
    // Reloaded from the data, names come back upper-cased from the master and empty rates show as
    // 0.00.
    EXPECT_EQ(f->txtSalRate->text(), QStringLiteral("15.00"));
    EXPECT_EQ(gridLines(f->Fg), (QStringList{"1|A1|ALPHA|100.00|110.00|31", "2|B1|BETA|90.00|95.00|32",
                                             "3|A1|ALPHA|0.00|0.00|31", "4|||||"}));

    // An older day; the form still shows the latest one afterwards.
    s().masters.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, "
                                    "SalRate) VALUES (50, 1, 7, '1', '2024-04-01', 0, 1, 2)"));
    // Replace: the first party's line goes (an emptied code), a rate changes; the older day stays.
    uitest::click(f->cmdEdit);
    // Edit puts the focus back on the purchase rate.
    EXPECT_EQ(uitest::focused(), f->txtPurRate);
    // A space, then Backspace, leaves the code empty; Enter then drops the line and the rest are
    // renumbered.
    typeInCell(f->Fg, 1, 1, QStringLiteral(" "), false);
    uitest::key(Qt::Key_Backspace);
    uitest::key(Qt::Key_Return);
    EXPECT_EQ(gridLines(f->Fg), (QStringList{"1|B1|BETA|90.00|95.00|32", "2|A1|ALPHA|0.00|0.00|31", "3|||||"}));
    // After the removal, row 2 is the ALPHA line, whose sales rate becomes 7.
    typeInCell(f->Fg, 2, 4, QStringLiteral("7"));
    uitest::click(f->cmdSave);
    flush();
    // The 2024-05-01 set is replaced as a whole while the 2024-04-01 row stays.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT RateType, RateDate, ActId, PurRate, SalRate FROM PrtyWRate "
                                               "ORDER BY RateDate, PrtyWRateId")),
              (QStringList{"1|2024-04-01|0|1|2", "1|2024-05-01|0|12.5|15", "2|2024-05-01|32|90|95",
                           "2|2024-05-01|31|0|7"}));

    // A day without rates keeps the old set on the screen until the picker is confirmed; No goes
    // back to the day shown.
    f->dtpDate->setFocus();
    f->dtpDate->setValue(QDate(2024, 6, 1));
    flush();
    // Setting the picker alone keeps the old day's figures on screen.
    EXPECT_EQ(f->txtSalRate->text(), QStringLiteral("15.00"));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        uitest::key(Qt::Key_Return);
        flush();
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    // After No the picker returns to the day shown and keeps the focus.
    EXPECT_EQ(f->dtpDate->value(), QDate(2024, 5, 1));
    EXPECT_EQ(uitest::focused(), f->dtpDate);

    // Search lists the days; the earlier one is shown after Ok.
    {
        ModalAnswerer boxes;
        QStringList listed;
        boxes.answer([&](QWidget* w) {
            auto* d = qobject_cast<frmSearchRate*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Search Rate"));
            for (int r = 0; r < d->lvwDoc->rowCount(); ++r)
                listed << d->lvwDoc->text(r, 0);
            // The list opens with the first, earliest day current.
            EXPECT_EQ(d->lvwDoc->currentRow(), 0);
            d->cmdOk->click();
        });
        f->CmdSearch->click(); // from the picker, leaving it would ask first
        flush();
        // Days are listed as dd/MM/yyyy, earliest first.
        EXPECT_EQ(listed, (QStringList{"01/04/2024", "01/05/2024"}));
    }
    EXPECT_EQ(f->dtpDate->value(), QDate(2024, 4, 1));
    EXPECT_EQ(f->txtPurRate->text(), QStringLiteral("1.00"));
    // 2024-04-01 has only the form's own rates, so the party grid holds just the empty line.
    EXPECT_EQ(gridLines(f->Fg), QStringList{"1|||||"});

    // Delete the day shown: the latest day comes back.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        f->cmdDelete->click();
        flush();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Are you sure to Delete the Rate Entries?"));
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Confirmation Message"));
    }
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT COUNT(*) FROM PrtyWRate WHERE RateDate = '2024-04-01'")),
              QStringList{"0"});
    // With the shown day deleted, the latest remaining day, 2024-05-01, is shown.
    EXPECT_EQ(f->dtpDate->value(), QDate(2024, 5, 1));
    f->close();
}

TEST_F(DatedFormsTest, AProductWithoutRatesHasNoDatesToSearch)
{
    auto* f = open<frmPrdRate>();
    ModalAnswerer boxes;
    // OK answers the no-entries box; the lambda then handles the search dialog that still opens.
    boxes.answer(ui::Answer::Ok);
    bool okEnabled = true;
    boxes.answer([&](QWidget* w) {
        auto* d = qobject_cast<DateSearchDialog*>(w);
        // okEnabled starts true, so the later EXPECT_FALSE holds only if the dialog opened with
        // both Ok and its list disabled.
        okEnabled = d->cmdOk->isEnabled() || d->lvwDoc->isEnabled();
        d->cmdCancel->click();
    });
    f->CmdSearch->click(); // from the picker, leaving it would ask first
    flush();
    ASSERT_GE(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("There is no Rate Entries for this Product."));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Search for Voucher"));
    EXPECT_FALSE(okEnabled);
    f->close();
}

TEST_F(DatedFormsTest, TaxesOfADayAreEnteredViewedAndDeleted)
{
    auto* f = open<frmPrdTax>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Product Tax"));
    // The tax grid has five columns and six tax lines; the last column holds the tax id.
    EXPECT_EQ(f->Fg->cols(), 5);
    EXPECT_EQ(gridLines(f->Fg).size(), 6);
    EXPECT_EQ(gridLines(f->Fg)[0], QStringLiteral("1|Excise Duty|0|0|1"));
    // Unlike the rate form, the tax form opens with Edit and Delete already enabled.
    EXPECT_EQ(on(f), (QStringList{"cmdEdit", "cmdDelete", "CmdSearch", "cmdCancel", "dtpDate"}));

    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        confirmDay(f, QDate(2024, 4, 1), boxes);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Do you want to add tax entries for this date?"));
    }
    EXPECT_EQ(on(f), (QStringList{"CmdSearch", "cmdSave", "cmdCancel", "Fg"}));
    EXPECT_TRUE(f->Fg->isAncestorOf(uitest::focused()));
    // A rate, then a value on another line; then a rate on the value's line clears its value.
    typeInCell(f->Fg, 1, 2, QStringLiteral("5"));
    EXPECT_EQ(f->Fg->col(), 3);
    typeInCell(f->Fg, 4, 3, QStringLiteral("10"));
    // Committing a value sends the cursor back to column 1.
    EXPECT_EQ(f->Fg->col(), 1);
    typeInCell(f->Fg, 2, 3, QStringLiteral("10"));
    typeInCell(f->Fg, 2, 2, QStringLiteral("5"));
    EXPECT_EQ(gridLines(f->Fg).mid(0, 4), (QStringList{"1|Excise Duty|5.00|0|1", "2|Education Cess|5.00|0|2",
                                                       "3|Higher Education Cess|0|0|3", "4|VAT|0|10.00|4"}));
    uitest::click(f->cmdSave);
    flush();
    // Only lines with a non-zero rate or value are saved: three of the six.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT PrdTaxDate, TaxId, PrdTaxRate, PrdTaxVal FROM PrdTax ORDER BY PrdTaxId")),
              (QStringList{"2024-04-01|1|5|0", "2024-04-01|2|5|0", "2024-04-01|4|0|10"}));
    EXPECT_EQ(f->dtpDate->value(), QDate(2024, 4, 1));
    // A loaded day shows zeros as 0.00, while a day without entries shows a bare 0.
    EXPECT_EQ(gridLines(f->Fg)[3], QStringLiteral("4|VAT|0.00|10.00|4"));
    EXPECT_EQ(on(f), (QStringList{"cmdEdit", "cmdDelete", "CmdSearch", "cmdCancel", "dtpDate"}));

    // Another day shows zeros at once; the saved day comes back by search.
    f->dtpDate->setValue(QDate(2024, 4, 2));
    flush();
    // Unlike the rate form, the tax form shows another day's zeros as soon as the picker changes.
    EXPECT_EQ(gridLines(f->Fg)[3], QStringLiteral("4|VAT|0|0|4"));
    {
        ModalAnswerer boxes;
        // Ok takes the current row, the only saved day.
        boxes.answer([](QWidget* w) { qobject_cast<frmSearchTax*>(w)->cmdOk->click(); });
        f->CmdSearch->click(); // from the picker, leaving it would ask first
        flush();
    }
    EXPECT_EQ(f->dtpDate->value(), QDate(2024, 4, 1));
    EXPECT_EQ(gridLines(f->Fg)[0], QStringLiteral("1|Excise Duty|5.00|0.00|1"));

    // Replace the day's set: Edit, a value becomes a rate, a rate goes to 0.
    uitest::click(f->cmdEdit);
    typeInCell(f->Fg, 4, 2, QStringLiteral("12.5"));
    typeInCell(f->Fg, 2, 2, QStringLiteral("0"));
    uitest::click(f->cmdSave);
    flush();
    // Education Cess goes to 0 on both figures and is no longer saved. VAT's new rate clears its
    // value of 10.
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT PrdTaxDate, TaxId, PrdTaxRate, PrdTaxVal FROM PrdTax ORDER BY PrdTaxId")),
              (QStringList{"2024-04-01|1|5|0", "2024-04-01|4|12.5|0"}));

    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        f->cmdDelete->click();
        flush();
        EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to Delete the Tax Entries?"});
    }
    EXPECT_EQ(rows(s().masters, QStringLiteral("SELECT COUNT(*) FROM PrdTax")), QStringList{"0"});
    EXPECT_EQ(f->dtpDate->value(), QDate(2024, 4, 1));
    // The day stays selected after the delete, now showing zeros.
    EXPECT_EQ(gridLines(f->Fg)[0], QStringLiteral("1|Excise Duty|0|0|1"));
    f->close();
}

TEST_F(DatedFormsTest, TheProductTreeOpensThemByNameWithTheProduct)
{
    // The product gets one rate row on 2024-04-01, whose last figure, 4, is expected back as the
    // sales rate 4.00.
    addRate(1, 7, "1", "2024-04-01", 0, 3, 4);
    for (const QString& name : {QStringLiteral("frmPrdRate"), QStringLiteral("frmPrdTax")}) {
        QWidget* w = createForm(name, s().windowBooks());
        ASSERT_TRUE(w) << name.toStdString();
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The product id reaches the form through the "intId" property, set before it is shown.
        w->setProperty("intId", 7);
        ASSERT_TRUE(uitest::showActive(w));
        flush();
        auto* f = qobject_cast<DatedSetForm*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->lblPrdName->text(), QStringLiteral("GEAR BOX"));
        // Only the rate form's date and sales rate are checked; both forms get the product name
        // check.
        if (auto* rate = qobject_cast<frmPrdRate*>(w)) {
            EXPECT_EQ(rate->dtpDate->value(), QDate(2024, 4, 1));
            EXPECT_EQ(rate->txtSalRate->text(), QStringLiteral("4.00"));
        }
        w->close();
        // The flush lets the delete-on-close finish before the next form is created.
        flush();
    }
}

TEST_F(DatedFormsTest, TheProductTreesRateButtonOpensTheProductsRates)
{
    // The edit/delete password "Del 9" is set for company 1; the Rate button asks for it below.
    ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, "Del 9", nullptr));
    // The product is built under a new main group and subgroup so it appears as a tree node.
    const qint64 prd = productrows::addProduct(
        s().masters, productrows::addSub(s().masters, productrows::addMain(s().masters, "Tools", "01"), "Spanners", "0101"),
        "Ring spanner");
    addRate(1, prd, "1", "2024-04-01", 0, 30, 40);
    // The menu action opens the product master tree.
    main->trigger(QStringLiteral("mnuPrdMst1"));
    flush();
    auto* tree = qobject_cast<FrmProductMaster*>(main->loadedForm(QStringLiteral("FrmProductMaster")));
    ASSERT_TRUE(tree);
    // Product nodes are keyed with the quotes as part of the key.
    QTreeWidgetItem* node = tree->TView1->node(QStringLiteral("'P%1'").arg(prd));
    ASSERT_TRUE(node);
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->TView1->scrollToItem(node);
    QTest::mouseClick(tree->TView1->viewport(), Qt::LeftButton, {}, tree->TView1->visualItemRect(node).center());
    flush();

    ModalAnswerer boxes;
    // The password dialog is answered first; the rate form, opened modally, gets the second
    // answer.
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    QString shown;
    boxes.answer([&](QWidget* w) {
        auto* f = qobject_cast<frmPrdRate*>(w);
        ASSERT_TRUE(f);
        shown = f->lblPrdName->text() + u'|' + f->txtSalRate->text();
        f->cmdCancel->click();
    });
    tree->CmdRate->click();
    flush();
    // The rate form opens on the chosen product and shows its sales rate of 40 as 40.00.
    EXPECT_EQ(shown, QStringLiteral("Ring spanner|40.00"));
}

} // namespace
