// Every window the menu opens fits a 1280 x 800 screen: a child window inside the work area of the
// main window maximised there under the window manager's title bar, a window of its own (a dialog
// included) no larger than the screen. Opened on the demo company, one after another, as a clerk
// opens them, on a virtual display of that size with a window manager.

#include "shell/MDIInv.h"
#include "shell/formregistry.h"
#include "shell/menutable.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/session.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr QSize kScreen(1280, 800);

class WindowSizes : public testsupport::WithMainWindow<testsupport::DemoBooks, testsupport::AllMenus> {
protected:
    void SetUp() override
    {
        WithMainWindow::SetUp();
        if (HasFatalFailure())
            return;
        // Maximised, the main window leaves the screen's top to the window manager's title bar;
        // its menus, tool bar and status bar take more of what is left.
        ASSERT_EQ(main->screen()->geometry().size(), kScreen);
        main->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return main->isMaximized() && main->frameGeometry().height() >= kScreen.height(); }, 5000))
            << main->frameGeometry().height();
        flush();
        ASSERT_LT(main->height(), kScreen.height()) << "no title bar";
    }
    // What does not fit, for the item that opened it; empty when it fits.
    QString misfit(const QString& item, QWidget* window) const
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
            const QRect area = main->mdiArea()->viewport()->rect();
            if (!area.contains(sub->geometry()))
                return QStringLiteral("%1: %2 frame %3x%4 at %5,%6 outside the work area %7x%8")
                    .arg(item, sub->widget() ? sub->widget()->objectName() : QString())
                    .arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())
                    .arg(area.width()).arg(area.height());
            return {};
        }
        const QSize frame = window->frameGeometry().size();
        if (frame.width() > kScreen.width() || frame.height() > kScreen.height())
            return QStringLiteral("%1: %2 frame %3x%4 larger than the screen")
                .arg(item, window->objectName()).arg(frame.width()).arg(frame.height());
        return {};
    }
};

TEST_F(WindowSizes, EveryWindowTheMenuOpensFitsA1280By800Screen)
{
    ASSERT_LE(main->mdiArea()->viewport()->width(), kScreen.width());
    QStringList misfits;
    int opened = 0;
    for (const MenuItem& item : menuTable()) {
        if (item.form.isEmpty() || !hasForm(item.form))
            continue;
        // A window that opens modal (or a box it shows as it loads) is measured and closed.
        ModalAnswerer modal;
        modal.allowUnused();
        for (int i = 0; i < 4; ++i)
            modal.answer([&](QWidget* w) {
                if (!qobject_cast<QMessageBox*>(w))
                    if (const QString m = misfit(item.name, w); !m.isEmpty())
                        misfits << m;
                w->close();
            });
        main->trigger(item.name);
        flush();
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
            ++opened;
            if (const QString m = misfit(item.name, sub); !m.isEmpty())
                misfits << m;
        }
        for (QWidget* w : main->loadedWindows())
            if (!qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                if (const QString m = misfit(item.name, w->window()); !m.isEmpty())
                    misfits << m;
        closeAll();
    }
    EXPECT_GT(opened, 100);
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " windows do not fit:\n" << qPrintable(misfits.join(u'\n'));
}

// The output box of the receipt with a bill shows the whole name of every product a bill makes.
TEST_F(WindowSizes, TheOutputBoxOfTheReceiptWithABillShowsAWholeName)
{
    main->trigger(QStringLiteral("mnuRFPBOM1"));
    flush();
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub && sub->widget());
    auto* box = sub->widget()->findChild<QLineEdit*>(QStringLiteral("TxtProduct"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isVisible());
    const QList<db::Row> made = s.masters.all(QStringLiteral(
        "SELECT DISTINCT P.PrdName FROM BOM1 B JOIN PrdMst P ON P.PrdId = B.OPPrdId ORDER BY length(P.PrdName) DESC"));
    ASSERT_FALSE(made.isEmpty());
    const QString longest = made[0].text(QStringLiteral("PrdName"));
    EXPECT_EQ(longest, "WORM GEAR BOX-SIZE 50-RATIO 20:1");
    const QMargins m = box->textMargins();
    // the frame and the box's own margins around the text
    EXPECT_LE(box->fontMetrics().horizontalAdvance(longest) + m.left() + m.right() + 8, box->width())
        << box->width();
}

} // namespace
