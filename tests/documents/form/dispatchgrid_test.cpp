// The dispatch grid on a dispatch note's window, typed as a storekeeper types it: quantities held
// against the stock and a linked line's balance, packing, rates and amounts, the keys of each kind.

#include "core/globals.h"
#include "gdnfixture.h"
#include "setup/installation.h"
#include "support/editpassword.h"

#include <QLabel>
#include <QTableWidget>

using namespace storetest;
using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;
using G = DispatchGrid;

namespace {

// The tests append the available quantity with two decimals, such as "3.00" for a stock of 3. When
// the kind asks rather than refuses, "\rDo you want to continue?" follows.
const QString StockText = QStringLiteral("The quantity you are issueing is more than balance Quantity ");

// The dispatch helpers come from GdnForm; this fixture adds new notes, reading cells, the stock
// switch and linked lines.
class DispatchGridTest : public GdnForm {
protected:
    // A new note of the kind for the party, dated 12 June 2024.
    void newNote(const char* kind)
    {
        // Opens the kind's form, starts a new note D/1 and sets the party, so typed lines have a
        // context.
        open(QString::fromLatin1(kind));
        startNew(QStringLiteral("D"), QStringLiteral("1"));
        party();
    }
    // The texts of one row at the columns asked for, in that order, so several cells can be
    // compared at once.
    QStringList cells(int row, std::initializer_list<int> cols) const
    {
        QStringList out;
        for (int c : cols)
            out << grid()->textMatrix(row, c);
        return out;
    }
    // The company's option string with this character at the stock-control position.
    void stockSetting(const QString& c)
    {
        // Seven zeros, then c, so c is character 8 and every other option reads 0. Only this
        // company's row is changed.
        s.system.exec("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {QStringLiteral("0000000") + c, s.newId()});
    }
    // A line drawn from a link: its source offer, its pending balance and the rate it came with.
    static StockLine linked(qint64 prdId, const char* code, double balance, double rate)
    {
        // qty and linkBalance both start at the balance, so the line opens at its full balance.
        // The rate is also stored as the link rate, against which a changed rate is judged. Offer
        // 77 makes it a drawn line.
        StockLine l;
        l.prdId = prdId;
        l.prdCode = QString::fromLatin1(code);
        l.prdName = QStringLiteral("linked ") + l.prdCode;
        l.unitId = 1;
        l.unitName = QStringLiteral("Nos");
        l.qty = balance;
        l.rate = rate;
        l.dispatch.linkRate = rate;
        l.sourceOfferId = 77;
        l.linkBalance = balance;
        return l;
    }
    // The lines on the grid as Load From Link leaves them: linked, the note drawn from a link.
    void loadLinked(const QList<StockLine>& lines)
    {
        // The lines are set before the note is marked linked. The context gives the grid the
        // note's date, party and status.
        Fg()->setLines(lines);
        Fg()->setLinked(true);
        Fg()->setContext([] { return LineContext{QDate(2024, 6, 12), kParty, 0, QStringLiteral("2")}; });
    }
    // The net total's label as shown, two decimals.
    QString net() const { return form->LblNet->text(); }
};

TEST_F(DispatchGridTest, AQuantityAboveTheStockMeetsTheKindsStockControl)
{
    // Three bolts in stock, then 5 are typed in every case.
    stock(kBolt, 3);
    struct Case {
        const char* kind;
        const char* setting; // character 8 of the company's options
        ui::Answer answer;   // to the box, if one shows
        bool asks;           // a question rather than a refusal
        bool stored;
    };
    // Only the process return follows the setting: "1" refuses, "2" asks (No refuses, Yes keeps
    // the 5), and "0" or any other character keeps it with no box. The other two kinds refuse
    // whatever the setting.
    const Case cases[] = {
        {"frmGDNRej", "2", ui::Answer::Ok, false, false}, // only the process return reads the setting
        {"frmGDNCharge", "0", ui::Answer::Ok, false, false},
        {"frmGDNPrRet", "1", ui::Answer::Ok, false, false},
        {"frmGDNPrRet", "2", ui::Answer::No, true, false},
        {"frmGDNPrRet", "2", ui::Answer::Yes, true, true},
        {"frmGDNPrRet", "0", ui::Answer::Ok, false, true},
        {"frmGDNPrRet", "x", ui::Answer::Ok, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.setting);
        stockSetting(QString::fromLatin1(c.setting));
        newNote(c.kind);
        typeLine({{G::ColCode, "b1"}});
        ModalAnswerer boxes;
        // A box is expected whenever the kind asks, and whenever it refuses; a quantity kept with
        // no question raises none.
        const bool tested = c.asks || !c.stored;
        if (tested)
            boxes.answer(c.answer);
        typeCell(1, G::ColQty, QStringLiteral("5"));
        if (tested) {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, "Stock control message");
            // Three in stock, so the text ends in "3.00"; the question form goes on after a
            // carriage return.
            EXPECT_EQ(boxes.seen()[0].text, c.asks ? StockText + "3.00\rDo you want to continue?" : StockText + "3.00");
            EXPECT_EQ(boxes.seen()[0].icon, c.asks ? ui::Question : ui::Information);
        } else {
            EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('|').toStdString();
        }
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), c.stored ? "5" : "");
        // Refused, the editor waits with the text.
        EXPECT_EQ(grid()->textEditor()->isVisible(), !c.stored);
        EXPECT_EQ(grid()->textEditor()->text(), c.stored ? "" : "5");
    }
}

