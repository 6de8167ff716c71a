#include "adjustments/forms/adjustmentsforms.h"

#include "adjustments/forms/FrmOpStkWIP.h"

void registerAdjustmentsForms(const AddForm& add)
{
    add(QStringLiteral("FrmOpStkWIP"), [](int kind) { return new FrmOpStkWIP(kind); });
}
