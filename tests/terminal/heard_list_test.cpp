#include "support/bare_core.h"
#include "support/full_disk.h"
#include "terminal/heard_list.h"

#include <QDir>

namespace {

const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);

// A monitor line as the engine reports it: the address header up to the
// first "<", then the frame's own text.
QByteArray Monitor(const QByteArray& header, const QByteArray& info = "Hello\r")
{
    return " 1:Fm " + header + " <UI pid=F0 Len=6 >[07:08:09]\r" + info;
}

struct Row {
    QByteArray call, via, port, flag, ui, i, s;
};

Row RowAt(const THeardList& h, int r)
{
    return {h.Call[r], h.Via[r], h.Port[r], h.DigiFlag[r], h.UICount[r], h.ICount[r], h.SCount[r]};
}

void ExpectRow(const THeardList& h, int r, const Row& want)
{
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
    EXPECT_EQ(FormatHeardTime(0, 2024, 3, 5, 7, 8, 9), "05.03.2024 07:08:09");
    EXPECT_EQ(FormatHeardTime(1, 2024, 3, 5, 7, 8, 9), "05.03 07:08");
    EXPECT_EQ(FormatHeardTime(0, 999, 12, 31, 23, 59, 58), "31.12.999 23:59:58");
    EXPECT_EQ(FormatHeardTime(0, kMarch5), "05.03.2024 07:08:09");
}

TEST(HeardTime, ReadsTheLongFormBackAndNothingElse)
{
    EXPECT_EQ(ParseHeardTime("05.03.2024 07:08:09"), kMarch5);
    EXPECT_EQ(ParseHeardTime("5.3.2024 7:08"), QDateTime(QDate(2024, 3, 5), QTime(7, 8), Qt::UTC));
    for (const char* bad : {"", "2024.03.05 07:08:09", "31.02.2024 07:08:09", "05.03.2024 25:00:00",
                            "05.03 07:08", "05.03.2024 07:08:09 x", "aa.bb.cccc"})
        EXPECT_FALSE(ParseHeardTime(bad).isValid()) << bad;
}

using HeardUpdate = BareCore;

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
        z.HeardList.Clear();
        z.Clock.SetUtc(kMarch5);
        UpdateHeardList(z, 0, c.call, c.text, HeardUI);
        ASSERT_EQ(z.HeardList.Count(), c.recorded ? 1 : 0);
        if (!c.recorded)
            continue;
        ExpectRow(z.HeardList, 0, {c.call, c.via, "1", c.flag, "1", "0", "0"});
        EXPECT_EQ(z.HeardList.Time[0], "05.03.2024 07:08:09");
        EXPECT_EQ(z.HeardList.ShortTime[0], "05.03 07:08");
    }
}

TEST_F(HeardUpdate, OnceHeardDirectlyTheMarkStaysOffForGood)
{
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), HeardUI);
    EXPECT_EQ(z.HeardList.DigiFlag[0], "*");
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ"), HeardI);
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), HeardS);
    ASSERT_EQ(z.HeardList.Count(), 1);
    ExpectRow(z.HeardList, 0, {"AB1CD", "RELAY*", "1", "", "1", "1", "1"});
}

TEST_F(HeardUpdate, EachPortHasItsOwnRowAndOnlyTheHeardOneMovesUp)
{
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ"), HeardUI);
    UpdateHeardList(z, 1, "AB1CD", Monitor("AB1CD To CQ"), HeardUI);
    UpdateHeardList(z, 0, "XY9ZZ", Monitor("XY9ZZ To CQ"), HeardUI);
    UpdateHeardList(z, 1, "AB1CD", Monitor("AB1CD To CQ"), HeardI);
    ASSERT_EQ(z.HeardList.Count(), 3);
    ExpectRow(z.HeardList, 0, {"AB1CD", "", "2", "", "1", "1", "0"});
    ExpectRow(z.HeardList, 1, {"XY9ZZ", "", "1", "", "1", "0", "0"});
    ExpectRow(z.HeardList, 2, {"AB1CD", "", "1", "", "1", "0", "0"});
}

TEST_F(HeardUpdate, CountersCountFromTheirTextAndAnythingElseFromZero)
{
    struct Case {
        QByteArray ui, i, s;
        quint8 kind;
        Row want;
    };
    const Case cases[] = {
        {"3", "41", "7", HeardI, {"AB1CD", "", "1", "", "3", "42", "7"}},
        {"x", "41", "7", HeardUI, {"AB1CD", "", "1", "", "1", "41", "7"}},
        {"3", "41", "", HeardS, {"AB1CD", "", "1", "", "3", "41", "1"}},
        {"99999999999999999999", "0", "0", HeardUI, {"AB1CD", "", "1", "", "1", "0", "0"}},
        {"3", "41", "7", 0, {"AB1CD", "", "1", "", "3", "41", "7"}},
        {"3", "41", "7", 4, {"AB1CD", "", "1", "", "3", "41", "7"}},
    };
    for (const Case& c : cases) {
        z.HeardList.Clear();
        ParseHeardLine(z, "1;AB1CD;;;;;" + c.ui + ";" + c.i + ";" + c.s + ";");
        UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ"), c.kind);
        ASSERT_EQ(z.HeardList.Count(), 1);
        ExpectRow(z.HeardList, 0, c.want);
    }
}

