// The bill-wise adjustment dialog as a clerk uses it: the spread shown, an amount typed, an
// over-adjustment refused, all on account, the save and the re-open.

#include "billwisefixture.h"
#include "core/dockinds.h"
#include "core/messages.h"
#include "merge/forms/FrmBilAdjDoc.h"
#include "platform/ui/ui_test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

class BillAdjDialogTest : public BillWiseFixture {
protected:
    void SetUp() override
    {
        BillWiseFixture::SetUp();
        // The three bills get keys 1, 2 and 3 in the order they are added, so key 1 is S/3 of the
        // 9th, key 2 is S/1 of the 1st and key 3 is S/2 of the 5th; shown by date, the grid's
        // hidden column 7 therefore reads 2, 3, 1.
        item(400, day(9), 15, 3);
        item(300, day(1), 15, 1);
        item(500, day(5), 15, 2);
    }
    // The QPointer is null if the dialog has already been destroyed on its own, and deleting null
    // does nothing, so tests that close the dialog with a save tear down cleanly too.
    void TearDown() override { delete form.data(); }

    // The dialog filled for the document and shown, as a caller that lets the user work does.
    void open(double amount, const QString& mode = QStringLiteral("1"))
    {
        // A test that opens the dialog a second time drops the first dialog before building a new
        // one on the same books.
        delete form.data();
        form = new FrmBilAdjDoc(books);
        db::Error e;
        // The re-open test passes mode "2" and then finds the amounts saved earlier in column 9;
        // every other call keeps the default "1".
        ASSERT_TRUE(form->PopGrid(receipt(amount), mode, &e)) << e.description.toStdString();
        ASSERT_TRUE(uitest::showActive(form));
        uitest::settle();
    }

    // Row numbers count from 1, because row 0 holds the captions; column 6 is Amt. Adjusted, and
    // Return ends the edit so the typed value is checked.
    void typeAmount(int row, const QString& text)
    {
        form->Fg->setFocus();
        form->Fg->setCurrentCell(row, 6);
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Return);
    }

    // Starts at row 1 so that the caption row is left out; a grid with no bills gives an empty
    // list.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->Fg->rows(); ++r)
            out << form->Fg->textMatrix(r, col);
        return out;
    }
    // The four labels in a fixed order: total, adjusted by, adjusted and unadjusted.
    QStringList labels() const
    {
        return {form->lblTotal->text(), form->lblAdjBy->text(), form->lblAdjust->text(), form->lblUnAdjust->text()};
    }
    QPointer<FrmBilAdjDoc> form;
};

