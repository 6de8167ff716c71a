/*
 * Registers the Merge window as frmMergeWIP, ignoring the int argument.
 */
#include "merge/forms/mergeforms.h"

#include "merge/forms/frmMergeWIP.h"

void registerMergeForms(const AddForm& add)
{
    add(QStringLiteral("frmMergeWIP"), [](const Books& books, int) { return new frmMergeWIP(books); });
}