TEST_F(DispatchGridTest, AnEditedNoteMayIssueAgainWhatItIssuedItself)
{
    // The password is needed later, when the saved note is edited.
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    stock(kBolt, 10);
    newNote("frmGDNRej");
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "8"}});
    // Note D/1 issues 8 of the 10 bolts.
    saveQuietly();

    // A new note finds what is left.
    startNew(QStringLiteral("D"), QStringLiteral("2"));
    party();
    typeLine({{G::ColCode, "b1"}});
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColQty, QStringLiteral("3"));
        // 10 minus the 8 issued leaves 2, and the refusal quotes it as 2.00.
        EXPECT_EQ(boxes.texts(), QStringList{StockText + "2.00"});
    }
    // The new note D/2 is dropped; only D/1 is saved.
    uitest::click(form->CmdCancel);

    // Shown, the note takes no key and no Delete.
    form->TxtDocPrefix->setText(QStringLiteral("D"));
    showNumber(QStringLiteral("1"));
    {
        ModalAnswerer none;
        grid()->setFocus();
        grid()->setCurrentCell(1, G::ColQty);
        type(QStringLiteral("9"));
        grid()->setCol(G::ColCode);
        key(Qt::Key_Delete);
        EXPECT_TRUE(none.seen().isEmpty());
        EXPECT_EQ(grid()->openEditor(), nullptr);
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), "8");
    }
    {
        ModalAnswerer boxes;
        answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
        uitest::click(form->CmdEdit);
    }
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    // Its own 8 count back: down to 5, up to the whole 10, not beyond.
    for (const char* q : {"5", "10"}) {
        ModalAnswerer none;
        typeCell(1, G::ColQty, QString::fromLatin1(q));
        EXPECT_TRUE(none.seen().isEmpty()) << q;
        EXPECT_EQ(grid()->textMatrix(1, G::ColQty), q);
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeCell(1, G::ColQty, QStringLiteral("11"));
        EXPECT_EQ(boxes.texts(), QStringList{StockText + "10.00"});
        // Escape drops the refused 11, so the cell keeps 10.
        key(Qt::Key_Escape);
    }
    saveQuietly();
    // The one stock line holds the 10 saved by the edit.
    EXPECT_EQ(s.year.scalar("SELECT Qty FROM SF2").toDouble(), 10);
}

