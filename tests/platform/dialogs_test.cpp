#include "platform/dialogs.h"

#include <gtest/gtest.h>

TEST(ScriptedDialogs, RecordsAndAnswersInOrder)
{
    platform::ScriptedDialogs d;
    d.confirmAnswers = {false};
    d.Warning("w");
    EXPECT_FALSE(d.Confirm("q1"));
    EXPECT_TRUE(d.Confirm("q2"));
    EXPECT_EQ(d.Texts(platform::ScriptedDialogs::Kind::Warning), QStringList{"w"});
    EXPECT_EQ(d.Texts(platform::ScriptedDialogs::Kind::Confirm), (QStringList{"q1", "q2"}));
}
