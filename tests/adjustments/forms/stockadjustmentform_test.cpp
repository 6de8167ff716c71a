// The shortage and excess windows, worked as a storekeeper works them: a document entered, browsed,
// searched, edited and deleted, the stock moving with it, and what a failed or outdated save does.

#include "adjustments/adjustmentkinds.h"
#include "adjustments/forms/adjustmentsforms.h"
#include "adjustments/forms/stockentrygrid.h"
#include "adjustments/stockadjustment.h"
#include "adjustments/openingstockfixture.h"
#include "core/stock.h"
#include "adjustments/forms/frmSearchStk.h"
#include "reports/common/forms/RptStock.h"
#include "reports/common/forms/printdialogs.h"
#include "shell/formregistry.h"
#include "platform/ui/listview.h"
#include "platform/ui/ui_test_util.h"
#include "setup/installation.h"
#include "support/editpassword.h"
#include "support/mainwindow.h"
#include "support/modal.h"

#include <QApplication>
#include <QDir>

using G = StockEntryGrid;
using State = StockDocumentForm::DocState;

namespace {

// Each case is one window: its kind, the quantity and rate a product fills in (the bolt's sale rate
// 12.5 or purchase rate 7.25), the delete question, and which way the stock moves.
struct WindowCase {
    // The window's object name, checked against the form that opens.
    const char* name;
    // Returns the kind's settings, which give both the form's behaviour and the document id for
    // its grid.
    const DocumentKindSettings& (*kind)();
    // The grid's text for the default quantity, formatted differently by each kind.
    const char* defaultQty;
    const char* defaultRate;
    const char* deleteQuestion;
    // -1 when a saved document lowers the closing stock (shortage), +1 when it raises it (excess).
    int sign;
};
// Shortage fills in the bolt's sale rate 12.5 and excess fills in its purchase rate 7.25.
const WindowCase kWindows[] = {
    {"FrmShortStk", shortageKind, "1.00", "12.50", "Are you sure to delete the bill?", -1},
    {"FrmExcsStk", excessKind, "1", "7.25", "Are you sure to delete the stock entry?", +1},
};

class StockAdjustmentFormTest : public OpeningStockFixture {
protected:
    void SetUp() override
    {
        OpeningStockFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Sets the edit/delete password for company 1 that the Edit and Delete prompts below
        // check.
        ASSERT_TRUE(setup::setEditDeletePassword(s().folder(), 1, QStringLiteral("Del 9"), nullptr));
        registerAdjustmentsForms(registerForm); // the kinds' Search opens the stock headers' pick list
        // Opening stock of 100 for the bolt (101) and the nut (102), so every closing() check
        // starts from 100.
        s().year.exec("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (1, 1, 101, 100), (1, 1, 102, 100)");
        s().masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, SalRate, MRP) "
                         "VALUES (1, 1, 101, '1', '2024-04-01', 0, 7.25, 12.5, 0)");
    }
    void TearDown() override
    {
        delete form;
        OpeningStockFixture::TearDown();
    }
    void open(const WindowCase& w)
    {
        delete form;
        // The grid is made for the kind's document id, so each kind gets its own column setup.
        form = new StockDocumentForm(s().windowBooks(), w.kind(), MakeAdjustmentGrid(w.kind().docId));
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }
    // Returns null when the form's line grid is not a StockEntryGrid.
    G* grid() const { return dynamic_cast<G*>(form->lineGrid()); }
    void enter(QWidget* box, const QString& text)
    {
        box->setFocus();
        uitest::settle();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        // Typing nothing would leave the selected text in place; Backspace clears it.
        if (text.isEmpty())
            uitest::key(Qt::Key_Backspace);
        uitest::type(text);
        uitest::key(Qt::Key_Tab);
        uitest::settle();
    }
    void typeCell(int row, int col, const QString& text)
    {
        grid()->setFocus();
        grid()->setCurrentCell(row, col);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
        // Closes any list that opened on Return, so it does not catch the next keys.
        if (QApplication::activePopupWidget())
            uitest::key(Qt::Key_Escape);
    }
    // A line typed on the entry row: the product's code, then its quantity.
    void typeLine(const QString& code, const QString& qty)
    {
        const int r = grid()->rows() - 1;
        typeCell(r, G::ColCode, code);
        typeCell(r, G::ColQty, qty);
    }
    QStringList cells(int r) const
    {
        QStringList out;
        // Only columns 0 to ColUnit are compared here; the rate is checked separately because each
        // kind fills it in differently.
        for (int c = 0; c <= G::ColUnit; ++c)
            out << grid()->textMatrix(r, c);
        return out;
    }
    // Prefix and number typed; the new-record question answered Yes.
    void startNew(const QString& prefix, const QString& expectedNumber)
    {
        // Entering the prefix proposes the number, and entering the number asks the new-record
        // question; Yes puts the window in New.
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, prefix);
        EXPECT_EQ(form->TxtDocNo->text(), expectedNumber);
        enter(form->TxtDocNo, expectedNumber);
        EXPECT_EQ(boxes.texts(), QStringList{"Do you want to add new record?"});
        EXPECT_EQ(form->state(), State::New);
    }
    void save(const QStringList& expected = {"Record Saved."})
    {
        ModalAnswerer boxes;
        // One OK answer for each expected box, so a missing or extra box shows up as a mismatch in
        // the texts.
        for (int i = 0; i < expected.size(); ++i)
            boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        uitest::settle();
        EXPECT_EQ(boxes.texts(), expected);
    }
    double closing(qint64 prd)
    {
        // The closing stock at the last day of the year, which includes every document saved so
        // far.
        return GetOpenCloseStock(books(), books().yearTo, books().yearTo, prd, QStringLiteral("CL"));
    }
    void grab(const char* name)
    {
        // A screenshot is saved only when PALMOR_GRAB_DIR is set.
        const QString dir = qEnvironmentVariable("PALMOR_GRAB_DIR");
        if (!dir.isEmpty())
            form->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    StockDocumentForm* form = nullptr;
};

