#include "platform/ui/events.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using uitest::focused;
using uitest::key;
using uitest::settle;
using uitest::type;

namespace {

// A main window whose menu bar has "&Edit" and "&File", and child windows.
class MainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.resize(900, 700);
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        fileMenu = main.menuBar()->addMenu("&File");
        editMenu = main.menuBar()->addMenu("&Edit");
        fileMenu->addAction("E&xit");
        editMenu->addAction("&Copy");
        ASSERT_TRUE(uitest::showActive(&main));
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // A child with a name box labelled "&User Name", a code box, and "&Edit" and "&Close" buttons.
    ui::Form* child(const QString& title)
    {
        auto* f = new ui::Form;
        f->setWindowTitle(title);
        auto* name = ui::make<QLineEdit>(f, "txtUserName");
        auto* code = ui::make<QLineEdit>(f, "txtCode");
        auto* edit = ui::make<QPushButton>(f, "cmdEdit", "&Edit");
        auto* close = ui::make<QPushButton>(f, "cmdClose", "&Close");
        using namespace ui::layout;
        Column{Fields{Field("&User Name", name), Field("Code", code)}, Row{edit, close}}.attachTo(f);
        QObject::connect(edit, &QPushButton::clicked, f, [this] { ++edits; });
        ui::addToMdi(f, area);
        ui::showForm(f);
        settle();
        return f;
    }
    QMainWindow main;
    QMdiArea* area = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    int edits = 0;
};

} // namespace

TEST_F(MainFixture, AltLetterGoesToTheActiveWindowBeforeTheMenuBar)
{
    ui::Form* f = child("User Master");
    auto* code = f->findChild<QLineEdit*>("txtCode");
    code->setFocus();
    settle();
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Edit menu stays shut";
    EXPECT_EQ(focused(), f->findChild<QPushButton*>("cmdEdit"));

    key(Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(focused(), f->findChild<QLineEdit*>("txtUserName")) << "a label's letter focuses its box";

    // A refusing Validate keeps the focus and the button unpressed.
    ui::onValidate(f->findChild<QLineEdit*>("txtUserName"), [](bool& cancel) { cancel = true; });
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(focused(), f->findChild<QLineEdit*>("txtUserName"));

    // A disabled button's letter is not the window's.
    f->findChild<QPushButton*>("cmdEdit")->setEnabled(false);
    ui::onValidate(f->findChild<QLineEdit*>("txtUserName"), nullptr);
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
}

TEST_F(MainFixture, ALetterTheWindowDoesNotUseOpensTheMenu)
{
    ui::Form* f = child("User Master");
    f->findChild<QLineEdit*>("txtCode")->setFocus();
    settle();
    key(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), fileMenu);
}

TEST_F(MainFixture, CtrlF4ClosesTheActiveChildAndCtrlTabMovesToTheNext)
{
    ui::Form* a = child("First");
    ui::Form* b = child("Second");
    ui::Form* c = child("Third");
    EXPECT_EQ(area->activeSubWindow()->widget(), c);
    c->findChild<QLineEdit*>("txtCode")->setFocus();
    settle();
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), a);
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), c);
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->activeSubWindow()->widget(), b);
    QPointer<ui::Form> closed = b;
    key(Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(MainFixture, ChildWindowIsWideEnoughForItsCaption)
{
    auto* f = new ui::Form;
    f->placeTwips(0, 0, 1500, 1500); // 100 pixels
    ui::setMdiFrame(f, ui::MdiFrame::Fixed);
    const QString caption = "Document Setting for WT Average Rate Calculation";
    f->setWindowTitle(caption);
    ui::addToMdi(f, area);
    ui::showForm(f);
    settle();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    QFont bold = sub->font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance(caption);
    EXPECT_GT(sub->width(), text);
    EXPECT_EQ(sub->minimumWidth(), sub->maximumWidth()) << "a fixed frame stays fixed";

    // A caption set later widens it too.
    const int before = sub->width();
    f->setWindowTitle(caption + " of every Store and every Financial Year");
    settle();
    EXPECT_GT(sub->width(), before);
}

TEST(MsgBoxLines, KeepsTheMessagesOwnLineBreaksUnwrapped)
{
    const QString first = "The closing stock of the following products could not be revalued at the weighted average rate";
    const QString second = "Product: Steel rod 12 mm";
    ModalAnswerer boxes;
    int labelWidth = 0;
    bool wrapped = true;
    boxes.answer([&](QWidget* box) {
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (label) {
            wrapped = label->wordWrap();
            labelWidth = label->width();
        }
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    ui::MsgBox(first + "\n" + second, ui::Information, "Informative message");
    const int need = QFontMetrics(QApplication::font("QMessageBox")).horizontalAdvance(first);
    ASSERT_LT(need, QApplication::primaryScreen()->availableGeometry().width() - 40);
    EXPECT_FALSE(wrapped);
    EXPECT_GE(labelWidth, need);
}