TEST_F(DispatchGridTest, ALinkedLineIsHeldToTheStockFirstThenToItsBalance)
{
    // Five bolts and twenty litres of oil in stock. Both lines are linked with balance 8 at rate
    // 4.
    stock(kBolt, 5);
    stock(kOil, 20);
    newNote("frmGDNRej");
    loadLinked({linked(kBolt, "B1", 8, 4), linked(kOil, "O1", 8, 4)});
    ModalAnswerer boxes;
    // Two Oks, one for each refusal below.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    // 8 bolts is within the balance of 8 but above the stock of 5, so the stock message comes
    // first.
    typeCell(1, G::ColQty, QStringLiteral("8"));
    key(Qt::Key_Escape);
    // 9 of oil is within the stock of 20 but above the balance of 8, so the balance message shows.
    typeCell(2, G::ColQty, QStringLiteral("9"));
    key(Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList({StockText + "5.00", "Quantity can not be more than balance quantity."}));
    EXPECT_EQ(boxes.seen()[1].title, "Validation Message");
    // 7.5 fits both limits; its amount is 7.5 × 4 = 30.00.
    typeCell(2, G::ColQty, QStringLiteral("7.5"));
    EXPECT_EQ(cells(2, {G::ColQty, G::ColAmount}), QStringList({"7.5", "30.00"}));

    // The product cells take no key; Delete still asks.
    for (int c : {G::ColCode, G::ColName}) {
        grid()->setCurrentCell(1, c);
        type(QStringLiteral("x"));
        EXPECT_EQ(grid()->openEditor(), nullptr) << c;
    }
    boxes.answer(ui::Answer::No);
    key(Qt::Key_Delete);
    EXPECT_EQ(boxes.texts().last(), "Are you sure to delete the product?");
    // No keeps the line: the header, two lines and the empty row.
    EXPECT_EQ(grid()->rows(), 4);
}

TEST_F(DispatchGridTest, ALinkedRateOpensAfterThePasswordEachTimeAndAChangedOneWantsARemark)
{
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    newNote("frmGDNCharge");
    loadLinked({linked(kBolt, "B1", 8, 4)});
    // 8 × 4 = 32.00 as loaded.
    EXPECT_EQ(net(), "32.00");
    ModalAnswerer boxes;
    grid()->setFocus();
    // The amount of a linked line takes no key and raises no box.
    grid()->setCurrentCell(1, G::ColAmount);
    type(QStringLiteral("9"));
    EXPECT_EQ(grid()->openEditor(), nullptr);
    EXPECT_TRUE(boxes.seen().isEmpty());

    // A wrong password is answered Ok and leaves the rate closed. The next keystroke asks again.
    answerEditDeletePassword(boxes, QStringLiteral("wrong")).answer(ui::Answer::Ok);
    grid()->setCol(G::ColRate);
    type(QStringLiteral("5"));
    EXPECT_EQ(grid()->openEditor(), nullptr);
    EXPECT_EQ(boxes.texts().last(), "Sorry your passward for Edit / Delete is not correct!");
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    type(QStringLiteral("5"));
    ASSERT_EQ(grid()->openEditor(), grid()->textEditor());
    key(Qt::Key_Return);
    // Rate 5 gives 8 × 5 = 40.00, and the link rate stays 4.00 for the comparison.
    EXPECT_EQ(cells(1, {G::ColRate, G::ColAmount, G::ColLinkRate}), QStringList({"5.00", "40.00", "4.00"}));
    EXPECT_EQ(net(), "40.00");

    boxes.answer(ui::Answer::Ok);
    // The rate now differs from the link rate, so leaving the line needs a remark and the row
    // stays 1.
    key(Qt::Key_Down);
    EXPECT_EQ(boxes.texts().last(), "Please enter the remark.");
    EXPECT_EQ(boxes.seen().last().title, "Validation Message");
    EXPECT_EQ(grid()->row(), 1);
    typeCell(1, G::ColRemark, QStringLiteral("price agreed"));
    const int seen = boxes.seen().size();
    key(Qt::Key_Down);
    EXPECT_EQ(grid()->row(), 2);
    // With the remark typed, Down moves on and raises no new box.
    EXPECT_EQ(boxes.seen().size(), seen);
}