TEST_F(StockAdjustmentFormTest, StorekeeperEntersBrowsesSearchesEditsAndDeletes)
{
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(w.name);
        // Lines are deleted before their headers, so each window case starts with no documents and
        // its numbering starts at 1.
        s().year.exec("DELETE FROM SF2");
        s().year.exec("DELETE FROM SF1");
        open(w);
        EXPECT_EQ(form->objectName(), QString::fromLatin1(w.name));
        EXPECT_EQ(form->state(), State::Empty);
        EXPECT_FALSE(form->CmdSave->isEnabled());
        EXPECT_FALSE(form->DTPDate->isEnabled());

        // The first document of a prefix: number 1, two lines.
        startNew(QStringLiteral("sh "), QStringLiteral("1"));
        EXPECT_FALSE(form->TxtDocPrefix->isEnabled());
        // Only the prefix, number and date stand above the lines, whatever the state enables.
        for (QWidget* box : std::initializer_list<QWidget*>{form->TxtParty, form->CboParty, form->TxtOrderNo,
                                                            form->txtDCNo, form->txtRmk, form->CmdLink})
            EXPECT_FALSE(box->isVisible()) << box->objectName().toStdString();
        // An empty quantity keeps the product's default quantity and rate.
        typeLine(QStringLiteral("B1"), QString());
        EXPECT_EQ(cells(1), (QStringList{"1", "B1", "BOLT", QString::fromLatin1(w.defaultQty), "NOS"}));
        EXPECT_EQ(grid()->textMatrix(1, G::ColRate), QString::fromLatin1(w.defaultRate));
        typeCell(1, G::ColQty, QStringLiteral("3"));
        typeLine(QStringLiteral("N1"), QStringLiteral("2"));
        EXPECT_EQ(cells(2), (QStringList{"2", "N1", "NUT", "2", "KGS"}));
        grab(w.name);
        save();
        EXPECT_EQ(form->state(), State::Empty);
        EXPECT_EQ(form->TxtDocPrefix->text(), QStringLiteral("sh ")); // the latest document's prefix
        // Shortage gives 100 - 3 = 97 and excess gives 103; the nut moves by 2 the same way.
        EXPECT_EQ(closing(101), 100 + w.sign * 3);
        EXPECT_EQ(closing(102), 100 + w.sign * 2);
        // The stored rate is the one the window filled in for the kind.
        EXPECT_EQ(s().year.scalar("SELECT Rate FROM SF2 WHERE PrdId = 101").toDouble(), w.sign < 0 ? 12.5 : 7.25);

        // New proposes the next number of the same series, typed in another case.
        form->TxtDocPrefix->setText(QStringLiteral("SH"));
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Yes);
            uitest::click(form->CmdNew);
            uitest::settle();
            EXPECT_EQ(boxes.texts(), QStringList{"Do you want to add new record?"});
        }
        EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("2"));
        typeLine(QStringLiteral("B1"), QStringLiteral("10"));
        save();
        // Both documents together move the bolt by 3 + 10 = 13.
        EXPECT_EQ(closing(101), 100 + w.sign * 13);

        // Browsing from the empty window: the first document, the next, then the end.
        form->TxtDocNo->clear();
        uitest::click(form->cmdUp);
        uitest::settle();
        EXPECT_EQ(form->state(), State::Showing);
        EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("1"));
        // The header, two lines and the entry row.
        EXPECT_EQ(grid()->rows(), 4);
        uitest::click(form->cmdUp);
        EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("2"));
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Ok);
            uitest::click(form->cmdUp);
            uitest::settle();
            EXPECT_EQ(boxes.texts(), QStringList{"Last record of the series"});
        }
        // The series opened by a press on the last document starts over at the first.
        uitest::click(form->CmdCancel);
        // Entering a number shows the document without opening the browse list, so the next Up
        // starts again at document 1.
        enter(form->TxtDocNo, QStringLiteral("2"));
        ASSERT_FALSE(form->blnBrowseOpen());
        uitest::click(form->cmdUp);
        EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("1"));
        uitest::click(form->cmdUp);
        EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("2"));
        // A shown document takes no keys until Edit.
        typeCell(1, G::ColQty, QStringLiteral("7"));
        // A shown document ignores typing; the quantity stays 10, formatted as each kind shows it.
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), QString::fromLatin1(w.sign < 0 ? "10.00" : "10"));

        // Search: the first document chosen.
        {
            ModalAnswerer dialogs;
            dialogs.answer([](QWidget* d) {
                auto* search = qobject_cast<frmSearchStk*>(d);
                ASSERT_TRUE(search);
                EXPECT_EQ(search->lvwDoc->rowCount(), 2);
                // Clicks the button of the first document in the pick list, which holds the two
                // saved documents.
                uitest::click(search->cmdDoc(0));
            });
            uitest::click(form->CmdSearch);
            uitest::settle();
        }
        EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("1"));
        // A document picked through Search is shown without browsing.
        EXPECT_FALSE(form->blnBrowseOpen());

        // Edit behind the password: the bolts become 5, the nuts go.
        {
            ModalAnswerer boxes;
            answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
            uitest::click(form->CmdEdit);
            uitest::settle();
        }
        EXPECT_EQ(form->state(), State::Editing);
        EXPECT_FALSE(form->TxtDocNo->isEnabled());
        typeCell(1, G::ColQty, QStringLiteral("5"));
        grid()->setFocus();
        grid()->setCurrentCell(2, G::ColCode);
        uitest::settle();
        // Backspace opens the code cell's editor; emptying the code removes the nut line.
        uitest::key(Qt::Key_Backspace);
        grid()->textEditor()->clear();
        uitest::key(Qt::Key_Return);
        save();
        // Document 1 now holds 5 bolts and document 2 holds 10, so the bolt moves by 15 and the
        // nut returns to 100.
        EXPECT_EQ(closing(101), 100 + w.sign * 15);
        EXPECT_EQ(closing(102), 100);
        EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF2 JOIN SF1 ON SF1.SF1Id = SF2.SF1Id WHERE DocNo = 1").toInt(), 1);

        // Delete the second by its number: password, the kind's question.
        enter(form->TxtDocNo, QStringLiteral("2"));
        EXPECT_EQ(form->state(), State::Showing);
        {
            ModalAnswerer boxes;
            answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
            boxes.answer(ui::Answer::Yes);
            uitest::click(form->CmdDelete);
            uitest::settle();
            // Two boxes: the password prompt, then the kind's delete question.
            ASSERT_EQ(boxes.seen().size(), 2);
            EXPECT_EQ(boxes.seen()[1].text, QString::fromLatin1(w.deleteQuestion));
        }
        EXPECT_EQ(form->state(), State::Empty);
        // Only document 1 is left, so the bolt moves by 5.
        EXPECT_EQ(closing(101), 100 + w.sign * 5);
        EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF1").toInt(), 1);
    }
}

