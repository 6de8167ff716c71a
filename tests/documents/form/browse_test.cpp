// Finding a receipt again on its form: the browse buttons over a series, Search and the pick
// dialogs, Edit and Delete of a document a later one drew on, and a delete that takes back exactly
// what the save wrote.

#include "core/forms/frmEdtDelPass.h"
#include "core/globals.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/form/frmSearchDoc.h"
#include "adjustments/forms/frmSearchStk.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/grn/grnkinds.h"
#include "documents/store/lookups.h"
#include "documents/store/linkfixture.h"
#include "reports/common/forms/RptWIPBill.h"
#include "reports/common/forms/printdialogs.h"
#include "masters/forms/mastersforms.h"
#include "platform/ui/listview.h"
#include "platform/ui/ui_test_util.h"
#include "setup/installation.h"
#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "support/modal.h"
#include "formfixture.h"
#include "support/editpassword.h"

#include <QDir>
#include <QFile>

using namespace storetest;
using uitest::settle;

namespace {

// The one date used throughout: the fixture's today and the date of every receipt saved by
// saved(), which the search list shows as 03/Jun/2024.
const QDate kDay(2024, 6, 3);

// Opens the books with today fixed to kDay and shows the vendor GRN form. The helpers save
// receipts without a box blocking, press buttons while answering the boxes they raise, and delete
// a document over separate connections as a second workstation would.
class GrnBrowse : public DocumentFormTest {
protected:
    // The base set-up runs first; ctx.today is fixed before open() so the form starts on kDay.
    void SetUp() override
    {
        DocumentFormTest::SetUp();
        ctx = OpenBooks();
        ctx.today = kDay;
        open("frmGRNVendor");
    }
    // Looks the kind up by its form name and dereferences the result, so the name must be one
    // plainGrnKind knows.
    void open(const char* name) { openForm(*plainGrnKind(QString::fromLatin1(name))); }
    // Builds a receipt of kind docId dated kDay and saves it through ctx, returning the id the
    // save filled in. An empty remark leaves the receipt's own remark untouched. A failed save
    // fails the test and prints the collected messages.
    qint64 saved(int docId, const QString& prefix, const QString& number, const QString& remark = {})
    {
        StockDocument d = receipt(docId, prefix, number, kDay);
        if (!remark.isEmpty())
            d.docRmk = remark;
        // Collects any boxes the save raises so that none waits for an answer, and so their texts
        // can be printed if the save fails.
        MessageCollector quiet;
        EXPECT_TRUE(save(d, ctx).saved()) << quiet.texts().join('\n').toStdString();
        // The id is read back from d after the save; later tests compare it with the form's
        // lngTrnId.
        return d.spId;
    }
    // Both helpers pass the fixture's store s along, so test bodies need only the document id or
    // the link code.
    void consume(qint64 spId) { storetest::consume(s, spId); }
    void linkFrom(int docId, const QString& baseEdit) { storetest::linkFrom(s, docId, baseEdit); }
    // Presses a browse button; the texts of the boxes it showed (each answered OK).
    QStringList press(QPushButton* button, int boxes = 0)
    {
        // Queues one Ok per box expected before the click. An empty result therefore means the
        // press raised no box at all.
        ModalAnswerer answers;
        for (int i = 0; i < boxes; ++i)
            answers.answer(ui::Answer::Ok);
        uitest::click(button);
        return answers.texts();
    }
    // Joins the boxes' texts with no trimming, so a stored prefix "vr " and number 2 read "vr /2".
    QString shown() const { return form->TxtDocPrefix->text() + u'/' + form->TxtDocNo->text(); }
    // Another workstation, with connections of its own to the same files, deletes the document.
    void deleteElsewhere(qint64 spId)
    {
        // The copy keeps ctx's other fields; only the year and masters connections are swapped for
        // new ones opened on the same file paths.
        Books there = ctx;
        there.year = db::Connection::openExisting(s.year.path());
        there.masters = db::Connection::openExisting(s.masters.path());
        MessageCollector quiet;
        StockDocument d;
        ASSERT_TRUE(LoadStockDocument(spId, d, there));
        // The delete commits in its own transaction. A failed ASSERT here ends only this helper,
        // not the calling test.
        ASSERT_TRUE(SaveInTransaction(there.year, [&] { return DeleteStockDocument(d, there); }, QStringLiteral("x")).saved());
    }

    // The books every save and load in these tests goes through; SetUp sets its today to kDay.
    Books ctx;
};

} // namespace

