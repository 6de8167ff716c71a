/*
 * Checks ModalAnswerer, which answers each modal window in the order the answers were queued and
 * records what it saw. A plain answer clicks that button, a function is handed the window to drive
 * itself, and a string clicks the button with that object name. A dialog driven by a function can
 * open boxes of its own, and these take the answers queued after it. The last test shortens the
 * watchdog timeout so that a box nobody answers fails the test with its quoted title and text.
 */
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A dialog that asks a question from inside itself before it closes.
class AskingDialog : public QDialog {
public:
    QLineEdit* name = new QLineEdit(this);
    QString answered;

    AskingDialog()
    {
        setWindowTitle("Account");
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel("Account name", this));
        l->addWidget(name);
        auto* ok = new QPushButton("&Ok", this);
        ok->setObjectName("cmdOk");
        l->addWidget(ok);
        // Only Yes accepts. No leaves the dialog open, so a second click asks again.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (ui::MsgBox("Save " + name->text() + "?", ui::YesNo | ui::Question) == ui::Answer::Yes)
                accept();
        });
    }
};

void leaveABoxOpen()
{
    ui::MsgBox("Nobody answers this", ui::YesNo | ui::Question, "Stuck box");
}

} // namespace

TEST(ModalAnswerer, AnswersBoxesShownOneAfterAnotherByOneAction)
{
    ModalAnswerer boxes;
    // Answers go out in order. The first box gets No, which is what makes the action show the
    // second box, and that one gets Ok.
    boxes.answer(ui::Answer::No).answer(ui::Answer::Ok);
    auto action = [] {
        if (ui::MsgBox("Do you want to add new GRN?", ui::YesNo | ui::Question) == ui::Answer::No)
            ui::MsgBox("Record not saved", ui::Information, "Information message");
    };
    action();
    EXPECT_EQ(boxes.texts(), QStringList({"Do you want to add new GRN?", "Record not saved"}));
    EXPECT_EQ(boxes.seen().at(1).title, "Information message");
    EXPECT_EQ(boxes.pending(), 0);
}

TEST(ModalAnswerer, WorksADialogAndTheBoxItShows)
{
    ModalAnswerer boxes;
    // The dialog itself is the first modal and gets this function. Each click opens a box that
    // takes the next queued answer: No, then Yes.
    boxes.answer([](QWidget* w) {
             auto* d = static_cast<AskingDialog*>(w);
             d->name->setText("ABC LTD");
             auto* ok = d->findChild<QPushButton*>("cmdOk");
             ok->click(); // the question inside: No keeps the dialog open
             EXPECT_TRUE(d->isVisible());
             ok->click(); // Yes closes it
         })
        .answer(ui::Answer::No)
        .answer(ui::Answer::Yes);
    AskingDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(boxes.seen().size(), 3);
    EXPECT_EQ(boxes.seen().at(0).title, "Account");
    EXPECT_EQ(boxes.seen().at(0).text, "Account name");
    EXPECT_EQ(boxes.seen().at(1).text, "Save ABC LTD?");
    EXPECT_EQ(boxes.seen().at(2).className, "QMessageBox");

    // A dialog's own button, by name.
    ModalAnswerer again;
    again.answer("cmdOk").answer(ui::Answer::Yes);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(again.seen().size(), 2);
}

TEST(ModalWatchdog, FailsTheTestAndClosesABoxNobodyAnswers)
{
    const int saved = modalWatchdogTimeout();
    // The saved value is put back afterwards so that later tests keep their own timeout.
    setModalWatchdogTimeout(300);
    EXPECT_NONFATAL_FAILURE(leaveABoxOpen(), "\"Stuck box\": Nobody answers this");
    setModalWatchdogTimeout(saved);
}