TEST_F(StockAdjustmentFormTest, AWrongPasswordNeitherEditsNorDeletes)
{
    open(kWindows[0]);
    startNew(QStringLiteral("S"), QStringLiteral("1"));
    typeLine(QStringLiteral("B1"), QStringLiteral("3"));
    save();
    enter(form->TxtDocNo, QStringLiteral("1"));
    for (QPushButton* button : {form->CmdEdit, form->CmdDelete}) {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("guess"));
        boxes.answer(ui::Answer::Ok);
        uitest::click(button);
        uitest::settle();
        // The last box is the refusal; in both cases the window stays in Showing.
        EXPECT_EQ(boxes.seen().back().text, QStringLiteral("Sorry your passward for Edit / Delete is not correct!"));
        EXPECT_EQ(form->state(), State::Showing);
    }
    // The saved line is untouched.
    EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF2").toInt(), 1);
}

TEST_F(StockAdjustmentFormTest, AFailedSaveOrDeleteSaysSoOnceAndKeepsWhatWasThere)
{
    open(kWindows[0]);
    startNew(QStringLiteral("S"), QStringLiteral("1"));
    typeLine(QStringLiteral("B1"), QStringLiteral("3"));
    typeLine(QStringLiteral("N1"), QStringLiteral("2"));
    // A temporary trigger aborts the insert of the second line, so the save fails after the header
    // and the first line have been written.
    s().year.exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.SF2 WHEN NEW.SrNo = 2 "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        uitest::settle();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("disk full"))) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_EQ(form->state(), State::New);
    EXPECT_FALSE(form->blnSaved());
    EXPECT_EQ(grid()->rows(), 4);
    EXPECT_EQ(cells(2), (QStringList{"2", "N1", "NUT", "2", "KGS"}));
    // The header written before the failure is gone as well, so the whole save was undone.
    EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF1").toInt(), 0);
    s().year.exec("DROP TRIGGER refuse");
    // Once the trigger is dropped, the same lines save without being typed again.
    save();
    EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF2").toInt(), 2);

    // A delete that fails takes nothing and leaves the document on the screen.
    enter(form->TxtDocNo, QStringLiteral("1"));
    // This trigger makes every header delete fail.
    s().year.exec("CREATE TEMP TRIGGER keep BEFORE DELETE ON main.SF1 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        boxes.answer(ui::Answer::Yes).answer(ui::Answer::Ok);
        uitest::click(form->CmdDelete);
        uitest::settle();
        // The password prompt, the delete question and the error box.
        ASSERT_EQ(boxes.seen().size(), 3);
        EXPECT_TRUE(boxes.seen()[2].text.contains(QStringLiteral("locked")));
    }
    EXPECT_EQ(form->state(), State::Showing);
    EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF2").toInt(), 2);
    EXPECT_EQ(s().year.scalar("SELECT COUNT(*) FROM SF1").toInt(), 1);
}