TEST_F(GrnBrowse, TheButtonsStepThroughTheSeriesOfThePrefixTypedAndSayWhenTheyReachAnEnd)
{
    // Four receipts of kind 166 and one of kind 127. Only kind 166 belongs to this form's series,
    // so VR/4 never appears in it.
    saved(166, QStringLiteral("VR"), QStringLiteral("1"));
    saved(166, QStringLiteral("B"), QStringLiteral("1"));
    saved(166, QStringLiteral("vr "), QStringLiteral("2"));
    saved(166, QStringLiteral("VR"), QStringLiteral("3"));
    saved(127, QStringLiteral("VR"), QStringLiteral("4"));

    // Case and outer blanks are ignored when matching, so " vR" finds VR/1, "vr "/2 and VR/3 but
    // not B/1.
    form->TxtDocPrefix->setText(QStringLiteral(" vR"));
    form->TxtDocNo->clear();
    // With the number box empty, the first press shows the series' lowest number and no box.
    EXPECT_TRUE(press(form->cmdUp).isEmpty());
    EXPECT_EQ(shown(), "VR/1");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
    EXPECT_TRUE(form->CmdEdit->isEnabled());
    EXPECT_TRUE(form->CmdDelete->isEnabled());
    EXPECT_TRUE(form->CmdPrint->isEnabled());
    // The series is now held open by the form, so later presses step through it.
    EXPECT_TRUE(form->blnBrowseOpen());
    EXPECT_EQ(form->CboParty->currentText(), "ARJUN TRADERS");
    EXPECT_EQ(form->lineGrid()->lines().size(), 2);

    // The steps follow the number whatever the prefix's spelling: 1, then 2 under "vr ", then 3.
    press(form->cmdUp);
    EXPECT_EQ(shown(), "vr /2");
    press(form->cmdUp);
    EXPECT_EQ(shown(), "VR/3");
    {
        // VR/3 is the series' last, so one more press gives an information box titled with the
        // application's name and leaves the same document shown.
        ModalAnswerer box;
        box.answer(ui::Answer::Ok);
        uitest::click(form->cmdUp);
        ASSERT_EQ(box.texts(), QStringList{"Last GRN of the series"});
        EXPECT_EQ(box.seen()[0].icon, ui::Information);
        EXPECT_EQ(box.seen()[0].title, QApplication::applicationName());
    }
    EXPECT_EQ(shown(), "VR/3");
    press(form->cmdDown);
    press(form->cmdDown);
    EXPECT_EQ(shown(), "VR/1");
    // Stepping down from VR/1, the first, gives the matching message at the other end.
    EXPECT_EQ(press(form->cmdDown, 1), QStringList{"First GRN of the series"});
    EXPECT_EQ(shown(), "VR/1");

    // Page Down in the prefix box is the down button; Cancel closes the series, and the next
    // press starts one on from the number in the box, without a message at the end.
    uitest::click(form->CmdCancel);
    // Cancel leaves nothing open, so the next press reads the series afresh from the boxes.
    EXPECT_FALSE(form->blnBrowseOpen());
    form->TxtDocPrefix->setText(QStringLiteral("vr"));
    form->TxtDocNo->setText(QStringLiteral("3"));
    form->TxtDocPrefix->setFocus();
    settle();
    uitest::key(Qt::Key_PageDown);
    // Down from 3 lands on 2, and the shown prefix is the stored "vr ", blank included, not the
    // typed "vr".
    EXPECT_EQ(shown(), "vr /2");
    EXPECT_TRUE(form->blnBrowseOpen());

    // An empty prefix box browses every prefix of the kind.
    uitest::click(form->CmdCancel);
    // With no prefix the series takes every prefix of kind 166: VR/1, B/1, vr /2 and VR/3.
    form->TxtDocPrefix->clear();
    form->cmdUp->setFocus(); // a button: leaving the prefix box would propose its next number
    settle();
    // The number 3 is the last of that series, so the up press wraps to its first.
    form->TxtDocNo->setText(QStringLiteral("3"));
    press(form->cmdUp); // one on from the last: the series' first
    EXPECT_EQ(shown(), "VR/1");
    press(form->cmdUp);
    // VR/1 and B/1 share the number 1 and follow one another in that order.
    EXPECT_EQ(shown(), "B/1");

    // A prefix with no documents.
    uitest::click(form->CmdCancel);
    // No document of this form's kind has the prefix ZZ.
    form->TxtDocPrefix->setText(QStringLiteral("ZZ"));
    ModalAnswerer box;
    box.answer(ui::Answer::Ok);
    uitest::click(form->cmdDown);
    ASSERT_EQ(box.texts(), QStringList{"No records"});
    // The end-of-series boxes carry the application's name, but this one carries "Search GRN".
    EXPECT_EQ(box.seen()[0].title, "Search GRN");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_FALSE(form->blnBrowseOpen());
    // The number box is emptied and nothing stays open.
    EXPECT_EQ(form->TxtDocNo->text(), "");
}

