// A document window holding typed lines is closed only after "Are you sure to Quit?", whichever
// way the clerk closes it: Ctrl+F4, the window's close button, the program's exit (Ctrl+Q) or
// Close. A window with nothing typed closes as it always did.

#include "documents/form/StockDocumentForm.h"
#include "support/mainwindow.h"
#include "formfixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

const QString kQuit = QStringLiteral("Are you sure to Quit?");
const QString kExit = QStringLiteral("Are you sure you want to Exit?");

class Closing : public testsupport::WithMainWindow<DocumentFormTest, testsupport::AllMenus> {
protected:
    void TearDown() override
    {
        form = nullptr; // the main window owns it
        WithMainWindow::TearDown();
    }
    // The vendor-return GRN from its menu item; with `line` a new document holding one bolt.
    void openReceipt(bool line)
    {
        main->trigger(QStringLiteral("mnuGRNVendRet2"));
        flush();
        form = qobject_cast<StockDocumentForm*>(main->loadedForm(QStringLiteral("frmGRNVendor")));
        ASSERT_TRUE(form);
        window = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_TRUE(window);
        if (!line)
            return;
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        enter(form->TxtDocPrefix, QStringLiteral("VR"));
        uitest::key(Qt::Key_Tab);
        ASSERT_EQ(form->state(), StockDocumentForm::DocState::New) << boxes.texts().join('|').toStdString();
        form->DTPDate->setValue(QDate(2024, 6, 1)); // today may lie outside the fixture's year
        typeCell(1, 1, QStringLiteral("b1"));
        ASSERT_TRUE(form->holdsTypedLines());
    }
    bool open() const { return form && window && window->isVisible(); }
    // How the clerk closes the window.
    enum class Way { CtrlF4, CloseButton };
    void close(Way way)
    {
        // Wherever the focus is: in the lines while they are typed.
        if (way == Way::CtrlF4)
            uitest::key(Qt::Key_F4, Qt::ControlModifier);
        else
            window->close(); // what the title bar's close button does
        flush();
    }

    QPointer<QMdiSubWindow> window;
};

TEST_F(Closing, TypedLinesAreAskedAboutByCtrlF4AndTheCloseButton)
{
    for (Way way : {Way::CtrlF4, Way::CloseButton}) {
        openReceipt(true);
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::No);
            close(way);
            EXPECT_EQ(boxes.texts(), QStringList{kQuit});
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].defaultButton, "No");
            EXPECT_TRUE(open());
            EXPECT_EQ(form->lineGrid()->lines().size(), 1); // nothing lost
        }
        {
            ModalAnswerer boxes;
            boxes.answer(ui::Answer::Yes);
            close(way);
            EXPECT_EQ(boxes.texts(), QStringList{kQuit});
            EXPECT_FALSE(open());
        }
    }
}

TEST_F(Closing, AWindowWithNothingTypedClosesWithoutAQuestion)
{
    for (Way way : {Way::CtrlF4, Way::CloseButton}) {
        openReceipt(false);
        ModalAnswerer boxes;
        close(way);
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.texts().join('|').toStdString();
        EXPECT_FALSE(open());
    }
    // Close asks always, and once.
    openReceipt(true);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::Yes);
    uitest::click(form->CmdClose);
    flush();
    EXPECT_EQ(boxes.texts(), QStringList{kQuit});
    EXPECT_FALSE(open());
}

TEST_F(Closing, ExitAsksForEachWindowWithTypedLinesFirst)
{
    openReceipt(true);
    // No to the window's question: the program is not asked to end.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        uitest::key(Qt::Key_Q, Qt::ControlModifier);
        flush();
        EXPECT_EQ(boxes.texts(), QStringList{kQuit});
        EXPECT_TRUE(open());
    }
    // Yes to it, No to the program's: everything stays, and the window asks again when closed.
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::Yes);
        boxes.answer(ui::Answer::No);
        uitest::key(Qt::Key_Q, Qt::ControlModifier);
        flush();
        EXPECT_EQ(boxes.texts(), QStringList({kQuit, kExit}));
        EXPECT_TRUE(open());
        EXPECT_TRUE(main->isVisible());
    }
    {
        ModalAnswerer boxes;
        boxes.answer(ui::Answer::No);
        close(Way::CtrlF4);
        EXPECT_EQ(boxes.texts(), QStringList{kQuit});
    }
    // The document saved or dropped: only the program's question.
    uitest::click(form->CmdCancel);
    ModalAnswerer boxes;
    boxes.answer(ui::Answer::No);
    uitest::key(Qt::Key_Q, Qt::ControlModifier);
    flush();
    EXPECT_EQ(boxes.texts(), QStringList{kExit});
}

} // namespace
