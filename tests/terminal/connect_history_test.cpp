/*
 * Pins down how the calls to connect to, with their digipeater paths, are parsed from text, held
 * in memory and kept in callto.lst. A line goes through ParseCallToLine into an entry, and
 * SaveCallToList turns the entries back into lines in the same order. The file tests share the
 * fixture's terminal and directory: they fill the list or write raw bytes, save or load, then
 * compare entries or file bytes. Damaged input may cost single lines, while a failed save must
 * leave the stored list untouched.
 */
#include "support/bare_terminal.h"
#include "support/full_disk.h"
#include "terminal/connect_history.h"

#include <QDir>

namespace {

QList<QByteArray> Calls(const ConnectHistory& h)
{
    QList<QByteArray> calls;
    for (const ConnectEntry& e : h.entries)
        calls.append(e.call);
    return calls;
}

QList<QByteArray> Digis(const ConnectHistory& h)
{
    QList<QByteArray> digis;
    for (const ConnectEntry& e : h.entries)
        digis.append(e.digipeaters);
    return digis;
}

} // namespace

TEST(CallToLine, CallBeforeTheFirstSemicolonAndPathBeforeTheSecond)
{
    struct Case {
        QByteArray line;
        bool entry;
        QByteArray call, digis;
    };
    // A field counts once a semicolon closes it, so "AB1CD;RELAY1" keeps its call and loses the
    // path. Blanks and control bytes are trimmed from both ends, and a line whose call is then
    // empty is no entry. The last row states its length because it holds a NUL: 01 FE is cut down
    // to FE, and the NUL path to nothing.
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
        // The preset values prove that an accepted line overwrites both outputs, even when the
        // path is empty. After a refused line they are not checked.
        QByteArray call = "stale", digis = "stale";
        EXPECT_EQ(ParseCallToLine(c.line, call, digis), c.entry) << c.line.constData();
        if (c.entry) {
            EXPECT_EQ(call, c.call);
            EXPECT_EQ(digis, c.digis);
        }
    }
}

using CallToFile = BareTerminal;

TEST_F(CallToFile, SaveWritesOneLinePerEntryAndLoadReadsItBack)
{
    terminal.connectHistory.AddCallTo("AB1CD-5", "RELAY1,RELAY2");
    terminal.connectHistory.AddCallTo("XY9ZZ", "");
    ASSERT_TRUE(terminal.connectHistory.SaveCallToList());
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD-5;RELAY1,RELAY2;\r\nXY9ZZ;;\r\n");

    platform::ScriptedBoxes d2;
    Terminal other(listener, dir.path(), d2);
    // Set before the load, so that the second terminal reads the file which the first one wrote.
    other.appDir = terminal.appDir;
    EXPECT_TRUE(other.connectHistory.LoadCallToList());
    EXPECT_EQ(Calls(other.connectHistory), Calls(terminal.connectHistory));
    EXPECT_EQ(Digis(other.connectHistory), Digis(terminal.connectHistory));
}

TEST_F(CallToFile, TypedFieldBreaksNeverReachTheFile)
{
    terminal.connectHistory.AddCallTo("AB;1CD", "RELAY1;\r\nRELAY2");
    // With its semicolon removed this call is empty, so nothing is added and the list stays at one
    // entry.
    terminal.connectHistory.AddCallTo(";", "x");
    ASSERT_EQ(terminal.connectHistory.entries.size(), 1);
    terminal.connectHistory.UpdateCallToDigis(0, "R;1,\nR2");
    terminal.connectHistory.SaveCallToList();
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD;R1,R2;\r\n");
}