TEST_F(GrnBrowse, SearchListsTheKindsDocumentsAndShowsThePickedOne)
{
    // b1 is kept so the row picked later can be checked by its id.
    const qint64 b1 = saved(166, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("b one"));
    saved(166, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("a two"));
    // A/1 is of kind 127, so the search list leaves it out even though it sorts first.
    saved(127, QStringLiteral("A"), QStringLiteral("1"));

    // Ok at once takes the first of the list: the lowest prefix and number.
    ModalAnswerer dialogs;
    QStringList listed;
    // Reads the first three columns of every row. A width of 0 for column 3 keeps it out of view;
    // that column holds the document's id, which choice() is compared with further down.
    dialogs.answer([&](QWidget* w) {
        auto* d = qobject_cast<frmSearchDoc*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Search for Document");
        for (int r = 0; r < d->lvwDoc->rowCount(); ++r)
            listed << d->lvwDoc->text(r, 0) + u'|' + d->lvwDoc->text(r, 1) + u'|' + d->lvwDoc->text(r, 2);
        EXPECT_EQ(d->lvwDoc->colWidth(3), 0);
        uitest::click(d->cmdDoc(0));
    });
    uitest::click(form->CmdSearch);
    // The rows are ordered by prefix and then number, so A 2 comes before B 1. The first column
    // joins prefix and number with two blanks.
    EXPECT_EQ(listed, (QStringList{"A  2|03/Jun/2024|ARJUN TRADERS", "B  1|03/Jun/2024|ARJUN TRADERS"}));
    EXPECT_EQ(shown(), "A/2");
    EXPECT_EQ(form->txtRmk->toPlainText(), "a two");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);

    // A click on the second row picks it; the series open before is closed.
    uitest::click(form->cmdUp);
    // A series is opened first so the test can show that a pick from Search closes it.
    ASSERT_TRUE(form->blnBrowseOpen());
    dialogs.answer([](QWidget* w) {
        auto* d = qobject_cast<frmSearchDoc*>(w);
        ASSERT_TRUE(d);
        QTreeWidgetItem* item = d->lvwDoc->topLevelItem(1);
        uitest::click(d->lvwDoc->viewport(), d->lvwDoc->visualItemRect(item).center());
        // A click on a row makes its hidden id the dialog's choice before Ok is pressed.
        EXPECT_EQ(d->choice(), d->lvwDoc->text(1, 3).toLongLong());
        uitest::click(d->cmdDoc(0));
    });
    uitest::click(form->CmdSearch);
    EXPECT_EQ(form->lngTrnId(), b1);
    EXPECT_EQ(form->txtRmk->toPlainText(), "b one");
    EXPECT_FALSE(form->blnBrowseOpen());

    // Cancel shows the same document again, with its stored number over what was typed.
    form->TxtDocNo->setText(QStringLiteral("77"));
    dialogs.answer(QStringLiteral("Cancel"));
    uitest::click(form->CmdSearch);
    EXPECT_EQ(gSelId, 0);
    EXPECT_EQ(form->lngTrnId(), b1);
    EXPECT_EQ(shown(), "B/1");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
}

TEST_F(GrnBrowse, SearchOnAnEmptyKindSaysSoAndCancelShowsNothing)
{
    // No receipt of the on-loan kind exists in these books.
    open("frmGRNOnLoan");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Ok);
    // The box comes before the dialog, and Ok and the list stay disabled, so the dialog's second
    // button is the only way out.
    boxes.answer([](QWidget* w) {
        auto* d = qobject_cast<frmSearchDoc*>(w);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->cmdDoc(0)->isEnabled());
        EXPECT_FALSE(d->lvwDoc->isEnabled());
        uitest::click(d->cmdDoc(1));
    });
    uitest::click(form->CmdSearch);
    ASSERT_EQ(boxes.texts().value(0), "There is no Document.");
    EXPECT_EQ(boxes.seen()[0].title, "Search for Document");
    EXPECT_EQ(gSelId, 0);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    // Both boxes stay blank: Cancel puts nothing on the form.
    EXPECT_EQ(shown(), "/");
}

