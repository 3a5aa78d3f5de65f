/*
 * Tests the connect dialog from its field checks to the frame that reaches the server. The program
 * keeps one dialog object and runs it again for each connect, so texts, result and chosen port
 * carry over from one run to the next. Tests either work on that object directly or set
 * dialogs.onExec, which plays the user while the main window's Connect button runs the dialog, and
 * whose return value is the dialog's result. Afterwards they read the warnings, the settings, the
 * callto.lst file or the server's frames.
 */
#include "dialogs/connect_dialog.h"
#include "support/program_fixture.h"
#include "terminal/channels.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

struct Fields {
    QByteArray callFrom, callTo, digis;
};

// Sets the texts from code and leaves the port list alone. The call goes into the box's edit text,
// which does not pick an entry of its list.
void Fill(ConnectDialog& f, const Fields& v)
{
    f.callFromField->setText(QString::fromLatin1(v.callFrom));
    f.callToBox->setEditText(QString::fromLatin1(v.callTo));
    f.digisField->setText(QString::fromLatin1(v.digis));
}

// Presses "Connect" in the open dialog and gives its result, as closing it would.
int PressConnect(ConnectDialog& f)
{
    // The dialog keeps the result of its last run. Without this an earlier Accepted would hide a
    // Connect that was refused.
    f.setResult(QDialog::Rejected);
    f.connectClicked();
    return f.result();
}

} // namespace

class ConnectDialogTest : public ProgramTest {
protected:
    // The calls are set after Start() and so replace whatever the start put into the settings.
    // N0CALL is both the terminal's own call, which may not be connected to, and the CallFrom that
    // the dialog offers first.
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        Z().terminal.settings.terminalCall = "N0CALL";
        Z().terminal.settings.mailboxCall = "N0CALL-7";
        Z().terminal.settings.lastCallFrom = "N0CALL";
    }
    ConnectDialog& Dialog() { return *P().connectDialog; }
    void Show(int c) { Z().terminal.panes.SelectChannel(c); }
};

TEST_F(ConnectDialogTest, ConnectChecksTheFieldsInOrder)
{
    struct Case {
        Fields fields;
        const char* warning; // nullptr: the dialog closes with OK
    };
    // The rows with two faults fix the order: both calls are checked for being empty before either
    // is checked for form, CallTo first each time, and the digipeaters come last. So an empty
    // CallFrom is reported ahead of the bad AB1CD-16. The number after the dash goes up to 15 and
    // may have a leading zero. An empty path is fine, but one of blanks is not, nor is an empty
    // item between, before or after commas. Blanks around a call are accepted.
    const Case cases[] = {
        {{"N0CALL", "", ""}, "Enter \"CallTo\" callsign!"},
        {{"", "  ", ""}, "Enter \"CallTo\" callsign!"},
        {{"", "AB1CD", ""}, "Enter \"CallFrom\" callsign!"},
        {{"", "AB1CD-16", ""}, "Enter \"CallFrom\" callsign!"},
        {{"N0 CALL", "AB1CD-16", ""}, "Invalid \"CallTo\" callsign!"},
        {{"N0 CALL", "AB1CD", ""}, "Invalid \"CallFrom\" callsign!"},
        {{"N0CALL", "AB1CD", "RELAY1,,RELAY2"}, "Invalid digi callsign!"},
        {{"N0CALL", "AB1CD", "RELAY1,"}, "Invalid digi callsign!"},
        {{"N0CALL", "AB1CD", ",RELAY1"}, "Invalid digi callsign!"},
        {{"N0CALL", "AB1CD", "   "}, "Invalid digi callsign!"},
        {{"N0CALL", "AB1CD", "RELAY1,RELAY2-16"}, "Invalid digi callsign!"},
        {{"N0CALL", "AB1CD", "RELAY1, RELAY2"}, nullptr},
        {{"N0CALL", "AB1CD", "R1,R2,R3,R4,R5,R6,R7,R8"}, nullptr},
        {{" N0CALL-0 ", " AB1CD-05 ", ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.fields.callFrom + "|" + c.fields.callTo + "|" + c.fields.digis).constData());
        // The boxes collect their texts, so a warning from the row before would spoil the
        // comparison.
        dialogs.Clear();
        Fill(Dialog(), c.fields);
        const int result = PressConnect(Dialog());
        if (c.warning) {
            EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{c.warning});
            EXPECT_EQ(result, QDialog::Rejected);
        } else {
            EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());
            EXPECT_EQ(result, QDialog::Accepted);
        }
    }
}