TEST_F(DispatchGridTest, ThePackingMethodIsFoundByItsNameAsTyped)
{
    // Two packing methods, BOX (1) and CRATE (2).
    s.masters.exec("INSERT INTO PackMst (TypeId, PackType) VALUES (1, 'BOX'), (2, 'CRATE')");
    stock(kBolt, 10);
    newNote("frmGDNRej");
    typeLine({{G::ColCode, "b1"}});
    struct Case {
        const char* typed;
        const char* cell; // the line's method afterwards
        const char* id;
        bool found;
    };
    const Case cases[] = {
        {"box", "box", "1", true},
        {"Crate", "Crate", "2", true},
        {" box", "Crate", "2", false}, // the blank is compared: no such method
        {"bag", "Crate", "2", false},
        {"", "", "", true},           // emptied: the line has no method
    };
    // Cases run in order, and each starts from the cell the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalAnswerer boxes;
        if (!c.found)
            boxes.answer(ui::Answer::Ok);
        grid()->setFocus();
        grid()->setCurrentCell(1, G::ColPack);
        key(Qt::Key_Space); // the cell's text, selected: typing replaces it
        // Space opens the packing list, not a text box.
        ASSERT_EQ(grid()->openEditor(), Fg()->CboPack);
        // An empty typed text is given as Backspace, which clears the selected text.
        if (*c.typed)
            type(QString::fromLatin1(c.typed));
        else
            key(Qt::Key_Backspace);
        key(Qt::Key_Return);
        // A found name keeps the letters as typed, with the method's id beside it. A name not
        // found leaves the earlier pair, here Crate and 2.
        EXPECT_EQ(cells(1, {G::ColPack, G::ColPackId}), QStringList({c.cell, c.id}));
        if (c.found) {
            EXPECT_TRUE(boxes.seen().isEmpty());
            EXPECT_FALSE(Fg()->CboPack->isVisible());
            // A found method moves on to the quantity; an emptied cell stays on the packing
            // column.
            EXPECT_EQ(grid()->col(), *c.typed ? G::ColQty : G::ColPack);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"Packing Method does not found in Packing Master"});
            EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
            EXPECT_TRUE(Fg()->CboPack->isVisible());
            // Escape closes the list, which stays open after a refusal.
            key(Qt::Key_Escape);
        }
    }
}

TEST_F(DispatchGridTest, UnderTheStrictSwitchALineNeedsItsPackingTypedOnTheGrid)
{
    s.masters.exec("INSERT INTO PackMst (TypeId, PackType) VALUES (1, 'BOX')");
    // The DocValid row for kind 156 turns on the strict check for this company's rejection notes.
    s.masters.exec("INSERT INTO DocValid (NewId, DocType, DocId, DocValid) VALUES (?, '1', 156, '1')", {s.newId()});
    stock(kBolt, 10);
    newNote("frmGDNRej");
    ASSERT_TRUE(form->blnStrict());
    // Every header box and the remark are filled, so only the line's packing can refuse the save.
    for (QLineEdit* box : {form->TxtOrderNo, form->txtInvNo, form->txtDCNo, form->txtLRNo, form->txtVehNo, form->txtTnpt})
        box->setText(QStringLiteral("x"));
    form->txtRmk->setPlainText(QStringLiteral("sent back"));
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "4"}});
    // Answers the refusal box and checks the note is not saved.
    const auto refusedWith = [this](const QString& message) {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdSave);
        EXPECT_EQ(boxes.texts(), QStringList{message});
        EXPECT_FALSE(form->blnSaved());
    };
    // Pack Nos is checked before the packing method.
    refusedWith(QStringLiteral("Enter Packing Nos."));
    typeCell(1, G::ColPackNos, QStringLiteral("2"));
    refusedWith(QStringLiteral("Enter Packing Method."));
    typeCell(1, G::ColPack, QStringLiteral("box"));
    // The packing list typed into is closed before the save.
    closePopup();
    saveQuietly();
    const auto line = s.year.one("SELECT ArtNo, PackId, Qty, UnitId FROM SPDet");
    ASSERT_TRUE(line);
    // The Pack Nos typed, 2, is stored in ArtNo.
    EXPECT_EQ(line->toDouble("ArtNo"), 2);
    EXPECT_EQ(line->toInt("PackId"), 1);
    EXPECT_EQ(line->toDouble("Qty"), 4);
    EXPECT_EQ(line->toInt("UnitId"), 1);
}