TEST_F(GrnBrowse, ASearchCancelledOnAnEmptyFormLeavesThePrefixForTheNextNew)
{
    // VR/4 is the highest number saved under VR.
    saved(166, QStringLiteral("VR"), QStringLiteral("4"));
    open("frmGRNVendor");
    // The newly opened form already holds the prefix VR and no number.
    ASSERT_EQ(shown(), "VR/");
    ModalAnswerer boxes;
    boxes.answer(QStringLiteral("Cancel"));
    uitest::click(form->CmdSearch);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_EQ(shown(), "VR/");

    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdNew);
    EXPECT_EQ(boxes.texts().value(1), "Do you want to add new GRN?");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::New);
    // Yes to the new-document question numbers it 5, one past VR/4.
    EXPECT_EQ(shown(), "VR/5") << "the series of the prefix, not a blank one";
}

TEST_F(GrnBrowse, TheBillAndStockPickDialogsHandTheirChoiceBack)
{
    // Three BOM entries dated 1 Mar, 5 Jan and 12 Feb 2004 for products 501, 502 and 501, inserted
    // out of date order.
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, DocPref, DocNo, DocDate, OPPrdId) VALUES "
                   "(1, 1, 'BM', 1, '2004-03-01', 501), (2, 1, 'BM', 2, '2004-01-05', 502), "
                   "(3, 1, 'BM', 3, '2004-02-12', 501)");
    // The 55 set before exec shows that the dialog overwrites gSelId with its pick.
    gSelId = 55;
    frmSearchBOM bom(s.windowBooks());
    ModalAnswerer dialogs;
    QStringList dates;
    dialogs.answer([&](QWidget* w) {
        auto* d = qobject_cast<frmSearchBOM*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Search for BOM Entry");
        // "Doc Date" sorts by the date, not by its text.
        emit d->lvwDoc->columnClicked(1);
        for (int r = 0; r < 3; ++r)
            dates << d->lvwDoc->text(r, 1);
        d->lvwDoc->setFocus();
        d->lvwDoc->setCurrentRow(0);
        // End moves to the last row after the sort, the March entry, so the choice is id 1 and its
        // product 501 is the bolt.
        uitest::key(Qt::Key_End);
        EXPECT_EQ(d->choice(), 1);
        EXPECT_EQ(d->lvwDoc->text(2, 4), "BOLT M8");
        uitest::click(d->cmdDoc(0));
    });
    bom.exec();
    EXPECT_EQ(dates, (QStringList{"05/Jan/2004", "12/Feb/2004", "01/Mar/2004"}));
    EXPECT_EQ(gSelId, 1);

    // Closed by its window's close box: nothing picked, whatever an earlier pick left.
    {
        frmSearchBOM closed(s.windowBooks());
        dialogs.answer([](QWidget* w) { w->close(); });
        closed.exec();
    }
    // The close box sets gSelId back to 0, though the pick before left it at 1.
    EXPECT_EQ(gSelId, 0);

    // The stock documents of the kind asked for go to the form of that kind only.
    s.year.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocPrefix, DocNo, DocDate) VALUES "
                "(50, 1, 1, 83, 'EX', 1, '2024-06-01'), (51, 1, 1, 83, 'EX', 2, '2024-06-02'), "
                "(52, 1, 1, 82, 'SH', 1, '2024-06-02')");
    QObject excess;
    // The dialog writes the picked row's SF1Id into this property of the object it is given.
    excess.setProperty("lngSF1Id", 0);
    {
        frmSearchStk stk(s.windowBooks(), 83, &excess);
        dialogs.answer([](QWidget* w) {
            auto* d = qobject_cast<frmSearchStk*>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->lvwDoc->rowCount(), 2);
            EXPECT_EQ(d->lvwDoc->text(1, 0), "EX  2");
            d->lvwDoc->setFocus();
            // Down from the first row reaches EX 2, so Ok writes 51.
            uitest::key(Qt::Key_Down);
            uitest::click(d->cmdDoc(0));
        });
        stk.exec();
    }
    EXPECT_EQ(excess.property("lngSF1Id").toLongLong(), 51);
    {
        frmSearchStk stk(s.windowBooks(), 83, &excess);
        dialogs.answer(QStringLiteral("Cancel"));
        stk.exec();
    }
    // Cancel leaves the property at the earlier 51.
    EXPECT_EQ(excess.property("lngSF1Id").toLongLong(), 51);
    {
        frmSearchStk stk(s.windowBooks(), 82, &excess);
        dialogs.answer(ui::Answer::Ok);
        dialogs.answer(QStringLiteral("Cancel"));
        // The rows of kind 82 are gone before exec. The dialog first says so (answered Ok), then
        // is cancelled.
        s.year.exec("DELETE FROM SF1 WHERE DocId = 82");
        stk.exec();
        EXPECT_EQ(dialogs.texts().contains("There is no Stock Information."), true);
    }
}

