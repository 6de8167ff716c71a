// The link report dialogs over one sales order SO/5 of ORION offered through "SO TO DC" (10 PUMP,
// 4 drawn on 1 July 2024) and a goods receipt GR/9 offered through "GRN TO GDN": the checks of
// Ok, the report printed to a file, the document looked up again under the link chosen last, the
// rows gone on close.

#include "core/globals.h"
#include "core/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/ui_test_util.h"
#include "reports/links/forms/linkreportforms.h"
#include "support/modal.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct LinkForms : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode) VALUES (1, 1, 'PUMP', 'P1')");
        s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId) VALUES (121, 1, 'ORION', 5)");
        ASSERT_EQ(s.masters.exec("INSERT INTO AgQDef (AgQDefId, NewID, LinkName, DocType1, DocId1, DocType2, DocId2) VALUES "
                                 "(901, 1, 'SO TO DC', '2', 1, '1', 128), (903, 1, 'GRN TO GDN', '1', 125, '1', 157)"),
                  2);
        db::Connection& y = s.year;
        y.exec("INSERT INTO SpOrd (SpOrdId, DocId, NewId, OldId, IdMark1, IdMark2, DocPref, DocNo, DocDate, ActId, CNTId) VALUES "
               "(77, 1, 1, 1, 'JW', 'RED', 'SO/', 5, '2024-06-01', 9, 121)");
        y.exec("INSERT INTO SP (SPId, DocId, NewID, OldId, DocPref, DocNo, DocDate, Act1Id) VALUES "
               "(55, 125, 1, 1, 'GR/', 9, '2024-06-02', 121)");
        y.exec("INSERT INTO LnkNew1 (LnkNew1Id, NewID, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, ActId) VALUES "
               "(700, 1, 1, 901, '2', 77, 1, 'SO/', 5, '2024-06-01', 121), (701, 1, 1, 903, '1', 55, 125, 'GR/', 9, '2024-06-02', 121)");
        y.exec("INSERT INTO LnkNew2 (LnkNew1Id, SrNo, PrdId, Qty, Rate) VALUES (700, 1, 1, 10, 100), (701, 1, 1, 3, 7)");
        y.exec("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, DocDate) VALUES (1, 1, 1, '2024-07-01')");
        y.exec("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, AgQDefId, DocType, TrnId) VALUES (1, 1, 1, 901, '2', 77)");
        y.exec("INSERT INTO LnkTrn3 (LnkTrn2Id, LnkTrn1Id, PrdId, Qty) VALUES (1, 1, 1, 4)");
    }
    int rows() { return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM TrnTmp")).toInt(); }
    QString file(const QString& name)
    {
        QFile f(QDir(gAppPath).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Types a link name and leaves the box, as a click elsewhere would.
    static bool chooseLink(QWidget& dlg, LinkBox& link, QWidget* next, const QString& name)
    {
        dlg.activateWindow();
        link.CboLink->setFocus();
        QApplication::processEvents(); // the list opens itself on focus
        link.CboLink->hidePopup();
        QApplication::processEvents();
        link.CboLink->setEditText(name);
        return ui::validateLeaving(next);
    }
    static void toFile(RunReportDialog& dlg, const QString& name)
    {
        dlg.output.optFile->setChecked(true);
        dlg.output.txtFileName->setText(name);
    }
    // Types into a name box as a clerk does (the list opens on focus) and leaves it with Tab.
    static void typeName(QComboBox* box, const QString& text)
    {
        box->setEditText(QString());
        box->setFocus();
        uitest::settle();
        uitest::type(text);
        uitest::key(Qt::Key_Tab);
    }
    testsupport::Session s;
};

} // namespace

// In the pending and the executed report a party or product name is found trimmed and in any
// capitals; a party name that no account has is refused in an information box of its own title.
TEST_F(LinkForms, NamesTypedInOtherCapitalsWithBlanksAreFound)
{
    for (const links::Figure figure : {links::Figure::Pending, links::Figure::Executed}) {
        MessageCollector messages;
        RptPendLink dlg(s.windowBooks(), figure);
        ASSERT_TRUE(uitest::showActive(&dlg));
        ASSERT_TRUE(chooseLink(dlg, dlg.link, dlg.TxtJW, QStringLiteral("SO TO DC")));
        EXPECT_EQ(dlg.products.optAllPrd->text(), QStringLiteral("All"));
        EXPECT_EQ(dlg.products.OptSelPrd->text(), QStringLiteral("Select"));
        dlg.OptSelect->setChecked(true);
        typeName(dlg.CboParty, QStringLiteral(" orion "));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(dlg.partyId(), 121);
        EXPECT_EQ(dlg.CboParty->currentText(), QStringLiteral("ORION"));
        dlg.products.OptSelPrd->setChecked(true);
        typeName(dlg.products.cboProduct, QStringLiteral("pump"));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(dlg.products.productId(), 1);
        EXPECT_EQ(dlg.products.txtPrdCode->text(), QStringLiteral("P1"));
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Ok);
            typeName(dlg.CboParty, QStringLiteral("orient"));
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().at(0).text, QStringLiteral("There is no party with this name."));
            EXPECT_EQ(boxes.seen().at(0).icon, int(ui::Information));
            EXPECT_EQ(boxes.seen().at(0).title, QStringLiteral("Validation Message"));
        }
        EXPECT_EQ(uitest::focused(), dlg.CboParty);
    }
}

