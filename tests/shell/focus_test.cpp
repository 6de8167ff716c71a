// The keys a clerk types reach the control he sees on a real X display, with a window manager and
// without one: the bill-of-materials search takes its list, a date typed into a picker where it
// was clicked, a window opened from the menu and the window the Window menu brings back take the
// keys at once, and the dialog a preview was asked from has them again when it closes, at its size.

#include "adjustments/forms/FrmOpStkWIP.h"
#include "core/globals.h"
#include "documents/form/StockDocumentForm.h"
#include "documents/bom/forms/bomsection.h"
#include "documents/form/frmSearchBOM.h"
#include "documents/store/storefixture.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/listview.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_util.h"
#include "shell/MDIInv.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/session.h"
#include "setup/installation.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// The main window as the program shows it, given the keyboard by the window system.
class Focus : public testsupport::WithMainWindow<storetest::StoreMasters, testsupport::AllMenus,
                                                 testsupport::ActiveByWindowSystem> {
protected:
    // A menu item chosen with the keys: Alt and the menu's letter, then the item's.
    void menu(Qt::Key title, Qt::Key item)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, title, Qt::AltModifier);
        QMenu* open = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (open = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000));
        QTest::keyClick(open, item);
        // What the item's window left to delete goes first, as when the event loop takes over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        flush();
    }
};

} // namespace

TEST_F(Focus, TheBillSearchTakesItsListAndEnterPicksTheBill)
{
    s.masters.exec("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdCode, PrdUnit1Id, PrdExt1) "
                   "VALUES (503, 1, 'PUMP SET', 'P1', 1, '012')");
    s.masters.exec("INSERT INTO BOM1 (BOM1Id, NewId, LocId, DocPref, DocNo, DocDate, OPPrdId, OpQty, OPUnitId) "
                   "VALUES (1, 1, 0, 'BM', 7, '2024-04-01', 503, 10, 1)");
    s.masters.exec("INSERT INTO BOM2 (BOM1Id, SrNo, IPPrdId, IPQty, IPUnitId, Rate) VALUES (1, 1, 501, 4, 1, 2.5)");
    main->trigger(QStringLiteral("mnuIsuProdBOM1"));
    flush();
    auto* form = qobject_cast<StockDocumentForm*>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(form);
    ASSERT_TRUE(uitest::activeSoon(form));
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        form->TxtDocPrefix->setFocus();
        QTest::keyClicks(form->TxtDocPrefix, QStringLiteral("P"));
        uitest::key(Qt::Key_Tab);
        uitest::key(Qt::Key_Tab);
        flush();
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::New) << boxes.texts().join('|').toStdString();
    }
    form->DTPDate->setValue(QDate(2024, 6, 20));
    auto* block = dynamic_cast<BomBlockSection*>(form->headerSection());
    ASSERT_TRUE(block);
    bool listHadTheKeys = false;
    ModalAnswerer dialogs;
    dialogs.answer([&](QWidget* w) {
        auto* d = qobject_cast<frmSearchBOM*>(w);
        ASSERT_TRUE(d);
        ASSERT_TRUE(uitest::activeSoon(d));
        listHadTheKeys = QApplication::focusWidget() == d->lvwDoc;
        uitest::key(Qt::Key_Down); // one bill: Down stays on it
        uitest::key(Qt::Key_Return);
    });
    uitest::key(Qt::Key_B, Qt::AltModifier);
    flush();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(listHadTheKeys);
    EXPECT_EQ(block->TxtBomNo->text(), "BM7");
    // The window that asked has the keys again.
    EXPECT_TRUE(uitest::activeSoon(form));
}

TEST_F(Focus, ADateTypedWhereThePickerWasClicked)
{
    ui::DatePicker picker;
    picker.setValue(QDate(2024, 6, 20));
    picker.resize(200, 30);
    picker.show();
    picker.activateWindow();
    ASSERT_TRUE(uitest::activeSoon(&picker));
    QLineEdit* text = picker.findChild<QLineEdit*>();
    ASSERT_TRUE(text);
    // A click where the text's cursor would stand before character `at` of "dd/MM/yyyy".
    auto clickAt = [text](int at) {
        int x = 0;
        while (x < text->width() && text->cursorPositionAt(QPoint(x, text->height() / 2)) < at)
            ++x;
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    };
    struct Case {
        int at;         // the cursor's place in "dd/MM/yyyy"
        const char* typed;
        QDate expected;
    } cases[] = {
        {1, "15", QDate(2024, 6, 15)},
        {4, "03", QDate(2024, 3, 20)},
        {8, "2023", QDate(2023, 6, 20)},
        {1, "01082024", QDate(2024, 8, 1)}, // the whole date from the day on
    };
    for (const Case& c : cases) {
        picker.setValue(QDate(2024, 6, 20));
        clickAt(c.at);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(picker.value(), c.expected) << c.typed << " at " << c.at << ": " << text->text().toStdString();
    }
    // A year of two digits, when the picker is left: this century's.
    picker.setFocus();
    picker.setValue(QDate(2024, 6, 20));
    clickAt(8);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("23"));
    picker.clearFocus();
    EXPECT_EQ(picker.value(), QDate(2023, 6, 20)) << text->text().toStdString();
}

