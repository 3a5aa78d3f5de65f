// The main window's panes, channel bar, icon, layout and menu as the terminal's
// stored texts, marks and options change.
#include "platform/colors.h"
#include "remote/remote_commands.h"
#include "support/program_fixture.h"
#include "terminal/channels.h"
#include "terminal/filters.h"
#include "terminal/panes.h"
#include "terminal/text_files.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionComplex>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Every byte a pane can show: TAB, 32..255, with the pane's line ends.
QByteArray ShowableBytes()
{
    QByteArray b("\t");
    for (int v = 32; v < 256; ++v) {
        b.append(char(v));
        // The line ends come after 40, 80, 120, 160, 200 and 240, which makes 1 + 224 + 12 = 237
        // bytes. They are CR LF because PaneBytes gives line ends back in that form; any other
        // form would not survive the round trip.
        if (v % 40 == 0)
            b.append("\r\n");
    }
    return b;
}

// Text without line ends whose every position tells where it came from.
QByteArray Filler(qsizetype n, char first = 'a')
{
    QByteArray b(n, Qt::Uninitialized);
    // The pattern repeats every 26 bytes, so a cut that is off by any other distance changes the
    // text. A different first character tells stored text from appended text.
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(first + (i % 26));
    return b;
}

QColor ButtonColor(QToolButton* b) { return b->palette().color(QPalette::ButtonText); }
QColor PaneBase(QPlainTextEdit* p) { return p->palette().color(QPalette::Base); }

} // namespace

TEST(PaneCodePage, EveryShowableByteSurvivesThePaneInBothPages)
{
    const QByteArray bytes = ShowableBytes();
    for (const bool oem : {true, false}) {
        const QString shown = PaneString(bytes, oem);
        // CR LF becomes one line break in the pane, so the text is one character shorter for each
        // line feed: 237 bytes with 6 line feeds give 231 characters.
        EXPECT_EQ(shown.size(), bytes.size() - bytes.count('\n')) << oem;
        EXPECT_EQ(PaneBytes(shown, oem), bytes) << oem;
    }
}

TEST(PaneCodePage, CarriageReturnsBreakLinesAndLineFeedsAreNotShown)
{
    // The break comes from the carriage return alone: "b\rc" is split, while the lone line feed
    // between c and d vanishes and joins them.
    EXPECT_EQ(PaneString("a\r\nb\rc\nd", false), QString("a\nb\ncd"));
    // Going back, both a newline and Qt's paragraph separator become CR LF. A lone CR or LF in the
    // received text is therefore not restored as it was.
    EXPECT_EQ(PaneBytes(QString("a\nb") + QChar::ParagraphSeparator + "c", false), "a\r\nb\r\nc");
}

// Each test starts with the program connected to the fake server and channel 0 shown. The helpers
// take channel numbers from 0, with 8 for the monitor, while some comments and the captions count
// from 1.
class PanesTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartConnected();
    }
    MainWindow& F() { return *P().mainWindow; }
    Channel& Ch(int c) { return Z().terminal.channels[c]; }
    // Reading through PaneText first puts in text that is waiting in a batch. A test that wants to
    // see the pane without that effect reads toPlainText() instead.
    QByteArray Pane(QPlainTextEdit* p) { return F().PaneText(p); }
    // A click on the button of the channel already shown fills the panes again from the stored
    // texts. Tests that set receiveText directly rely on this to bring the pane into line.
    void Show(int c) { F().ChannelButton(c)->click(); }
    // File names count from 1: channel 0 is logged in channel1.txt.
    QByteArray Log(int c) { return ReadFile(QString("CHANNELS/channel%1.txt").arg(c + 1)); }
};

// The expected length follows from the limit of 32768 bytes and cuts of 8192 from the front,
// repeated until the text fits. For 30000 + 20000 = 50000 that takes three cuts: 50000 - 24576 =
// 25424.
struct TrimCase {
    qsizetype stored;
    qsizetype appended;
    qsizetype expected;
};

TEST_F(PanesTest, StoredTextAndShownPaneAreCutAtTheLimit)
{
    const TrimCase cases[] = {
        {100, 100, 200},
        {32748, 20, 32768}, // exactly at the limit: kept whole
        {32760, 20, 24588}, // 12 above: the first 8192 go
        {0, 32769, 24577},
        {30000, 20000, 25424}, // one append far above the limit still ends within it
        {0, 100000, 26272},
    };
    for (const TrimCase& c : cases) {
        const QByteArray old = Filler(c.stored, 'a');
        const QByteArray text = Filler(c.appended, 'A');
        Ch(0).receiveText = old;
        Show(0); // the pane shows the stored text
        Z().terminal.panes.AddChannelText(0, text, false);
        // The cuts take the oldest bytes, so what stays is the tail of the joined text, and the
        // pane has to show that same tail.
        const QByteArray all = old + text;
        EXPECT_EQ(Ch(0).receiveText, all.right(c.expected)) << c.stored << "+" << c.appended;
        EXPECT_EQ(Pane(F().ReceivePane()), Ch(0).receiveText) << c.stored << "+" << c.appended;
    }
}