TEST_F(GrnBrowse, EditOfAConsumedDocumentFollowsTheLinksOfItsKind)
{
    // The non-master receipt asks no password, so the links alone decide.
    open("frmGRNNonMst");
    // Both are non-master receipts. Only doc is drawn on by a later document; fresh is not.
    const qint64 doc = saved(169, QStringLiteral("N"), QStringLiteral("1"));
    const qint64 fresh = saved(169, QStringLiteral("N"), QStringLiteral("2"));
    consume(doc);
    struct Case {
        QString code;
        bool refused;
    };
    // Per the code in AgQDef: "2" and "4" refuse the edit of a consumed document and "1" allows
    // it. The delete test below finds "1" and "4" refusing a delete and "2" allowing it.
    for (const Case& c : {Case{"2", true}, Case{"4", true}, Case{"1", false}}) {
        // Each round clears AgQDef so only its own link code is present.
        s.masters.exec("DELETE FROM AgQDef");
        linkFrom(169, c.code);
        ASSERT_TRUE(form->ShowDocument(doc));
        ModalAnswerer boxes;
        if (c.refused)
            boxes.answer(ui::Answer::Ok);
        uitest::click(form->CmdEdit);
        if (c.refused) {
            ASSERT_EQ(boxes.texts(), QStringList{"In Link defination it is defined that it can not be Edited."});
            EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
            EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
        } else {
            EXPECT_TRUE(boxes.seen().isEmpty());
            EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing);
            // Date and party of a consumed document stay.
            EXPECT_FALSE(form->DTPDate->isEnabled());
            EXPECT_FALSE(form->TxtParty->isEnabled());
            EXPECT_TRUE(form->TxtOrderNo->isEnabled());
        }
        // Cancel leaves both the refused and the allowed document, so the next round starts from a
        // fresh ShowDocument.
        uitest::click(form->CmdCancel);
    }
    // With "4" a document nobody drew on is edited with its date.
    s.masters.exec("UPDATE AgQDef SET BaseEdit = '4'");
    ASSERT_TRUE(form->ShowDocument(fresh));
    uitest::click(form->CmdEdit);
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    EXPECT_TRUE(form->DTPDate->isEnabled());
}

TEST_F(GrnBrowse, EditAsksThePasswordBeforeTheLinksAndRefusesWhenTheirCheckCannotRead)
{
    // Sets "Del 9" as the edit/delete password; doc is then consumed under a link code that
    // refuses edits.
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    const qint64 doc = saved(166, QStringLiteral("V"), QStringLiteral("1"));
    consume(doc);
    linkFrom(166, QStringLiteral("4"));
    ASSERT_TRUE(form->ShowDocument(doc));
    {
        ModalAnswerer boxes;
        boxes.answer([](QWidget* w) {
            auto* d = qobject_cast<frmEdtDelPass*>(w);
            ASSERT_TRUE(d);
            uitest::click(d->cmdCancel);
        });
        // Cancel on the password dialog stops the edit there, so the refusal by the link never
        // shows.
        uitest::click(form->CmdEdit);
        EXPECT_EQ(boxes.seen().size(), 1); // no word of the links before the password
    }
    // With AgQDef dropped the link check cannot read its table. After the right password, its
    // error box is prefixed "(Checking links) " and the form stays Showing.
    s.masters.exec("DROP TABLE AgQDef");
    ModalAnswerer boxes;
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::Ok);
    uitest::click(form->CmdEdit);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith("(Checking links) ")) << boxes.texts()[1].toStdString();
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
}