TEST_F(Focus, TheWindowMenuBringsAWindowBackWithTheKeys)
{
    main->trigger(QStringLiteral("mnuGRNVendRet2"));
    main->trigger(QStringLiteral("mnuGRNSalRet2"));
    flush();
    const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    ASSERT_EQ(main->mdiArea()->activeSubWindow(), subs[1]);
    menu(Qt::Key_W, Qt::Key_1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), subs[0]);
    EXPECT_TRUE(uitest::activeSoon(main));
    EXPECT_TRUE(subs[0]->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// Opening Stock chosen with the keys takes them at once on its first control (the main group list,
// which drops itself down): Alt+H shows the products without a click or a Tab first. The Window
// menu, worked with the keys, gives them back to the window it brings up.
TEST_F(Focus, AWindowOpenedFromTheMenuTakesTheKeysOnItsFirstControl)
{
    auto focusName = [] {
        QWidget* f = QApplication::focusWidget();
        return std::string(f ? f->metaObject()->className() : "none") + " " + (f ? f->objectName().toStdString() : "") +
               (QApplication::activePopupWidget() ? " popup" : "");
    };
    menu(Qt::Key_E, Qt::Key_O); // Entries, Opening Stock - Store
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub);
    auto* form = qobject_cast<FrmOpStkWIP*>(sub->widget());
    ASSERT_TRUE(form);
    EXPECT_TRUE(uitest::activeSoon(main));
    EXPECT_TRUE(form->cboMnGrp->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == form->cboMnGrp)
        << focusName();
    if (QApplication::activePopupWidget())
        uitest::key(Qt::Key_Escape); // the list that dropped down
    ASSERT_FALSE(form->CmdSave->isEnabled());
    uitest::key(Qt::Key_H, Qt::AltModifier);
    flush();
    EXPECT_TRUE(form->CmdSave->isEnabled()) << focusName(); // the lines are shown, to be saved

    // A second window from the menu, then the first brought back through the Window menu.
    menu(Qt::Key_E, Qt::Key_P); // Opening Stock Party
    QMdiSubWindow* party = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(party && party != sub);
    EXPECT_TRUE(party->isAncestorOf(QApplication::focusWidget())) << focusName();
    if (QApplication::activePopupWidget())
        uitest::key(Qt::Key_Escape);
    menu(Qt::Key_W, Qt::Key_1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), sub);
    EXPECT_TRUE(uitest::activeSoon(main));
    EXPECT_TRUE(sub->isAncestorOf(QApplication::focusWidget())) << focusName();
}

// The production report to the screen: its preview maximised in the main window; closed with
// Escape, the dialog is the active window again, at its size, with the keys.
TEST_F(Focus, ThePreviewGivesTheDialogBackAtItsSize)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    main->trigger(QStringLiteral("mnuPrdnRpt1"));
    flush();
    QMdiSubWindow* dialog = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->widget()->objectName(), "RptPrdn");
    const QRect size = dialog->geometry();
    ASSERT_TRUE(uitest::activeSoon(dialog->widget()));
    uitest::key(Qt::Key_O, Qt::AltModifier); // Ok, to the screen
    flush();
    QMdiSubWindow* preview = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(preview && preview != dialog);
    EXPECT_TRUE(preview->isMaximized());
    uitest::key(Qt::Key_Escape);
    flush();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), dialog);
    EXPECT_FALSE(dialog->isMaximized());
    EXPECT_EQ(dialog->geometry(), size);
    EXPECT_TRUE(uitest::activeSoon(main));
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// A preview exported to a file keeps the keys: Escape closes it after the file dialog.
TEST_F(Focus, EscapeClosesThePreviewAfterAnExport)
{
    ASSERT_TRUE(setup::copyTemplates(s.folder(), nullptr));
    main->trigger(QStringLiteral("mnuPrdnRpt1"));
    flush();
    QMdiSubWindow* dialog = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(dialog && uitest::activeSoon(dialog->widget()));
    uitest::key(Qt::Key_O, Qt::AltModifier); // Ok, to the screen
    flush();
    QMdiSubWindow* preview = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(preview && preview != dialog);
    const QString file = s.path(QStringLiteral("exported.pdf"));
    // The file dialog, once it is up: the file named and accepted.
    std::function<void()> answer = [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, answer);
            return;
        }
        d->selectFile(file);
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, answer);
    preview->widget()->findChild<QToolButton*>(QStringLiteral("export"))->click();
    flush();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(uitest::activeSoon(main));
    uitest::key(Qt::Key_Escape);
    flush();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}
