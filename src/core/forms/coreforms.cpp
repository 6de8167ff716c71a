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
    add(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    add(QStringLiteral("frmCompInfo"), [] { return new frmCompInfo; });
    // Nobody logged in: the window says so and does not open.
    add(QStringLiteral("frmChangePwd"), []() -> QWidget* { return frmChangePwd::create(); });
    add(QStringLiteral("frmUserMaster"), [] { return new frmUserMaster; });
    add(QStringLiteral("UserMngInv"), [] { return new UserMngInv; });
    add(QStringLiteral("frmWTDocSet"), [] { return new frmWTDocSet; });
    add(QStringLiteral("frmRecalWTR"), [] { return new frmRecalWTR; });
}