TEST_F(CallToFile, AWriteThatFailsInTheMiddleLeavesTheOldFileWhole)
{
    const QByteArray old = "OLD;;\r\n";
    WriteFile("callto.lst", old);
    // A line takes at least 20 bytes, so 500 entries need over 10000 and the limit of 4096 is
    // reached in the middle of the write.
    for (int n = 0; n < 500; ++n)
        terminal.connectHistory.AddCallTo("AB" + QByteArray::number(n), "RELAY1,RELAY2");
    bool saved = true;
    WithFullDiskAfter(4096, [&] { saved = terminal.connectHistory.SaveCallToList(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile("callto.lst"), old);
    // A partly written helper file must not stay behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"callto.lst"});
}

TEST_F(CallToFile, DamagedFileLoadsEveryLineThatNamesACall)
{
    // A lone CR or LF ends a line just as the pair does. So "XY9ZZ;R1" is a line of its own, and
    // its unclosed path is dropped.
    QByteArray damaged = "AB1CD;RELAY1;\r\n"
                         "no semicolon\r\n"
                         "\r\n"
                         ";RELAY1;\n"
                         "XY9ZZ;R1\r" +
                         QByteArray(100000, 'A') + ";;\r\n";
    // The length of 9 takes in the literal's closing NUL, which lands in front of LAST and is
    // trimmed off there.
    damaged += QByteArray("\0\x01\xff;\x7f;\r\n", 9);
    damaged += "LAST;";
    WriteFile("callto.lst", damaged);
    EXPECT_TRUE(terminal.connectHistory.LoadCallToList());
    ASSERT_EQ(terminal.connectHistory.entries.size(), 5);
    EXPECT_EQ(terminal.connectHistory.entries[0].call, "AB1CD");
    EXPECT_EQ(terminal.connectHistory.entries[0].digipeaters, "RELAY1");
    EXPECT_EQ(terminal.connectHistory.entries[1].call, "XY9ZZ");
    EXPECT_EQ(terminal.connectHistory.entries[1].digipeaters, "");
    EXPECT_EQ(terminal.connectHistory.entries[2].call.size(), 100000);
    EXPECT_EQ(terminal.connectHistory.entries[3].call, "\xff");
    EXPECT_EQ(terminal.connectHistory.entries[4].call, "LAST");
    EXPECT_EQ(terminal.connectHistory.entries.size(), 5);
}

TEST_F(CallToFile, AByteOrderMarkBeforeTheFirstCallIsNoPartOfIt)
{
    WriteFile("callto.lst", Fixture("lists/callto_bom.lst"));
    EXPECT_TRUE(terminal.connectHistory.LoadCallToList());
    EXPECT_EQ(Calls(terminal.connectHistory), (QList<QByteArray>{"AB1CD", "XY9ZZ"}));
    // The path is offered for the call as the operator types it.
    EXPECT_EQ(terminal.connectHistory.FindCallTo("ab1cd"), 0);
    EXPECT_EQ(terminal.connectHistory.entries[0].digipeaters, "RELAY1,RELAY2");
    // The program writes the file in its own form.
    ASSERT_TRUE(terminal.connectHistory.SaveCallToList());
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD;RELAY1,RELAY2;\r\nXY9ZZ;;\r\n");

    // A call that begins with the bytes of the mark further down the file
    // reads back whole once it is written first.
    const QByteArray odd = "\xEF\xBB\xBFODD";
    // The empty line keeps the three bytes away from the start of the file, so the first load
    // takes them as part of the call. Saving drops that line and moves the call to the front,
    // where a load strips a mark.
    WriteFile("callto.lst", "\r\n" + odd + ";;\r\n");
    terminal.connectHistory.Clear();
    ASSERT_TRUE(terminal.connectHistory.LoadCallToList());
    ASSERT_TRUE(terminal.connectHistory.SaveCallToList());
    terminal.connectHistory.Clear();
    ASSERT_TRUE(terminal.connectHistory.LoadCallToList());
    EXPECT_EQ(Calls(terminal.connectHistory), QList<QByteArray>{odd});
}

TEST_F(CallToFile, MissingFileLoadsNothing)
{
    EXPECT_FALSE(terminal.connectHistory.LoadCallToList());
    EXPECT_TRUE(terminal.connectHistory.entries.isEmpty());
}

TEST(CallToHistory, LookupIgnoresLetterCaseAndAddKeepsTheFirstEntry)
{
    const QString noDirectory;
    ConnectHistory h(noDirectory);
    h.AddCallTo("AB1CD", "RELAY1");
    // A repeated call does not replace the stored path; UpdateCallToDigis is the way to change it.
    h.AddCallTo("ab1cd", "OTHER");
    EXPECT_EQ(Calls(h), QList<QByteArray>{"AB1CD"});
    EXPECT_EQ(Digis(h), QList<QByteArray>{"RELAY1"});
    EXPECT_EQ(h.FindCallTo("Ab1Cd"), 0);
    // The SSID is part of the call, so AB1CD-1 is a different station from AB1CD.
    EXPECT_EQ(h.FindCallTo("AB1CD-1"), -1);
    EXPECT_FALSE(h.DeleteCallTo("XY9ZZ"));
    EXPECT_TRUE(h.DeleteCallTo("ab1CD"));
    EXPECT_TRUE(Calls(h).isEmpty());
    EXPECT_TRUE(Digis(h).isEmpty());
    // The list is empty again, so index 0 is out of range and must be refused, not written to.
    EXPECT_FALSE(h.UpdateCallToDigis(0, "X"));
}