TEST_F(ConnectDialogTest, TypedLettersBecomeCapitals)
{
    // The texts arrive through setText and not by keys, so the change to capitals must not depend
    // on typing.
    Fill(Dialog(), {"xy9zz-1", "ab1cd", "relay1,Relay2"});
    EXPECT_EQ(Dialog().CallFromText(), "XY9ZZ-1");
    EXPECT_EQ(Dialog().CallToText(), "AB1CD");
    EXPECT_EQ(Dialog().DigisText(), "RELAY1,RELAY2");
}

TEST_F(ConnectDialogTest, EnterActsAsConnectAndNeverReachesAField)
{
    Fill(Dialog(), {"N0CALL", "AB1CD-99", "RELAY1"});
    // The event carries "\r" as its text, as a real key does, so a field that got the key could
    // take it in. The unchanged "RELAY1" below shows that it did not.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Dialog().setResult(QDialog::Rejected);
    QCoreApplication::sendEvent(Dialog().digisField, &enter);
    // The warning proves that Connect ran, since AB1CD-99 is out of range.
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Invalid \"CallTo\" callsign!"});
    EXPECT_EQ(Dialog().result(), QDialog::Rejected);
    EXPECT_EQ(Dialog().DigisText(), "RELAY1");

    Dialog().callToBox->setEditText("AB1CD");
    // The keypad has its own key code, Key_Enter, apart from Key_Return, and both must work. It
    // goes to the line edit inside the box because that is the widget that holds the focus when a
    // user types.
    QKeyEvent enterPad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(Dialog().callToBox->lineEdit(), &enterPad);
    EXPECT_EQ(Dialog().result(), QDialog::Accepted);
    // An editable list would take the typed call as a new item on Enter.
    EXPECT_EQ(Dialog().callToBox->count(), 0);
}

TEST_F(ConnectDialogTest, CallFromOfferedNextTimeDependsOnHowTheDialogEnded)
{
    Z().terminal.link.radioPorts = {"P1"};
    struct Case {
        const char* name;
        bool ok;
        Fields fields;
        QByteArray lastCallFrom;
    };
    // Cancel and a successful connect store the typed text with outer blanks removed but -0 kept.
    // In the last row CallTo is the terminal's own call, so the connect is refused after the
    // dialog closed with OK, and by then the stored call has lost its -0.
    const Case cases[] = {
        {"cancel keeps what was typed", false, {"XY9ZZ-0 ", "AB1CD", ""}, "XY9ZZ-0"},
        {"a connect keeps what was typed", true, {"XY9ZZ-0", "AB1CD", ""}, "XY9ZZ-0"},
        {"a refusal keeps it without -0", true, {"XY9ZZ-0", "N0CALL", ""}, "XY9ZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has changed this setting, and the dialog offers it when it opens.
        Z().terminal.settings.lastCallFrom = "N0CALL";
        QByteArray offered;
        dialogs.onExec = [&](QDialog* d) {
            auto* f = static_cast<ConnectDialog*>(d);
            offered = f->CallFromText();
            Fill(*f, c.fields);
            return c.ok ? PressConnect(*f) : int(QDialog::Rejected);
        };
        P().mainWindow->connectButtonClicked();
        EXPECT_EQ(offered, "N0CALL");
        EXPECT_EQ(Z().terminal.settings.lastCallFrom, c.lastCallFrom);
    }
}

TEST_F(ConnectDialogTest, NoFreeChannelKeepsTheCallFromOfBefore)
{
    Z().terminal.link.radioPorts = {"P1"};
    // Takes up every channel that can hold a link, so the connect fails after the dialog was
    // accepted.
    for (int ch = 0; ch < LinkChannels; ++ch)
        Z().terminal.channels[ch].linkState = LinkState::Linked;
    Show(MonitorChannel);
    dialogs.onExec = [](QDialog* d) {
        auto* f = static_cast<ConnectDialog*>(d);
        Fill(*f, {"XY9ZZ-0", "AB1CD", ""});
        return PressConnect(*f);
    };
    P().mainWindow->connectButtonClicked();
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"There are no free channels!"});
    // Unlike a cancel or a refused call, this way out does not store the XY9ZZ-0 that was typed.
    EXPECT_EQ(Z().terminal.settings.lastCallFrom, "N0CALL");
}