TEST_F(GrnBrowse, DeleteOfAConsumedDocumentFollowsTheLinksOfItsKindAndAsksNoPassword)
{
    // A password is set, yet each round answers one box only: a delete asks none.
    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    struct Case {
        QString code;
        bool refused;
    };
    // Each round saves D/1 anew, so the same number serves every code.
    for (const Case& c : {Case{"1", true}, Case{"4", true}, Case{"2", false}}) {
        s.masters.exec("DELETE FROM AgQDef");
        linkFrom(166, c.code);
        const qint64 doc = saved(166, QStringLiteral("D"), QStringLiteral("1"));
        consume(doc);
        ASSERT_TRUE(form->ShowDocument(doc));
        // A 9 typed over the shown number, to see the stored one put back after a refusal.
        form->TxtDocNo->setText(QStringLiteral("9"));
        // The count before the delete, to show that an allowed delete leaves the consuming
        // document's link rows.
        const qint64 links = count(s.year, "SELECT COUNT(*) FROM LnkTrn2");
        ModalAnswerer boxes;
        boxes.answer(c.refused ? ui::Answer::Ok : ui::Answer::Yes);
        uitest::click(form->CmdDelete);
        // The document counts as gone when its SP row cannot be read any more.
        const bool gone = !s.year.scalar("SELECT SPId FROM SP WHERE SPId = ?", {doc}).isValid();
        if (c.refused) {
            ASSERT_EQ(boxes.texts(), QStringList{"In Link defination it is defined that it can not be Deleted."});
            EXPECT_EQ(boxes.seen()[0].icon, ui::Critical);
            EXPECT_EQ(boxes.seen()[0].title, "Validation Message");
            EXPECT_FALSE(gone);
            EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);
            EXPECT_EQ(form->TxtDocNo->text(), "1"); // the stored number again
            // A refused round removes its D/1 through the store itself, so the next round starts
            // with no D/1 saved.
            MessageCollector quiet;
            ASSERT_TRUE(SaveInTransaction(s.year, [&] {
                StockDocument d;
                LoadStockDocument(doc, d, ctx);
                return DeleteStockDocument(d, ctx);
            }, QStringLiteral("x")).saved());
        } else {
            ASSERT_EQ(boxes.texts(), QStringList{"Are you sure to delete the GRN?"});
            EXPECT_EQ(boxes.seen()[0].icon, ui::Question);
            EXPECT_TRUE(gone);
            EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
            EXPECT_EQ(uitest::focused(), form->TxtDocPrefix);
            // The consuming document keeps its link rows.
            EXPECT_EQ(count(s.year, "SELECT COUNT(*) FROM LnkTrn2"), links);
        }
    }
}

TEST_F(GrnBrowse, ADeleteTakesBackExactlyTheRowsItsSaveWrote)
{
    // A receipt drawn from a resale receipt, with offers of its own and an extra field.
    addLink(s, 127, 166);
    addLink(s, 166, 131);
    addExtraField(s, 166, QStringLiteral("Seal"), QString());
    const qint64 source = saved(127, QStringLiteral("S"), QStringLiteral("1"));
    const qint64 other = saved(166, QStringLiteral("X"), QStringLiteral("1"));
    // The offer row that saving the source receipt wrote; both lines of X/2 are drawn on it.
    const qint64 offer = s.year.scalar("SELECT LnkNew1Id FROM LnkNew1 WHERE TrnId = ?", {source}).toLongLong();
    // A snapshot of every row before X/2 is saved; the delete must bring the tables back to
    // exactly this.
    const QStringList before = storeRows(s.year);

    // Status "2", two linked lines and the extra field set to S-9, so the save writes rows in
    // every table checked below.
    StockDocument d = receipt(166, QStringLiteral("X"), QStringLiteral("2"), kDay);
    d.sttsId = QStringLiteral("2");
    d.lines[0].sourceOfferId = offer;
    d.lines[1].sourceOfferId = offer;
    d.extras = ExtraFieldsOfKind(s.masters, 1, 166);
    d.extras[0].value = QStringLiteral("S-9");
    {
        MessageCollector quiet;
        ASSERT_TRUE(save(d, ctx).saved()) << quiet.texts().join('\n').toStdString();
    }
    // Each table's row count, taken by the "name:" prefix of storeRows' lines, must grow with the
    // save.
    for (const char* t : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "SpFldDet", "LnkNew1", "LnkNew2", "LnkTrn1",
                          "LnkTrn2", "LnkTrn3"})
        EXPECT_GT(storeRows(s.year).filter(QLatin1String(t) + u':').size(),
                  before.filter(QLatin1String(t) + u':').size())
            << t;

    // Browsed to, with the series open: after the delete it stays open on its first row.
    form->TxtDocPrefix->setText(QStringLiteral("X"));
    form->TxtDocNo->setText(QStringLiteral("1"));
    uitest::click(form->cmdUp);
    ASSERT_EQ(form->lngTrnId(), d.spId);
    EXPECT_EQ(form->windowTitle(), "Vendor Return GRN   (Linked)");
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to delete the GRN?"});
    // The store is back to the snapshot, so the delete removed every row the save wrote and
    // nothing more.
    EXPECT_EQ(storeRows(s.year), before);
    EXPECT_TRUE(form->blnBrowseOpen());
    // The series is still open, now holding only X/1, so Down reaches other.
    uitest::click(form->cmdDown);
    EXPECT_EQ(form->lngTrnId(), other);

    // Deleting the last of the series closes it.
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_FALSE(form->blnBrowseOpen());
}