TEST_F(StockAdjustmentFormTest, AnEditOfADocumentChangedElsewhereIsRefusedAndShownAsItNowIs)
{
    open(kWindows[1]);
    startNew(QStringLiteral("E"), QStringLiteral("1"));
    typeLine(QStringLiteral("B1"), QStringLiteral("3"));
    save();
    enter(form->TxtDocNo, QStringLiteral("1"));
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
        uitest::settle();
    }
    // Another workstation edits the same document meanwhile.
    StockAdjustment there;
    // Loads the document by the window's transaction id and saves a change to it in its own
    // transaction, as a second workstation would.
    ASSERT_TRUE(LoadAdjustment(books(), kExcessKind, form->lngTrnId(), there));
    there.lines[0].qty = 8;
    ASSERT_TRUE(SaveInTransaction(s().year, [&] { return SaveStockAdjustment(there, books()); }, QString()).saved());

    typeCell(1, G::ColQty, QStringLiteral("4"));
    // The edit is refused with this single box, and the document is reloaded as it now stands.
    save({"This record has been changed by another user since it was shown, so your changes were not saved. "
          "It is shown again as it is now."});
    EXPECT_EQ(form->state(), State::Showing);
    EXPECT_EQ(grid()->textMatrix(1, G::ColQty), QStringLiteral("8"));
    // Excess of 8 bolts over the opening 100.
    EXPECT_EQ(closing(101), 108);
}