TEST_F(LinkForms, PendingReportChecksItsChoicesAndPrintsTheRun)
{
    MessageCollector messages;
    QPointer<RptPendLink> dlg = new RptPendLink(s.windowBooks(), links::Figure::Pending);
    dlg->show();
    dlg->cmdOk_Click();
    EXPECT_FALSE(chooseLink(*dlg, dlg->link, dlg->TxtJW, QStringLiteral("NO SUCH LINK")));
    ASSERT_TRUE(chooseLink(*dlg, dlg->link, dlg->TxtJW, QStringLiteral(" so to dc ")));
    EXPECT_EQ(dlg->link.lblBaseMdl->text().isEmpty(), false);
    dlg->chkSingle->setChecked(true);
    EXPECT_FALSE(dlg->DTPFrDt->isEnabled() || dlg->fraParty->isEnabled() || dlg->TxtJW->isEnabled());
    dlg->cmdOk_Click(); // no number
    dlg->chkSingle->setChecked(false);
    dlg->DTPFrDt->setValue(QDate(2024, 12, 1));
    dlg->DTPToDt->setValue(QDate(2024, 11, 1));
    dlg->cmdOk_Click();
    dlg->DTPFrDt->setValue(QDate(2024, 4, 1));
    dlg->DTPToDt->setValue(QDate(2025, 3, 31));
    dlg->OptSelect->setChecked(true);
    dlg->cmdOk_Click(); // no party
    dlg->OptAll->setChecked(true);
    dlg->output.optFile->setChecked(true);
    dlg->cmdOk_Click(); // no file name: nothing written
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(messages.texts(),
              QStringList({"Select Link Name.", "Link Name not found.",
                           "You have selected single document report and you had not given the document number.Please enter the "
                           "document number.",
                           "From Date Should not be Greater than To Date", "Select Party / Account Name.",
                           "Please enter correct file name."}));
    EXPECT_EQ(messages.messages().last(), (Message{QStringLiteral("Please enter correct file name."), MsgInformation,
                                                   QStringLiteral("Validation message")}));
    messages.clear();

    // No offer in the period: "Nothing is pending.", then the empty report, written and named.
    dlg->DTPToDt->setValue(QDate(2024, 5, 31));
    toFile(*dlg, QStringLiteral("pend-none.txt"));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(),
              QStringList({"Nothing is pending.", FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("pend-none.txt")))}));
    EXPECT_TRUE(QFile::exists(QDir(gAppPath).filePath(QStringLiteral("pend-none.txt"))));
    EXPECT_EQ(rows(), 0);
    messages.clear();
    // An offer whose order fails the marks (one with an apostrophe, which breaks nothing) is left
    // out of an empty report without the message: an offer was found.
    dlg->DTPToDt->setValue(QDate(2025, 3, 31));
    dlg->TxtJW->setText(QStringLiteral("J'W"));
    toFile(*dlg, QStringLiteral("pend-marks.txt"));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("pend-marks.txt")))});
    EXPECT_EQ(rows(), 0);
    messages.clear();
    dlg->TxtJW->setText(QStringLiteral("jw"));
    toFile(*dlg, QStringLiteral("pend.txt"));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("pend.txt")))});
    const QString text = file(QStringLiteral("pend.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("SO/5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6.000"))) << text.toStdString();
    EXPECT_EQ(rows(), 1);
    dlg->close();
    QApplication::processEvents();
    EXPECT_EQ(rows(), 0);
}

TEST_F(LinkForms, ExecutedReportKeepsToTheYear)
{
    MessageCollector messages;
    RptPendLink dlg(s.windowBooks(), links::Figure::Executed);
    dlg.show();
    EXPECT_EQ(dlg.chkSingle, nullptr);
    EXPECT_EQ(dlg.link.lblPend->text(), QStringLiteral("Executed"));
    ASSERT_TRUE(chooseLink(dlg, dlg.link, dlg.TxtJW, QStringLiteral("SO TO DC")));
    dlg.DTPFrDt->setValue(QDate(2024, 3, 1));
    dlg.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList({"Out of financial year."}));
    messages.clear();
    dlg.DTPFrDt->setValue(QDate(2024, 4, 1));
    dlg.DTPToDt->setValue(QDate(2025, 3, 31));
    toFile(dlg, QStringLiteral("exec.txt"));
    dlg.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("exec.txt")))});
    const QString text = file(QStringLiteral("exec.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("Executed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("4.000"))) << text.toStdString();
}

