/*
 * Rounds an amount's fraction to a step. ApplyRounding picks the step code and the mode, either
 * from the company's options for code -1 or from the code itself. It then hands the fraction to
 * RoundToMultiple and adds back the whole part.
 */
#include "suite-library/rounding.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/lookup.h"
#include "platform/text/values.h"

#include <QHash>
#include <cmath>

double RoundToMultiple(double stepValue, double value, int& mode)
{
    if (mode == 0)
        mode = 1;
    const double n = std::floor(value / stepValue);
    // The value is under one step. For example, step 0.25 and value 0.1 give 0.25 in mode 1, and 0
    // in mode 2, since 0.1 is under 0.125.
    if (n == 0) {
        if (mode == 1)
            return value == 0 ? 0 : stepValue;
        if (mode == 2)
            return value < stepValue / 2 ? 0 : stepValue;
        return 0;
    }
    const double r = text::val(FormatDecimal(value - stepValue * n, 0));
    if (mode == 1)
        return r == 0 ? stepValue * n : stepValue * n + stepValue;
    if (mode == 2)
        return r < stepValue / 2 ? stepValue * n : stepValue * n + stepValue;
    return 0;
}

double ApplyRounding(const db::Connection& system, int newId, double value, long code)
{
    const double whole = std::floor(value);
    // The fraction is kept to five decimals before it is rounded. For example, 12.10 with code 4
    // gives whole 12 and fraction 0.1, which mode 1 takes up to 0.25, giving 12.25.
    const double fraction = text::val(FormatDecimal(value - whole, 5));
    QString stepCode;
    int mode = 0;
    // A given code leaves mode at 0, which RoundToMultiple turns into 1, so only code -1 can
    // choose another mode.
    if (code == -1) {
        const auto options = ReadCompanyOptions(system, newId);
        if (!options || !options->rounds)
            return value;
        stepCode = options->roundingStep;
        mode = options->roundingMode;
    } else {
        stepCode = QString::number(code);
    }
    static const QHash<QString, double> steps = {{QStringLiteral("1"), 0.05}, {QStringLiteral("2"), 0.1},
                                                 {QStringLiteral("3"), 0.2},  {QStringLiteral("4"), 0.25},
                                                 {QStringLiteral("5"), 0.5},  {QStringLiteral("6"), 1.0}};
    if (stepCode == QLatin1String("0"))
        return value;
    if (!steps.contains(stepCode)) {
        ShowMessage(QStringLiteral("Rounding value is not given properly"));
        return value;
    }
    return whole + RoundToMultiple(steps.value(stepCode), fraction, mode);
}
