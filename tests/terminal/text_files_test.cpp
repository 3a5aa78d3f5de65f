/*
 * Checks the four text files read at the start, which must therefore be written before Start().
 * Welcome and beacon texts are filtered, so they lose LF and keep CR, while info and bye texts
 * keep their line ends; a leading byte order mark is removed from all four.
 */
#include "support/core_fixture.h"
#include "terminal/text_files.h"

using TextFileContents = CoreTest;

TEST_F(TextFileContents, StartLoadsTheFourTextsBeaconAndWelcomeFiltered)
{
    WriteFile("welcome.txt", "Hello\r\nthere\r\n");
    // The literal is split because 'c' is a hex digit and would otherwise become part of the \x01
    // escape.
    WriteFile("beacon.txt", QByteArray("Bea\x01"
                                       "con\r\nline\n"));
    WriteFile("info.txt", "Info\r\nwith LF\n");
    WriteFile("bye.txt", "Bye\n");
    Start();
    EXPECT_EQ(Z().terminal.texts.welcomeText, "Hello\rthere\r");
    // The control byte and both LFs are gone; the last line had no CR, so it ends without one.
    EXPECT_EQ(Z().terminal.beacon.text, "Beacon\rline");
    EXPECT_EQ(Z().terminal.texts.infoText, "Info\r\nwith LF\n");
    EXPECT_EQ(Z().terminal.texts.byeText, "Bye\n");
}

TEST_F(TextFileContents, ALongFileLoadsWhole)
{
    // Letters pass the welcome filter unchanged, so both texts can be compared with the same
    // bytes, and their sequence shows a lost or repeated piece.
    QByteArray big;
    for (int i = 0; i < 4500; ++i)
        big += char('A' + i % 26);
    WriteFile("info.txt", big);
    WriteFile("welcome.txt", big);
    Start();
    EXPECT_EQ(Z().terminal.texts.infoText, big);
    EXPECT_EQ(Z().terminal.texts.welcomeText, big);
}

TEST_F(TextFileContents, AByteOrderMarkAtTheStartOfATextFileIsNoText)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    // The mark comes with the first chunk; the same bytes further on are
    // the file's own.
    const QByteArray longInfo = mark + QByteArray(1997, 'A') + mark + "end";
    WriteFile("welcome.txt", mark + "Hello\r\nthere\r\n");
    WriteFile("beacon.txt", mark + "Beacon\r\n");
    // 3 + 1997 bytes put the second mark at offset 2000, where it must be kept.
    WriteFile("info.txt", longInfo);
    WriteFile("bye.txt", mark + "Bye\n");
    Start();
    EXPECT_EQ(Z().terminal.texts.welcomeText, "Hello\rthere\r");
    EXPECT_EQ(Z().terminal.beacon.text, "Beacon\r");
    EXPECT_EQ(Z().terminal.texts.infoText, longInfo.mid(3));
    EXPECT_EQ(Z().terminal.texts.byeText, "Bye\n");
}
