#include "core/forms/coreforms.h"

#include "core/forms/UserMngInv.h"
#include "core/forms/frmAbout.h"
#include "core/forms/frmChangePwd.h"
#include "core/forms/frmCompInfo.h"
#include "core/forms/frmRecalWTR.h"
#include "core/forms/frmUserMaster.h"
#include "core/forms/frmWTDocSet.h"

void registerCoreForms(const AddForm& add)
{
    add(QStringLiteral("frmAbout"), [](int) { return new frmAbout; });
    add(QStringLiteral("frmCompInfo"), [](int) { return new frmCompInfo; });
    // Nobody logged in: the window says so and does not open.
    add(QStringLiteral("frmChangePwd"), [](int) -> QWidget* { return frmChangePwd::create(); });
    add(QStringLiteral("frmUserMaster"), [](int) { return new frmUserMaster; });
    add(QStringLiteral("UserMngInv"), [](int) { return new UserMngInv; });
    add(QStringLiteral("frmWTDocSet"), [](int) { return new frmWTDocSet; });
    add(QStringLiteral("frmRecalWTR"), [](int) { return new frmRecalWTR; });
}