TEST_F(HeardUpdate, DuplicateRowsFromTheFileAllMergeIntoOne)
{
    ParseHeardLine(z, "1;AB1CD;;;;*;5;0;0;");
    ParseHeardLine(z, "2;AB1CD;;;;;9;0;0;");
    ParseHeardLine(z, "1;AB1CD;;;;;6;0;0;");
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ Via R*"), HeardUI);
    ASSERT_EQ(z.HeardList.Count(), 2);
    // The last matching row's counters, and its empty mark, win.
    ExpectRow(z.HeardList, 0, {"AB1CD", "R*", "1", "", "7", "0", "0"});
    EXPECT_EQ(z.HeardList.Port[1], "2");
}

TEST_F(HeardUpdate, TheHundredAndFirstStationOfAPortDropsItsOldestRow)
{
    for (int n = 0; n < 120; ++n)
        ParseHeardLine(z, "2;P2S" + QByteArray::number(n) + ";");
    for (int n = 1; n <= 100; ++n)
        UpdateHeardList(z, 0, "S" + QByteArray::number(n), Monitor("x"), HeardUI);
    EXPECT_EQ(z.HeardList.Count(), 220);
    UpdateHeardList(z, 0, "S101", Monitor("x"), HeardUI);
    EXPECT_EQ(z.HeardList.Count(), 220);
    EXPECT_EQ(z.HeardList.Call[0], "S101");
    EXPECT_FALSE(z.HeardList.Call.contains("S1"));
    EXPECT_TRUE(z.HeardList.Call.contains("S2"));
    EXPECT_EQ(z.HeardList.Port.count("1"), 100);
    EXPECT_EQ(z.HeardList.Port.count("2"), 120);
}

TEST_F(HeardUpdate, EnginePortGoesInAsItsNumberPlusOne)
{
    UpdateHeardList(z, 255, "AB1CD", Monitor("AB1CD To CQ"), HeardUI);
    EXPECT_EQ(z.HeardList.Port[0], "256");
}

using HeardFile = BareCore;

TEST_F(HeardFile, LinesLoadFieldByField)
{
    struct Case {
        QByteArray line;
        QList<QByteArray> columns; // Port, Call, Time, Via, ShortTime, DigiFlag, UI, I, S
    };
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
        z.HeardList.Clear();
        ParseHeardLine(z, c.line);
        ASSERT_EQ(z.HeardList.Count(), 1);
        const THeardList& h = z.HeardList;
        EXPECT_EQ((QList<QByteArray>{h.Port[0], h.Call[0], h.Time[0], h.Via[0], h.ShortTime[0],
                                     h.DigiFlag[0], h.UICount[0], h.ICount[0], h.SCount[0]}),
                  c.columns);
    }
}

TEST_F(HeardFile, SavesTheFieldsInFileOrderWithCrLf)
{
    const QByteArray line = "1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;12;0;3;\r\n";
    ParseHeardLine(z, line.chopped(2));
    SaveHeardList(z);
    EXPECT_EQ(ReadFile("mheard.lst"), line);
    z.HeardList.Clear();
    SaveHeardList(z);
    EXPECT_EQ(ReadFile("mheard.lst"), "");
}

TEST_F(HeardFile, SaveAndLoadGiveTheListBackRowForRow)
{
    z.Clock.SetUtc(kMarch5);
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), HeardUI);
    UpdateHeardList(z, 1, "XY9ZZ-15", Monitor("XY9ZZ-15 To CQ"), HeardS);
    z.Clock.SetUtc(kMarch5.addDays(400));
    UpdateHeardList(z, 0, "AB1CD", Monitor("AB1CD To CQ Via RELAY*"), HeardI);
    ParseHeardLine(z, "3;odd;;;;;x;;;");
    SaveHeardList(z);

    platform::ScriptedBoxes d2;
    Core other(dir.path(), d2);
    other.AppDir = z.AppDir;
    LoadHeardList(other);
    const THeardList& a = z.HeardList;
    const THeardList& b = other.HeardList;
    EXPECT_EQ(b.Call, a.Call);
    EXPECT_EQ(b.Via, a.Via);
    EXPECT_EQ(b.Port, a.Port);
    EXPECT_EQ(b.Time, a.Time);
    EXPECT_EQ(b.DigiFlag, a.DigiFlag);
    EXPECT_EQ(b.ShortTime, a.ShortTime);
    EXPECT_EQ(b.SCount, a.SCount);
    EXPECT_EQ(b.UICount, a.UICount);
    EXPECT_EQ(b.ICount, a.ICount);
}

TEST_F(HeardFile, FieldBreaksNeverReachTheFile)
{
    ParseHeardLine(z, "1;AB1CD;t;v;s;;0;0;0;");
    z.HeardList.Via[0] = "A;B\r\nC\rD\nE";
    z.HeardList.Call[0] = "AB;1CD";
    SaveHeardList(z);
    EXPECT_EQ(ReadFile("mheard.lst"), "1;AB1CD;t;ABCDE;s;;0;0;0;\r\n");
}

