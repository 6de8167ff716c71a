#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct BoxCase {
    int style;
    QString title;
    ui::Answer click;
    QStringList buttons;
    QString defaultButton;
    int icon;
    QString shownTitle;
};

const QString Program = QStringLiteral("Vantrel PALMOR-ERP (Inventory) 2.1");

} // namespace

TEST(MsgBox, ReturnsTheClickedButtonAndShowsTitleIconAndButtons)
{
    ASSERT_EQ(QApplication::applicationName(), Program);
    const QList<BoxCase> cases = {
        {ui::Ok | ui::Information, "Validation message", ui::Answer::Ok, {"OK"}, "OK", ui::Information, "Validation message"},
        {ui::YesNo | ui::Question | ui::DefaultButton2, {}, ui::Answer::Yes, {"Yes", "No"}, "No", ui::Question, Program},
        {ui::YesNo | ui::Question | ui::DefaultButton2, {}, ui::Answer::No, {"Yes", "No"}, "No", ui::Question, Program},
        {ui::YesNo | ui::Question, "Confirm", ui::Answer::Yes, {"Yes", "No"}, "Yes", ui::Question, "Confirm"},
        {ui::OkCancel | ui::Exclamation, "Stock control message", ui::Answer::Cancel, {"OK", "Cancel"}, "OK", ui::Exclamation, "Stock control message"},
        {ui::YesNoCancel | ui::DefaultButton3, "Save", ui::Answer::Cancel, {"Yes", "No", "Cancel"}, "Cancel", 0, "Save"},
        {ui::RetryCancel | ui::Critical, "Vantrel internal error (LibFun01/01)", ui::Answer::Retry, {"Retry", "Cancel"}, "Retry", ui::Critical, "Vantrel internal error (LibFun01/01)"},
        {ui::AbortRetryIgnore, "x", ui::Answer::Ignore, {"Abort", "Retry", "Ignore"}, "Abort", 0, "x"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.style);
        ModalAnswerer boxes;
        boxes.answer(c.click);
        EXPECT_EQ(ui::MsgBox("Are you sure to Quit?", c.style, c.title), c.click);
        ASSERT_EQ(boxes.seen().size(), 1);
        const SeenModal& s = boxes.seen().first();
        EXPECT_EQ(s.title, c.shownTitle);
        EXPECT_EQ(s.text, "Are you sure to Quit?");
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(s.style, c.style);
        EXPECT_EQ(s.className, "QMessageBox");
        QStringList shown = s.buttons;
        std::sort(shown.begin(), shown.end());
        QStringList expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(s.defaultButton, c.defaultButton);
    }
}

TEST(MsgBox, EscapeAnswersCancelOrTheLoneOkAndIsIgnoredOnYesNo)
{
    {
        ModalAnswerer boxes;
        boxes.answer([](QWidget*) { uitest::key(Qt::Key_Escape); });
        EXPECT_EQ(ui::MsgBox("a", ui::OkCancel), ui::Answer::Cancel);
    }
    {
        ModalAnswerer boxes;
        boxes.answer([](QWidget*) { uitest::key(Qt::Key_Escape); });
        EXPECT_EQ(ui::MsgBox("b"), ui::Answer::Ok);
    }
    {
        // Escape does nothing on a Yes/No box; the box waits for Yes or No.
        ModalAnswerer boxes;
        boxes.answer([](QWidget* box) {
            uitest::key(Qt::Key_Escape);
            EXPECT_TRUE(box->isVisible());
            QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
        });
        EXPECT_EQ(ui::MsgBox("c", ui::YesNo), ui::Answer::No);
    }
}

TEST(MsgBox, PromptKeepsItsTextAndShowsLineBreaks)
{
    ModalAnswerer boxes;
    QString shown;
    boxes.answer([&shown](QWidget* box) {
        shown = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    const QString prompt = "The following Unit not found in master.\r\nkgs <b>";
    ui::MsgBox(prompt, ui::Information, "Informative message");
    EXPECT_EQ(boxes.seen().at(0).text, prompt);
    EXPECT_EQ(shown, "The following Unit not found in master.\nkgs <b>");
}

TEST(MsgBox, TheBoxIsWideEnoughForItsTitleBesideAWindowManagersButtons)
{
    for (const QString& title : {QStringLiteral("Vantrel internal error (LibFun01/01)"), Program}) {
        ModalAnswerer boxes;
        int width = 0, titleWidth = 0;
        boxes.answer([&](QWidget* box) {
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            width = box->width();
            static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        ui::MsgBox(QStringLiteral("Done."), ui::Information, title == Program ? QString() : title);
        EXPECT_GE(width, titleWidth + 100) << title.toStdString();
    }
}