TEST_F(GrnBrowse, ADocumentDeletedElsewhereWhileShownEndsAsADeleteAndIsNotBroughtBack)
{
    // W/1 is shown first, then deleted through the second workstation's connections.
    const qint64 doc = saved(166, QStringLiteral("W"), QStringLiteral("1"));
    ASSERT_TRUE(form->ShowDocument(doc));
    deleteElsewhere(doc);
    const QStringList after = storeRows(s.year);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdDelete);
    EXPECT_EQ(boxes.texts(), QStringList{"Are you sure to delete the GRN?"});
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_EQ(uitest::focused(), form->TxtDocPrefix);
    // The delete here asks as usual and ends with an empty form, and it writes nothing: the rows
    // stay as they were after the other delete.
    EXPECT_EQ(storeRows(s.year), after);

    // Shown, deleted elsewhere, then edited and saved here: refused, nothing written back.
    const qint64 again = saved(166, QStringLiteral("W"), QStringLiteral("2"));
    open("frmGRNNonMst");
    ASSERT_TRUE(form->ShowDocument(again));
    // Edit opens on the non-master form; the document is removed only while it is being edited.
    uitest::click(form->CmdEdit);
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    deleteElsewhere(again);
    const QStringList gone = storeRows(s.year);
    boxes.answer(ui::Answer::Ok);
    boxes.allowUnused();
    uitest::click(form->CmdSave);
    // The refused save writes nothing, so the rows stay as the other delete left them.
    EXPECT_EQ(storeRows(s.year), gone);
    EXPECT_TRUE(boxes.texts().contains("Can't save. Somebody else has deleted this record.")) << boxes.texts().join('|').toStdString();
}

TEST_F(GrnBrowse, TheButtonsPassOverDocumentsDeletedElsewhereSinceTheSeriesWasRead)
{
    QList<qint64> docs;
    for (const char* n : {"1", "2", "3", "4"})
        docs << saved(166, QStringLiteral("VR"), QString::fromLatin1(n));
    form->TxtDocPrefix->setText(QStringLiteral("VR"));
    form->TxtDocNo->clear();
    // From an empty number box the first press shows VR/1, and the four documents are read as the
    // series.
    press(form->cmdUp);
    ASSERT_EQ(shown(), "VR/1");

    deleteElsewhere(docs[1]);
    deleteElsewhere(docs[2]);
    // VR/2 and VR/3 were removed after the series was read; Up skips them to VR/4 with no box, and
    // Down comes back to VR/1.
    EXPECT_TRUE(press(form->cmdUp).isEmpty());
    EXPECT_EQ(shown(), "VR/4");
    EXPECT_EQ(press(form->cmdDown), QStringList{});
    EXPECT_EQ(shown(), "VR/1");

    // The last one gone as well: the end is said and the one on screen stays.
    deleteElsewhere(docs[3]);
    EXPECT_EQ(press(form->cmdUp, 1), QStringList{"Last GRN of the series"});
    EXPECT_EQ(shown(), "VR/1");
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);

    // Every one gone: as for a series with none.
    deleteElsewhere(docs[0]);
    // Up on an empty series first gives the end box, then "No records", and the form empties as
    // for a prefix with no documents.
    EXPECT_EQ(press(form->cmdUp, 2), (QStringList{"Last GRN of the series", "No records"}));
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
    EXPECT_FALSE(form->blnBrowseOpen());
}