TEST_F(HeardFile, AWriteThatFailsInTheMiddleLeavesTheOldFileWhole)
{
    const QByteArray old = "1;OLD;t;;s;;0;0;0;\r\n";
    WriteFile("mheard.lst", old);
    for (int n = 0; n < 500; ++n)
        ParseHeardLine(z,
                       "1;AB1CD-" + QByteArray::number(n % 16) + ";05.03.2024 07:08:09;WIDE1-1*;");
    WithFullDiskAfter(4096, [this] { SaveHeardList(z); });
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
    ASSERT_TRUE(QFile::setPermissions(Path("mheard.lst"), readOnly));
    ParseHeardLine(z, "1;AB1CD;05.03.2024 07:08:09;;");
    SaveHeardList(z);
    EXPECT_EQ(ReadFile("mheard.lst"), old);
    EXPECT_FALSE(QFile::permissions(Path("mheard.lst")) & QFileDevice::WriteOwner);
}

TEST_F(HeardFile, DamagedFileLoadsWhatItCan)
{
    QByteArray damaged = "1;AB1CD;05.03.2024 07:08:09;;05.03 07:08;;1;2;3;\r\n"
                         "\r\n"
                         "garbage without fields\r\n"
                         "2;XY9ZZ;;;;;99999999999999999999999;-4;1e9;\n"
                         "\r"
                         "3;short\r";
    damaged += QByteArray("4;\0\x01\xfe;\r\n", 9);
    damaged += "5;NOEND";
    WriteFile("mheard.lst", damaged);
    LoadHeardList(z);
    EXPECT_EQ(z.HeardList.Port, (QList<QByteArray>{"1", "", "2", "3", "4", "5"}));
    EXPECT_EQ(z.HeardList.Call[1], "");
    EXPECT_EQ(z.HeardList.UICount[2], "99999999999999999999999");
    EXPECT_EQ(z.HeardList.Call[3], "");
    // Updates go on from the damaged rows.
    UpdateHeardList(z, 1, "XY9ZZ", Monitor("XY9ZZ To CQ"), HeardI);
    ExpectRow(z.HeardList, 0, {"XY9ZZ", "", "2", "", "99999999999999999999999", "-3", "1e9"});
}

TEST_F(HeardFile, AByteOrderMarkBeforeTheFirstRowIsNoPartOfIt)
{
    WriteFile("mheard.lst", Fixture("lists/mheard_bom.lst"));
    LoadHeardList(z);
    ASSERT_EQ(z.HeardList.Count(), 2);
    ExpectRow(z.HeardList, 0, {"AB1CD-5", "WIDE1-1*", "1", "*", "12", "0", "3"});
    // The station heard again on its port counts on in its own row.
    z.Clock.SetUtc(kMarch5);
    UpdateHeardList(z, 0, "AB1CD-5", Monitor("AB1CD-5 To CQ Via WIDE1-1*"), HeardUI);
    ASSERT_EQ(z.HeardList.Count(), 2);
    ExpectRow(z.HeardList, 0, {"AB1CD-5", "WIDE1-1*", "1", "*", "13", "0", "3"});
    SaveHeardList(z);
    EXPECT_TRUE(ReadFile("mheard.lst").startsWith("1;AB1CD-5;05.03.2024 07:08:09;"));

    // A port that begins with the bytes of the mark further down the file
    // reads back whole once it is written first.
    const QByteArray odd = "\xEF\xBB\xBF"
                           "1";
    WriteFile("mheard.lst", "\r\n" + odd + ";AB1CD;t;;s;;0;0;0;\r\n");
    z.HeardList.Clear();
    LoadHeardList(z);
    SaveHeardList(z);
    z.HeardList.Clear();
    LoadHeardList(z);
    EXPECT_EQ(z.HeardList.Port, QList<QByteArray>{odd});
}

TEST_F(HeardFile, MissingFileLeavesTheListEmpty)
{
    LoadHeardList(z);
    EXPECT_EQ(z.HeardList.Count(), 0);
}

TEST(HeardClipboard, HeaderThenOneLinePerRowFromTheList)
{
    THeardList h;
    EXPECT_EQ(HeardListClipboardText(h), "");
    h.Port = {"1", "12"};
    h.Call = {"AB1CD-5", "LONGCALL-15"};
    h.Time = {"05.03.2024 07:08:09", "06.03.2024 10:00:00"};
    h.Via = {"WIDE1-1*", ""};
    h.DigiFlag = {"*", ""};
    h.ShortTime = {"05.03 07:08", "06.03 10:00"};
    h.SCount = h.UICount = h.ICount = {"0", "0"};
    EXPECT_EQ(HeardListClipboardText(h), "Callsign    Date       Time     Digi\r\n"
                                         "--------    ---------- --------\r\n"
                                         "1:AB1CD-5   05.03.2024 07:08:09 WIDE1-1*\r\n"
                                         "12:LONGCALL- 06.03.2024 10:00:00 \r\n");
}
