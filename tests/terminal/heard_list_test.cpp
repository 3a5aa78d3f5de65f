/*
 * Pins down the list of heard stations: how a monitored frame updates it, how mheard.lst is read
 * and written, and what goes to the clipboard. UpdateHeardList finds the row by port and call,
 * raises a counter and puts the row on top, while ParseHeardLine adds a row from one line of text.
 * A row holds values as well as the texts it was read with, and many tests check that neither
 * spoils the other. Tests share the fixture's list and clock, so loops clear the list first and
 * set the clock where times matter.
 */
#include "platform/clock.h"
#include "support/bare_terminal.h"
#include "support/full_disk.h"
#include "terminal/heard_list.h"

#include <QDir>

namespace {

// Day, month and the time fields have one digit here, so a missing leading zero would show in the
// expected texts.
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);

// A monitor line as the engine reports it: the address header up to the
// first "<", then the frame's own text.
QByteArray Monitor(const QByteArray& header, const QByteArray& info = "Hello\r")
{
    // The line says port 1 whatever port a test passes to UpdateHeardList, so a row on port 2
    // proves that the port comes from the argument. The info stands after the "<", where a path
    // must not be looked for.
    return " 1:Fm " + header + " <UI pid=F0 Len=6 >[07:08:09]\r" + info;
}

struct Row {
    QByteArray call, via, port, flag, ui, i, s;
};

Row RowAt(const HeardList& h, int r)
{
    const HeardStation& row = h.rows[r];
    // The row is read through its text methods, so the tests see what is shown and not the numbers
    // behind it.
    return {row.call,
            row.via,
            row.PortText(),
            row.DigiFlagText(),
            row.CountText(HeardKind::UI),
            row.CountText(HeardKind::I),
            row.CountText(HeardKind::S)};
}

// The fields of a row in the order of "mheard.lst".
QList<QByteArray> Fields(const HeardStation& row)
{
    return {row.PortText(),
            row.call,
            row.TimeText(),
            row.via,
            row.ShortTimeText(),
            row.DigiFlagText(),
            row.CountText(HeardKind::UI),
            row.CountText(HeardKind::I),
            row.CountText(HeardKind::S)};
}

QList<QByteArray> Ports(const HeardList& h)
{
    QList<QByteArray> ports;
    for (const HeardStation& row : h.rows)
        ports.append(row.PortText());
    return ports;
}

QList<QByteArray> Calls(const HeardList& h)
{
    QList<QByteArray> calls;
    for (const HeardStation& row : h.rows)
        calls.append(row.call);
    return calls;
}

void ExpectRow(const HeardList& h, int r, const Row& want)
{
    // Comparing field by field makes a failure name the column. Times are not part of Row and are
    // checked where they matter.
    const Row got = RowAt(h, r);
    EXPECT_EQ(got.call, want.call);
    EXPECT_EQ(got.via, want.via);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.flag, want.flag);
    EXPECT_EQ(got.ui, want.ui);
    EXPECT_EQ(got.i, want.i);
    EXPECT_EQ(got.s, want.s);
}

} // namespace

TEST(HeardTime, LongAndShortFormsWithTwoDigitFields)
{
    EXPECT_EQ(FormatHeardTime(HeardTimeFormat::Long, 2024, 3, 5, 7, 8, 9), "05.03.2024 07:08:09");
    EXPECT_EQ(FormatHeardTime(HeardTimeFormat::Short, 2024, 3, 5, 7, 8, 9), "05.03 07:08");
    // The year is not padded, so 999 stays three digits long.
    EXPECT_EQ(FormatHeardTime(HeardTimeFormat::Long, 999, 12, 31, 23, 59, 58),
              "31.12.999 23:59:58");
    EXPECT_EQ(FormatHeardTime(HeardTimeFormat::Long, kMarch5), "05.03.2024 07:08:09");
}

