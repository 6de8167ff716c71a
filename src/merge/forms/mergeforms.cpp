#include "merge/forms/mergeforms.h"

#include "merge/forms/frmMergeWIP.h"

void registerMergeForms(const AddForm& add)
{
    add(QStringLiteral("frmMergeWIP"), [](int) { return new frmMergeWIP; });
}
