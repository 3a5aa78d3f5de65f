#include "platform/ini_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A byte string with its NUL bytes, from a literal.
template <qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    // N counts the literal's closing NUL, hence N - 1. Passing the length keeps the NUL bytes
    // inside, where a plain C string would end at the first one.
    return QByteArray(literal, N - 1);
}

// The permission bits of owner, group and others, without Qt's own "user" copy.
constexpr int OwnerGroupOther = 0xF0FF;

QString Fixture(const char* name) { return QStringLiteral(MARVOLIN_TEST_DATA "/ini/") + name; }

} // namespace

TEST(IniFile, HandWrittenFileKeepsItsLinesThroughReadAndWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zelk.ini");
    // Works on a copy, since Save would otherwise change the fixture itself.
    ASSERT_TRUE(QFile::copy(Fixture("handwritten.ini"), path));

    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    // Section names match without regard to case.
    EXPECT_EQ(ini.ReadString("STATION SETUP", "IncomingCall", "NOCALL"), "DL1ABC-3");
    // A key that is present with nothing after "=" gives the empty text, not the default.
    EXPECT_EQ(ini.ReadString("Station setup", "MbxIncomingCall", "x"), "");
    EXPECT_EQ(ini.ReadInteger("Station setup", "BeaconInterval", 10), 30);
    EXPECT_TRUE(ini.ReadBool("Station setup", "YAPPAuto", false));
    EXPECT_EQ(ini.ReadString("HEARD Beacon", "BeaconCallsign", ""), "db0xyz");
    EXPECT_EQ(ini.ReadString("TNC setup", "Host", ""), "10.0.0.5");
    // A key before the first section belongs to no section.
    EXPECT_FALSE(ini.HasKey("", "stray"));

    ini.WriteString("Station setup", "IncomingCall", "DL1ABC-4");
    ini.WriteString("Station setup", "MbxIncomingCall", "");
    ini.WriteString("Station setup", "BeaconPorts", "1,2");
    // Writing back the value just read must leave the line as it was typed.
    ini.WriteInteger("Station setup", "BeaconInterval",
                     ini.ReadInteger("Station setup", "BeaconInterval", 10));
    ini.WriteBool("Station setup", "YAPPAuto", ini.ReadBool("Station setup", "YAPPAuto", true));
    ini.WriteInteger("Station setup", "MHLines", 20);
    // The mask keeps the low eight bits, so a stored 300 would come back as 44.
    ini.WriteInteger("HEARD Beacon", "NrCallsInBcn",
                     ini.ReadInteger("HEARD Beacon", "NrCallsInBcn", 33) & 0xFF);
    ini.WriteString("HEARD Beacon", "BeaconCallsign", "DB0XYZ");
    ini.WriteInteger("TNC setup", "Paclen", 128);
    ini.WriteInteger("View", "TXWinColor", -2147483643);
    QString error;
    ASSERT_TRUE(ini.Save(&error)) << error.toStdString();

    EXPECT_EQ(ReadAll(path), ReadAll(Fixture("handwritten_saved.ini")));
    // No temporary file of the save may remain beside the real one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"zelk.ini"});
}

TEST(IniFile, MissingFileGivesDefaultsAndIsCreatedByTheFirstSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zelk.ini");
    IniFile ini;
    // A missing file is no error: Load succeeds and every lookup falls back to its default.
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.ReadString("Station setup", "IncomingCall", "NOCALL"), "NOCALL");
    EXPECT_EQ(ini.ReadInteger("TNC setup", "Port", 8000), 8000);
    EXPECT_TRUE(ini.ReadBool("Fonts", "OEM", true));
    EXPECT_FALSE(ini.ReadBool("Station setup", "RMTOutgoing", false));
    EXPECT_FALSE(QFile::exists(path));

    ini.WriteString("Station setup", "IncomingCall", "NOCALL");
    ini.WriteInteger("Station setup", "MHLines", 20);
    ini.WriteString("TNC setup", "Host", "127.0.0.1");
    ini.WriteBool("Fonts", "OEM", true);
    ini.WriteBool("Station setup", "RMTOutgoing", false);
    ASSERT_TRUE(ini.Save());
    // Values equal to their defaults are written too. Sections stand in the order of their first
    // write with a blank line between them, and RMTOutgoing joins its section although it was
    // written last.
    EXPECT_EQ(ReadAll(path), "[Station setup]\nIncomingCall=NOCALL\nMHLines=20\nRMTOutgoing=0\n"
                             "\n[TNC setup]\nHost=127.0.0.1\n\n[Fonts]\nOEM=1\n");
}