TEST_F(PanesTest, MonitorPaneFollowsItsStoredTextThroughManyTrims)
{
    QByteArray lines;
    // Each line is stored with 36 to 39 bytes, about 116,000 in all, so the limit is passed again
    // and again and the pane has to follow a whole series of cuts.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray line = "Fm AB1CD-1 To CQ <UI pid=F0 Len=" + QByteArray::number(i) + ">\r";
        Z().terminal.panes.AddMonitorText(line);
    }
    const QByteArray& stored = Z().terminal.panes.monitorText;
    EXPECT_LE(stored.size(), PaneTextLimit);
    // A cut happens only when the text is above the limit, so what it leaves is longer than the
    // limit less one cut: above 24576 bytes.
    EXPECT_GT(stored.size(), PaneTextLimit - PaneTextCut);
    EXPECT_TRUE(stored.endsWith("Len=2999>\r\n"));
    // Channel 8 is the monitor, and its received text has to stay equal to the monitor text that
    // the panes keep.
    EXPECT_EQ(Ch(8).receiveText, stored);
    // A cut that splits a line end leaves a lone line feed, which no pane shows.
    QByteArray expected = stored;
    if (expected.startsWith('\n'))
        expected.remove(0, 1);
    EXPECT_EQ(Pane(F().MonitorPane()), expected);
    EXPECT_TRUE(Pane(F().ReceivePane()).isEmpty()); // channel 1 is shown
}

TEST_F(PanesTest, TextOnAHiddenChannelMarksItsButtonUntilItIsShown)
{
    Ch(2).remoteCall = "AB1CD";
    // With the program minimised, arriving text changes the icon as well as the button, so one
    // append tests both marks.
    Z().terminal.panes.ApplicationMinimized();
    Z().terminal.panes.AddChannelText(2, "hi\r", false);
    EXPECT_EQ(F().ChannelButton(2)->text(), "AB1CD");
    EXPECT_EQ(ButtonColor(F().ChannelButton(2)), QColor(255, 0, 0));
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 1);
    // QIcon has no comparison; copies of one icon share their cache key, so equal keys mean the
    // same icon.
    EXPECT_EQ(F().windowIcon().cacheKey(), F().AppIcon(1).cacheKey());

    Z().terminal.panes.ApplicationRestored();
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 0);
    // Restoring the window clears the icon's mark but not the button's: the text on channel 2 is
    // still unseen until that channel is shown.
    EXPECT_EQ(ButtonColor(F().ChannelButton(2)), QColor(255, 0, 0));

    Show(2);
    EXPECT_EQ(ButtonColor(F().ChannelButton(2)), QColor(0, 0, 0));
    EXPECT_EQ(Pane(F().ReceivePane()), "hi\r\n");
}

// Writes down the palette that each tool button is painted with.
class PaletteRecordingStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        if (control == CC_ToolButton)
            painted.push_back(
                {option->palette.color(QPalette::ButtonText), option->palette.cacheKey()});
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // drawComplexControl is const in QStyle, so the record it fills has to be mutable. Equal
    // palette keys in it mean that the same palette data was used.
    mutable std::vector<std::pair<QColor, qint64>> painted;
};

TEST_F(PanesTest, AChannelButtonMarkedAndUnmarkedAgainIsPaintedWithTheSamePalettes)
{
    // The style keeps the pictures it drew under the palette's key: a new
    // palette for every mark would fill its cache with pictures never used again.
    PaletteRecordingStyle style;
    QToolButton* b = F().ChannelButton(2);
    // A widget does not take ownership of a style set on it, and this one lives on the stack. It
    // has to be taken off again before the test ends.
    b->setStyle(&style);
    Ch(2).remoteCall = "AB1CD";
    // Each round paints the button three times: marked in red, black while shown, and black when
    // hidden again. Going back to channel 0 at the end of the round lets the next text mark the
    // button anew.
    for (int round = 0; round < 3; ++round) {
        Z().terminal.panes.AddChannelText(2, "hi\r", false);
        // grab() paints at once, so no state is lost by several repaints being merged in the event
        // loop.
        b->grab();
        Show(2);
        b->grab();
        Show(0);
        b->grab();
    }
    b->setStyle(nullptr);
    std::map<QRgb, std::set<qint64>> keys;
    for (const auto& [colour, key] : style.painted)
        keys[colour.rgb()].insert(key);
    ASSERT_EQ(style.painted.size(), 9u);
    // Three red paintings and six black ones have to come from one palette each; a palette built
    // anew for each mark would give three red keys.
    EXPECT_EQ(keys[QColor(255, 0, 0).rgb()].size(), 1u);
    EXPECT_EQ(keys[QColor(0, 0, 0).rgb()].size(), 1u);
}

TEST_F(PanesTest, MinimisingAndRestoringTheWindowDriveTheIcon)
{
    F().show();
    F().showMinimized();
    // The change of the window's state is delivered as an event, so the panes learn of it only
    // after the events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Z().terminal.panes.appMinimized);
    // Channel 0 is the shown channel, yet its text changes the icon: with the window minimised
    // nobody sees the pane either.
    Z().terminal.panes.AddChannelText(0, "while away\r", false);
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 1);
    F().showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Z().terminal.panes.appMinimized);
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 0);
}

TEST_F(PanesTest, TextThatFiltersToNothingOrHasNoStationMarksNothing)
{
    Ch(3).remoteCall = "AB1CD";
    Z().terminal.panes.ApplicationDeactivated();
    // The channel is hidden, has a station, and the program is inactive, so everything else asks
    // for a mark. It stays away because the filter leaves nothing of these bytes, and the caption
    // too keeps its old text.
    Z().terminal.panes.AddChannelText(3, "\n\n\x01", false);
    EXPECT_EQ(F().ChannelButton(3)->text(), "4 ...");
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 0);

    Z().terminal.panes.AddMonitorText("monitor\r"); // monitor text never changes the icon
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 0);

    // The reverse case: there is real text but no station. The button stays unmarked, while the
    // icon still changes.
    Z().terminal.panes.AddChannelText(4, "text\r", false); // no remote station on channel 5
    EXPECT_EQ(F().ChannelButton(4)->text(), "5 ...");
    EXPECT_NE(ButtonColor(F().ChannelButton(4)), QColor(255, 0, 0));
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 1);
}