TEST(HeardTime, ReadsTheLongFormBackAndNothingElse)
{
    EXPECT_EQ(ParseHeardTime("05.03.2024 07:08:09"), kMarch5);
    // Reading is more lenient than writing: single digits are accepted, and missing seconds count
    // as 0.
    EXPECT_EQ(ParseHeardTime("5.3.2024 7:08"), QDateTime(QDate(2024, 3, 5), QTime(7, 8), Qt::UTC));
    // Impossible dates, the short form without a year and text after the time give an invalid
    // result instead of a best guess.
    for (const char* bad : {"", "2024.03.05 07:08:09", "31.02.2024 07:08:09", "05.03.2024 25:00:00",
                            "05.03 07:08", "05.03.2024 07:08:09 x", "aa.bb.cccc"})
        EXPECT_FALSE(ParseHeardTime(bad).isValid()) << bad;
}

using HeardUpdate = BareTerminal;

struct OneFrameCase {
    const char* name;
    QByteArray call;
    QByteArray text;
    bool recorded;
    QByteArray via;
    QByteArray flag;
};

TEST_F(HeardUpdate, OneFrameGivesItsPathAndMark)
{
    // The path is the text between "Via" and the first "<", and a "*" anywhere in it sets the
    // mark. Without a "<" no path is taken at all, and "Via" must be spelled just so. Semicolons
    // and line breaks are removed, since they separate fields and rows in the file:
    // "RE;LAY*,X\r\nY" becomes "RELAY*,XY". A call that is not valid makes no row.
    const OneFrameCase cases[] = {
        {"path before <", "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), true, "RELAY*", "*"},
        {"path not repeated", "AB1CD", Monitor("AB1CD To CQ Via WIDE1-1,WIDE2-1"), true,
         "WIDE1-1,WIDE2-1", ""},
        {"no path", "AB1CD-5", Monitor("AB1CD-5 To CQ"), true, "", ""},
        {"no <", "AB1CD", " 1:Fm AB1CD To CQ Via RELAY* UI", true, "", ""},
        {"Via only in the data", "AB1CD", Monitor("AB1CD To CQ", "Via RELAY*\r"), true, "", ""},
        {"lower-case Via", "AB1CD", Monitor("AB1CD To CQ via RELAY*"), true, "", ""},
        {"field breaks from the air", "AB1CD", Monitor("AB1CD To CQ Via RE;LAY*,X\r\nY"), true,
         "RELAY*,XY", "*"},
        {"lower-case call", "ab1cd", Monitor("ab1cd To CQ"), false, "", ""},
        {"seven-character base", "AB1CDEF", Monitor("AB1CDEF To CQ"), false, "", ""},
        {"empty call", "", Monitor("To CQ"), false, "", ""},
    };
    for (const OneFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.heardList.Clear();
        // UpdateHeardList stamps the row with this clock, so the time texts below can be compared
        // exactly.
        terminal.clock.SetUtc(kMarch5);
        terminal.heardList.UpdateHeardList(0, c.call, c.text, HeardKind::UI);
        ASSERT_EQ(terminal.heardList.Count(), c.recorded ? 1 : 0);
        if (!c.recorded)
            continue;
        ExpectRow(terminal.heardList, 0, {c.call, c.via, "1", c.flag, "1", "0", "0"});
        EXPECT_EQ(terminal.heardList.rows[0].TimeText(), "05.03.2024 07:08:09");
        EXPECT_EQ(terminal.heardList.rows[0].ShortTimeText(), "05.03 07:08");
    }
}

TEST_F(HeardUpdate, OnceHeardDirectlyTheMarkStaysOffForGood)
{
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"),
                                       HeardKind::UI);
    EXPECT_EQ(terminal.heardList.rows[0].DigiFlagText(), "*");
    // A frame without a repeated path clears the mark. The third frame brings the path back but
    // not the mark, so an existing row with an empty mark means that the station was once heard
    // directly.
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ"), HeardKind::I);
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), HeardKind::S);
    ASSERT_EQ(terminal.heardList.Count(), 1);
    ExpectRow(terminal.heardList, 0, {"AB1CD", "RELAY*", "1", "", "1", "1", "1"});
}

