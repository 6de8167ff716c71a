// The rate-update windows as a clerk uses them: the kind chosen, Update, the box, and what the
// window does after it.
#include "documents/form/formfixture.h"
#include "production/forms/rateupdateforms.h"

#include <QPointer>

using storetest::kBolt;
using storetest::kParty;

namespace {

// Fixture that seeds the year database with matching document rows and reads back the rate that
// the window writes.
class RateUpdateWindow : public DocumentFormTest {
protected:
    // A document of one bolt line at `rate` with its store line, dated 10 April; its SPId.
    qint64 document(int kind, double rate)
    {
        // The new SPId is one above the highest already present, or 1 on an empty table. The same
        // id is reused as SF1Id and in both MdlsDefM id columns, so the rows of one document stay
        // linked.
        const qint64 sp = storetest::count(s.year, "SELECT COALESCE(MAX(SPId), 0) + 1 FROM SP");
        s.year.exec("INSERT INTO SP (SPId, NewID, OldId, DocId, DocDate, Act1Id) VALUES (?, 1, 1, ?, '2024-04-10', ?)",
                    {sp, kind, kParty});
        s.year.exec("INSERT INTO SPDet (SPId, SrNo, PrdId, Qty, Rate) VALUES (?, 1, ?, 2, ?)", {sp, kBolt, rate});
        s.year.exec("INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate, PartyId) VALUES (?, 1, 1, ?, '2024-04-10', ?)",
                    {sp, kind, kParty});
        s.year.exec("INSERT INTO SF2 (SF1Id, SrNo, PrdId, Qty, Rate) VALUES (?, 1, ?, 2, ?)", {sp, kBolt, rate});
        s.year.exec("INSERT INTO MdlsDefM (MdlId, MdlFrTrnId, EngnId, EngnFrTrnId) VALUES (19, ?, 2, ?)", {sp, sp});
        return sp;
    }
    // The join yields a rate only when the SF2 line and the SPDet line of the document hold the
    // same rate. A value therefore counts only if both tables were updated alike.
    double rateOf(qint64 sp)
    {
        return s.year.scalar("SELECT SF2.Rate FROM SPDet JOIN SF2 ON SF2.SF1Id = SPDet.SPId AND SF2.Rate = SPDet.Rate "
                             "WHERE SPDet.SPId = ?",
                             {sp})
            .toDouble();
    }
};

TEST_F(RateUpdateWindow, TheIssuesWindowClosesAfterItsUpdateAndAsksBeforeQuitting)
{
    // The type-125 document at rate 40 is the source that the update reads. The type-179 document
    // starts at 0, and the test checks at the end that it has been given 40.
    document(125, 40);
    const qint64 issue = document(179, 0);
    // The QPointer becomes null once the window is deleted, which is how the test tells whether
    // the window has closed.
    QPointer<FrmRateUpdatWIP> w = new FrmRateUpdatWIP(s.windowBooks());
    ASSERT_TRUE(uitest::showActive(w));
    EXPECT_TRUE(w->OptOverWrite->isChecked());
    EXPECT_FALSE(w->optIus->isChecked() || w->optGDNProc->isChecked());
    EXPECT_FALSE(w->ProgUpdate->isVisible());
    {
        // A ModalAnswerer records every box shown while it is in scope.
        ModalAnswerer none; // no kind chosen: nothing done, nothing said
        uitest::click(w->CmdUpdate);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    {
        ModalAnswerer boxes;
        // Answering No must leave the window alive, which the null check after this block
        // confirms.
        boxes.answer(ui::Answer::No); // "Are sure to Quit": stays
        uitest::click(w->CmdClose);
        ASSERT_EQ(boxes.texts(), QStringList{"Are sure to Quit"});
    }
    // Choosing a kind is what lets Update act; with none chosen it did nothing.
    ASSERT_FALSE(w.isNull());
    w->optIus->setChecked(true);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(w->CmdUpdate);
        EXPECT_EQ(boxes.texts(), QStringList{"Rate Updated"});
    }
    // Settling runs the deferred deletion of the window, so the pointer is null only if the window
    // really closed after its update.
    uitest::settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(rateOf(issue), 40);
}

TEST_F(RateUpdateWindow, TheReceiptsWindowStaysOpenAfterItsUpdate)
{
    // A purchase order at rate 65 is the source. The receipt document starts at 1 and is expected
    // to take 65.
    s.year.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, DocDate, ActId) VALUES (1, 2, 1, 1, '2024-04-01', ?)", {kParty});
    s.year.exec("INSERT INTO SpOrdDet (SpOrdId, SrNo, PrdId, Qty, Rate) VALUES (1, 1, ?, 5, 65)", {kBolt});
    const qint64 receipt = document(180, 1);
    QPointer<FrmUpdateRateGRN> w = new FrmUpdateRateGRN(s.windowBooks());
    ASSERT_TRUE(uitest::showActive(w));
    w->optRPRD->setChecked(true);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        uitest::click(w->cmdUpdate);
        EXPECT_EQ(boxes.texts(),
                  QStringList{"Successfully Updated Product Rate in \" GRN Non Returnable \" from \" Purchase Order. \""});
    }
    uitest::settle();
    // Unlike the issues window, this one survives its update, and its progress bar is hidden
    // again.
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->ProgUpdate->isVisible());
    EXPECT_EQ(rateOf(receipt), 65);
    {
        ModalAnswerer none; // closes without a question
        uitest::click(w->CmdClose);
        EXPECT_TRUE(none.seen().isEmpty());
    }
    uitest::settle();
    EXPECT_TRUE(w.isNull());
}

} // namespace
