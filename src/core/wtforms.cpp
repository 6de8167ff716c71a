/*
 * Gives the form registry a factory for each of the two weighted-average forms.
 */
#include "core/wtforms.h"

#include "core/formregistry.h"
#include "core/frmRecalWTR.h"
#include "core/frmWTDocSet.h"

void registerWeightedRateForms()
{
    registerForm(QStringLiteral("frmWTDocSet"), [] { return new frmWTDocSet; });
    registerForm(QStringLiteral("frmRecalWTR"), [] { return new frmRecalWTR; });
}
