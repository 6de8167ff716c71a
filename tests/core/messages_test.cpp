/*
 * Tests ShowMessage while a MessageCollector is alive; the collector takes the place of the
 * message sink and puts the previous one back when it is destroyed. Without a queued answer, the
 * default button chosen by the flags gives the answer; queued answers are used one per call, in
 * order. reportDistinct passes each distinct message once to the sink that was there before, with
 * its title.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

TEST(Messages, TheDefaultButtonAnswersUnlessAnAnswerIsQueued)
{
    const struct { int flags; int answer; } cases[] = {
        {MsgOkOnly | MsgCritical, MsgOk},
        {MsgOkCancel | MsgDefaultButton2, MsgCancel},
        {MsgYesNo | MsgQuestion, MsgYes},
        {MsgYesNo | MsgQuestion | MsgDefaultButton2, MsgNo},
        {MsgYesNoCancel | MsgDefaultButton3, MsgCancel},
        {MsgRetryCancel, MsgRetry},
        {MsgOkOnly | MsgDefaultButton3, MsgOk}, // a default past the set is its first button
    };
    MessageCollector messages;
    for (const auto& c : cases)
        EXPECT_EQ(ShowMessage(QStringLiteral("?"), c.flags), c.answer) << c.flags;
    // The two queued answers go to the next two calls; the third call has none left and falls back
    // to its default, Yes.
    messages.answer(MsgNo).answer(MsgCancel);
    EXPECT_EQ(ShowMessage(QStringLiteral("Save?"), MsgYesNo), MsgNo);
    EXPECT_EQ(ShowMessage(QStringLiteral("Save?"), MsgYesNoCancel), MsgCancel);
    EXPECT_EQ(ShowMessage(QStringLiteral("Save?"), MsgYesNo), MsgYes);
    ASSERT_EQ(messages.messages().size(), std::size(cases) + 3);
    // With no title given, the message is recorded with an empty title and with the flags shown as
    // MsgCritical.
    EXPECT_EQ(messages.messages()[0], (Message{QStringLiteral("?"), MsgCritical, QString()}));
    EXPECT_EQ(messages.messages()[0].icon(), MsgCritical);
}

TEST(Messages, ACollectorGivesBackTheSinkItReplaced)
{
    MessageCollector outer;
    {
        MessageCollector inner;
        ShowMessage(QStringLiteral("inner"), MsgInformation, QStringLiteral("Informative message"));
        EXPECT_EQ(inner.texts(), QStringList{"inner"});
    }
    ShowMessage(QStringLiteral("outer"));
    EXPECT_EQ(outer.texts(), QStringList{"outer"});
}

TEST(Messages, ABatchRunReportsEachDistinctMessageOnce)
{
    MessageCollector shown;
    {
        MessageCollector batch;
        for (int product = 0; product < 20000; ++product)
            ShowMessage(QStringLiteral("(Get open/close stock) database disk image is malformed"), MsgInformation,
                        QStringLiteral("Informative message"));
        ShowMessage(QStringLiteral("Enter parameters properly."), MsgInformation, QStringLiteral("Validation Message"));
        // 20001 calls reduce to two messages in first-seen order, and the batch collector is left
        // empty.
        batch.reportDistinct();
        EXPECT_TRUE(batch.messages().isEmpty());
    }
    EXPECT_EQ(shown.texts(), (QStringList{"(Get open/close stock) database disk image is malformed",
                                          "Enter parameters properly."}));
    EXPECT_EQ(shown.messages()[1].title, QStringLiteral("Validation Message"));
}