TEST_F(PanesTest, TheFirstIconIsSetAtStartAndASecondCallDoesNothing)
{
    EXPECT_EQ(Z().terminal.panes.appIconIndex, 0);
    EXPECT_EQ(F().windowIcon().cacheKey(), F().AppIcon(0).cacheKey());
    // The icon is blanked behind the panes' back. SetAppIcon(0) finds index 0 already set and
    // leaves the window alone, so the icon stays null.
    F().setWindowIcon(QIcon());
    Z().terminal.panes.SetAppIcon(0);
    EXPECT_TRUE(F().windowIcon().isNull());
    // If both icons had the same key, the icon comparisons in these tests would prove nothing.
    EXPECT_NE(F().AppIcon(0).cacheKey(), F().AppIcon(1).cacheKey());
}

TEST_F(PanesTest, AStationCallingTheOperatorFlashesTheMainWindow)
{
    Ch(1).linkState = LinkState::Linked;
    Ch(1).ownCall = "N0CALL";
    Ch(1).remoteCall = "AB1CD";
    // The command comes in on channel 1 while channel 0 is shown, and it has to flash the window
    // exactly once.
    Z().remote.RemoteCommandInput(1, "/R\r");
    EXPECT_EQ(F().Alert().Flashes(), 1);
}

TEST_F(PanesTest, LogTextIsDroppedWhenCollectingIsOffOrTheFileIsGone)
{
    // Autosave is on at the start, so this first trigger switches it off and the second one,
    // below, on again.
    F().MenuItem("autosaveChannelsAction")->trigger();
    EXPECT_FALSE(Z().terminal.options.autosaveChannels);
    EXPECT_FALSE(F().MenuItem("autosaveChannelsAction")->isChecked());
    Z().terminal.panes.AddChannelText(0, "not kept\r", false);
    EXPECT_TRUE(Ch(0).logText.isEmpty());

    F().MenuItem("autosaveChannelsAction")->trigger();
    // With the log file gone, the flush drops the collected text instead of keeping it for later,
    // and it does not create the file again.
    ASSERT_TRUE(QFile::remove(Path("CHANNELS/channel1.txt")));
    Z().terminal.panes.AddChannelText(0, "lost\r", false);
    Z().terminal.panes.FlushChannelLog(0);
    EXPECT_TRUE(Ch(0).logText.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("CHANNELS/channel1.txt")));
}

TEST_F(PanesTest, FocusedMonitorPaneHoldsStillAndShowsEverythingWhenLeft)
{
    // The two colours have to differ, or the checks of the background could not tell a focused
    // pane from one that was left.
    Z().terminal.settings.focusedPaneColor = 0xEEF4F7;
    Z().terminal.settings.monitorPaneColor = 0xFFFFFF;
    Z().terminal.panes.AddMonitorText("before\r");
    QFocusEvent in(QEvent::FocusIn);
    // The focus events are sent straight to the pane, so the test does not depend on the window
    // being active or on which widget really has the focus.
    QCoreApplication::sendEvent(F().MonitorPane(), &in);
    EXPECT_TRUE(F().MonitorFrozen());
    EXPECT_EQ(PaneBase(F().MonitorPane()), ColorFromValue(0xEEF4F7));
    Z().terminal.panes.AddMonitorText("during\r");
    EXPECT_EQ(Pane(F().MonitorPane()), "before\r\n");

    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(F().MonitorPane(), &out);
    EXPECT_FALSE(F().MonitorFrozen());
    EXPECT_EQ(PaneBase(F().MonitorPane()), ColorFromValue(0xFFFFFF));
    EXPECT_EQ(Pane(F().MonitorPane()), "before\r\nduring\r\n");
}

TEST_F(PanesTest, FocusedReceivePaneHoldsStillAndShowsEverythingWhenLeft)
{
    Z().terminal.panes.AddChannelText(0, "before\r", false);
    F().receivePaneFocusIn();
    // The stored text reaches 8 + 32768 = 32776 bytes and loses its first 8192, among them
    // "before", while the held pane still shows it. Leaving the pane has to bring in the cut as
    // well as the new text.
    Z().terminal.panes.AddChannelText(0, Filler(PaneTextLimit), false); // even a cut waits
    EXPECT_EQ(Pane(F().ReceivePane()), "before\r\n");
    F().receivePaneFocusOut();
    EXPECT_EQ(Pane(F().ReceivePane()), Ch(0).receiveText);
}