TEST_F(ConnectDialogTest, PortListFollowsTheEngineAndKeepsTheChoiceWhileItIsUnchanged)
{
    QStringList shownPorts;
    // A list without a selection gives -1, so -2 can only mean that the dialog never ran.
    int selected = -2;
    // A negative value leaves the selection as the dialog set it up.
    int pick = -1;
    dialogs.onExec = [&](QDialog* d) {
        auto* f = static_cast<ConnectDialog*>(d);
        shownPorts.clear();
        for (int i = 0; i < f->portList->count(); ++i)
            shownPorts << f->portList->item(i)->text();
        // Read before the pick below, so it shows what the dialog offered and not what the test
        // chose.
        selected = f->portList->currentRow();
        if (pick >= 0)
            f->portList->setCurrentRow(pick);
        return int(QDialog::Rejected);
    };
    Z().terminal.link.radioPorts = {"P1 first", "P2 second"};
    pick = 1;
    P().mainWindow->connectButtonClicked();
    EXPECT_EQ(shownPorts, (QStringList{"P1 first", "P2 second"}));
    EXPECT_EQ(selected, 0);
    pick = -1;
    P().mainWindow->connectButtonClicked();
    // The ports are the same as in the last run, so row 1 is kept even though that run was
    // cancelled.
    EXPECT_EQ(selected, 1);
    // The number of ports stays 2 and only the second name differs, so comparing counts would not
    // notice the change. The choice goes back to row 0.
    Z().terminal.link.radioPorts = {"P1 first", "P3"};
    P().mainWindow->connectButtonClicked();
    EXPECT_EQ(shownPorts, (QStringList{"P1 first", "P3"}));
    EXPECT_EQ(selected, 0);
    Z().terminal.link.radioPorts.clear();
    P().mainWindow->connectButtonClicked();
    EXPECT_TRUE(shownPorts.isEmpty());
}

TEST_F(ConnectDialogTest, OkWithoutAnyPortDoesNothingElse)
{
    Z().terminal.link.radioPorts.clear();
    dialogs.onExec = [](QDialog* d) {
        auto* f = static_cast<ConnectDialog*>(d);
        // N0CALL is the own call, which would bring a refusal if there were a port to connect on.
        Fill(*f, {"XY9ZZ", "N0CALL", ""});
        return PressConnect(*f);
    };
    P().mainWindow->connectButtonClicked();
    // Not even the refusal of the own call: no port, no connect.
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{});
    EXPECT_EQ(Z().terminal.settings.lastCallFrom, "XY9ZZ");
}

class ConnectHistoryButtons : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The file must exist before Start(), which reads it. A line holds the call and its
        // digipeaters, each ended by a semicolon; the last line has none and gives no entry.
        WriteFile("callto.lst", "AB1CD-5;RELAY1,RELAY2;\r\nXY9ZZ;;\r\nno entry\r\n");
        Start();
    }
    ConnectDialog& Dialog() { return *P().connectDialog; }
    QStringList Items()
    {
        QStringList out;
        for (int i = 0; i < Dialog().callToBox->count(); ++i)
            out << Dialog().callToBox->itemText(i);
        return out;
    }
};

TEST_F(ConnectHistoryButtons, TheFileFillsTheCallToListAtStart)
{
    EXPECT_EQ(Items(), (QStringList{"AB1CD-5", "XY9ZZ"}));
    ASSERT_EQ(Z().terminal.connectHistory.entries.size(), 2);
    EXPECT_EQ(Z().terminal.connectHistory.entries[0].digipeaters, "RELAY1,RELAY2");
    EXPECT_EQ(Z().terminal.connectHistory.entries[1].digipeaters, "");
}

