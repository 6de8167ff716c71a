// The stock ledger dialogs over the stock story, driven as a clerk would: opened by their menu
// names, their checks, a run to the fixed file of the program folder, one run per opening, and the
// run's rows going with the dialog.

#include "core/globals.h"
#include "core/messages.h"
#include "platform/ui/ui_test_util.h"
#include "reports/stock/forms/ledgerforms.h"
#include "shell/formregistry.h"
#include "stockstory.h"
#include "support/modal.h"
#include "support/reportprint.h"
#include "support/session.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct Ledgers : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(s.ok()) << qPrintable(s.error());
        stockstory::make(s);
        // Timber Traders in a party group, with a code.
        stockstory::put(s.masters, "UPDATE ActMst SET ActGrpId = 5, ActUsrCode1 = 'TT' WHERE ActId = 100");
        stockstory::put(s.year, "UPDATE SF1 SET PartyId = 100");
        registerStockLedgerForms(registerForm);
    }
    template <class T>
    QPointer<T> open(const char* name)
    {
        QPointer<T> dlg = dynamic_cast<T*>(createForm(QString::fromLatin1(name), s.windowBooks()));
        EXPECT_TRUE(dlg);
        if (dlg) {
            dlg->show();
            dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
            dlg->DTPToDt->setValue(QDate(2024, 5, 31));
            dlg->output.optFile->setChecked(true);
        }
        return dlg;
    }
    QString file(const char* name)
    {
        QFile f(QDir(gAppPath).filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int rows(const char* table = "StkLdgr")
    {
        return s.work.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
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

// A product or party name is found trimmed and in any capitals, as the clerk types it; a name that
// no row has is refused with the box's own message, and the focus stays.
TEST_F(Ledgers, NamesTypedInOtherCapitalsWithBlanksAreFound)
{
    MessageCollector messages;
    auto dlg = open<RptStockLedger>("RptStockLedger");
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(uitest::showActive(dlg));
    typeName(dlg->products.cboProduct, QStringLiteral("pine plank "));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(dlg->products.pickedId(), stockstory::kPine);
    EXPECT_EQ(dlg->products.txtPrdCode->text(), QStringLiteral("PP2"));
    EXPECT_EQ(dlg->products.cboProduct->currentText(), QStringLiteral("PINE PLANK"));
    typeName(dlg->products.cboProduct, QStringLiteral("TEAK PLANK"));
    EXPECT_EQ(dlg->products.pickedId(), stockstory::kTeak);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeName(dlg->products.cboProduct, QStringLiteral("birch plank"));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().at(0).text, QStringLiteral("Product not found."));
        EXPECT_EQ(boxes.seen().at(0).icon, int(ui::Information));
        EXPECT_EQ(boxes.seen().at(0).title, QStringLiteral("Validation Message"));
    }
    EXPECT_EQ(uitest::focused(), dlg->products.cboProduct);
    dlg->close();

    messages.clear();
    auto party = open<RptStkLdgParty>("RptStkLdgParty");
    ASSERT_TRUE(party);
    ASSERT_TRUE(uitest::showActive(party));
    typeName(party->CmbParty, QStringLiteral(" timber traders "));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(party->partyId(), stockstory::kTimber);
    EXPECT_EQ(party->TxtParty->text(), QStringLiteral("TT"));
    party->products.OptSelPrd->setChecked(true);
    typeName(party->products.cboProduct, QStringLiteral("steel rod"));
    EXPECT_EQ(party->products.productId(), stockstory::kRod);
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Ok);
        typeName(party->CmbParty, QStringLiteral("wood traders"));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().at(0).text, QStringLiteral("There is no party with this name."));
        EXPECT_EQ(boxes.seen().at(0).icon, int(ui::Information));
        EXPECT_EQ(boxes.seen().at(0).title, QStringLiteral("Validation Message"));
    }
    EXPECT_EQ(uitest::focused(), party->CmbParty);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    party->close();
}

// A product chosen by its code, the clerk goes back into the code box, types another code, and
// leaves by Shift+Tab through Cancel to Ok and Enter. Cancel skipped the box's check; it runs on the
// way from Cancel to Ok, so the ledger is of the product the box shows, and a code that finds none
// keeps the keys in the box with nothing run.
TEST_F(Ledgers, ACodeTypedOverTheChosenProductIsCheckedPastCancel)
{
    struct Case {
        QString typed;
        QString named; // the product the ledger is headed with; empty: refused
    };
    for (const Case& c : {Case{QStringLiteral("TP1"), QStringLiteral("teak plank")}, Case{QStringLiteral("ZZ9"), QString()}}) {
        SCOPED_TRACE(c.typed.toStdString());
        QFile::remove(QDir(gAppPath).filePath(QStringLiteral("StkLdgr.doc")));
        MessageCollector messages;
        auto dlg = open<RptStockLedger>("RptStockLedger");
        ASSERT_TRUE(dlg);
        ASSERT_TRUE(uitest::showActive(dlg));
        QLineEdit* code = dlg->products.txtPrdCode;
        code->setFocus(); // where the dialog opens
        uitest::settle();
        uitest::type(QStringLiteral("PP2"));
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(dlg->products.pickedId(), stockstory::kPine);
        uitest::key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(uitest::focused(), code);
        ModalAnswerer boxes;
        boxes.allowUnused();
        boxes.answer(ui::Answer::Ok).answer(ui::Answer::Ok);
        uitest::type(c.typed);
        uitest::key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(uitest::focused(), dlg->cmdClose);
        uitest::key(Qt::Key_Tab, Qt::ShiftModifier);
        uitest::key(Qt::Key_Return);
        const QString text = file("StkLdgr.doc");
        if (c.named.isEmpty()) {
            EXPECT_FALSE(boxes.texts().isEmpty());
            for (const QString& t : boxes.texts())
                EXPECT_EQ(t, QStringLiteral("Product Not found"));
            EXPECT_EQ(uitest::focused(), code);
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            EXPECT_EQ(rows(), 0);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(u'|'));
            EXPECT_EQ(dlg->products.pickedId(), stockstory::kTeak);
            EXPECT_TRUE(text.contains(c.typed)) << text.toStdString();
            EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("PINE PLANK"))) << text.toStdString();
        }
        dlg->close();
    }
}