TEST_F(PanesTest, ABatchGoesIntoEachPaneInOneInsertAndLeavesAllAsAppendsOneByOne)
{
    // An append is stored with each + 1 bytes, as its CR gains a line feed. The second case
    // reaches 32000 + 40 * 101 = 36040 and takes one cut, inside the text on screen. The third
    // reaches 81200 and takes six cuts, 49152 bytes, far more than the 1000 that were shown.
    const struct {
        const char* name;
        qsizetype stored;
        int appends;
        qsizetype each;
    } cases[] = {
        {"no cut", 100, 50, 30},
        {"cuts within what the pane shows", 32000, 40, 100},
        {"cuts past all the pane shows", 1000, 200, 400},
        {"one append far above the limit", 0, 1, 100000},
    };
    for (const auto& c : cases) {
        struct Result {
            QByteArray rxPane, monitorPane, rxStored, monitorStored, autosave, logged;
        } results[2];
        // The plain pass runs first and gives the reference for the batched one. Both panes, the
        // stored text and the collected log text are set anew, so the two passes start alike.
        for (const bool batched : {false, true}) {
            F().clearMonitorTriggered();
            Ch(0).receiveText = Filler(c.stored);
            Ch(0).logText.clear();
            Show(0);
            Z().terminal.panes.AddMonitorText(Filler(c.stored));
            // The log file keeps growing from pass to pass, so only what is added after this point
            // is compared.
            const qsizetype logBefore = Log(0).size();
            int rxChanges = 0, monitorChanges = 0;
            // The counters are connected after the set-up, so they count the changes made by the
            // appends alone. They hold references to local variables and are disconnected before
            // those go out of scope.
            const auto rxCounter =
                QObject::connect(F().ReceivePane()->document(), &QTextDocument::contentsChanged,
                                 [&] { ++rxChanges; });
            const auto monitorCounter =
                QObject::connect(F().MonitorPane()->document(), &QTextDocument::contentsChanged,
                                 [&] { ++monitorChanges; });
            {
                // The optional creates the batch in one of the two passes and ends it at the
                // closing brace, where the waiting text goes into the panes.
                std::optional<PaneBatch> batch;
                if (batched)
                    batch.emplace(Z().terminal.panes);
                const QString rxBefore = F().ReceivePane()->toPlainText();
                for (int i = 0; i < c.appends; ++i) {
                    const QByteArray text = Filler(c.each - 1, char('A' + i % 26)) + "\r";
                    Z().terminal.panes.AddChannelText(0, text, false);
                    Z().terminal.panes.AddMonitorText(text);
                }
                if (batched) {
                    EXPECT_EQ(rxChanges + monitorChanges, 0) << c.name;
                    // Read with toPlainText(), because PaneText would put the waiting text in and
                    // spoil the count of inserts.
                    EXPECT_EQ(F().ReceivePane()->toPlainText(), rxBefore) << c.name;
                }
            }
            QObject::disconnect(rxCounter);
            QObject::disconnect(monitorCounter);
            if (batched) {
                // The document reports one change for one insert, however many appends or cuts
                // went into it; a separate removal of old text would show up as a second change.
                EXPECT_EQ(rxChanges, 1) << c.name;
                EXPECT_EQ(monitorChanges, 1) << c.name;
            }
            results[batched] = {Pane(F().ReceivePane()), Pane(F().MonitorPane()),
                                Ch(0).receiveText,       Z().terminal.panes.monitorText,
                                Ch(0).logText,           Log(0).mid(logBefore)};
        }
        const Result& one = results[false];
        const Result& batch = results[true];
        EXPECT_EQ(batch.rxPane, one.rxPane) << c.name;
        EXPECT_EQ(batch.monitorPane, one.monitorPane) << c.name;
        EXPECT_EQ(batch.rxStored, one.rxStored) << c.name;
        EXPECT_EQ(batch.monitorStored, one.monitorStored) << c.name;
        EXPECT_EQ(batch.autosave, one.autosave) << c.name;
        EXPECT_EQ(batch.logged, one.logged) << c.name;
        // A cut may fall between CR and LF. The stored text then starts with a line feed that the
        // pane does not show, so it is left out of the comparison.
        EXPECT_EQ(batch.rxPane,
                  batch.rxStored.startsWith('\n') ? batch.rxStored.mid(1) : batch.rxStored)
            << c.name;
    }
}

TEST_F(PanesTest, InsideABatchAPaneThatIsReadFocusedSwitchedOrClearedShowsItsStoredText)
{
    Ch(1).remoteCall = "AB1CD";
    // The batch lasts for the whole test, so text that turns up in a pane was brought there by the
    // step before the check and not by the end of the batch.
    const PaneBatch batch(Z().terminal.panes);
    Z().terminal.panes.AddChannelText(0, "one\r", false);
    EXPECT_TRUE(F().ReceivePane()->toPlainText().isEmpty());
    EXPECT_EQ(Pane(F().ReceivePane()), "one\r\n"); // reading the pane puts in what came
    Z().terminal.panes.AddChannelText(0, "two\r", false);
    F().receivePaneFocusIn(); // what came before the focus is held still with the rest
    Z().terminal.panes.AddChannelText(0, "three\r", false);
    EXPECT_EQ(F().ReceivePane()->toPlainText(), "one\ntwo\n");
    F().receivePaneFocusOut();
    EXPECT_EQ(F().ReceivePane()->toPlainText(), "one\ntwo\nthree\n");

    Z().terminal.panes.AddChannelText(0, "four\r", false);
    Z().terminal.panes.AddChannelText(1, "for two\r", false);
    EXPECT_EQ(ButtonColor(F().ChannelButton(1)), QColor(255, 0, 0)); // marks do not wait
    Show(1); // the pane is refilled, and channel 1's text does not follow
    // Text for channel 0, "four", was still waiting when the channel was switched. The flush must
    // not add it to the pane, which now belongs to channel 1.
    F().FlushPanes();
    EXPECT_EQ(F().ReceivePane()->toPlainText(), "for two\n");

    Z().terminal.panes.AddMonitorText("heard\r");
    // Clearing takes the waiting "heard" with it; otherwise it would appear in the emptied pane
    // when the events run below.
    F().clearMonitorTriggered();
    Z().terminal.panes.AddChannelText(1, "waiting\r", false);
    PumpEvents(20); // a handler waiting in a message box: the panes are drawn meanwhile
    EXPECT_EQ(F().ReceivePane()->toPlainText(), "for two\nwaiting\n");
    EXPECT_TRUE(F().MonitorPane()->toPlainText().isEmpty());
}