TEST_F(StockAdjustmentFormTest, PrintTakesTheDocumentShownOrJustSavedAndANewRecordDeclinedKeepsIt)
{
    // The print dialog is found by name through this main window, so it must exist.
    MDIInv main; // the print dialog is opened by name through the main window
    registerPrintDialogs(registerForm);
    open(kWindows[0]);
    startNew(QStringLiteral("S"), QStringLiteral("1"));
    typeLine(QStringLiteral("B1"), QStringLiteral("3"));
    // The print dialog as it opens: its caption and the document it prints.
    QStringList printed;
    // Records the caption and the document id of each print dialog, then closes it.
    const auto printDialog = [&](QWidget* w) {
        auto* d = qobject_cast<RptStock*>(w);
        ASSERT_TRUE(d);
        printed << d->windowTitle() + QStringLiteral(" ") + QString::number(d->document());
        uitest::click(d->cmdClose);
    };
    {
        ModalAnswerer boxes;
        // Save and Print first shows the saved box, then the print dialog for the new document.
        boxes.answer(ui::Answer::Ok).answer(printDialog);
        uitest::click(form->CmdsavePrint);
        uitest::settle();
        EXPECT_EQ(boxes.texts().first(), QStringLiteral("Record Saved."));
    }
    EXPECT_EQ(form->state(), State::Empty);
    const qint64 saved = s().year.scalar("SELECT SF1Id FROM SF1").toLongLong();
    // The printed document is the SF1 header just written.
    EXPECT_EQ(printed, QStringList{"Shortage Of Stock " + QString::number(saved)});

    // A prefix without documents: "No records"; Down brings the default prefix back, Up leaves it empty.
    for (QPushButton* arrow : {form->cmdUp, form->cmdDown}) {
        form->TxtDocPrefix->setFocus();
        form->TxtDocPrefix->setText(QStringLiteral("ZZ"));
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(arrow);
        uitest::settle();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text + "/" + boxes.seen()[0].title, QStringLiteral("No records/Search Record"));
        EXPECT_EQ(form->state(), State::Empty);
        // After "No records", Up leaves the prefix empty and Down puts the default prefix "S"
        // back.
        EXPECT_EQ(form->TxtDocPrefix->text(), arrow == form->cmdUp ? QString() : QStringLiteral("S"));
    }

    enter(form->TxtDocNo, QStringLiteral("1"));
    ASSERT_EQ(form->state(), State::Showing);
    {
        ModalAnswerer boxes;
        // Declining a new record keeps document 1 on screen.
        boxes.answer(ui::Answer::No);
        uitest::click(form->CmdNew);
        uitest::settle();
        EXPECT_EQ(boxes.texts(), QStringList{"Do you want to add new record?"});
    }
    EXPECT_EQ(form->state(), State::Showing);
    EXPECT_EQ(form->TxtDocNo->text(), QStringLiteral("1"));
    // A search cancelled shows the document on the screen again.
    {
        ModalAnswerer dialogs;
        // Cancels the search dialog by its Cancel button.
        dialogs.answer(QStringLiteral("Cancel"));
        uitest::click(form->CmdSearch);
        uitest::settle();
    }
    EXPECT_EQ(form->state(), State::Showing);
    EXPECT_EQ(form->lngTrnId(), saved);
    {
        ModalAnswerer boxes;
        boxes.answer(printDialog);
        uitest::click(form->CmdPrint);
        uitest::settle();
    }
    EXPECT_EQ(printed.size(), 2);
    // Printing the shown document prints the same caption and id as Save and Print did.
    EXPECT_EQ(printed.last(), printed.first());

    // An emptied number empties the window; the default prefix comes back.
    enter(form->TxtDocNo, QString());
    EXPECT_EQ(form->state(), State::Empty);
    EXPECT_EQ(form->TxtDocPrefix->text(), QStringLiteral("S"));
    EXPECT_EQ(grid()->rows(), 2);
}

class StockAdjustmentMenuTest : public testsupport::WithMainWindow<OpeningStockFixture> {};

TEST_F(StockAdjustmentMenuTest, EachMenuItemShowsItsOneWindowAndBringsItBackAgain)
{
    // Every menu item is granted so that triggering it opens its window.
    main->GrantAllMenus();
    const struct {
        const char* item;
        const char* form;
        const char* caption;
    } items[] = {{"mnuShrtStk1", "FrmShortStk", "Shortage of Stock"}, {"mnuExStk1", "FrmExcsStk", "Excess Of Stock"}};
    for (const auto& i : items) {
        main->trigger(QString::fromLatin1(i.item));
        flush();
        QWidget* first = main->loadedForm(QString::fromLatin1(i.form));
        ASSERT_TRUE(qobject_cast<StockDocumentForm*>(first)) << i.form;
        EXPECT_EQ(first->windowTitle(), QString::fromLatin1(i.caption));
        // Triggering the item a second time brings back the same window rather than a new one.
        main->trigger(QString::fromLatin1(i.item));
        flush();
        EXPECT_EQ(main->loadedForm(QString::fromLatin1(i.form)), first);
    }
}

} // namespace
