#include "masters/forms/mastersforms.h"

void registerMastersForms(const AddForm& add)
{
    (void)add;
}