TEST_F(PanesTest, ClearCommandsOfAChannelAndOfTheMonitor)
{
    // Text already collected for the log is put there so that the end of the test can show that
    // clearing the pane does not touch it.
    Ch(0).logText = "kept";
    Z().terminal.panes.AddChannelText(0, "rx\r", false);
    Z().terminal.panes.AddMonitorText("mon\r");
    F().TypingPane()->setPlainText("typed");

    Show(8);
    EXPECT_EQ(Pane(F().ReceivePane()), "mon\r\n");
    EXPECT_TRUE(Pane(F().MonitorPane()).isEmpty());
    F().TypingPane()->setPlainText("on monitor");
    // On the monitor channel these two commands do nothing, although its text stands in the
    // receive pane. Clear Monitor is the command that empties it, along with both stored copies.
    F().MenuItem("clearReceiveAction")->trigger();
    F().MenuItem("clearTypingAction")->trigger();
    EXPECT_EQ(Pane(F().ReceivePane()), "mon\r\n");
    EXPECT_EQ(Pane(F().TypingPane()), "on monitor");
    F().MenuItem("clearMonitorAction")->trigger();
    EXPECT_TRUE(Pane(F().ReceivePane()).isEmpty());
    EXPECT_TRUE(Z().terminal.panes.monitorText.isEmpty());
    EXPECT_TRUE(Ch(8).receiveText.isEmpty());

    // Back on channel 0, its received and typed texts are still there: the commands given on the
    // monitor channel did not reach it.
    Show(0);
    EXPECT_EQ(Pane(F().ReceivePane()), "rx\r\n");
    EXPECT_EQ(Pane(F().TypingPane()), "typed");
    F().MenuItem("clearReceiveAction")->trigger();
    F().MenuItem("clearTypingAction")->trigger();
    EXPECT_TRUE(Pane(F().ReceivePane()).isEmpty());
    EXPECT_TRUE(Pane(F().TypingPane()).isEmpty());
    EXPECT_TRUE(Ch(0).receiveText.isEmpty());
    EXPECT_TRUE(Ch(0).typingText.isEmpty());
    EXPECT_EQ(Ch(0).logText, "kept"
                             "rx\r\n");
}

TEST_F(PanesTest, SwitchingChannelsKeepsEachChannelsTexts)
{
    F().TypingPane()->setPlainText("unsent on 2");
    Z().terminal.panes.AddChannelText(1, "for 2\r", false);
    // Switching stores the typed text with the channel being left and loads that of the new one.
    // Channel 1 has none yet, so the typing pane is empty.
    Show(1);
    EXPECT_TRUE(Pane(F().TypingPane()).isEmpty()); // what was typed belongs to channel 1
    F().TypingPane()->setPlainText("unsent on 2");
    Show(4);
    EXPECT_TRUE(Pane(F().TypingPane()).isEmpty());
    EXPECT_TRUE(Pane(F().ReceivePane()).isEmpty());
    Show(1);
    EXPECT_EQ(Pane(F().TypingPane()), "unsent on 2");
    EXPECT_EQ(Pane(F().ReceivePane()), "for 2\r\n");
    EXPECT_EQ(Z().terminal.panes.ShownChannel(), 1);
    EXPECT_EQ(F().TypingPane()->textCursor().position(), 11); // the caret stands at the end

    Z().terminal.panes.AddMonitorText("heard\r");
    // While the monitor channel is shown, its text stands in the receive pane and the monitor pane
    // is empty. Going back to another channel fills the monitor pane again, including what came in
    // meanwhile.
    Show(8);
    EXPECT_EQ(Pane(F().ReceivePane()), "heard\r\n");
    Z().terminal.panes.AddMonitorText("more\r");
    EXPECT_EQ(Pane(F().ReceivePane()), "heard\r\nmore\r\n");
    EXPECT_TRUE(Pane(F().MonitorPane()).isEmpty());
    Show(0);
    EXPECT_EQ(Pane(F().MonitorPane()), "heard\r\nmore\r\n");
}

TEST_F(PanesTest, StatusModeAndButtonsFollowTheShownChannel)
{
    // The last column says whether Connect is enabled; Disconnect has to be the opposite in each
    // state, so the two buttons are never both on or both off here.
    const struct {
        LinkState linkState;
        const char* status;
        bool connect;
    } links[] = {
        {LinkState::Free, "Not connected", true},
        {LinkState::Connecting, "Connecting to 2:AB1CD-3", false},
        {LinkState::Linked, "Link with 2:AB1CD-3", false},
        {LinkState::Disconnecting, "Disconnecting from 2:AB1CD-3", false},
        {LinkState::Monitoring, "Monitoring", true},
    };
    // Ports are shown counting from 1, so port 1 reads "2:" in the status texts above.
    Ch(0).port = 1;
    Ch(0).remoteCall = "AB1CD-3";
    for (const auto& l : links) {
        // The state is set without telling the panes; showing the channel again is what draws the
        // status and the buttons.
        Ch(0).linkState = l.linkState;
        Show(0);
        EXPECT_EQ(F().StatusFieldText(StatusField::ChannelStatus), l.status);
        EXPECT_EQ(F().ToolButton("connectButton")->isEnabled(), l.connect) << l.status;
        EXPECT_EQ(F().ToolButton("disconnectButton")->isEnabled(), !l.connect) << l.status;
    }
    Ch(0).linkState = LinkState(9); // unknown: the texts and buttons stay
    Z().terminal.panes.ShowChannelStatus();
    Z().terminal.panes.UpdateConnectButtons(0);
    EXPECT_EQ(F().StatusFieldText(StatusField::ChannelStatus), "Monitoring");
    EXPECT_TRUE(F().ToolButton("connectButton")->isEnabled());
    Z().terminal.panes.UpdateConnectButtons(5); // not shown: nothing
    EXPECT_TRUE(F().ToolButton("connectButton")->isEnabled());

    const struct {
        ChannelMode mode;
        YappState yappState;
        const char* text;
    } modes[] = {
        {ChannelMode::Talk, YappState::Idle, "TALK"},
        {ChannelMode::Monitor, YappState::Idle, "MONITOR"},
        {ChannelMode::Yapp, YappState::Idle, "YAPP: ID"},
        {ChannelMode::Yapp, YappState::WaitHeader, "YAPP: WH"},
        {ChannelMode::Yapp, YappState::Receiving, "YAPP: DR"},
        {ChannelMode::Yapp, YappState::WaitAnswer, "YAPP: HA"},
        {ChannelMode::Yapp, YappState::Sending, "YAPP: DT"},
        {ChannelMode::Yapp, YappState::WaitFileAck, "YAPP: EA"},
        {ChannelMode::Yapp, YappState(6), ""}, // unknown states show no text
        {ChannelMode(7), YappState::Idle, ""},
    };
    // An unknown mode or YAPP state clears the field, whereas the unknown link state above leaves
    // its old text standing.
    for (const auto& m : modes) {
        Ch(0).mode = m.mode;
        Ch(0).yappState = m.yappState;
        Z().terminal.panes.ShowChannelMode();
        EXPECT_EQ(F().StatusFieldText(StatusField::Mode), m.text);
    }
    Ch(8).receiveText.clear();
    Show(8);
    EXPECT_EQ(F().StatusFieldText(StatusField::Mode), "MONITOR");
    EXPECT_EQ(F().StatusFieldText(StatusField::ChannelStatus), "Monitoring");
}

