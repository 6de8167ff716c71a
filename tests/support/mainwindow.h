#pragma once
// The program's main window over a test fixture, for tests that drive windows as a user does:
// every form registered, the window shown and active before the test, and gone (with the deletes
// it deferred) before the fixture's own TearDown, so the session outlives every window.
//
//   class MastersFormsFixture : public testsupport::WithMainWindow<MastersFixture> { ... };
//   class MenuFixture : public testsupport::WithMainWindow<MastersFixture, testsupport::AllMenus> {};
//   TEST_F(MastersFormsFixture, ...) { main->trigger("mnuActMst"); flush(); typeInto(box, "kapil"); }
//   class Focus : public WithMainWindow<Base, AllMenus, ActiveByWindowSystem> {}; // on a real display

#include "app/wiring.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_util.h"
#include "shell/MDIInv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace testsupport {

// The window's menus: as the session's user may use them, or every item granted.
enum MenuRights { UserMenus, AllMenus };

// How the window is shown and made active: by the test, which is all the offscreen platform has;
// or by the window system, as on a real display, shown at its size or as the program shows it
// (maximised over the screen).
enum Showing { ActiveByTest, ActiveByWindowSystem, MaximisedByWindowSystem };

template <class Base, MenuRights menus = UserMenus, Showing showing = ActiveByTest>
class WithMainWindow : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        wireApplication();
        main = new MDIInv;
        if (showing == ActiveByTest) {
            ASSERT_TRUE(uitest::showActive(main));
        } else {
            if (showing == MaximisedByWindowSystem) {
                // The whole screen, which without a window manager only its size gives.
                main->setGeometry(main->screen()->availableGeometry());
                main->showMaximized();
            } else {
                main->show();
            }
            main->activateWindow(); // without a window manager nothing else would
            ASSERT_TRUE(uitest::activeSoon(main));
        }
        if (menus == AllMenus)
            main->GrantAllMenus();
    }
    void TearDown() override
    {
        if (main) {
            ui::setUnloadAsked(main->loadedWindows()); // what a test left typed goes unasked
            main->close();
            delete main;
            main = nullptr;
            flush();
        }
        Base::TearDown();
    }

    // Runs what is queued, the deletes a closed window deferred included.
    static void flush()
    {
        uitest::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        uitest::settle();
    }

    // Closes every window the main window holds, unasked, and runs what their closing queued.
    void closeAll()
    {
        ui::setUnloadAsked(main->loadedWindows());
        for (QWidget* w : main->loadedWindows()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->close();
            else
                w->close();
        }
        flush();
    }

    // Types into a box as the user does, over what it held (nothing: the Delete key).
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        uitest::settle(); // what the focus brings (a select-all) runs before the first key
        if (auto* t = qobject_cast<QLineEdit*>(box))
            t->selectAll();
        if (text.isEmpty())
            uitest::key(Qt::Key_Delete);
        else
            uitest::type(text);
    }

    MDIInv* main = nullptr;
};

} // namespace testsupport