TEST_F(GrnBrowse, PrintAndSaveAndPrintHandTheDocumentToThePrintDialog)
{
    // Copies the report templates into the books' folder; the print dialog reads them from there.
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    MDIInv main; // the print dialog is opened by name through the main window
    registerMastersForms(registerForm);
    registerPrintDialogs(registerForm);
    // PR/5 with a remark is the document the printed text must name.
    const qint64 doc = saved(166, QStringLiteral("PR"), QStringLiteral("5"), QStringLiteral("print me"));
    ASSERT_TRUE(form->ShowDocument(doc));
    // The typed 8 is replaced by the stored 5 before the print dialog opens.
    form->TxtDocNo->setText(QStringLiteral("8"));
    const QString file = QDir(gAppPath).filePath(QStringLiteral("grn-print.txt"));
    QFile::remove(file);
    ModalAnswerer dialogs;
    dialogs.answer([&](QWidget* w) {
        auto* d = dynamic_cast<RptWIPBill*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Report View");
        EXPECT_EQ(form->TxtDocNo->text(), "5"); // the stored number, shown before the dialog opens
        // Prints to a file named grn-print.txt, which ends up in the application's folder; Close
        // then ends the dialog.
        d->output.optFile->setChecked(true);
        d->output.txtFileName->setText(QStringLiteral("grn-print.txt"));
        uitest::click(d->cmdOk);
        uitest::click(d->cmdClose);
    });
    dialogs.answer(ui::Answer::Ok); // where the file went
    uitest::click(form->CmdPrint);
    // The form hands its kind and the document's id to the dialog through the globals gRptDocId
    // and gSpId.
    EXPECT_EQ(gRptDocId, 166);
    EXPECT_EQ(gSpId, doc);
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << dialogs.texts().join('|').toStdString();
    const QString text = QString::fromUtf8(printed.readAll());
    // The file names the document by its prefix and number run together: PR and 5 give "PR5".
    EXPECT_TRUE(text.contains(QStringLiteral("GRN No.: PR5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ARJUN TRADERS"))) << text.toStdString();
    EXPECT_EQ(form->state(), StockDocumentForm::DocState::Showing);

    // Save & Print of an edited document prints the document just saved, the form already empty.
    open("frmGRNNonMst");
    const qint64 other = saved(169, QStringLiteral("NM"), QStringLiteral("1"));
    ASSERT_TRUE(form->ShowDocument(other));
    uitest::click(form->CmdEdit);
    ASSERT_EQ(form->state(), StockDocumentForm::DocState::Editing);
    form->TxtOrderNo->setText(QStringLiteral("PO-99"));
    // Read inside the dialog, since by then the form is already empty.
    qint64 printedId = 0;
    dialogs.answer([&](QWidget* w) {
        auto* d = dynamic_cast<RptWIPBill*>(w);
        ASSERT_TRUE(d);
        printedId = gSpId;
        EXPECT_EQ(form->state(), StockDocumentForm::DocState::Empty);
        uitest::click(d->cmdClose);
    });
    uitest::click(form->CmdsavePrint);
    EXPECT_EQ(printedId, other);
    EXPECT_EQ(gRptDocId, 169);
    // The edited order number reached SP before the print.
    EXPECT_EQ(s.year.scalar("SELECT PONo FROM SP WHERE SPId = ?", {other}).toString(), "PO-99");
}

TEST_F(GrnBrowse, ADispatchNoteBrowsesWithItsOwnWordsAndAsksThePasswordBeforeADelete)
{
    // The GRN form from SetUp is replaced by a dispatch note form of the rejection kind.
    delete form;
    form = new StockDocumentForm(s.windowBooks(), *dispatchKind(QStringLiteral("frmGDNRej")));
    ASSERT_TRUE(uitest::showActive(form));
    settle();
    form->TxtDocPrefix->setText(QStringLiteral("ZZ"));
    // A prefix with no notes gives "No records" here too.
    EXPECT_EQ(press(form->cmdUp, 1), QStringList{"No records"});

    ASSERT_TRUE(setup::setEditDeletePassword(s.folder(), 1, "Del 9", nullptr));
    // Kind 156 is this form's kind, so DC/1 is the only note of the DC series.
    const qint64 doc = saved(156, QStringLiteral("DC"), QStringLiteral("1"));
    form->TxtDocPrefix->setText(QStringLiteral("DC"));
    press(form->cmdUp);
    ASSERT_EQ(form->lngTrnId(), doc);
    // The end box speaks of a DC here, not a GRN.
    EXPECT_EQ(press(form->cmdUp, 1), QStringList{"Last DC of the series"});

    ModalAnswerer boxes;
    // Unlike the GRN above, this delete asks the password first and only then the question; No
    // leaves the note shown.
    answerEditDeletePassword(boxes, QStringLiteral("Del 9"));
    boxes.answer(ui::Answer::No);
    uitest::click(form->CmdDelete);
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], "Are you sure to delete this DC?");
    EXPECT_EQ(form->lngTrnId(), doc);
}

// A first press from the last document's number (▲) or the first's (▼) takes the series' first
// document, without a word about the end.
TEST_F(GrnBrowse, AFirstPressPastAnEndTakesTheFirstDocument)
{
    saved(166, QStringLiteral("VR"), QStringLiteral("1"));
    saved(166, QStringLiteral("VR"), QStringLiteral("2"));
    saved(166, QStringLiteral("VR"), QStringLiteral("3"));
    // For Up the typed 3 is the series' last number; for Down the typed 1 is its first. Both
    // presses land on VR/1.
    for (const auto& [button, number] : {std::pair{form->cmdUp, "3"}, std::pair{form->cmdDown, "1"}}) {
        uitest::click(form->CmdCancel);
        form->TxtDocPrefix->setText(QStringLiteral("VR"));
        form->TxtDocNo->setText(QString::fromLatin1(number));
        // The focus is moved off the prefix box so leaving it does not fill in a number.
        form->cmdUp->setFocus();
        settle();
        EXPECT_TRUE(press(button).isEmpty()) << number;
        EXPECT_EQ(shown(), "VR/1") << number;
    }
}