TEST_F(PanesTest, ChannelBarSharesItsWidthAmongTheNineButtons)
{
    // The width is 5 at the left, nine buttons of 93, eight gaps of 3 and 5 at the right: 10 + 837
    // + 24 = 871. Each button therefore starts 96 after the one before.
    F().ChannelBar()->resize(871, F().ChannelBar()->height());
    F().PlaceChannelButtons();
    const int lefts[] = {5, 101, 197, 293, 389, 485, 581, 677, 773};
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(F().ChannelButton(i)->geometry().left(), lefts[i]);
        EXPECT_EQ(F().ChannelButton(i)->width(), 93);
    }
    // Margins and gaps alone need 34, so nothing is left for the buttons. Their width stops at 0
    // instead of going negative, and the gaps still move the last one to 29.
    F().ChannelBar()->resize(20, F().ChannelBar()->height());
    F().PlaceChannelButtons();
    EXPECT_EQ(F().ChannelButton(8)->width(), 0);
    EXPECT_EQ(F().ChannelButton(8)->geometry().left(), 5 + 8 * 3);
}

TEST_F(PanesTest, EveryByteReceivedKeepsPaneLogAndChannelSound)
{
    QByteArray all;
    for (int v = 0; v < 256; ++v)
        all.append(char(v));
    Ch(0).linkState = LinkState::Linked;
    Ch(0).remoteCall = "AB1CD";
    for (const bool oem : {true, false}) {
        // The menu entry toggles, so it is triggered only when the option differs from the page
        // wanted.
        if (Z().terminal.options.oem != oem)
            F().MenuItem("oemAction")->trigger();
        ASSERT_EQ(Z().terminal.panes.oemPanes, oem);
        Ch(0).receiveText.clear();
        Show(0);
        Z().terminal.panes.AddChannelText(0, all, false);
        Z().terminal.panes.AddMonitorText(all);
        const QByteArray filtered = FilterScreenText(all);
        // The filtered text is the standard for the pane and the log, so it is checked for zero
        // bytes by itself first.
        EXPECT_FALSE(filtered.contains('\0'));
        EXPECT_EQ(Ch(0).receiveText, filtered);
        EXPECT_EQ(Pane(F().ReceivePane()), filtered);
        // The monitor text is not cleared between the passes, so the second one finds the first
        // still in front of it.
        EXPECT_TRUE(Pane(F().MonitorPane()).endsWith(filtered));
        EXPECT_EQ(Ch(0).linkState, LinkState::Linked);
        EXPECT_EQ(Ch(0).remoteCall, "AB1CD");
    }
    Z().terminal.panes.FlushChannelLog(0);
    // The log has both passes, because clearing receiveText leaves the log alone; the code page
    // does not change the bytes written.
    EXPECT_EQ(Log(0), FilterScreenText(all) + FilterScreenText(all));
}

TEST_F(PanesTest, ASavedPaneKeepsEveryByteInBothPages)
{
    const QByteArray bytes = ShowableBytes();
    for (const bool oem : {true, false}) {
        if (Z().terminal.options.oem != oem)
            F().MenuItem("oemAction")->trigger();
        F().clearReceiveTriggered();
        Z().terminal.panes.AddChannelText(0, bytes, false);
        const QString name = oem ? "oem.txt" : "ansi.txt";
        // This answers the file dialog that the save command opens. Each page has its own file, so
        // the second pass cannot be satisfied by what the first one wrote.
        dialogs.fileAnswers = {Path(name)};
        F().saveChannelTriggered();
        // The file holds the pane's lines, the last one ended like the others.
        EXPECT_EQ(ReadFile(name), bytes + "\r\n") << oem;
    }
}

