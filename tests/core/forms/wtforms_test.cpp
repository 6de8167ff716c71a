/*
 * Checks how the weighted-average document settings are read and saved (LoadWTDocSet and
 * SaveWTDocSet over the WTRateDocSet table), and checks the two utility forms, frmWTDocSet and
 * frmRecalWTR. WTSettingsTest empties WTRateDocSet before every test, so the row ids the tests
 * expect start from 1. rows() prints the table as "id:DocId/ERPDocType" strings in id order, and
 * only() builds the eleven-entry tick list that a save takes, one entry per dialog box. The form
 * tests register the core forms, create a form by name, and then deliver the posted DeferredDelete
 * events to prove the form deleted itself after its work.
 */
#include <QApplication>
// The weighted-average settings and the two utility forms.

#include "core/forms/coreforms.h"
#include "core/globals.h"
#include "shell/formregistry.h"
#include "core/forms/frmRecalWTR.h"
#include "core/forms/frmWTDocSet.h"
#include "core/wtdocset.h"
#include "core/stockfixture.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

namespace {

class WTSettingsTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // Starting from an empty table makes the first inserted row get id 1, and makes
        // LoadWTDocSet read every box as unticked.
        exec(cnSettings, QStringLiteral("DELETE FROM WTRateDocSet"));
    }
    QStringList rows()
    {
        QStringList out;
        // Ordering by id lets the tests check the order of inserts as well as the content; for
        // example, id 10 with DocId 2 and class "2" prints as "10:2/2".
        for (const db::Row& r : cnSettings.all(QStringLiteral("SELECT * FROM WTRateDocSet ORDER BY WTRateDocSetID")))
            out << QStringLiteral("%1:%2/%3").arg(r.toInt(QStringLiteral("WTRateDocSetID"))).arg(r.toInt(QStringLiteral("DocId")))
                       .arg(r.text(QStringLiteral("ERPDocType")));
        return out;
    }
    // Saves in a transaction of its own, as the dialog does.
    bool saveSettings(const QList<bool>& ticked)
    {
        // The save runs inside SaveInTransaction, so a failing statement undoes the deletions made
        // before it; AFailedSaveChangesNothing relies on this.
        return SaveInTransaction(cnSettings, [&] { return SaveWTDocSet(cnSettings, ticked); },
                                 QStringLiteral("(Saving settings) "))
            .saved();
    }
    static QList<bool> only(std::initializer_list<int> indexes)
    {
        // Eleven entries, one for each box of the dialog, so every index passed in must lie in
        // 0..10.
        QList<bool> ticked(11, false);
        for (int i : indexes)
            ticked[i] = true;
        return ticked;
    }
};

TEST_F(WTSettingsTest, SavingWritesTheKindsOfTheTickedBoxes)
{
    // An empty table reads as eleven unticked boxes, and saving with nothing ticked writes no
    // rows.
    EXPECT_EQ(LoadWTDocSet(cnSettings), only({}));
    ASSERT_TRUE(saveSettings(only({})));
    EXPECT_TRUE(rows().isEmpty());

    // Ticking box 2 (GRN) writes nine rows of class 1, numbered 1 to 9 in the order its kinds are
    // listed.
    ASSERT_TRUE(saveSettings(only({2})));
    EXPECT_EQ(rows(), (QStringList{"1:172/1", "2:169/1", "3:125/1", "4:167/1", "5:126/1", "6:127/1", "7:168/1",
                                   "8:166/1", "9:177/1"}));
    EXPECT_EQ(LoadWTDocSet(cnSettings), only({2}));

    // Purchase orders and their schedules are two rows of kind 2; ticked boxes keep their rows.
    ASSERT_TRUE(saveSettings(only({2, 6, 7})));
    // mid(9) skips the nine GRN rows. Box 6 adds DocId 2 of class 2 and box 7 adds DocId 2 of
    // class 3; unticking box 6 then deletes only id 10, and id 11 keeps its number.
    EXPECT_EQ(rows().mid(9), (QStringList{"10:2/2", "11:2/3"}));
    EXPECT_EQ(LoadWTDocSet(cnSettings), only({2, 6, 7}));
    ASSERT_TRUE(saveSettings(only({2, 7})));
    EXPECT_EQ(rows().mid(9), (QStringList{"11:2/3"}));
}

TEST_F(WTSettingsTest, ABoxShowsItsLastKindAndUntickingDeletesEveryKind)
{
    // Row 4 (DocId 999) belongs to no box; row 5 (DocId 180) carries the padded class " 1 ".
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES "
                                    "(1, 125, '1'), (2, 130, '1'), (3, 178, '1'), (4, 999, '1'), (5, 180, ' 1 ')"));
    // GRN: 125 without 177 reads unticked; GDN: 178 is its last kind; production: the class is trimmed.
    EXPECT_EQ(LoadWTDocSet(cnSettings), only({5}));
    // Ticking box 5 deletes GRN's 125, keeps box 5's existing 130 and 178 under their old ids, and
    // adds its other kinds from id 6 on; rows 4 and 5 are untouched.
    ASSERT_TRUE(saveSettings(only({5})));
    EXPECT_EQ(rows(), (QStringList{"2:130/1", "3:178/1", "4:999/1", "5:180/ 1 ", "6:157/1", "7:152/1", "8:159/1",
                                   "9:173/1", "10:156/1", "11:131/1", "12:158/1", "13:128/1"}));
    // Unticking box 5 deletes every one of its kinds, including the 130 and 178 that were there
    // before the first save.
    ASSERT_TRUE(saveSettings(only({})));
    EXPECT_EQ(rows(), (QStringList{"4:999/1", "5:180/ 1 "})); // a kind no box names stays
}