TEST_F(HeardUpdate, EachPortHasItsOwnRowAndOnlyTheHeardOneMovesUp)
{
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ"), HeardKind::UI);
    terminal.heardList.UpdateHeardList(1, "AB1CD", Monitor("AB1CD To CQ"), HeardKind::UI);
    terminal.heardList.UpdateHeardList(0, "XY9ZZ", Monitor("XY9ZZ To CQ"), HeardKind::UI);
    // Before this frame the order is XY9ZZ on port 1, AB1CD on port 2, AB1CD on port 1. The frame
    // lifts the middle row to the top and leaves the other two in their order.
    terminal.heardList.UpdateHeardList(1, "AB1CD", Monitor("AB1CD To CQ"), HeardKind::I);
    ASSERT_EQ(terminal.heardList.Count(), 3);
    ExpectRow(terminal.heardList, 0, {"AB1CD", "", "2", "", "1", "1", "0"});
    ExpectRow(terminal.heardList, 1, {"XY9ZZ", "", "1", "", "1", "0", "0"});
    ExpectRow(terminal.heardList, 2, {"AB1CD", "", "1", "", "1", "0", "0"});
}

TEST_F(HeardUpdate, CountersCountFromTheirTextAndAnythingElseFromZero)
{
    struct Case {
        QByteArray ui, i, s;
        HeardKind kind;
        Row want;
    };
    const Case cases[] = {
        {"3", "41", "7", HeardKind::I, {"AB1CD", "", "1", "", "3", "42", "7"}},
        {"x", "41", "7", HeardKind::UI, {"AB1CD", "", "1", "", "1", "41", "7"}},
        {"3", "41", "", HeardKind::S, {"AB1CD", "", "1", "", "3", "41", "1"}},
        {"99999999999999999999", "0", "0", HeardKind::UI, {"AB1CD", "", "1", "", "1", "0", "0"}},
        {"3", "41", "7", HeardKind(0), {"AB1CD", "", "1", "", "3", "41", "7"}},
        {"3", "41", "7", HeardKind(4), {"AB1CD", "", "1", "", "3", "41", "7"}},
    };
    for (const Case& c : cases) {
        terminal.heardList.Clear();
        // The four empty fields stand for both times, the path and the mark. A station without a
        // mark cannot get one back, but these frames have no path anyway.
        terminal.heardList.ParseHeardLine("1;AB1CD;;;;;" + c.ui + ";" + c.i + ";" + c.s + ";");
        terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ"), c.kind);
        ASSERT_EQ(terminal.heardList.Count(), 1);
        ExpectRow(terminal.heardList, 0, c.want);
    }
}

TEST_F(HeardUpdate, DuplicateRowsFromTheFileAllMergeIntoOne)
{
    terminal.heardList.ParseHeardLine("1;AB1CD;;;;*;5;0;0;");
    terminal.heardList.ParseHeardLine("2;AB1CD;;;;;9;0;0;");
    terminal.heardList.ParseHeardLine("1;AB1CD;;;;;6;0;0;");
    // The merged row counts 6 + 1 = 7; the counts of duplicates are not added up, which would give
    // 12. The row on port 2 is another station entry and stays as it was.
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ Via R*"), HeardKind::UI);
    ASSERT_EQ(terminal.heardList.Count(), 2);
    // The last matching row's counters, and its empty mark, win.
    ExpectRow(terminal.heardList, 0, {"AB1CD", "R*", "1", "", "7", "0", "0"});
    EXPECT_EQ(terminal.heardList.rows[1].PortText(), "2");
}