TEST_F(DispatchGridTest, RatesAmountsTheNetTotalAndAMiddleLineRemoved)
{
    stock(kBolt, 50);
    stock(kOil, 50);
    newNote("frmGDNCharge");
    EXPECT_TRUE(form->LblNet->isVisibleTo(form));
    // 3 × 2.50 = 7.50.
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "3"}, {G::ColRate, "2.5"}});
    EXPECT_EQ(cells(1, {G::ColQty, G::ColRate, G::ColAmount}), QStringList({"3", "2.50", "7.50"}));
    typeLine({{G::ColCode, "o1"}, {G::ColQty, "3"}, {G::ColAmount, "10"}});
    // An amount of 10 for 3 gives the rate 10 ÷ 3, shown as 3.33.
    EXPECT_EQ(cells(2, {G::ColRate, G::ColAmount}), QStringList({"3.33", "10.00"}));
    // 7.50 + 10.00 = 17.50.
    EXPECT_EQ(net(), "17.50");
    typeCell(2, G::ColQty, QStringLiteral("6"));
    // The new amount uses the shown rate: 6 × 3.33 = 19.98.
    EXPECT_EQ(cells(2, {G::ColQty, G::ColRate, G::ColAmount}), QStringList({"6", "3.33", "19.98"}));
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "1"}, {G::ColRate, "1"}});
    // 7.50 + 19.98 + 1.00 = 28.48.
    EXPECT_EQ(net(), "28.48");

    // Nothing, 0 or a negative rate or amount is refused without a word.
    {
        ModalAnswerer none;
        for (const char* typed : {"0", "-5"}) {
            for (int c : {G::ColRate, G::ColAmount}) {
                typeCell(1, c, QString::fromLatin1(typed));
                EXPECT_TRUE(grid()->textEditor()->isVisible()) << typed;
                // A refused value leaves the editor open with its text, and Escape drops it.
                key(Qt::Key_Escape);
            }
        }
        EXPECT_TRUE(none.seen().isEmpty());
        EXPECT_EQ(cells(1, {G::ColRate, G::ColAmount}), QStringList({"2.50", "7.50"}));
    }

    ModalAnswerer boxes;
    // No to the first Delete, Yes to the second.
    boxes.answer(ui::Answer::No).answer(ui::Answer::Yes);
    grid()->setCurrentCell(2, G::ColName);
    key(Qt::Key_Delete);
    // No keeps all five rows: the header, three lines and the empty row.
    EXPECT_EQ(grid()->rows(), 5);
    key(Qt::Key_Delete);
    ASSERT_EQ(boxes.texts(), QStringList({"Are you sure to delete the product?", "Are you sure to delete the product?"}));
    EXPECT_EQ(boxes.seen()[0].icon, ui::Question);
    EXPECT_EQ(boxes.seen()[0].defaultButton, "No");
    EXPECT_EQ(grid()->rows(), 4);
    // The third line moves up and is renumbered 2.
    EXPECT_EQ(cells(2, {0, G::ColCode, G::ColQty, G::ColAmount}), QStringList({"2", "b1", "1", "1.00"}));
    EXPECT_EQ(cells(3, {0, G::ColCode}), QStringList({"3", ""}));
    // 7.50 + 1.00 = 8.50 with the middle line gone. Focus goes back to the table.
    EXPECT_EQ(net(), "8.50");
    EXPECT_EQ(focused(), grid()->table());
}

