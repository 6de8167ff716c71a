#include "adjustments/forms/adjustmentsforms.h"

#include "adjustments/forms/FrmOpStkWIP.h"
#include "adjustments/forms/stockadjustmentform.h"

void registerAdjustmentsForms(const AddForm& add)
{
    add(QStringLiteral("FrmOpStkWIP"), [](int kind) { return new FrmOpStkWIP(kind); });
    add(QStringLiteral("FrmShortStk"), [](int) { return new FrmShortStk(); });
    add(QStringLiteral("FrmExcsStk"), [](int) { return new FrmExcsStk(); });
}