TEST_F(HeardUpdate, TheHundredAndFirstStationOfAPortDropsItsOldestRow)
{
    // Port 2 starts with more than 100 rows to show that the limit is applied per port and that
    // reading lines does not enforce it.
    for (int n = 0; n < 120; ++n)
        terminal.heardList.ParseHeardLine("2;P2S" + QByteArray::number(n) + ";");
    for (int n = 1; n <= 100; ++n)
        terminal.heardList.UpdateHeardList(0, "S" + QByteArray::number(n), Monitor("x"),
                                           HeardKind::UI);
    EXPECT_EQ(terminal.heardList.Count(), 220);
    // New rows go on top, so the oldest row of port 1 is its lowest one, S1. One row comes and one
    // goes, which keeps the total at 220.
    terminal.heardList.UpdateHeardList(0, "S101", Monitor("x"), HeardKind::UI);
    EXPECT_EQ(terminal.heardList.Count(), 220);
    EXPECT_EQ(terminal.heardList.rows[0].call, "S101");
    EXPECT_FALSE(Calls(terminal.heardList).contains("S1"));
    EXPECT_TRUE(Calls(terminal.heardList).contains("S2"));
    EXPECT_EQ(Ports(terminal.heardList).count("1"), 100);
    EXPECT_EQ(Ports(terminal.heardList).count("2"), 120);
}

TEST_F(HeardUpdate, EnginePortGoesInAsItsNumberPlusOne)
{
    // 255 is the highest port that fits in a byte. Adding 1 must happen in a wider type, or the
    // port would wrap round to 0.
    terminal.heardList.UpdateHeardList(255, "AB1CD", Monitor("AB1CD To CQ"), HeardKind::UI);
    EXPECT_EQ(terminal.heardList.rows[0].PortText(), "256");
    EXPECT_EQ(terminal.heardList.rows[0].port, 256);
}

using HeardFile = BareTerminal;

TEST_F(HeardFile, LinesLoadFieldByField)
{
    struct Case {
        QByteArray line;
        QList<QByteArray> columns; // Port, Call, Time, Via, ShortTime, DigiFlag, UI, I, S
    };
    // As in callto.lst, a field needs its closing semicolon: in "1;2;3" at the end of a line the 3
    // is lost and the count shows 0. Missing texts stay empty, missing counts read as 0, and
    // fields after the ninth are ignored. Even a blank line makes a row here. In the last case a
    // control byte in front is trimmed while the NUL inside the call stays.
    const Case cases[] = {
        {"1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;12;0;3;",
         {"1", "AB1CD-5", "05.03.2024 07:08:09", "WIDE1-1*", "05.03 07:08", "*", "12", "0", "3"}},
        {"1;AB1CD;", {"1", "AB1CD", "", "", "", "", "0", "0", "0"}},
        {"   ", {"", "", "", "", "", "", "0", "0", "0"}},
        {"no semicolon", {"", "", "", "", "", "", "0", "0", "0"}},
        {" 2 ; XY9ZZ ;t;v;s;f;1;2;3;4;5;tail", {"2", "XY9ZZ", "t", "v", "s", "f", "1", "2", "3"}},
        {"1;AB1CD;t;v;s;f;1;2;3", {"1", "AB1CD", "t", "v", "s", "f", "1", "2", "0"}},
        {QByteArray("1;\x01"
                    "A\0\xff;",
                    7),
         {"1", QByteArray("A\0\xff", 3), "", "", "", "", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.constData());
        terminal.heardList.Clear();
        terminal.heardList.ParseHeardLine(c.line);
        ASSERT_EQ(terminal.heardList.Count(), 1);
        EXPECT_EQ(Fields(terminal.heardList.rows[0]), c.columns);
    }
}

TEST_F(HeardFile, SavesTheFieldsInFileOrderWithCrLf)
{
    const QByteArray line = "1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;12;0;3;\r\n";
    // ParseHeardLine gets the line without its end, so the CR LF is taken off and must come back
    // from the save.
    terminal.heardList.ParseHeardLine(line.chopped(2));
    terminal.heardList.SaveHeardList();
    EXPECT_EQ(ReadFile("mheard.lst"), line);
    terminal.heardList.Clear();
    // Saving an empty list must empty the file, or the old rows would return at the next load.
    terminal.heardList.SaveHeardList();
    EXPECT_EQ(ReadFile("mheard.lst"), "");
}

TEST_F(HeardFile, FieldsInAnotherFormThanTheProgramWritesGoBackAsTheyWereRead)
{
    // Each line after the first has some field that the program would write differently, such as
    // port "01", count "007", a date that does not exist or a short time that disagrees with the
    // long one. Saving from the values alone would turn "01" into "1" and "007" into "7", so the
    // texts that were read must be kept beside them.
    const QByteArray lines[] = {
        "1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;12;0;3;", // as the program writes
        "01;AB1CD;05.03.2024 07:08:09;;05.03 07:08;;1;2;3;",
        "+1;AB1CD;05.03.2024 07:08:09;;05.03 07:08;;1;2;3;",
        "1;AB1CD;5.3.2024 7:08;;05.03 07:08;;0;0;0;",
        "1;AB1CD;05.03.2024 07:08:09;;06.03 07:08;;0;0;0;",
        "1;AB1CD;05.03.2024 07:08:09;;05.03 07:08;x;0;0;0;",
        "1;AB1CD;05.03.2024 07:08:09;;05.03 07:08;;+5;007;-0;",
        "1;AB1CD;31.02.2024 07:08:09;;31.02 07:08;;0;0;0;",
        ";;;;;;;;;",
    };
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.constData());
        terminal.heardList.Clear();
        terminal.heardList.ParseHeardLine(line);
        terminal.heardList.SaveHeardList();
        EXPECT_EQ(ReadFile("mheard.lst"), line + "\r\n");
    }
}

