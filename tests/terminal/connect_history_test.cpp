#include "support/bare_core.h"
#include "support/full_disk.h"
#include "terminal/connect_history.h"

#include <QDir>

TEST(CallToLine, CallBeforeTheFirstSemicolonAndPathBeforeTheSecond)
{
    struct Case {
        QByteArray line;
        bool entry;
        QByteArray call, digis;
    };
    const Case cases[] = {
        {"AB1CD;RELAY1,RELAY2;", true, "AB1CD", "RELAY1,RELAY2"},
        {"AB1CD;;", true, "AB1CD", ""},
        {" AB1CD-5 ; RELAY1 ;ignored;", true, "AB1CD-5", "RELAY1"},
        {"AB1CD;RELAY1", true, "AB1CD", ""},
        {"AB1CD;", true, "AB1CD", ""},
        {"AB1CD", false, "", ""},
        {";RELAY1;", false, "", ""},
        {"   ;x;", false, "", ""},
        {QByteArray("\x01\xfe;\0;", 5), true, "\xfe", ""},
    };
    for (const Case& c : cases) {
        QByteArray call = "stale", digis = "stale";
        EXPECT_EQ(ParseCallToLine(c.line, call, digis), c.entry) << c.line.constData();
        if (c.entry) {
            EXPECT_EQ(call, c.call);
            EXPECT_EQ(digis, c.digis);
        }
    }
}

using CallToFile = BareCore;

TEST_F(CallToFile, SaveWritesOneLinePerEntryAndLoadReadsItBack)
{
    AddCallTo(z.CallTo, "AB1CD-5", "RELAY1,RELAY2");
    AddCallTo(z.CallTo, "XY9ZZ", "");
    ASSERT_TRUE(SaveCallToList(z));
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD-5;RELAY1,RELAY2;\r\nXY9ZZ;;\r\n");

    platform::ScriptedBoxes d2;
    Core other(dir.path(), d2);
    other.AppDir = z.AppDir;
    EXPECT_TRUE(LoadCallToList(other));
    EXPECT_EQ(other.CallTo.CallToCalls, z.CallTo.CallToCalls);
    EXPECT_EQ(other.CallTo.CallToDigis, z.CallTo.CallToDigis);
}

TEST_F(CallToFile, TypedFieldBreaksNeverReachTheFile)
{
    AddCallTo(z.CallTo, "AB;1CD", "RELAY1;\r\nRELAY2");
    AddCallTo(z.CallTo, ";", "x");
    ASSERT_EQ(z.CallTo.CallToCalls.size(), 1);
    UpdateCallToDigis(z.CallTo, 0, "R;1,\nR2");
    SaveCallToList(z);
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD;R1,R2;\r\n");
}

TEST_F(CallToFile, AWriteThatFailsInTheMiddleLeavesTheOldFileWhole)
{
    const QByteArray old = "OLD;;\r\n";
    WriteFile("callto.lst", old);
    for (int n = 0; n < 500; ++n)
        AddCallTo(z.CallTo, "AB" + QByteArray::number(n), "RELAY1,RELAY2");
    bool saved = true;
    WithFullDiskAfter(4096, [&] { saved = SaveCallToList(z); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile("callto.lst"), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"callto.lst"});
}

TEST_F(CallToFile, DamagedFileLoadsEveryLineThatNamesACall)
{
    QByteArray damaged = "AB1CD;RELAY1;\r\n"
                         "no semicolon\r\n"
                         "\r\n"
                         ";RELAY1;\n"
                         "XY9ZZ;R1\r" +
                         QByteArray(100000, 'A') + ";;\r\n";
    damaged += QByteArray("\0\x01\xff;\x7f;\r\n", 9);
    damaged += "LAST;";
    WriteFile("callto.lst", damaged);
    EXPECT_TRUE(LoadCallToList(z));
    ASSERT_EQ(z.CallTo.CallToCalls.size(), 5);
    EXPECT_EQ(z.CallTo.CallToCalls[0], "AB1CD");
    EXPECT_EQ(z.CallTo.CallToDigis[0], "RELAY1");
    EXPECT_EQ(z.CallTo.CallToCalls[1], "XY9ZZ");
    EXPECT_EQ(z.CallTo.CallToDigis[1], "");
    EXPECT_EQ(z.CallTo.CallToCalls[2].size(), 100000);
    EXPECT_EQ(z.CallTo.CallToCalls[3], "\xff");
    EXPECT_EQ(z.CallTo.CallToCalls[4], "LAST");
    EXPECT_EQ(z.CallTo.CallToDigis.size(), 5);
}

TEST_F(CallToFile, AByteOrderMarkBeforeTheFirstCallIsNoPartOfIt)
{
    WriteFile("callto.lst", Fixture("lists/callto_bom.lst"));
    EXPECT_TRUE(LoadCallToList(z));
    EXPECT_EQ(z.CallTo.CallToCalls, (QList<QByteArray>{"AB1CD", "XY9ZZ"}));
    // The path is offered for the call as the operator types it.
    EXPECT_EQ(FindCallTo(z.CallTo, "ab1cd"), 0);
    EXPECT_EQ(z.CallTo.CallToDigis[0], "RELAY1,RELAY2");
    // The program writes the file in its own form.
    ASSERT_TRUE(SaveCallToList(z));
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD;RELAY1,RELAY2;\r\nXY9ZZ;;\r\n");

    // A call that begins with the bytes of the mark further down the file
    // reads back whole once it is written first.
    const QByteArray odd = "\xEF\xBB\xBFODD";
    WriteFile("callto.lst", "\r\n" + odd + ";;\r\n");
    CreateCallToLists(z);
    ASSERT_TRUE(LoadCallToList(z));
    ASSERT_TRUE(SaveCallToList(z));
    CreateCallToLists(z);
    ASSERT_TRUE(LoadCallToList(z));
    EXPECT_EQ(z.CallTo.CallToCalls, QList<QByteArray>{odd});
}

TEST_F(CallToFile, MissingFileLoadsNothing)
{
    EXPECT_FALSE(LoadCallToList(z));
    EXPECT_TRUE(z.CallTo.CallToCalls.isEmpty());
}

TEST(CallToHistory, LookupIgnoresLetterCaseAndAddKeepsTheFirstEntry)
{
    TCallToHistory h;
    AddCallTo(h, "AB1CD", "RELAY1");
    AddCallTo(h, "ab1cd", "OTHER");
    EXPECT_EQ(h.CallToCalls, QList<QByteArray>{"AB1CD"});
    EXPECT_EQ(h.CallToDigis, QList<QByteArray>{"RELAY1"});
    EXPECT_EQ(FindCallTo(h, "Ab1Cd"), 0);
    EXPECT_EQ(FindCallTo(h, "AB1CD-1"), -1);
    EXPECT_FALSE(DeleteCallTo(h, "XY9ZZ"));
    EXPECT_TRUE(DeleteCallTo(h, "ab1CD"));
    EXPECT_TRUE(h.CallToCalls.isEmpty());
    EXPECT_TRUE(h.CallToDigis.isEmpty());
    EXPECT_FALSE(UpdateCallToDigis(h, 0, "X"));
}
