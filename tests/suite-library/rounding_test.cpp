// Rounding to a step, by a code or by the company's option string.

#include "suite-library/rounding.h"

#include "core/messages.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

// Mode 1 rounds up to the next step and mode 2 to the nearest one, a half step going up: with step
// 0.5, 0.25 gives 0.5 and 0.24 gives 0.
TEST(RoundToMultiple, ModesAndSteps)
{
    const struct { double step, value; int mode; double out; } cases[] = {
        {0.05, 0.37, 1, 0.40}, {0.05, 0.37, 2, 0.35}, {1, 0.37, 1, 1}, {1, 0, 1, 0},
        {0.05, 0.352, 1, 0.35}, // the remainder 0.002 rounds to 0.00
        {0.05, 0.35, 1, 0.35},  {0.5, 0.25, 2, 0.5}, {0.5, 0.24, 2, 0}, {0.25, 0.6, 2, 0.5},
        {0.05, 0.37, 3, 0},     {1, 0.37, 3, 0}};
    for (const auto& c : cases) {
        // RoundToMultiple takes the mode by non-const reference and may rewrite it, so each case
        // hands it a copy of the const table value.
        int mode = c.mode;
        EXPECT_NEAR(RoundToMultiple(c.step, c.value, mode), c.out, 1e-9) << c.step << ' ' << c.value << ' ' << c.mode;
    }
    int mode = 0;
    EXPECT_NEAR(RoundToMultiple(0.05, 0.37, mode), 0.40, 1e-9);
    EXPECT_EQ(mode, 1); // the caller's 0 becomes 1
}

TEST(ApplyRounding, ByCode)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok());
    // The collector is made before the valid codes run, so the empty check below shows that none
    // of them raised a message and only code 7 does.
    MessageCollector messages;
    const struct { double value; long code; double out; } cases[] = {
        {12.37, 1, 12.4}, {12.37, 6, 13}, {12.37, 0, 12.37}, {-2.3, 6, -2}, {12.0, 6, 12}, {12.37, 5, 12.5}};
    // Code 6 rounds to a whole number up, so 12.37 gives 13 and -2.3 gives -2.
    for (const auto& c : cases)
        EXPECT_NEAR(ApplyRounding(inst.system, inst.newId(), c.value, c.code), c.out, 1e-9) << c.value << ' ' << c.code;
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_NEAR(ApplyRounding(inst.system, inst.newId(), 12.37, 7), 12.37, 1e-9);
    EXPECT_EQ(messages.messages(), (QList<Message>{{QStringLiteral("Rounding value is not given properly"), MsgOkOnly, {}}}));
}

TEST(ApplyRounding, ByTheCompanysRule)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok());
    const struct { const char* options; double out; } cases[] = {
        {"001", 12.37},   // too short: unchanged
        {"0011", 12.4},   // no mode: up
        {"00152", 12.5},  // half up to 0.5
        {"00153", 12},    // another mode drops the fraction
        {"0015x", 12.5},  // no digit: up
        {"00102", 12.37}, // step 0: unchanged
    };
    for (const auto& c : cases) {
        // Code -1 takes the rule from the company's NewRes1 option, which is rewritten before
        // every call so no case inherits the previous string.
        inst.system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?"), {QString::fromLatin1(c.options), inst.newId()});
        EXPECT_NEAR(ApplyRounding(inst.system, inst.newId(), 12.37, -1), c.out, 1e-9) << c.options;
    }
    // Company 999 has no NewMst row and so no rule, and the value comes back as given.
    EXPECT_NEAR(ApplyRounding(inst.system, 999, 12.37, -1), 12.37, 1e-9); // no such company
}

} // namespace