TEST(IniFile, IntegersOutsideTheRulesGiveTheDefault)
{
    // Decimal values must fit a signed 32-bit integer, while hexadecimal ones may fill all 32 bits
    // and are taken as the bit pattern: 0x80000005 is 2147483653, less 4294967296 gives
    // -2147483643. So 2147483648 is refused although 0xFFFFFFFF is read as -1.
    struct {
        const char* value;
        qint32 expected; // -7 is the default
    } const cases[] = {
        {"42", 42},
        {"  -17 \t", -17},
        {"+5", 5},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x80000005", -2147483643},
        {"0xFFFFFFFF", -1},
        {"-0x10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"007", 7},
        {"2147483648", -7},
        {"-2147483649", -7},
        {"0x100000000", -7},
        {"99999999999999999999999999", -7},
        {"0x", -7},
        {"", -7},
        {"-", -7},
        {"12abc", -7},
        {"1 2", -7},
        {"abc", -7},
        {"1.5", -7},
        {"$1F", -7},
        {"0x1G", -7},
        {"--1", -7},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.SetContents(QByteArray("[S]\nk=") + c.value + "\n");
        // No valid case yields -7, so that result can only be the default.
        EXPECT_EQ(ini.ReadInteger("S", "k", -7), c.expected) << c.value;
    }
}

TEST(IniFile, BooleansAreReadAsIntegers)
{
    IniFile ini;
    ini.SetContents("[S]\nzero=0\none=1\ntwo=2\nminus=-1\ntext=yes\n");
    EXPECT_FALSE(ini.ReadBool("S", "zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "one", false));
    EXPECT_TRUE(ini.ReadBool("S", "two", false));
    EXPECT_TRUE(ini.ReadBool("S", "minus", false));
    // "yes" is no integer, so the answer follows the default. Asking with both defaults shows that
    // the text itself decides nothing.
    EXPECT_TRUE(ini.ReadBool("S", "text", true));
    EXPECT_FALSE(ini.ReadBool("S", "text", false));
}

TEST(IniFile, DamagedFileLosesNothingOnTheNextWrite)
{
    // CR LF and LF line ends, NUL and binary bytes, a header without "]",
    // lines without "=", duplicate keys and no final line end.
    const QByteArray damaged = Bytes("junk\x01\xff\r\nk=before\r\n[S]\r\na=1\r\na=2\r\n"
                                     "\0\0\0\r\nbin=\x80\x81\xfe\n[broken\nb=3");
    IniFile ini;
    ini.SetContents(damaged);
    // Of two equal keys the first one counts, and the write below changes that same line and
    // leaves a=2 alone.
    EXPECT_EQ(ini.ReadInteger("S", "a", 0), 1);
    EXPECT_EQ(ini.ReadString("S", "bin", ""), QByteArray("\x80\x81\xfe"));
    // A header without its "]" opens no section, so b still belongs to S.
    EXPECT_EQ(ini.ReadInteger("S", "b", 0), 3);

    ini.WriteInteger("S", "a", 5);
    // Line ends are dropped from a value, which keeps it on one line. Left in, they would start a
    // section named Forged when the file is next read.
    ini.WriteString("S", "new", "v\r\n[Forged]\r\nx=1");
    // The last line had no line end. It gets one before the new key follows, or the two would run
    // together as one line.
    EXPECT_EQ(ini.Contents(), Bytes("junk\x01\xff\r\nk=before\r\n[S]\r\na=5\r\na=2\r\n"
                                    "\0\0\0\r\nbin=\x80\x81\xfe\n[broken\nb=3\r\n"
                                    "new=v[Forged]x=1\r\n"));
    EXPECT_FALSE(ini.HasKey("Forged", "x"));
}

TEST(IniFile, NewKeyGoesAfterTheLastKeyOfItsSection)
{
    IniFile ini;
    ini.SetContents("[A]\n; no keys yet\n\n[B]\nx=1\n; trailing note\n\n\n[A]\ny=2\n");
    // The first [A] has no key yet, so the new one goes directly below its header, although the
    // same section goes on further down.
    ini.WriteString("a", "first", "1");
    // The place is right after x=1, ahead of the note and the blank lines that close the section.
    ini.WriteString("B", "second", "2");
    // This key exists in the second [A] block, so it is changed there and not added to the first.
    ini.WriteString("A", "y", "3");
    EXPECT_EQ(ini.Contents(), "[A]\nfirst=1\n; no keys yet\n\n[B]\nx=1\nsecond=2\n; trailing note\n"
                              "\n\n[A]\ny=3\n");
}

TEST(IniFile, ReplacedValueIsWrittenAsKeyEqualsValueWithTheKeyAsSpeltAndTheLineEnd)
{
    IniFile ini;
    ini.SetContents("[S]\r\n  Key =  old  \r\nSame = 1\r\nQuoted=\"2\"\n");
    // The changed line keeps the file's spelling "Key" and its CR LF but loses the blanks around
    // name and value.
    ini.WriteString("s", "KEY", "new");
    // The value read from this line is already 1, so the line keeps its blanks. The quoted 2 below
    // keeps its quotes for the same reason.
    ini.WriteInteger("S", "same", 1);
    ini.WriteInteger("S", "quoted", 2);
    EXPECT_EQ(ini.Contents(), "[S]\r\nKey=new\r\nSame = 1\r\nQuoted=\"2\"\n");
    EXPECT_EQ(ini.ReadString("S", "Key", ""), "new");
}

TEST(IniFile, AValueInDoubleQuotesIsReadWithoutThem)
{
    // Only a pair of double quotes around the whole value is removed. Blanks and quotes within the
    // pair stay, and a lone quote is too short to be a pair.
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"k=\"127.0.0.1\"", "127.0.0.1"},
        {"k = \" spaced \" ", " spaced "},
        {"k=\"\"", ""},
        {"k=\"a\"b\"", "a\"b"},
        {"k=\"", "\""},
        {"k=\"open", "\"open"},
        {"k=closed\"", "closed\""},
        {"k='single'", "'single'"},
        {"k=in \"the\" middle", "in \"the\" middle"},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.SetContents(QByteArray("[S]\n") + c.line + "\n");
        EXPECT_EQ(ini.ReadString("S", "k", "default"), c.value) << c.line;
    }
    IniFile ini;
    ini.SetContents("[S]\nport=\"8000\"\nflag=\"0\"\n");
    EXPECT_EQ(ini.ReadInteger("S", "port", 1), 8000);
    // With a default of true, false can only come from the quoted 0.
    EXPECT_FALSE(ini.ReadBool("S", "flag", true));
}

TEST(IniFile, FailedSaveReportsAndLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    // A path below a regular file cannot be written, even by root.
    const QString blocker = dir.filePath("plain");
    WriteAll(blocker, "not a directory");
    IniFile below;
    // Nothing exists at this path, so Load treats it as a missing file. The obstacle shows itself
    // when Save tries to write.
    ASSERT_TRUE(below.Load(blocker + "/zelk.ini"));
    below.WriteString("S", "k", "v");
    QString error;
    EXPECT_FALSE(below.Save(&error));
    EXPECT_EQ(error, "Unable to write to " + blocker + "/zelk.ini");
    EXPECT_EQ(ReadAll(blocker), "not a directory");

    // A disk that fills up in the middle of the write: the file size limit
    // stops it, for root too.
    // Both a file that Qt keeps in its write buffer until the end and one
    // that goes out on the way.
    const QString path = dir.filePath("zelk.ini");
    const QByteArray old = "[S]\nk=old\n";
    // Both sizes lie above the limit of 4096 bytes set below.
    for (int size : {10000, 100000}) {
        SCOPED_TRACE(size);
        WriteAll(path, old);
        IniFile ini;
        ASSERT_TRUE(ini.Load(path));
        ini.WriteString("S", "k", QByteArray(size, 'x'));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that Save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered: an ordinary process may raise it again up to the hard
        // limit.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked after limit and signal are back, so that the checks and
        // their output do not run under the small limit.
        const bool saved_ok = ini.Save(&error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved_ok);
        EXPECT_EQ(ReadAll(path), old);
    }
    // The failed saves leave no temporary files behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"plain", "zelk.ini"}));
}

TEST(IniFile, UnreadableFileIsNeverOverwritten)
{
    QTemporaryDir dir;
    // A directory in the file's place exists but cannot be read as a file.
    const QString path = dir.filePath("zelk.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    IniFile ini;
    QString error;
    EXPECT_FALSE(ini.Load(path, &error));
    ini.WriteString("S", "k", "v");
    // What stands at the path could not be read, so a save would replace contents this object has
    // never seen.
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_TRUE(QFileInfo(path).isDir());

    // A pipe in the file's place is not read (the open would wait for a
    // writer) and not replaced.
    const QString pipe = dir.filePath("pipe.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    IniFile fromPipe;
    EXPECT_FALSE(fromPipe.Load(pipe, &error));
    EXPECT_EQ(error, "Unable to read " + pipe);
    fromPipe.WriteString("S", "k", "v");
    EXPECT_FALSE(fromPipe.Save());
    struct stat st {};
    // The type is asked from the system itself, to prove that the pipe was not swapped for a
    // regular file.
    ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(IniFile, ReadOnlyFileIsReportedAndStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zelk.ini");
    const QByteArray old = "[S]\nk=old\n";
    WriteAll(path, old);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
    ini.WriteString("S", "k", "new");
    QString error;
    // Putting a new file in place by renaming needs rights on the directory alone, so the file's
    // own write protection has to be respected separately.
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_EQ(error, "Unable to write to " + path);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QFileInfo(path).permissions() & OwnerGroupOther, readOnly);

    // Writable again, it is replaced and keeps its permissions.
    const auto writable = readOnly | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, writable));
    // The change from the failed save is still held in memory, so the same object can save it
    // without another write call.
    EXPECT_TRUE(ini.Save(&error));
    EXPECT_EQ(ReadAll(path), "[S]\nk=new\n");
    EXPECT_EQ(QFileInfo(path).permissions() & OwnerGroupOther, writable);
}

TEST(IniFile, AByteOrderMarkAtTheStartIsPassedOverAndWrittenBack)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    struct Case {
        QByteArray file;
        QByteArray saved; // after Port=8100 is written
    };
    const Case cases[] = {
        // The mark before the first section: the section is read, and the
        // key replaced in place.
        {mark + "[TNC setup]\r\nPort=8000\r\n", mark + "[TNC setup]\r\nPort=8100\r\n"},
        // Before a comment; a new key goes to the end of its section.
        {mark + "; hand-made\n[TNC setup]\nHost=h\n",
         mark + "; hand-made\n[TNC setup]\nHost=h\nPort=8100\n"},
        // A file of the mark alone.
        {mark, mark + "[TNC setup]\nPort=8100\n"},
        // Only a mark at the very start is one: later ones are bytes of their line.
        {"[TNC setup]\n" + mark + "Port=1\nPort=2\n",
         "[TNC setup]\n" + mark + "Port=1\nPort=8100\n"},
        {"\xEF\xBB[TNC setup]\n", "\xEF\xBB[TNC setup]\n\n[TNC setup]\nPort=8100\n"},
        {mark + mark + "[TNC setup]\n", mark + mark + "[TNC setup]\n\n[TNC setup]\nPort=8100\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        IniFile ini;
        ini.SetContents(c.file);
        ini.WriteInteger("TNC setup", "Port", 8100);
        EXPECT_EQ(ini.Contents(), c.saved);
        EXPECT_EQ(ini.ReadInteger("TNC setup", "Port", 0), 8100);
    }

    // Through the file, and a file without the mark gets none.
    QTemporaryDir dir;
    const QString path = dir.filePath("zelk.ini");
    for (const QByteArray& start : {mark, QByteArray()}) {
        WriteAll(path, start + "[TNC setup]\r\nPort=8200\r\n");
        IniFile ini;
        ASSERT_TRUE(ini.Load(path));
        EXPECT_EQ(ini.ReadInteger("TNC setup", "Port", 8000), 8200);
        ini.WriteString("TNC setup", "Host", "10.0.0.5");
        ASSERT_TRUE(ini.Save());
        EXPECT_EQ(ReadAll(path), start + "[TNC setup]\r\nPort=8200\r\nHost=10.0.0.5\r\n");
    }
}

TEST(IniFile, ARegularFileThatCannotBeReadIsNeverReplaced)
{
    // No permission bit keeps root from reading, so the disk fails here as
    // it would under a damaged or forbidden file.
    const auto failingDisk = [](const QString&, QByteArray& contents) {
        contents = "[S]\nk=half";
        return false;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("zelk.ini");
    const QByteArray old = "[S]\nk=operator's value\n";
    WriteAll(path, old);

    IniFile ini(failingDisk);
    QString error;
    EXPECT_FALSE(ini.Load(path, &error));
    EXPECT_EQ(error, "Unable to read " + path);
    EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
    ini.WriteString("S", "k", "default");
    EXPECT_FALSE(ini.Save(&error));
    EXPECT_EQ(error, "Unable to write to " + path);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"zelk.ini"});

    // Read again once the disk reads, it is written as usual.
    IniFile later;
    ASSERT_TRUE(later.Load(path));
    later.WriteString("S", "k", "new");
    EXPECT_TRUE(later.Save());
    EXPECT_EQ(ReadAll(path), "[S]\nk=new\n");
}
