#include "platform/message_boxes.h"

#include <gtest/gtest.h>

TEST(ScriptedBoxes, RecordsAndAnswersInOrder)
{
    platform::ScriptedBoxes d;
    d.confirmAnswers = {false};
    d.Warning("w");
    EXPECT_FALSE(d.Confirm("q1"));
    EXPECT_TRUE(d.Confirm("q2"));
    EXPECT_EQ(d.Texts(platform::ScriptedBoxes::Kind::Warning), QStringList{"w"});
    EXPECT_EQ(d.Texts(platform::ScriptedBoxes::Kind::Confirm), (QStringList{"q1", "q2"}));
}