TEST_F(HeardFile, ARowReadInAnotherFormIsMatchedAndCountedAsBefore)
{
    // Rows are matched by the text of the port, so "01" is not the "1" that engine port 0 gives.
    terminal.heardList.ParseHeardLine("01;AB1CD;t;;s;;4;0;0;");
    terminal.heardList.ParseHeardLine("1;XY9ZZ;t;;s;x;+5;007;abc;");
    terminal.clock.SetUtc(kMarch5);
    // A port of another form is another port: the station gets a row of its own.
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ"), HeardKind::UI);
    // The counts count up from their values; the others keep their texts.
    terminal.heardList.UpdateHeardList(0, "XY9ZZ", Monitor("XY9ZZ To CQ Via R*"), HeardKind::UI);
    ASSERT_EQ(terminal.heardList.Count(), 3);
    // "+5" has the value 5 and becomes 6, while "007" and "abc" were not counted and stay as read.
    // The old mark "x" is not empty, so the station does not pass for one heard directly and the
    // path R* sets the mark to "*".
    ExpectRow(terminal.heardList, 0, {"XY9ZZ", "R*", "1", "*", "6", "007", "abc"});
    ExpectRow(terminal.heardList, 1, {"AB1CD", "", "1", "", "1", "0", "0"});
    ExpectRow(terminal.heardList, 2, {"AB1CD", "", "01", "", "4", "0", "0"});
    EXPECT_EQ(terminal.heardList.rows[0].uiCount, 6);
    EXPECT_EQ(terminal.heardList.rows[0].TimeText(), "05.03.2024 07:08:09");
    terminal.heardList.UpdateHeardList(0, "XY9ZZ", Monitor("XY9ZZ To CQ"), HeardKind::I);
    ExpectRow(terminal.heardList, 0, {"XY9ZZ", "", "1", "", "6", "8", "abc"});
}

TEST_F(HeardFile, SaveAndLoadGiveTheListBackRowForRow)
{
    terminal.clock.SetUtc(kMarch5);
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"),
                                       HeardKind::UI);
    terminal.heardList.UpdateHeardList(1, "XY9ZZ-15", Monitor("XY9ZZ-15 To CQ"), HeardKind::S);
    // 400 days later is 9 April 2025. The year stands in the long time alone, so the reload must
    // take the time from there and not from the short form.
    terminal.clock.SetUtc(kMarch5.addDays(400));
    terminal.heardList.UpdateHeardList(0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), HeardKind::I);
    // The unreadable and empty counts must come back with the same texts and the same values.
    terminal.heardList.ParseHeardLine("3;odd;;;;;x;;;");
    terminal.heardList.SaveHeardList();

    platform::ScriptedBoxes d2;
    Terminal other(listener, dir.path(), d2);
    other.appDir = terminal.appDir;
    other.heardList.LoadHeardList();
    const HeardList& a = terminal.heardList;
    const HeardList& b = other.heardList;
    ASSERT_EQ(b.Count(), a.Count());
    for (int r = 0; r < a.Count(); ++r) {
        EXPECT_EQ(Fields(b.rows[r]), Fields(a.rows[r])) << r;
        // The values are compared apart from the texts, because a row could show the right text
        // and still hold a wrong number to count on from.
        EXPECT_EQ(b.rows[r].time, a.rows[r].time) << r;
        EXPECT_EQ(b.rows[r].uiCount, a.rows[r].uiCount) << r;
        EXPECT_EQ(b.rows[r].iCount, a.rows[r].iCount) << r;
        EXPECT_EQ(b.rows[r].sCount, a.rows[r].sCount) << r;
    }
}