TEST_F(DispatchGridTest, EachKindShowsItsColumnsAndMovesItsOwnWay)
{
    // The party's rate 7.25 for the bolt from 1 May 2024, before the note's date, is found when
    // the product is typed by name.
    s.masters.exec("INSERT INTO PrtyWRate (NewID, PrdId, RateType, RateDate, ActId, SalRate) "
                   "VALUES (1, ?, '2', '2024-05-01', ?, 7.25)",
                   {kBolt, kParty});
    struct Kind {
        const char* form;
        QList<int> hidden; // of columns 7 to 9
        int codeWidth;
        int lastColumn;    // Enter there goes back to the code
        int afterUnit;     // where Enter in the unit list goes
        const char* quantityByName;
    };
    const Kind kinds[] = {
        {"frmGDNRej", {7, 8}, 25, 9, 9, "1"},
        {"frmGDNLineRej", {7, 8}, 25, 9, 9, "1"},
        {"frmGDNPrRet", {7, 8, 9}, 25, 6, 1, "1"},
        {"frmGDNCharge", {}, 23, 9, 7, "1"},
        {"frmGDNReturn", {7, 8}, 25, 9, 1, "1"},
        {"frmGDNOnLoan", {7, 8, 9}, 25, 6, 1, "1.00"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.form);
        newNote(k.form);
        // Columns 10 to 15 are always zero width, and 7 to 9 as the kind's list says.
        for (int c = 1; c < 16; ++c)
            EXPECT_EQ(grid()->colWidth(c) == 0, c > 9 || k.hidden.contains(c)) << c;
        EXPECT_EQ(grid()->textMatrix(0, G::ColCode).size(), k.codeWidth);
        EXPECT_EQ(grid()->textMatrix(0, G::ColQty), QString(13, u' ') + "Qty");
        // Only the charge kind's code header is 23 wide; it also uses its own font and shows the
        // net label.
        const bool charge = k.codeWidth == 23;
        EXPECT_EQ(grid()->font().family() == "Verdana", charge);
        EXPECT_EQ(form->LblNet->isVisibleTo(form), charge);

        // By name, with Enter: quantity, the party's rate and its amount, hidden or not.
        grid()->setFocus();
        grid()->setCurrentCell(1, G::ColName);
        type(QStringLiteral("bolt m8"));
        key(Qt::Key_Return);
        EXPECT_EQ(cells(1, {G::ColCode, G::ColName, G::ColQty, G::ColUnit, G::ColRate, G::ColAmount, G::ColPrdId}),
                  QStringList({"B1", "bolt m8", k.quantityByName, "Nos", "7.25", "7.25", "501"}));
        EXPECT_EQ(grid()->col(), G::ColPackNos);
        // The header, the new line and a fresh empty row.
        EXPECT_EQ(grid()->rows(), 3);
        EXPECT_EQ(form->LblNet->text(), "7.25");

        typeCell(1, G::ColUnit, QStringLiteral("nos"));
        EXPECT_EQ(cells(1, {G::ColUnit, G::ColUnitId}), QStringList({"nos", "1"}));
        // Enter in the unit list goes to the kind's afterUnit column.
        EXPECT_EQ(grid()->col(), k.afterUnit);
        grid()->setCol(k.lastColumn);
        key(Qt::Key_Return);
        EXPECT_EQ(grid()->col(), G::ColCode);
        EXPECT_EQ(grid()->row(), 1);
        // Enter in the kind's last column goes back to the code of the same row with no editor
        // open.
        EXPECT_EQ(grid()->openEditor(), nullptr);
    }
}

