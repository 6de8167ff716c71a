#include "core/coreforms.h"

#include "core/formregistry.h"
#include "core/MDIInv.h"
#include "core/UserMngInv.h"
#include "core/frmAbout.h"
#include "core/frmChangePwd.h"
#include "core/frmCompInfo.h"
#include "core/frmUserMaster.h"

#include <QMdiArea>

namespace {
QWidget* mdiParent()
{
    return MDIInv::instance() ? MDIInv::instance()->mdiArea() : nullptr;
}
} // namespace

void registerCoreForms()
{
    registerForm(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    registerForm(QStringLiteral("frmCompInfo"), [] { return new frmCompInfo; });
    // Nobody logged in: the window says so and does not open.
    registerForm(QStringLiteral("frmChangePwd"), []() -> QWidget* { return frmChangePwd::create(); });
    // Made inside the MDI area: a widget without a parent counts as a window of its own, and these
    // two are child windows of the main window.
    registerForm(QStringLiteral("frmUserMaster"), [] { return new frmUserMaster(mdiParent()); });
    registerForm(QStringLiteral("UserMngInv"), [] { return new UserMngInv(mdiParent()); });
}
