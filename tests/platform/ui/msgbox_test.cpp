/*
 * Tests ui::MsgBox through ModalAnswerer: each case queues the answer to give, calls MsgBox, and
 * compares the returned answer with what the answerer recorded of the box. The recorded data
 * covers the title (the application name when none is passed), the text, icon, style, buttons and
 * default button. Further tests drive Escape and Alt mnemonics with keys and check that shown text
 * turns CRLF into LF. They also check that a box is wide enough for its title and that, once
 * shown, it stops laying itself out and painting, including after font changes that make its line
 * wrap.
 */
#include "platform/ui/msgbox.h"
#include "support/modal.h"
#include "ui_test_util.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// One MsgBox call per row. It holds the style flags passed, the title passed (empty means none),
// the answer to give, the button texts expected in any order, the default button's text, the icon
// expected (0 for none) and the title expected on screen.
struct BoxCase {
    int style;
    QString title;
    ui::Answer click;
    QStringList buttons;
    QString defaultButton;
    int icon;
    QString shownTitle;
};

// The test first asserts that the application name equals this, so the rows that pass no title can
// expect it as the shown title.
const QString Program = QStringLiteral("Vantrel PALMOR-ERP (Inventory) 2.1");

} // namespace

TEST(MsgBox, ReturnsTheClickedButtonAndShowsTitleIconAndButtons)
{
    ASSERT_EQ(QApplication::applicationName(), Program);
    // Default buttons follow the flags: YesNo with DefaultButton2 makes "No" the default, and
    // YesNoCancel with DefaultButton3 makes "Cancel" the default. Without such a flag the first
    // button is the default, as in the AbortRetryIgnore row, where it is "Abort".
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
        // Both lists are sorted so the comparison does not depend on the order in which the box
        // lays out its buttons.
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
        // Escape answers Cancel where there is a Cancel button, and answers Ok on a box whose only
        // button is OK.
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
            // Alt+N reaches the No button through its mnemonic, so MsgBox returns No.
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
    // The recorded text keeps the CRLF as passed, while the box shows LF. The "<b>" comes back
    // unchanged from the box's text.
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
        // The application-name case passes no title, so the box falls back to that name.
        ui::MsgBox(QStringLiteral("Done."), ui::Information, title == Program ? QString() : title);
        // Leaves 100 pixels beside the bold-measured title for the buttons a window manager draws
        // in the title bar.
        EXPECT_GE(width, titleWidth + 100) << title.toStdString();
    }
}

namespace {

// Counts the layout requests and paints of a window and its children.
class Activity : public QObject {
public:
    // The filter is installed on the application, so it sees the events of every child widget, and
    // eventFilter picks out this window's.
    explicit Activity(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    int events = 0;

    // Runs the event loop until a stretch of passes brings no layout and no paint (true), or
    // gives up after many passes (false).
    bool settles()
    {
        int quiet = 0;
        // Runs at most 500 passes and stops after 20 passes in a row without a counted event. A
        // counted event, say at pass 30, resets the run, so settling then needs passes 31 to 50 to
        // stay quiet.
        for (int pass = 0; pass < 500 && quiet < 20; ++pass) {
            const int before = events;
            QCoreApplication::processEvents();
            quiet = events == before ? quiet + 1 : 0;
        }
        return quiet == 20;
    }
    // Layouts and paints over a further stretch of the event loop.
    int later()
    {
        const int before = events;
        for (int pass = 0; pass < 50; ++pass)
            QCoreApplication::processEvents();
        return events - before;
    }

private:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::LayoutRequest || e->type() == QEvent::Paint) && o->isWidgetType()
            && (o == m_window || m_window->isAncestorOf(static_cast<QWidget*>(o))))
            ++events;
        // Returning false lets every event still reach its widget; the filter only counts.
        return false;
    }
    QWidget* m_window;
};

} // namespace

// A box lays itself out and paints a few times once shown, then waits without doing either: a box
// that asked for layout again on every layout kept a processor busy for as long as it was open.
// Its lines stay as written, the long ones too; a change (a larger font) lays it out again and it
// settles again, also when the line grows wider than the screen and wraps after all.
TEST(MsgBox, AShownBoxSettlesAndKeepsItsLines)
{
    const QStringList texts = {
        "Record Saved.",
        "There is no party with this name. Do you want to add new one?",
        "The quantity you are issueing is more than the minimum qty. Do you want to proceed?",
        "The merge is done, but it left behind 2 documents and 7 lines in all; see /home/clerk/Palmor/KMerge.log.",
    };
    // Keeps a 40-pixel margin from the usable screen width. Every text is asserted to fit within
    // this before any check of its line.
    const int room = QApplication::primaryScreen()->availableGeometry().width() - 40;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ModalAnswerer boxes;
        boxes.answer([&](QWidget* box) {
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_TRUE(label);
            Activity activity(box);
            EXPECT_TRUE(activity.settles()) << "the box never stopped laying out and painting";
            EXPECT_EQ(activity.later(), 0);
            QFontMetrics fm(label->font());
            ASSERT_LT(fm.horizontalAdvance(text), room);
            EXPECT_FALSE(label->wordWrap());
            EXPECT_GE(label->width(), fm.horizontalAdvance(text));
            // A height under two line spacings means the label shows one line.
            EXPECT_LT(label->height(), 2 * fm.lineSpacing()) << "one line";

            // A window manager makes the new size the window's a moment later.
            auto refont = [&](const QFont& font) {
                box->setFont(font);
                // The box's size reaching its maximum size is taken as the window manager having
                // applied the new size.
                return QTest::qWaitFor([box] { return box->size() == box->maximumSize(); });
            };
            QFont larger = box->font();
            larger.setPointSizeF(larger.pointSizeF() * 1.25);
            ASSERT_TRUE(refont(larger));
            EXPECT_TRUE(activity.settles()) << "at a larger font";
            EXPECT_EQ(activity.later(), 0);
            fm = QFontMetrics(label->font());
            // At the larger font a long line may already wrap, so width is checked only while the
            // label is unwrapped.
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), fm.horizontalAdvance(text)) << "widened to the larger font";
            }

            // Scales the font so the text becomes about 1.5 times as wide as the room. For
            // example, with a room of 1000 and the text measuring 500 at the current size, the
            // point size grows by 2 × 1.5 = 3, to about 1500 pixels.
            larger.setPointSizeF(larger.pointSizeF() * room / fm.horizontalAdvance(text) * 1.5);
            ASSERT_TRUE(refont(larger));
            EXPECT_TRUE(activity.settles()) << "wrapped";
            EXPECT_EQ(activity.later(), 0);
            fm = QFontMetrics(label->font());
            ASSERT_GT(fm.horizontalAdvance(text), room);
            EXPECT_LE(box->width(), QApplication::primaryScreen()->availableGeometry().width());
            static_cast<QMessageBox*>(box)->defaultButton()->click();
        });
        // Texts that ask something get Yes and No buttons, which also gives the Yes/No layout a
        // turn.
        ui::MsgBox(text, text.endsWith('?') ? ui::YesNo | ui::Question : ui::Information);
    }
}