TEST_F(LinkForms, OneDocumentIsLookedUpAgainUnderTheLinkChosenLast)
{
    MessageCollector messages;
    RptPendLinkDoc dlg(s.windowBooks(), links::Figure::Pending);
    dlg.show();
    ASSERT_TRUE(chooseLink(dlg, dlg.link, dlg.TxtDocNo, QStringLiteral("SO TO DC")));
    dlg.TxtDocNo->setFocus();
    dlg.TxtDocNo->setText(QStringLiteral("so/5"));
    EXPECT_TRUE(ui::validateLeaving(dlg.cmdOk));
    EXPECT_EQ(dlg.document().id, 77);
    // Another link: the order is no document of a goods receipt link.
    dlg.TxtDocNo->setFocus();
    ASSERT_TRUE(chooseLink(dlg, dlg.link, dlg.TxtDocNo, QStringLiteral("GRN TO GDN")));
    EXPECT_EQ(dlg.document().id, 0);
    toFile(dlg, QStringLiteral("doc.txt"));
    dlg.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList({"Enter document number."}));
    EXPECT_EQ(rows(), 0);
    messages.clear();
    dlg.TxtDocNo->setText(QStringLiteral("GR/9"));
    dlg.cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("doc.txt")))});
    const QString text = file(QStringLiteral("doc.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("GR/9"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3.000"))) << text.toStdString();
}

// A link chosen, the clerk goes back into the box, types another name over it, and leaves by
// Shift+Tab through Close to Ok and Enter. Close skipped the box's check; it runs on the way from
// Close to Ok, so the report is of the link the box shows, and a name that finds no link keeps the
// keys in the box with nothing run.
TEST_F(LinkForms, ANameTypedOverTheChosenLinkIsCheckedPastClose)
{
    struct Case {
        QString typed;
        QString listed; // the document the report lists; empty: refused
    };
    for (const Case& c : {Case{QStringLiteral("GRN TO GDN"), QStringLiteral("GR/9")}, Case{QStringLiteral("XYZ"), QString()}}) {
        SCOPED_TRACE(c.typed.toStdString());
        MessageCollector messages;
        QPointer<RptPendLink> dlg = new RptPendLink(s.windowBooks(), links::Figure::Pending);
        const QString name = QStringLiteral("past-close.txt");
        QFile::remove(QDir(gAppPath).filePath(name));
        ASSERT_TRUE(uitest::showActive(dlg));
        toFile(*dlg, name);
        auto keysIn = [&] {
            return QApplication::activePopupWidget() ? dlg->activeControl() : ui::controlOf(uitest::focused());
        };
        dlg->link.CboLink->setFocus(); // where the dialog opens
        uitest::settle();
        ASSERT_EQ(keysIn(), dlg->link.CboLink);
        uitest::type(QStringLiteral("SO TO DC"));
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(dlg->link.link().agQDefId, 901);
        uitest::key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(keysIn(), dlg->link.CboLink);
        uitest::key(Qt::Key_A, Qt::ControlModifier);
        uitest::type(c.typed);
        uitest::key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(keysIn(), dlg->cmdClose);
        uitest::key(Qt::Key_Tab, Qt::ShiftModifier);
        uitest::key(Qt::Key_Return);
        const QString text = file(name);
        if (c.listed.isEmpty()) {
            EXPECT_TRUE(messages.texts().contains(QStringLiteral("Link Name not found."))) << qPrintable(messages.texts().join(u'|'));
            for (const QString& m : messages.texts())
                EXPECT_EQ(m, QStringLiteral("Link Name not found."));
            EXPECT_EQ(keysIn(), dlg->link.CboLink);
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            EXPECT_EQ(rows(), 0);
        } else {
            EXPECT_EQ(dlg->link.link().agQDefId, 903);
            EXPECT_TRUE(text.contains(c.listed)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("SO/5"))) << text.toStdString();
        }
        delete dlg;
    }
}

// The party list holds the one set of party groups, employees among them.
TEST_F(LinkForms, ThePartyListHoldsEmployees)
{
    s.masters.exec("INSERT INTO ActMst (ActId, NewID, ActName, ActGrpId, ActUsrCode1) "
                   "SELECT 973, 1, 'RAVI KUMAR', ActGrpId, 'E9' FROM ActGrpMst WHERE ActGrpType = 'EMPY' LIMIT 1");
    ASSERT_EQ(s.masters.scalar("SELECT COUNT(*) FROM ActMst WHERE ActId = 973").toInt(), 1);
    QPointer<RptPendLink> dlg = new RptPendLink(s.windowBooks(), links::Figure::Pending);
    EXPECT_GE(dlg->CboParty->findText(QStringLiteral("RAVI KUMAR")), 0);
    delete dlg;
}