// The window as the operator sees it: shown (offscreen) and laid out.
class MainWindowLayout : public PanesTest {
protected:
    void ShowAt(int width, int height)
    {
        F().resize(width, height);
        F().show();
        // Handling the resize and show events can post further layout requests, so a few rounds
        // run to let the sizes settle before a test measures them.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QWidget* Central() { return F().centralWidget(); }
};

TEST_F(MainWindowLayout, ReceivePaneTakesTheHeightLeftOver)
{
    ShowAt(879, 532);
    const int rx = F().ReceivePane()->height();
    EXPECT_EQ(F().TypingPane()->height(), 89);
    EXPECT_EQ(F().MonitorPane()->height(), 89);
    ShowAt(879, 732);
    // The window is 200 higher and the receive pane takes all of it; the other two keep their 89.
    EXPECT_EQ(F().ReceivePane()->height(), rx + 200);
    EXPECT_EQ(F().TypingPane()->height(), 89);
    EXPECT_EQ(F().MonitorPane()->height(), 89);
    // Top to bottom: receive pane, typing pane, channel bar, monitor pane.
    EXPECT_LT(F().ReceivePane()->y(), F().TypingPane()->y());
    EXPECT_LT(F().TypingPane()->y(), F().ChannelBar()->y());
    EXPECT_LT(F().ChannelBar()->y(), F().MonitorPane()->y());
}

TEST_F(MainWindowLayout, DraggingTheBordersMovesTheTypingAndMonitorPanes)
{
    ShowAt(879, 532);
    QList<QWidget*> borders;
    // The borders are picked out by their cursor among the direct children. findChildren gives no
    // order by position, so they are sorted from top to bottom before use.
    for (QWidget* w : Central()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->cursor().shape() == Qt::SplitVCursor)
            borders << w;
    std::sort(borders.begin(), borders.end(),
              [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    ASSERT_EQ(borders.size(), 2);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: each border ends
    // directly above the pane whose height it sets.
    EXPECT_EQ(borders[0]->geometry().bottom() + 1, F().TypingPane()->y());
    EXPECT_EQ(borders[1]->geometry().bottom() + 1, F().MonitorPane()->y());

    // The three events are built as Qt reports a real drag: the move names no button of its own
    // but carries the left one as held, and both the local and the global position travel by dy.
    const auto drag = [&](QWidget* border, int dy) {
        const QPointF at(10, 2);
        const QPointF global = border->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(border, &press);
        QMouseEvent move(QEvent::MouseMove, at + QPointF(0, dy), global + QPointF(0, dy),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(border, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at + QPointF(0, dy),
                            global + QPointF(0, dy), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(border, &release);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const int rx = F().ReceivePane()->height();
    drag(borders[0], -30); // up: the typing pane grows
    EXPECT_EQ(F().TypingPaneHeight(), 119);
    EXPECT_EQ(F().TypingPane()->height(), 119);
    EXPECT_EQ(F().ReceivePane()->height(), rx - 30);
    drag(borders[1], 40); // down: the monitor pane shrinks
    EXPECT_EQ(F().MonitorPaneHeight(), 49);
    // The 30 given to the typing pane and the 40 taken from the monitor pane leave the receive
    // pane 10 higher than at the start.
    EXPECT_EQ(F().ReceivePane()->height(), rx + 10);
    drag(borders[0], -2000); // the receive pane keeps a few lines
    EXPECT_GE(F().ReceivePane()->height(), 60);
    EXPECT_EQ(F().height(), 532);
}

TEST_F(MainWindowLayout, PanesTallerThanTheWindowGiveWayInsideIt)
{
    // Together 1000 are asked for in a window 532 high. The panes have to shrink, not the window
    // grow, and the receive pane still keeps at least 60.
    F().SetTypingPaneHeight(600);
    F().SetMonitorPaneHeight(400);
    ShowAt(879, 532);
    EXPECT_EQ(F().height(), 532);
    EXPECT_LE(F().MonitorPane()->geometry().bottom(), Central()->height() - 1);
    EXPECT_LE(Central()->geometry().bottom(), F().statusBar()->y());
    EXPECT_GE(F().ReceivePane()->height(), 60);
    EXPECT_GT(F().MonitorPane()->height(), 20);
    // The heights asked for stay, for the file and for a larger window.
    EXPECT_EQ(F().TypingPaneHeight(), 600);
    // At 1400 there is room for both heights, so the panes return to 600 and 400 without being set
    // again.
    ShowAt(879, 1400);
    EXPECT_EQ(F().TypingPane()->height(), 600);
    EXPECT_EQ(F().MonitorPane()->height(), 400);
}

TEST_F(MainWindowLayout, ShrinkingPanesKeepShowingTheirNewestLine)
{
    ShowAt(879, 900);
    for (int i = 0; i < 300; ++i) {
        Z().terminal.panes.AddChannelText(0, "received line " + QByteArray::number(i) + "\r",
                                          false);
        Z().terminal.panes.AddMonitorText("monitor line " + QByteArray::number(i) + "\r");
    }
    // The monitor pane is first made larger and the window then much lower, so both panes lose
    // height while they are full of text.
    F().SetMonitorPaneHeight(200);
    ShowAt(879, 400);
    for (QPlainTextEdit* pane : {F().ReceivePane(), F().MonitorPane()}) {
        const QScrollBar* bar = pane->verticalScrollBar();
        // Without this check a pane that holds all its lines would pass the next one with both
        // values at 0.
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum()) << pane->objectName().toStdString();
    }
}

TEST_F(MainWindowLayout, ChannelButtonsHoldACallSignWithItsSsidAtTheLeastWidth)
{
    // The window is asked for less than its least size, so the sizes measured below are those of
    // the minimum.
    ShowAt(200, 200);
    EXPECT_GE(F().height(), 360);
    QToolButton* b = F().ChannelButton(2);
    // The sample is a call of six characters with a two-digit SSID; the button needs room for it
    // and 6 pixels more.
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance("DL0ABC-15") + 6);
    EXPECT_LE(F().ChannelButton(8)->geometry().right(), F().ChannelBar()->width() - 1);
}

TEST_F(PanesTest, ChangingTheCodePageKeepsThePanesBytes)
{
    const QByteArray bytes = ShowableBytes();
    Z().terminal.panes.AddChannelText(0, bytes, false);
    Z().terminal.panes.AddMonitorText(bytes);
    // The option is on at the start, so this switches it off. The pane then shows other characters
    // for the high bytes, but reading it has to give back the same bytes.
    F().MenuItem("oemAction")->trigger();
    EXPECT_FALSE(Z().terminal.options.oem);
    EXPECT_FALSE(F().MenuItem("oemAction")->isChecked());
    EXPECT_EQ(Pane(F().ReceivePane()), bytes);
    EXPECT_EQ(Pane(F().MonitorPane()), bytes);
    F().MenuItem("oemAction")->trigger();
    EXPECT_TRUE(Z().terminal.panes.oemPanes);
    EXPECT_EQ(Pane(F().ReceivePane()), bytes);
}

TEST_F(PanesTest, MenuHoldsEveryCommandInItsPlace)
{
    // Each list starts with the title on the bar, followed by the entries in order, with "-" for a
    // separator. About has no menu behind it, so its list is the title alone.
    const QList<QStringList> expected = {
        {"File", "Send YAPP file", "Open YAPP directory", "YAPP auto receive", "-",
         "Edit \"welcome.txt\"", "Edit \"beacon.txt\"", "Edit \"info.txt\"", "Edit \"bye.txt\"",
         "-", "Save Channel", "Autosave Channels", "-", "Exit"},
        {"Settings", "Station Setup", "Remote Commands", "-", "Chat Keepalive"},
        {"View", "RXWindow font", "TXWindow font", "Monitor font", "-", "RXwindow color",
         "TXwindow color", "Monitor color", "Selected window color", "-", "Clear RX window",
         "Clear TX window", "Clear Monitor", "-", "OEM", "Echo"},
        {"Stations", "MHeard List"},
        {"About"},
    };
    QList<QStringList> actual;
    for (QAction* top : F().menuBar()->actions()) {
        QStringList items{top->text()};
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                items << (a->isSeparator() ? QString("-") : a->text());
        actual << items;
    }
    EXPECT_EQ(actual, expected);

    // These are the options' values at a start without settings of their own, as the check marks
    // have to show them.
    const struct {
        QAction* item;
        bool checked;
    } options[] = {{F().MenuItem("yappAutoReceiveAction"), true},
                   {F().MenuItem("autosaveChannelsAction"), true},
                   {F().MenuItem("chatKeepaliveAction"), false},
                   {F().MenuItem("oemAction"), true},
                   {F().MenuItem("echoAction"), true}};
    for (const auto& o : options) {
        EXPECT_TRUE(o.item->isCheckable()) << o.item->text().toStdString();
        EXPECT_EQ(o.item->isChecked(), o.checked) << o.item->text().toStdString();
    }
    EXPECT_EQ(F().StatusFieldText(StatusField::Mode), "TALK");
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: 0");
    const QStringList tools{
        F().ToolButton("connectButton")->text(),   F().ToolButton("disconnectButton")->text(),
        F().ToolButton("beaconButton")->text(),    F().ToolButton("yappSendButton")->text(),
        F().ToolButton("heardListButton")->text(), F().ToolButton("mailboxButton")->text()};
    EXPECT_EQ(tools, (QStringList{"Connect", "Disconnect", "Beacon", "YAPP", "MHeard", "Mailbox"}));
    EXPECT_FALSE(F().ToolButton("yappAbortButton")->isEnabled());
}

TEST_F(PanesTest, PaneColoursAndFontsComeFromTheSettings)
{
    // Colour values hold red in the lowest byte: 0x0000FF has to come out as QColor(255, 0, 0) and
    // 0xFF0000 as pure blue.
    Z().terminal.settings.receivePaneColor = 0x0000FF;
    Z().terminal.settings.typingPaneColor = 0x00FF00;
    Z().terminal.settings.monitorPaneColor = 0xFF0000;
    Z().terminal.settings.focusedPaneColor = 0x123456;
    Z().terminal.settings.monitorPaneFont = {"Courier New", 14, 0x0000FF, 1};
    // The pane is focused before the colours are applied, so ApplyPaneColors has to give it the
    // focused colour and keep the receive colour for when the focus leaves.
    F().receivePaneFocusIn();
    Z().terminal.panes.ApplyPaneColors();
    Z().terminal.panes.ApplyPaneFonts();
    EXPECT_EQ(PaneBase(F().ReceivePane()), ColorFromValue(0x123456)); // focused: selection colour
    EXPECT_EQ(PaneBase(F().TypingPane()), QColor(0, 255, 0));
    EXPECT_EQ(PaneBase(F().MonitorPane()), QColor(0, 0, 255));
    EXPECT_EQ(F().MonitorPane()->font().pointSize(), 14);
    EXPECT_TRUE(F().MonitorPane()->font().bold());
    EXPECT_EQ(F().MonitorPane()->palette().color(QPalette::Text), QColor(255, 0, 0));
    F().receivePaneFocusOut();
    EXPECT_EQ(PaneBase(F().ReceivePane()), QColor(255, 0, 0));
}

TEST_F(MainWindowLayout, ARightClickOnTheToolBarOrTheMenuBarOffersNoMenu)
{
    ShowAt(879, 532);
    auto* toolBar = F().findChild<QToolBar*>("toolBar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->windowTitle(), "Tool bar");
    for (QWidget* bar : {static_cast<QWidget*>(toolBar), static_cast<QWidget*>(F().menuBar())}) {
        const QPoint at(bar->width() - 5, bar->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        // QMainWindow by itself answers a right click on its bars with a menu for hiding tool
        // bars, which is what must not appear.
        QApplication::sendEvent(bar, &click);
        QCoreApplication::processEvents();
        const QList<QMenu*> menus = F().findChildren<QMenu*>();
        // The menus of the menu bar are children of the window too, so finding a QMenu is no
        // failure; only a visible one is.
        EXPECT_FALSE(std::any_of(menus.begin(), menus.end(), [](QMenu* m) {
            return m->isVisible();
        })) << bar->objectName().toStdString();
    }
}
