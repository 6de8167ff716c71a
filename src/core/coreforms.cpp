/*
 * Registers each core form under its object name with a factory that makes a new window. It then
 * hands over to the weighted-rate forms' own registration function.
 */
#include "core/coreforms.h"

#include "core/UserMngInv.h"
#include "core/formregistry.h"
#include "core/frmAbout.h"
#include "core/frmChangePwd.h"
#include "core/frmCompInfo.h"
#include "core/frmUserMaster.h"
#include "core/wtforms.h"

void registerCoreForms()
{
    registerForm(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    registerForm(QStringLiteral("frmCompInfo"), [] { return new frmCompInfo; });
    // Nobody logged in: the window says so and does not open.
    registerForm(QStringLiteral("frmChangePwd"), []() -> QWidget* { return frmChangePwd::create(); });
    registerForm(QStringLiteral("frmUserMaster"), [] { return new frmUserMaster; });
    registerForm(QStringLiteral("UserMngInv"), [] { return new UserMngInv; });
    registerWeightedRateForms();
}