TEST_F(HeardFile, FieldBreaksNeverReachTheFile)
{
    terminal.heardList.ParseHeardLine("1;AB1CD;t;v;s;;0;0;0;");
    // Writing into the row goes round the filters of ParseHeardLine and UpdateHeardList, so just
    // the save is left to remove the breaks.
    terminal.heardList.rows[0].via = "A;B\r\nC\rD\nE";
    terminal.heardList.rows[0].call = "AB;1CD";
    terminal.heardList.SaveHeardList();
    EXPECT_EQ(ReadFile("mheard.lst"), "1;AB1CD;t;ABCDE;s;;0;0;0;\r\n");
}

TEST_F(HeardFile, AWriteThatFailsInTheMiddleLeavesTheOldFileWhole)
{
    const QByteArray old = "1;OLD;t;;s;;0;0;0;\r\n";
    WriteFile("mheard.lst", old);
    // A line has more than 39 bytes, so the list needs over 19000 and the write breaks off after
    // 4096, well before its end.
    for (int n = 0; n < 500; ++n)
        terminal.heardList.ParseHeardLine("1;AB1CD-" + QByteArray::number(n % 16) +
                                          ";05.03.2024 07:08:09;WIDE1-1*;");
    // No result is looked at here; the old bytes and the absence of a second file are the proof.
    WithFullDiskAfter(4096, [this] { terminal.heardList.SaveHeardList(); });
    EXPECT_EQ(ReadFile("mheard.lst"), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"mheard.lst"});
}

// As "zelk.ini" is: the new file would replace it without asking, where
// writing into it would be refused.
TEST_F(HeardFile, AReadOnlyFileIsLeftAsItIs)
{
    const QByteArray old = "1;OLD;t;;s;;0;0;0;\r\n";
    WriteFile("mheard.lst", old);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    // Without this check a file that stayed writable would make the test meaningless.
    ASSERT_TRUE(QFile::setPermissions(Path("mheard.lst"), readOnly));
    terminal.heardList.ParseHeardLine("1;AB1CD;05.03.2024 07:08:09;;");
    terminal.heardList.SaveHeardList();
    EXPECT_EQ(ReadFile("mheard.lst"), old);
    // The file must not have been made writable, or swapped for a writable one, along the way.
    EXPECT_FALSE(QFile::permissions(Path("mheard.lst")) & QFileDevice::WriteOwner);
}

TEST_F(HeardFile, DamagedFileLoadsWhatItCan)
{
    // CR, LF and the pair each end a line. The two empty lines are skipped, while the line of
    // garbage becomes a row with empty fields, so six rows are loaded.
    QByteArray damaged = "1;AB1CD;05.03.2024 07:08:09;;05.03 07:08;;1;2;3;\r\n"
                         "\r\n"
                         "garbage without fields\r\n"
                         "2;XY9ZZ;;;;;99999999999999999999999;-4;1e9;\n"
                         "\r"
                         "3;short\r";
    // The length of 9 includes the literal's closing NUL, which comes before the 5 of the next
    // line and is trimmed from that port.
    damaged += QByteArray("4;\0\x01\xfe;\r\n", 9);
    damaged += "5;NOEND";
    WriteFile("mheard.lst", damaged);
    terminal.heardList.LoadHeardList();
    EXPECT_EQ(Ports(terminal.heardList), (QList<QByteArray>{"1", "", "2", "3", "4", "5"}));
    EXPECT_EQ(terminal.heardList.rows[1].call, "");
    EXPECT_EQ(terminal.heardList.rows[2].CountText(HeardKind::UI), "99999999999999999999999");
    // "short" has no closing semicolon, so the row has a port but no call.
    EXPECT_EQ(terminal.heardList.rows[3].call, "");
    // Updates go on from the damaged rows.
    terminal.heardList.UpdateHeardList(1, "XY9ZZ", Monitor("XY9ZZ To CQ"), HeardKind::I);
    ExpectRow(terminal.heardList, 0,
              {"XY9ZZ", "", "2", "", "99999999999999999999999", "-3", "1e9"});
}