TEST_F(ConnectHistoryButtons, PickingACallBringsItsPathAndUpdateStoresANewOne)
{
    // Choosing an index counts as picking an entry, which also fills in the digipeaters.
    Dialog().callToBox->setCurrentIndex(0);
    EXPECT_EQ(Dialog().CallToText(), "AB1CD-5");
    EXPECT_EQ(Dialog().DigisText(), "RELAY1,RELAY2");
    Dialog().digisField->setText("RELAY3");
    Dialog().updateRecordButton->click();
    // The file is written anew from the entries in memory, so the line "no entry" is gone.
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD-5;RELAY3;\r\nXY9ZZ;;\r\n");
    Dialog().callToBox->setCurrentIndex(1);
    // An entry without a path clears the field, so the RELAY3 typed before does not stick to the
    // next call.
    EXPECT_EQ(Dialog().DigisText(), "");
}

TEST_F(ConnectHistoryButtons, UpdateWithoutAPickedCallDoesNothing)
{
    // Typing the text of a known call is not picking it, so Update has no entry to change. The
    // file still holds "no entry", which shows that it was not even rewritten.
    Dialog().callToBox->setEditText("AB1CD-5");
    Dialog().digisField->setText("RELAY3");
    Dialog().updateRecordButton->click();
    EXPECT_EQ(Z().terminal.connectHistory.entries[0].digipeaters, "RELAY1,RELAY2");
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD-5;RELAY1,RELAY2;\r\nXY9ZZ;;\r\nno entry\r\n");
}

TEST_F(ConnectHistoryButtons, AddAppendsANewCallAndIgnoresAKnownOneInOtherCase)
{
    // Changes the entry in memory only, so that the typed capitals differ from it in case alone.
    Z().terminal.connectHistory.entries[1].call = "xy9zz";
    Dialog().callToBox->setEditText("XY9ZZ");
    Dialog().digisField->setText("RELAY9");
    Dialog().addCallButton->click();
    // The known call is not added and its path does not become RELAY9, yet the file is rewritten:
    // it now has the small letters and has lost the line without an entry.
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD-5;RELAY1,RELAY2;\r\nxy9zz;;\r\n");

    Dialog().callToBox->setEditText("NEW1");
    // A semicolon separates the fields in the file, so it is dropped from the path: "R1;R2" is
    // stored as "R1R2". Left in, it would split the entry when read back.
    Dialog().digisField->setText("R1;R2");
    Dialog().addCallButton->click();
    EXPECT_EQ(ReadFile("callto.lst"), "AB1CD-5;RELAY1,RELAY2;\r\nxy9zz;;\r\nNEW1;R1R2;\r\n");
    EXPECT_EQ(Items(), (QStringList{"AB1CD-5", "xy9zz", "NEW1"}));
    EXPECT_EQ(Dialog().CallToText(), "NEW1");

    // An empty call is ignored, so the count stays at three.
    Dialog().callToBox->setEditText("");
    Dialog().addCallButton->click();
    EXPECT_EQ(Z().terminal.connectHistory.entries.size(), 3);
}

TEST_F(ConnectHistoryButtons, DeleteRemovesTheEntryAndEmptiesBothFields)
{
    // The call is found whatever its case, and the digipeaters play no part: "ANY" is not the path
    // stored with it.
    Dialog().callToBox->setEditText("ab1cd-5");
    Dialog().digisField->setText("ANY");
    Dialog().deleteCallButton->click();
    EXPECT_EQ(ReadFile("callto.lst"), "XY9ZZ;;\r\n");
    EXPECT_EQ(Items(), QStringList{"XY9ZZ"});
    EXPECT_EQ(Dialog().CallToText(), "");
    EXPECT_EQ(Dialog().DigisText(), "");

    // When no entry matches, both the file and what was typed stay as they are.
    Dialog().callToBox->setEditText("UNKNOWN");
    Dialog().digisField->setText("KEPT");
    Dialog().deleteCallButton->click();
    EXPECT_EQ(Dialog().DigisText(), "KEPT");
    EXPECT_EQ(ReadFile("callto.lst"), "XY9ZZ;;\r\n");
}

// The whole road: the Connect button, the dialog, and the frame at the server.
class ConnectOnTheAir : public ProgramTest {};

