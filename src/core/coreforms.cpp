#include "core/coreforms.h"

#include "core/formregistry.h"
#include "core/frmAbout.h"
#include "core/frmCompInfo.h"
#include "core/wtforms.h"

void registerCoreForms()
{
    registerForm(QStringLiteral("frmAbout"), [] { return new frmAbout; });
    registerForm(QStringLiteral("frmCompInfo"), [] { return new frmCompInfo; });
    registerWeightedRateForms();
}
