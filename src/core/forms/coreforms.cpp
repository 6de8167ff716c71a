/*
 * Registers each core form under its name with a factory that builds the window. Every factory
 * here ignores its int argument.
 */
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
    // frmAbout and frmCompInfo ignore the books; the other forms are built for the books passed
    // in.
    add(QStringLiteral("frmAbout"), [](const Books&, int) { return new frmAbout; });
    add(QStringLiteral("frmCompInfo"), [](const Books&, int) { return new frmCompInfo; });
    // Nobody logged in: the window says so and does not open.
    add(QStringLiteral("frmChangePwd"), [](const Books& books, int) -> QWidget* { return frmChangePwd::create(books); });
    add(QStringLiteral("frmUserMaster"), [](const Books& books, int) { return new frmUserMaster(books); });
    add(QStringLiteral("UserMngInv"), [](const Books& books, int) { return new UserMngInv(books); });
    add(QStringLiteral("frmWTDocSet"), [](const Books& books, int) { return new frmWTDocSet(books); });
    add(QStringLiteral("frmRecalWTR"), [](const Books& books, int) { return new frmRecalWTR(books); });
}