TEST_F(ConnectOnTheAir, ConnectButtonSendsTheConnectFrameForTheShownChannel)
{
    // A call goes out in its short form: -05 becomes -5 and -0 is dropped. Without digipeaters the
    // frame is a 'C' with no data. With them it is a 'v' whose data is a count byte and ten bytes
    // per call, filled up with zeros, so two calls make 1 + 20 = 21 bytes. The length 20 has to be
    // given because the literal contains zero bytes, at which QByteArray would otherwise stop.
    struct Case {
        QByteArray callTo, sent; // as typed, as it goes on the air
        QByteArray digis;
        char kind;
        QByteArray data;
    } cases[] = {
        {"AB1CD-05", "AB1CD-5", "", 'C', {}},
        {"AB2CD-0", "AB2CD", "RELAY1, RELAY2-0", 'v',
         QByteArray(1, '\2') + QByteArray("RELAY1\0\0\0\0RELAY2\0\0\0\0", 20)},
    };
    SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\n");
    StartConnected();
    server.SendFrame('G', 0, "", "", "2;Port1;Port2;");
    // Both ports must be known before the dialog opens, or row 1 could not be chosen.
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 2; }));
    int channel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case gets a channel of its own, as the one before is still Connecting.
        Z().terminal.panes.SelectChannel(channel);
        const int before = server.frames.size();
        dialogs.onExec = [&](QDialog* d) {
            auto* f = static_cast<ConnectDialog*>(d);
            Fill(*f, {"N0CALL-0", c.callTo, c.digis});
            f->portList->setCurrentRow(1);
            return PressConnect(*f);
        };
        P().mainWindow->connectButtonClicked();
        ASSERT_TRUE(server.WaitForFrames(before + 1));
        const ReceivedFrame& f = server.frames[before];
        EXPECT_EQ(f.kind, c.kind);
        // Rows and ports both count from 0, so the second row is port 1.
        EXPECT_EQ(f.port, 1);
        EXPECT_EQ(f.pid, 0xF0);
        EXPECT_EQ(f.callFrom, "N0CALL");
        EXPECT_EQ(f.callTo, c.sent);
        EXPECT_EQ(f.data, c.data);
        EXPECT_EQ(Z().terminal.channels[channel].linkState, LinkState::Connecting);
        EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());
        ++channel;
    }
    // Disconnect on the shown channel asks the server to end that link.
    const int before = server.frames.size();
    // The channel of the last case is still shown, and its link is only being set up; the request
    // goes out all the same.
    P().mainWindow->disconnectButtonClicked();
    ASSERT_TRUE(server.WaitForFrames(before + 1));
    EXPECT_EQ(server.frames[before].kind, 'd');
    EXPECT_EQ(server.frames[before].callTo, "AB2CD");
}

TEST_F(ConnectDialogTest, TabGoesFromCallToThroughTheDigipeatersAndPortsToTheButtons)
{
    ConnectDialog& f = Dialog();
    f.portList->addItems({"Port1", "Port2"});
    f.show();
    f.activateWindow();
    // Qt gives a focus widget only within the active window, so without this wait focusWidget()
    // could be null.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &f; }));
    f.callFromField->setFocus();
    const auto name = [&](const QWidget* w) -> QString {
        if (w == f.callFromField)
            return "CallFrom";
        // The box is editable, so the focus may be reported for the box or for the line edit
        // inside it; both count as one stop.
        if (w == f.callToBox || w == f.callToBox->lineEdit())
            return "CallTo";
        if (w == f.digisField)
            return "Digipeaters";
        if (w == f.portList)
            return "Radio Ports";
        if (const auto* button = qobject_cast<const QPushButton*>(w))
            return button->text();
        return w ? w->metaObject()->className() : "nothing";
    };
    QStringList order{name(QApplication::focusWidget())};
    // Six steps lead through the six stops and back to the first, which shows that nothing else is
    // in the chain.
    for (int i = 0; i < 6; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
        order << name(QApplication::focusWidget());
    }
    // The history buttons are for the mouse: Tab and Space on the way to the
    // digipeaters must not add or delete a call sign.
    EXPECT_EQ(order, (QStringList{"CallFrom", "CallTo", "Digipeaters", "Radio Ports", "Connect",
                                  "Cancel", "CallFrom"}));
    // focusPolicy() is a set of flags, so the Tab bit is tested alone; getting the focus by a
    // click remains allowed.
    for (const QToolButton* b : {f.addCallButton, f.deleteCallButton, f.updateRecordButton})
        EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus);
    f.hide();
}