TEST_F(Ledgers, OneProductRunsOncePerOpeningIntoTheWordProcessorFile)
{
    MessageCollector messages;
    auto dlg = open<RptStockLedger>("RptStockLedger");
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Stock Ledger Report"));
    EXPECT_EQ(dlg->cmdClose->text(), QStringLiteral("&Cancel"));
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Please select a product for Ledger")});
    EXPECT_EQ(rows(), 0);
    // The search's choice; a start after the end is refused in the ledgers' words.
    dlg->products.setId(stockstory::kPine);
    EXPECT_EQ(dlg->products.txtPrdCode->text(), QStringLiteral("PP2"));
    dlg->DTPFrDt->setValue(QDate(2024, 6, 2));
    messages.clear();
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Start Date should not be greater than end date")});
    dlg->DTPFrDt->setValue(QDate(2024, 5, 1));
    messages.clear();
    dlg->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("StkLdgr.doc")))});
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(QFile::exists(QDir(gAppPath).filePath(QStringLiteral("StkLdgr.doc"))));
    EXPECT_FALSE(dlg->cmdOk->isEnabled());
    dlg->close();
    EXPECT_EQ(rows(), 0);
}

TEST_F(Ledgers, ThePartyIsFoundByCodeAndTheTreeAndDateWiseLedgersRun)
{
    MessageCollector messages;
    auto party = open<RptStkLdgParty>("RptStkLdgParty");
    ASSERT_TRUE(party);
    party->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Select the party.")});
    ASSERT_TRUE(uitest::showActive(party));
    party->TxtParty->setFocus();
    uitest::type(QStringLiteral("tt"));
    uitest::key(Qt::Key_Tab);
    EXPECT_EQ(party->CmbParty->currentText(), QStringLiteral("Timber Traders"));
    EXPECT_EQ(party->partyId(), stockstory::kTimber);
    messages.clear();
    party->cmdOk_Click();
    EXPECT_EQ(messages.texts(), QStringList{FileWrittenText(QDir(gAppPath).filePath(QStringLiteral("StkLdgr.doc")))});
    EXPECT_GT(rows(), 0);
    EXPECT_TRUE(file("StkLdgr.doc").contains(QStringLiteral("Timber Traders")));
    party->close();
    EXPECT_EQ(rows(), 0);

    EXPECT_EQ(party->cmdClose->text(), QStringLiteral("&Cancel"));
    auto tree = open<RptStkLdgrTree>("RptStkLdgrTree");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->cmdClose->text(), QStringLiteral("&Cancel"));
    tree->tree.chSel->click();
    tree->cmdOk_Click();
    EXPECT_EQ(tree->choice().subGroups.size(), 3);
    EXPECT_GT(rows(), 0);
    tree->close();

    auto dated = open<rptStkMntDtPrd>("rptStkMntDtPrd");
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->cmdClose->text(), QStringLiteral("C&lose"));
    EXPECT_EQ(dated->lvwProducts->text(0, 1), QStringLiteral(" teak plank")); // by name
    dated->chkSelAll->click();
    dated->cmdOk_Click();
    EXPECT_EQ(dated->choice().products.size(), 5);
    EXPECT_GT(rows("StkMntDtPrd"), 0);
    EXPECT_TRUE(file("StkLdgr.txt").contains(QStringLiteral("PINE PLANK")));
    EXPECT_FALSE(dated->cmdOk->isEnabled());
    dated->close();
    EXPECT_EQ(rows("StkMntDtPrd"), 0);
}

// The date-wise ledger's dates open at the default date: the last document's date in the year,
// else (the test year lies before today) the year's last day.
TEST_F(Ledgers, TheDateWiseLedgersDatesOpenAtTheDefaultDate)
{
    ASSERT_GT(QDate::currentDate(), gToDt);
    for (const QDate& last : {QDate(), QDate(2024, 7, 9)}) {
        gLastDocDate = last;
        QPointer<rptStkMntDtPrd> dlg = dynamic_cast<rptStkMntDtPrd*>(createForm(QStringLiteral("rptStkMntDtPrd"), s.windowBooks()));
        ASSERT_TRUE(dlg);
        const QDate expected = last.isValid() ? last : gToDt;
        EXPECT_EQ(dlg->DTPFrDt->value(), expected);
        EXPECT_EQ(dlg->DTPToDt->value(), expected);
        delete dlg;
    }
    gLastDocDate = QDate();
}