TEST_F(DispatchGridTest, TypedKeysWaitForTheProductAndItsQuantity)
{
    stock(kBolt, 10);
    newNote("frmGDNReturn");
    ModalAnswerer boxes;
    // Three Oks, for the three boxes this test raises.
    boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok).answer(ui::Answer::Ok);
    grid()->setFocus();
    grid()->setCurrentCell(1, G::ColQty);
    type(QStringLiteral("5"));
    // A quantity before a product opens nothing; its box is the first of the three.
    EXPECT_EQ(grid()->openEditor(), nullptr);
    // The code takes the digit, left-aligned.
    grid()->setCol(G::ColCode);
    type(QStringLiteral("5"));
    ASSERT_EQ(grid()->openEditor(), grid()->textEditor());
    EXPECT_EQ(grid()->textEditor()->text(), "5");
    EXPECT_TRUE(grid()->textEditor()->alignment() & Qt::AlignLeft);
    key(Qt::Key_Escape);

    // By code: the product and its unit, no quantity, rate or amount.
    typeLine({{G::ColCode, "b1 "}});
    // A line typed by code keeps the code as typed, trailing blank included, and gets the name and
    // unit only.
    EXPECT_EQ(cells(1, {G::ColCode, G::ColName, G::ColQty, G::ColUnit, G::ColRate, G::ColAmount}),
              QStringList({"b1 ", "BOLT M8", "", "Nos", "", ""}));
    grid()->setCurrentCell(1, G::ColUnit);
    type(QStringLiteral("n"));
    // The unit before a quantity raises the second box, whose title has a small m.
    EXPECT_EQ(grid()->openEditor(), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList({"Please select the product first.", "Quantity can not be zero."}));
    EXPECT_EQ(boxes.seen()[1].title, "Validation message");
    // Pack Nos, packing and quantity open; the quantity editor right-aligned.
    for (int c : {G::ColPackNos, G::ColPack, G::ColQty}) {
        grid()->setCol(c);
        type(QStringLiteral("1"));
        EXPECT_NE(grid()->openEditor(), nullptr) << c;
        if (c == G::ColQty) {
            EXPECT_TRUE(grid()->textEditor()->alignment() & Qt::AlignRight);
        }
        key(Qt::Key_Escape);
    }
    // A line without a quantity cannot be left for another line; another cell of it, yes.
    key(Qt::Key_Down);
    // The third box. The line cannot be left down without a quantity, but Right stays in it
    // without a box.
    EXPECT_EQ(boxes.texts().last(), "Quantity should not be zero.");
    EXPECT_EQ(grid()->row(), 1);
    key(Qt::Key_Right);
    EXPECT_EQ(grid()->col(), G::ColUnit);
    EXPECT_EQ(boxes.seen().size(), 3);
    // An apostrophe on the remark opens the editor empty.
    typeCell(1, G::ColQty, QStringLiteral("2"));
    grid()->setCol(G::ColRemark);
    // The apostrophe opens the remark editor but is not put in it.
    type(QStringLiteral("'"));
    ASSERT_EQ(grid()->openEditor(), grid()->textEditor());
    EXPECT_EQ(grid()->textEditor()->text(), "");
}

TEST_F(DispatchGridTest, AnEarlierLineWhoseNameIsEmptiedWithEnterGoesAndTheSaveKeepsWhatIsShown)
{
    stock(kBolt, 50);
    stock(kOil, 50);
    newNote("frmGDNReturn");
    typeLine({{G::ColCode, "b1"}, {G::ColQty, "3"}});
    typeLine({{G::ColCode, "o1"}, {G::ColQty, "4"}});
    // The header, two lines and the empty row.
    ASSERT_EQ(grid()->rows(), 4);

    ModalAnswerer none;
    grid()->setCurrentCell(1, G::ColName);
    key(Qt::Key_Space);
    key(Qt::Key_Backspace);
    // Space selects the name and Backspace empties it; Enter then removes the line without a box.
    key(Qt::Key_Return);
    EXPECT_TRUE(none.seen().isEmpty()) << none.texts().join('|').toStdString();
    ASSERT_EQ(grid()->rows(), 3);
    // The oil line moves up and is renumbered 1.
    EXPECT_EQ(cells(1, {0, G::ColCode, G::ColQty, G::ColUnit}), QStringList({"1", "o1", "4", "Nos"}));
    EXPECT_EQ(cells(2, {0, G::ColCode, G::ColQty, G::ColUnit}), QStringList({"2", "", "", ""}));

    saveQuietly();
    const auto lines = s.year.all("SELECT PrdId, Qty FROM SPDet ORDER BY SrNo");
    // Only the line still shown is saved: four litres of oil.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toInt("PrdId"), kOil);
    EXPECT_EQ(lines[0].toDouble("Qty"), 4);
}

} // namespace
