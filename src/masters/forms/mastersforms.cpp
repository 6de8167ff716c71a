#include "masters/forms/mastersforms.h"

#include "masters/forms/frmActMst.h"

void registerMastersForms(const AddForm& add)
{
    add(QStringLiteral("frmActMst"), [](int) { return new frmActMst; });
}