TEST_F(WTSettingsTest, AFailedSaveChangesNothing)
{
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES (1, 170, '1')"));
    // The trigger aborts any insert of DocId 180, which the save makes for the ticked box 8, so
    // the save fails after it has already deleted row 170.
    exec(cnSettings, QStringLiteral("CREATE TRIGGER Boom BEFORE INSERT ON WTRateDocSet WHEN NEW.DocId = 180 "
                                    "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    // The collector takes the single error message in place of a box, so its text can be checked.
    MessageCollector messages;
    EXPECT_FALSE(saveSettings(only({0, 8})));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("boom"))) << messages.messages()[0].text.toStdString();
    EXPECT_EQ(rows(), QStringList{"1:170/1"}); // neither the deletion of 170 nor the insert of 5 stays
}

TEST_F(WTSettingsTest, TheSettingsDialog)
{
    exec(cnSettings, QStringLiteral("INSERT INTO WTRateDocSet (WTRateDocSetID, DocId, ERPDocType) VALUES "
                                    "(1, 170, '1'), (2, 161, '1'), (3, 165, '1')"));
    // Registering the core forms is what lets createForm build the dialog from its name.
    registerCoreForms(registerForm);
    QPointer<QWidget> form = createForm(QStringLiteral("frmWTDocSet"), m_session->windowBooks());
    ASSERT_TRUE(form);
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Document Setting for WT Averate Rate"));
    // All eleven boxes share the object name chkDoc; the Index property is what tells them apart
    // and picks each caption.
    const QList<QCheckBox*> boxes = form->findChildren<QCheckBox*>(QStringLiteral("chkDoc"));
    ASSERT_EQ(boxes.size(), 11);
    const QStringList captions{"Buying requision", "Purchase Voucher", "(GRN) Goods Received Note", "Sales Order",
                               "Sales Invoice", "(GDN) Goods Gispatch Note", "Purchase Order", "Purchase Order Shedule",
                               "Receipt From Production", "Issue To Production", "Sales Order Schedule"};
    for (QCheckBox* box : boxes) {
        const int i = box->property("Index").toInt();
        EXPECT_EQ(box->text(), captions[i]);
        // The stored DocIds 170, 161 and 165 tick boxes 1 and 4 and no others.
        EXPECT_EQ(box->isChecked(), i == 1 || i == 4) << i;
    }
    auto* f = static_cast<frmWTDocSet*>(form.data());
    // This unticks box 4 and ticks box 0. The save then deletes 161 and 165, keeps 170, and writes
    // box 0's DocId 5 of class 2 under the next id, 4.
    f->chkDoc(4)->click();
    f->chkDoc(0)->click();
    // The answer is queued before the click because the confirmation box opens inside the click
    // handler.
    ModalAnswerer answerer;
    answerer.answer(ui::Answer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen()[0].text, QStringLiteral("Setting saved."));
    EXPECT_EQ(answerer.seen()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(answerer.seen()[0].icon, ui::Information);
    EXPECT_EQ(rows(), (QStringList{"1:170/1", "4:5/2"}));
    // A form that closes itself is deleted only once the posted DeferredDelete events are
    // delivered; without this call the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()); // saved and closed
}

using RecalcFormTest = StockFixture;

TEST_F(RecalcFormTest, StartRebuildsTheLedgerAndCloses)
{
    registerCoreForms(registerForm);
    QPointer<QWidget> form = createForm(QStringLiteral("frmRecalWTR"), m_session->windowBooks());
    ASSERT_TRUE(form);
    form->show();
    auto* f = static_cast<frmRecalWTR*>(form.data());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Recalculate Weighted Average Rates"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("This will recalculate the weighter average rates of all products."));
    EXPECT_EQ(f->cmdStart->text(), QStringLiteral("&Start"));
    EXPECT_EQ(f->cmdClose->text(), QStringLiteral("C&lose"));

    // Without stock lines: nothing happens and nothing is said.
    ModalAnswerer boxes;
    // With no stock lines, Start shows no box and the form stays open.
    f->cmdStart->click();
    EXPECT_TRUE(boxes.seen().isEmpty());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());

    // One opening line and two stock documents give three stock lines. The rebuild writes three
    // WTRate rows, and the progress bar ends at 3 of a maximum of 4.
    addOpening(1, 10, 4);
    addStock(125, day(2024, 5, 1), {{1, 10}, {2, 5}});
    addStock(128, day(2024, 5, 2), {{1, 3}});
    boxes.answer(ui::Answer::Ok);
    f->cmdStart->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Recalcuation of weighted average rate is completed successfully."));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Informative message"));
    EXPECT_EQ(boxes.seen()[0].icon, ui::Information);
    EXPECT_EQ(f->pg->maximum(), 4);
    EXPECT_EQ(f->pg->value(), 3);
    EXPECT_EQ(cnYear.scalar(QStringLiteral("SELECT COUNT(*) FROM WTRate")).toInt(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(RecalcFormTest, EscapeCloses)
{
    // Built directly rather than through the registry, since this test checks only the Escape key.
    QPointer<frmRecalWTR> form = new frmRecalWTR(m_session->windowBooks());
    form->show();
    // The key click reaches the form only once it is the active window, so the test waits for that
    // before sending Escape.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->cmdStart->setFocus();
    QTest::keyClick(form->cmdStart, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

} // namespace