TEST_F(BillAdjDialogTest, TheAmountIsShownSpreadOverTheBillsOldestFirst)
{
    open(1000);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Bill Wise Adjustment"));
    EXPECT_EQ(form->ChZero->text(), QStringLiteral("Accept &Total Amount On Account"));
    EXPECT_EQ(form->CmdSaveClose->text(), QStringLiteral("&Save && Close (F12)"));
    EXPECT_EQ(form->Frame1->title(), QStringLiteral("Current Document Amount"));
    EXPECT_EQ(form->lblAccount->text(), QStringLiteral("Ravi Stores"));

    QStringList captions;
    for (int c = 0; c < form->Fg->cols(); ++c)
        captions << form->Fg->textMatrix(0, c);
    EXPECT_EQ(captions.join(u'|'), QStringLiteral("SrNo |Date            |Doc No           |Type            |Amount            "
                                                  "|Dr/Cr    |Amt. Adjusted    |   |   |   "));
    EXPECT_EQ(form->Fg->colAlignment(4) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(form->Fg->colAlignment(6) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    for (int c : {7, 8, 9})
        EXPECT_EQ(form->Fg->colWidth(c), 0) << c;

    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(1), (QStringList{"01-04-2025", "05-04-2025", "09-04-2025"}));
    EXPECT_EQ(column(2), (QStringList{"S/1", "S/2", "S/3"}));
    EXPECT_EQ(column(3), QStringList(3, GetDocTypeCode(15)));
    EXPECT_EQ(column(4), (QStringList{"300.00", "500.00", "400.00"}));
    EXPECT_EQ(column(5), QStringList(3, "Dr"));
    // The 1000 is spread from the oldest bill: 300 leaves 700, 500 leaves 200, and the bill of the
    // 9th takes only those 200 of its 400.
    EXPECT_EQ(column(6), (QStringList{"300.00", "500.00", "200.00"}));
    EXPECT_EQ(column(7), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(column(8), QStringList(3, "0"));
    EXPECT_EQ(column(9), QStringList(3, ""));
    EXPECT_EQ(labels(), (QStringList{"1000.00", "", "1000.00", "0.00"}));
    EXPECT_EQ(form->lblPreAmt->text(), QStringLiteral("1000"));
    EXPECT_FALSE(form->lblPreAmt->isVisible());

    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/merge-shots");
    QDir().mkpath(dir);
    EXPECT_TRUE(form->grab().save(dir + QStringLiteral("/FrmBilAdjDoc.png")));

    books.year.exec("DELETE FROM AgA1"); // no open bills: the whole amount stays available
    open(100);
    // Only the caption row is left, so the whole 100 shows as unadjusted.
    EXPECT_EQ(form->Fg->rows(), 1);
    EXPECT_EQ(labels(), (QStringList{"100.00", "", "0.00", "100.00"}));
}

TEST_F(BillAdjDialogTest, TheClerkChangesAnAmountAndOverAdjustmentsAreRefused)
{
    open(1000);
    // The x is dropped, so 450 goes in and the labels become 300 + 450 + 200 = 950 adjusted, with
    // 50 left.
    typeAmount(2, QStringLiteral("45x0")); // only figures go in
    EXPECT_EQ(column(6), (QStringList{"300.00", "450.00", "200.00"}));
    EXPECT_EQ(labels(), (QStringList{"1000.00", "", "950.00", "50.00"}));
    EXPECT_TRUE(messages.messages().isEmpty());

    // Row 1 asks 600 of a 300 bill. Row 3 asks 400, which is within its own 400 bill, but 300 +
    // 450 + 400 = 1150 is more than the 1000 total.
    const struct {
        int row;
        QString typed;
        QString message;
    } refused[] = {
        {1, "600", "Adjusted amount can not be more than Doc Amount."},
        {3, "400", "Total Adjusted amount can not be more than Total Amount."},
    };
    for (const auto& c : refused) {
        messages.clear();
        typeAmount(c.row, c.typed);
        ASSERT_EQ(messages.messages().size(), 1) << c.typed.toStdString();
        EXPECT_EQ(messages.messages()[0].text, c.message);
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation Message"));
        EXPECT_EQ(messages.messages()[0].icon(), int(MsgInformation));
        EXPECT_TRUE(form->txtGrid->isVisible()); // the editor stays open with what was typed
        EXPECT_EQ(form->txtGrid->text(), c.typed);
        // Escape drops the refused edit, and the column keeps what it held before.
        uitest::key(Qt::Key_Escape);
        EXPECT_EQ(column(6), (QStringList{"300.00", "450.00", "200.00"}));
    }

    form->CmdAdjust->click(); // spread again from the oldest
    EXPECT_EQ(column(6), (QStringList{"300.00", "500.00", "200.00"}));
    EXPECT_EQ(labels(), (QStringList{"1000.00", "", "1000.00", "0.00"}));
}

TEST_F(BillAdjDialogTest, AllOnAccountSavesTheWholeAmountAsTheDocumentsOwnItem)
{
    open(1000);
    // Ticking puts the whole amount on account: every adjusted amount goes to zero and the spread
    // button is disabled.
    form->ChZero->click();
    EXPECT_EQ(column(6), QStringList(3, "0.00"));
    EXPECT_EQ(labels(), (QStringList{"1000.00", "", "0.00", "1000.00"}));
    EXPECT_FALSE(form->CmdAdjust->isEnabled());
    typeAmount(1, QStringLiteral("100")); // the grid takes nothing while it is ticked
    EXPECT_FALSE(form->txtGrid->isVisible());
    EXPECT_EQ(column(6), QStringList(3, "0.00"));

    form->ChZero->click(); // unticked: the amounts stay
    EXPECT_TRUE(form->CmdAdjust->isEnabled());
    EXPECT_EQ(column(6), QStringList(3, "0.00"));
    // Ticked again, so that the save below finds the whole amount on account.
    form->ChZero->click();

    uitest::key(Qt::Key_F12);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    // No adjustment rows are written; the receipt gets a single item of its own for the full 1000
    // on its own side "2", with AgA1Ext saved space-padded.
    EXPECT_TRUE(rows("SELECT * FROM AgA2").isEmpty());
    EXPECT_EQ(rows("SELECT DocAmt, DocId, DocPref, DocNo, ActEffect, AgA1Ext FROM AgA1 WHERE DocId = 20"),
              QStringList{"1000|20|r/|7|2|        "});
}

TEST_F(BillAdjDialogTest, TheSaveWritesTheAdjustmentsAndAReopenShowsThemFirst)
{
    open(1000);
    // Row 3 is the bill of the 9th; 100 against it gives 300 + 500 + 100 = 900 adjusted and leaves
    // 100.
    typeAmount(3, QStringLiteral("100"));
    EXPECT_EQ(labels(), (QStringList{"1000.00", "", "900.00", "100.00"}));
    form->CmdSaveClose->click();
    uitest::settle();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    // One AgA2 row for each bill, keyed by the bill and carrying the receipt's 1000 as DocAmt; the
    // 100 left over is saved as the receipt's own item.
    EXPECT_EQ(rows("SELECT AgA1Id, DocAmt, AdjAmt FROM AgA2 ORDER BY AgA1Id"),
              (QStringList{"1|1000|100", "2|1000|300", "3|1000|500"}));
    EXPECT_EQ(rows("SELECT DocAmt FROM AgA1 WHERE DocId = 20"), QStringList{"100"});

    // A newer bill of 250 dated before the others: the re-open lists this receipt's three first.
    item(250, day(2), 15, 4);
    // The new bill is S/4 with key 5. Although it is dated the 2nd, it comes after the three bills
    // this receipt already adjusted, and column 9 holds their saved amounts.
    open(1000, QStringLiteral("2"));
    EXPECT_EQ(column(2), (QStringList{"S/1", "S/2", "S/3", "S/4"}));
    EXPECT_EQ(column(4), (QStringList{"300.00", "500.00", "400.00", "250.00"}));
    EXPECT_EQ(column(6), (QStringList{"300.00", "500.00", "100.00", "0.00"}));
    EXPECT_EQ(column(9), (QStringList{"300", "500", "100", ""}));
    EXPECT_EQ(labels(), (QStringList{"1000.00", "0.00", "900.00", "100.00"}));
    EXPECT_EQ(form->lblPreAmt->text(), QStringLiteral("1000"));

    // Moving the 100 from S/3 to S/4 as 200 gives 300 + 500 + 0 + 200 = 1000, so key 1 drops out
    // of AgA2 and key 5 comes in.
    typeAmount(3, QStringLiteral("0"));
    typeAmount(4, QStringLiteral("200"));
    form->CmdSaveClose->click();
    uitest::settle();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT AgA1Id, AdjAmt FROM AgA2 ORDER BY AgA1Id"), (QStringList{"2|300", "3|500", "5|200"}));
    EXPECT_TRUE(rows("SELECT DocAmt FROM AgA1 WHERE DocId = 20").isEmpty()); // nothing left on account
}

TEST_F(BillAdjDialogTest, AnAmountThatDoesNotAddUpIsNotSaved)
{
    // A negative amount cannot be adjusted, so the save is refused; the dialog stays open and
    // neither table gets a row.
    open(-50);
    form->CmdSaveClose->click();
    uitest::settle();
    ASSERT_EQ(messages.texts(), QStringList{"Amount is not adjusted properly"});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Validation Message"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(rows("SELECT * FROM AgA2").isEmpty());
    EXPECT_TRUE(rows("SELECT * FROM AgA1 WHERE DocId = 20").isEmpty());
}

TEST_F(BillAdjDialogTest, AFailedSaveIsReportedAndTheWindowStaysAsItWas)
{
    open(1000);
    // The trigger aborts every insert into AgA2, so the save fails part way. The checks that
    // follow show that nothing from the save is left in the table.
    books.year.exec("CREATE TRIGGER NoAdjustments BEFORE INSERT ON AgA2 BEGIN SELECT RAISE(ABORT, 'no room'); END");
    form->CmdSaveClose->click();
    uitest::settle();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Saving bill wise): ")));
    EXPECT_TRUE(messages.messages()[0].text.endsWith(QStringLiteral("\r\rPlease save this bill after some time.")));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(messages.messages()[0].icon(), int(MsgExclamation));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(column(6), (QStringList{"300.00", "500.00", "200.00"}));
    EXPECT_TRUE(rows("SELECT * FROM AgA2").isEmpty());
    books.year.exec("DROP TRIGGER NoAdjustments");

    // Inside a caller's transaction the rows last only when the caller commits.
    messages.clear();
    {
        // The block ends without a commit, so leaving it takes back the rows the save wrote, as
        // the empty AgA2 after the block shows.
        db::Transaction caller(books.year);
        // Called directly, the save reports its outcome instead of relying on the window closing.
        ASSERT_TRUE(form->CmdSaveClose_Click().saved());
        EXPECT_EQ(rows("SELECT AdjAmt FROM AgA2 ORDER BY AdjAmt"), (QStringList{"200", "300", "500"}));
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(rows("SELECT * FROM AgA2").isEmpty());
}