TEST_F(HeardFile, AByteOrderMarkBeforeTheFirstRowIsNoPartOfIt)
{
    WriteFile("mheard.lst", Fixture("lists/mheard_bom.lst"));
    terminal.heardList.LoadHeardList();
    ASSERT_EQ(terminal.heardList.Count(), 2);
    ExpectRow(terminal.heardList, 0, {"AB1CD-5", "WIDE1-1*", "1", "*", "12", "0", "3"});
    // The station heard again on its port counts on in its own row.
    terminal.clock.SetUtc(kMarch5);
    // Had the mark stayed in the port text, the port would not match "1" and the station would get
    // a second row starting at 1. Instead its UI count goes from 12 to 13.
    terminal.heardList.UpdateHeardList(0, "AB1CD-5", Monitor("AB1CD-5 To CQ Via WIDE1-1*"),
                                       HeardKind::UI);
    ASSERT_EQ(terminal.heardList.Count(), 2);
    ExpectRow(terminal.heardList, 0, {"AB1CD-5", "WIDE1-1*", "1", "*", "13", "0", "3"});
    terminal.heardList.SaveHeardList();
    EXPECT_TRUE(ReadFile("mheard.lst").startsWith("1;AB1CD-5;05.03.2024 07:08:09;"));

    // A port that begins with the bytes of the mark further down the file
    // reads back whole once it is written first.
    const QByteArray odd = "\xEF\xBB\xBF"
                           "1";
    // The empty line is dropped by the load, so the save puts the odd port at the very start of
    // the file. There it must not be taken for a byte order mark by the second load.
    WriteFile("mheard.lst", "\r\n" + odd + ";AB1CD;t;;s;;0;0;0;\r\n");
    terminal.heardList.Clear();
    terminal.heardList.LoadHeardList();
    terminal.heardList.SaveHeardList();
    terminal.heardList.Clear();
    terminal.heardList.LoadHeardList();
    EXPECT_EQ(Ports(terminal.heardList), QList<QByteArray>{odd});
}

TEST_F(HeardFile, MissingFileLeavesTheListEmpty)
{
    // LoadHeardList reports nothing to its caller, so a missing file shows just as an empty list.
    terminal.heardList.LoadHeardList();
    EXPECT_EQ(terminal.heardList.Count(), 0);
}

TEST(HeardClipboard, HeaderThenOneLinePerRowFromTheList)
{
    const QString noDirectory;
    const platform::Clock clock;
    HeardList h(noDirectory, clock);
    // An empty list gives no text at all, not even the header.
    EXPECT_EQ(HeardListClipboardText(h.rows), "");
    h.ParseHeardLine("1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;0;0;0;");
    h.ParseHeardLine("12;LONGCALL-15;06.03.2024 10:00:00;;06.03 10:00;;0;0;0;");
    // The call is cut or padded to 9 characters and followed by a blank, and the port in front is
    // not counted. So LONGCALL-15 shrinks to "LONGCALL-", and the two-digit port 12 moves its date
    // one place to the right. An empty path leaves the blank after the time at the end of the
    // line.
    EXPECT_EQ(HeardListClipboardText(h.rows), "Callsign    Date       Time     Digi\r\n"
                                              "--------    ---------- --------\r\n"
                                              "1:AB1CD-5   05.03.2024 07:08:09 WIDE1-1*\r\n"
                                              "12:LONGCALL- 06.03.2024 10:00:00 \r\n");
}
