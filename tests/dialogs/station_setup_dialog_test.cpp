/*
 * Tests the station setup dialog at two levels. The StationSetupChecks tests build it directly on
 * a Core in a temporary directory, fill it from a Typed, press OK and look at the result and the
 * messages. The StationSetup tests open it from the main window of a running program linked to a
 * fake server, and follow confirmed values into the settings, the beacon, the ini file and the
 * link. A changed address closes a live link, and the tests then call the tick handler themselves
 * to have it connect again.
 */
#include "core/core.h"
#include "dialogs/station_setup_dialog.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QTcpSocket>

#include <functional>
#include <memory>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

// What the operator types, field by field; the defaults pass every check.
struct Typed {
    // Tests name just the fields they care about in a designated initializer and leave the rest to
    // these defaults. Such initializers must follow the declaration order, so moving a member here
    // breaks the cases below.
    const char* terminal = "TEST1";
    const char* mailbox = "";
    const char* destination = "BEACON";
    const char* digis = "";
    const char* interval = "10";
    const char* ports = "1";
    const char* host = "127.0.0.1";
    const char* port = "8000";
    const char* paclen = "128";
};

// Overwrites all nine fields, so nothing the dialog loaded on opening survives into the checks.
void Fill(StationSetupDialog& f, const Typed& t)
{
    f.terminalCallField->setText(t.terminal);
    f.mailboxCallField->setText(t.mailbox);
    f.beaconCallField->setText(t.destination);
    f.beaconDigiField->setText(t.digis);
    f.beaconIntervalField->setText(t.interval);
    f.beaconPortsField->setText(t.ports);
    f.tncHostField->setText(t.host);
    f.tncPortField->setText(t.port);
    f.paclenField->setText(t.paclen);
}

} // namespace

// Rows with two faults pin the order of the checks. Missing entries are reported before malformed
// ones: TOOLONG1 with no ports asks for the ports, and port 80a with an empty PacLen asks for the
// PacLen. Among the missing, the terminal call comes before the interval and the host before the
// port. Among the malformed, the terminal call comes before the beacon call and the port before
// the PacLen.
TEST(StationSetupChecks, FirstFailingCheckNamesItsFaultAndKeepsTheDialogOpen)
{
    struct Case {
        Typed typed;
        const char* warning; // empty: every check passes
    };
    // Blanks around an entry are ignored, so three blanks count as no terminal call; in the
    // optional digis they are a fault, while an empty text passes. SSIDs are compared as numbers:
    // none equals -0, and -01 equals -1. Port lists are read from the left, so "x," names the bad
    // value and ",x" the empty one. Numbers too large for an integer are refused too, though the
    // PacLen reports them as out of range and the other fields as invalid, whereas a PacLen of -20
    // is invalid and not out of range.
    const Case cases[] = {
        {{}, ""},
        {{.terminal = "", .interval = ""}, "Enter incoming callsign!"},
        {{.terminal = "   "}, "Enter incoming callsign!"},
        {{.interval = " "}, "Enter beacon interval!"},
        {{.destination = ""}, "Enter beacon callsign!"},
        {{.terminal = "TOOLONG1", .ports = ""}, "Enter beacon ports!"},
        {{.terminal = "TOOLONG1", .destination = "BAD!"}, "Invalid incoming callsign!"},
        {{.terminal = "TEST1-16"}, "Invalid incoming callsign!"},
        {{.terminal = " test1 "}, ""},
        {{.mailbox = "TEST1-"}, "Invalid incoming Mailbox callsign!"},
        {{.terminal = "TEST1-1", .mailbox = "TEST1-1"},
         "Mailbox and Terminal callsigns should have a different SSID!"},
        // The same station on the air.
        {{.terminal = "TEST1", .mailbox = "TEST1-0"},
         "Mailbox and Terminal callsigns should have a different SSID!"},
        {{.terminal = "TEST1-01", .mailbox = "TEST1-1"},
         "Mailbox and Terminal callsigns should have a different SSID!"},
        {{.terminal = "TEST1", .mailbox = "TEST1-1"}, ""},
        {{.destination = "BEACON-99"}, "Invalid beacon callsign!"},
        {{.digis = "RELAY1,RELAY2"}, ""},
        {{.digis = " RELAY1 , RELAY2 "}, ""},
        {{.digis = "RELAY1,"}, "Invalid digi callsign!"},
        {{.digis = "RELAY1,,RELAY2"}, "Invalid digi callsign!"},
        {{.digis = "   "}, "Invalid digi callsign!"},
        {{.digis = "TOOLONG1"}, "Invalid digi callsign!"},
        {{.ports = "1,2"}, ""},
        {{.ports = "1, 2"}, ""},
        {{.ports = "1,x"}, "Invalid beacon port value!"},
        {{.ports = "1,,2"}, "One of the beacon port values is empty!"},
        {{.ports = "1,"}, "One of the beacon port values is empty!"},
        {{.ports = "x,"}, "Invalid beacon port value!"},
        {{.ports = ",x"}, "One of the beacon port values is empty!"},
        {{.interval = "1O"}, "Invalid interval value!"},
        {{.interval = "0"}, ""},
        {{.interval = "65535"}, ""},
        {{.interval = "65536"}, "Invalid interval value!"},
        {{.interval = "99999999999999999999999"}, "Invalid interval value!"},
        {{.host = ""}, "Enter host address!"},
        {{.host = "", .port = ""}, "Enter host address!"},
        {{.port = ""}, "Enter port number!"},
        {{.port = "80a", .paclen = ""}, "Enter PacLen value!"},
        {{.port = "80a"}, "Invalid port value!"},
        {{.port = "0"}, "Invalid port value!"},
        {{.port = "65535"}, ""},
        {{.port = "65536"}, "Invalid port value!"},
        {{.port = "99999999999"}, "Invalid port value!"},
        {{.port = "x", .paclen = "x"}, "Invalid port value!"},
        {{.paclen = "12x"}, "Invalid PacLen value!"},
        {{.paclen = "-20"}, "Invalid PacLen value!"},
        {{.paclen = "19"}, "PacLen value must be in range of [20..255] bytes!"},
        {{.paclen = "20"}, ""},
        {{.paclen = "255"}, ""},
        {{.paclen = "256"}, "PacLen value must be in range of [20..255] bytes!"},
        {{.paclen = "99999999999"}, "PacLen value must be in range of [20..255] bytes!"},
    };
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Core z(dir.path(), dialogs);
    // Equals the terminal call in the Typed defaults. Rows with other calls may raise the restart
    // notice, but that is an Information text and the checks below look at warnings.
    z.terminal.settings.terminalCall = "TEST1";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.terminal) + "|" + c.typed.mailbox + "|" +
                     c.typed.destination + "|" + c.typed.digis + "|" + c.typed.interval + "|" +
                     c.typed.ports + "|" + c.typed.host + "|" + c.typed.port + "|" +
                     c.typed.paclen);
        // The Core is shared by all rows, so accepted values stay in its settings; a new dialog
        // and a full Fill keep one row from affecting the next.
        StationSetupDialog f(z, dialogs, nullptr);
        // Drops the messages of the previous row, which would otherwise be counted against this
        // one.
        dialogs.Clear();
        Fill(f, c.typed);
        f.okClicked();
        if (*c.warning) {
            EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{c.warning});
            // A new QDialog already has the result Rejected, so this shows that okClicked did not
            // accept.
            EXPECT_EQ(f.result(), QDialog::Rejected);
            // The refused text stays for correction, with its blanks, and differs from the typed
            // one in its capitals alone: "1,x" reads "1,X".
            EXPECT_EQ(f.beaconPortsField->text(), QString(c.typed.ports).toUpper());
        } else {
            EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());
            EXPECT_EQ(f.result(), QDialog::Accepted);
        }
    }
}

TEST(StationSetupChecks, CallFieldsTakeCapitals)
{
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Core z(dir.path(), dialogs);
    StationSetupDialog f(z, dialogs, nullptr);
    Fill(f, {.terminal = "dl1abc",
             .mailbox = "dl1abc-7",
             .destination = "beacon",
             .digis = "relay",
             .ports = "1,a"});
    EXPECT_EQ(f.terminalCallField->text(), "DL1ABC");
    EXPECT_EQ(f.mailboxCallField->text(), "DL1ABC-7");
    EXPECT_EQ(f.beaconCallField->text(), "BEACON");
    EXPECT_EQ(f.beaconDigiField->text(), "RELAY");
    EXPECT_EQ(f.beaconPortsField->text(), "1,A");
    // Fill's default host has no letters, so a name is typed here to show that the host, unlike
    // the calls, keeps its case.
    f.tncHostField->setText("host.example");
    EXPECT_EQ(f.tncHostField->text(), "host.example");
}

TEST(StationSetupChecks, RestartNoticeWhileTheTypedCallsDifferFromTheOnesInUse)
{
    struct Case {
        const char* terminal;
        const char* mailbox;
        bool notice;
    };
    const Case cases[] = {
        {"TEST1", "TEST1-7", false},
        {"TEST2", "TEST1-7", true},
        {"TEST1", "", true},
        {" TEST1", "TEST1-7", true}, // compared as typed
    };
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    Core z(dir.path(), dialogs);
    // These are the calls in use, against which the dialog compares. Confirming does not alter
    // them, so all rows are measured against the same pair even after a row has stored other
    // calls.
    z.terminal.settings.terminalCall = "TEST1";
    z.terminal.settings.mailboxCall = "TEST1-7";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.terminal) + "|" + c.mailbox);
        StationSetupDialog f(z, dialogs, nullptr);
        dialogs.Clear();
        Fill(f, {.terminal = c.terminal, .mailbox = c.mailbox});
        f.okClicked();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        // The notice is no fault: the dialog is accepted with or without it. Removing the mailbox
        // call counts as a change, and so does a leading blank that trimming would take away.
        EXPECT_EQ(dialogs.Texts(Kind::Information),
                  c.notice ? QStringList{"Restart needed for updates to take effect!"}
                           : QStringList{});
    }
}

namespace {

// Opens the dialog the way the operator does, through the main window, so that storing, writing
// the file and handling the link run as well as the dialog's own checks.
class StationSetup : public ProgramTest {
protected:
    // Opens the dialog; answer sees it filled, may change it, and presses
    // OK (through the checks) or Cancel.
    void Open(const std::function<void(StationSetupDialog&)>& answer, bool ok = true)
    {
        // answer is copied, because the script stays in dialogs.onExec after Open has returned and
        // the caller's temporary is gone.
        dialogs.onExec = [answer, ok](QDialog* d) {
            auto* f = static_cast<StationSetupDialog*>(d);
            answer(*f);
            // The edits made by answer stay in the fields, but okClicked is not called, so the
            // program sees a cancelled dialog.
            if (!ok)
                return int(QDialog::Rejected);
            // Clears any result left from before; a failing check then returns Rejected.
            f->setResult(QDialog::Rejected);
            f->okClicked();
            return f->result();
        };
        P().mainWindow->stationSetupTriggered();
    }
};

} // namespace

TEST_F(StationSetup, OpensFilledWithTheConfiguredValues)
{
    // Written before the start, so that the program comes up with these values.
    SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n"
           "BeaconDigi=RELAY1,RELAY2\r\nBeaconPorts=1,2\r\nBeaconInterval=15\r\n"
           "BeaconCall=ID\r\n[TNC setup]\r\nPaclen=200\r\n");
    StartConnected();
    // Makes the configured call differ from N0CALL, the one in use. The dialog has to show the
    // configured one, or a call changed earlier would seem lost until the restart.
    Z().terminal.settings.configuredTerminalCall = "N0NEW";
    Open(
        [this](StationSetupDialog& f) {
            EXPECT_EQ(f.terminalCallField->text(), "N0NEW");
            EXPECT_EQ(f.mailboxCallField->text(), "N0CALL-7");
            EXPECT_EQ(f.beaconCallField->text(), "ID");
            EXPECT_EQ(f.beaconDigiField->text(), "RELAY1,RELAY2");
            EXPECT_EQ(f.beaconIntervalField->text(), "15");
            EXPECT_EQ(f.beaconPortsField->text(), "1,2");
            EXPECT_EQ(f.tncHostField->text(), "127.0.0.1");
            EXPECT_EQ(f.tncPortField->text(), QString::number(server.Port()));
            EXPECT_EQ(f.paclenField->text(), "200");
        },
        false);
    EXPECT_EQ(dialogs.Texts(Kind::Dialog), QStringList{"Station Setup"});
}

TEST_F(StationSetup, CancelAfterEditingChangesNothingAndWritesNothing)
{
    StartConnected();
    const QByteArray before = ReadFile("zelk.ini");
    // A copy, not a reference: it has to keep the old values for the comparison after the dialog.
    const Settings cfg = Z().terminal.settings;
    Open(
        [](StationSetupDialog& f) {
            // Fill also puts its defaults into the fields not named here, such as port 8000, so
            // more than three edits are thrown away.
            Fill(f, {.terminal = "OTHER", .host = "10.1.1.1", .paclen = "40"});
        },
        false);
    EXPECT_EQ(ReadFile("zelk.ini"), before);
    EXPECT_EQ(Z().terminal.settings.configuredTerminalCall, cfg.configuredTerminalCall);
    EXPECT_EQ(Z().terminal.settings.tncHost, cfg.tncHost);
    EXPECT_EQ(Z().terminal.settings.paclen, cfg.paclen);
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Active);
}

TEST_F(StationSetup, FailedCheckStoresNothing)
{
    StartConnected();
    const QByteArray before = ReadFile("zelk.ini");
    Open([](StationSetupDialog& f) { f.paclenField->setText("300"); });
    EXPECT_EQ(dialogs.Texts(Kind::Warning),
              QStringList{"PacLen value must be in range of [20..255] bytes!"});
    // 80 is the value in effect after a start without an ini entry; 300 lies above the limit of
    // 255.
    EXPECT_EQ(Z().terminal.settings.paclen, 80);
    EXPECT_EQ(ReadFile("zelk.ini"), before);
}

TEST_F(StationSetup, OkStoresTrimmedValuesAndWritesTheFileAtOnce)
{
    SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\n");
    StartConnected();
    // An arbitrary count, set to find out whether confirming a new interval restarts the beacon's
    // running count. It must still be 123 afterwards.
    Z().terminal.beacon.ticks = 123;
    Open([](StationSetupDialog& f) {
        f.terminalCallField->setText(" N0NEW-2 ");
        f.mailboxCallField->setText("N0NEW-7");
        f.beaconCallField->setText("ID");
        f.beaconDigiField->setText(" RELAY1,RELAY2 ");
        f.beaconIntervalField->setText(" 30 ");
        f.beaconPortsField->setText(" 1,2 ");
        f.paclenField->setText(" 120 ");
    });
    EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());
    EXPECT_EQ(dialogs.Texts(Kind::Information),
              QStringList{"Restart needed for updates to take effect!"});
    // A reference this time, so the checks below read the settings as they are after the dialog.
    const Settings& s = Z().terminal.settings;
    EXPECT_EQ(s.configuredTerminalCall, "N0NEW-2");
    EXPECT_EQ(s.configuredMailboxCall, "N0NEW-7");
    EXPECT_EQ(Z().terminal.beacon.destination, "ID");
    EXPECT_EQ(Z().terminal.beacon.digipeaters, "RELAY1,RELAY2");
    EXPECT_EQ(Z().terminal.beacon.intervalMinutes, 30);
    EXPECT_EQ(Z().terminal.beacon.ports, "1,2");
    EXPECT_EQ(s.paclen, 120);
    EXPECT_EQ(Z().terminal.beacon.ticks, 123u);
    // The line breaks on both sides make each check match a whole line. Without the leading one,
    // "IncomingCall=" would also be found inside "MbxIncomingCall=".
    const QByteArray ini = ReadFile("zelk.ini");
    EXPECT_TRUE(ini.contains("\r\nIncomingCall=N0NEW-2\r\n"));
    EXPECT_TRUE(ini.contains("\r\nMbxIncomingCall=N0NEW-7\r\n"));
    EXPECT_TRUE(ini.contains("\r\nPaclen=120\r\n"));
    EXPECT_TRUE(ini.contains("\r\nBeaconInterval=30\r\n"));

    // The new calls wait for the next start: the caption and the registered
    // calls stay, and the unchanged address keeps the link.
    EXPECT_EQ(s.terminalCall, "N0CALL");
    EXPECT_TRUE(s.mailboxCall.isEmpty());
    EXPECT_TRUE(P().mainWindow->windowTitle().endsWith("Terminal: N0CALL"));
    // Gives a wrongly started disconnect or a second registration time to show before the two
    // checks below.
    PumpEvents(50);
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Active);
    // X is the AGW frame that registers a call. The single one dates from the start, so the new
    // calls were not registered.
    EXPECT_EQ(server.FramesOfKind('X').size(), 1);
}

TEST_F(StationSetup, ChangedHostClosesTheLinkAndTheNextTickConnectsAgain)
{
    StartConnected();
    // A blank before the same host counts as a change; the host is kept trimmed.
    Open([](StationSetupDialog& f) { f.tncHostField->setText(" 127.0.0.1"); });
    EXPECT_EQ(Z().terminal.settings.tncHost, "127.0.0.1");
    // The close takes effect through the event loop, so the state has to be waited for.
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    // Reconnecting is the tick handler's work; calling it directly spares the test the wait for
    // the timer.
    Z().TickTimerTimeout();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }));
    // One connection from the start and one from the tick.
    EXPECT_EQ(server.connections, 2);
}

TEST_F(StationSetup, ChangedPortLeadsToTheNewServer)
{
    FakeAgwServer other;
    StartConnected();
    Open([&other](StationSetupDialog& f) {
        f.tncPortField->setText(QString::number(other.Port()));
    });
    EXPECT_EQ(Z().terminal.settings.tncPort, other.Port());
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    Z().TickTimerTimeout();
    ASSERT_TRUE(other.WaitForClient());
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }));
    // The old server keeps its single connection from the start: the tick went to the new port.
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(ReadFile("zelk.ini").contains("\r\nPort=" + QByteArray::number(other.Port())));
}

TEST_F(StationSetup, AddressChangedWhileTheLinkIsDownClosesNothing)
{
    // With the server stopped before the start, the link cannot come up, and the dialog then has
    // no connection to close.
    server.Stop();
    Start();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    FakeAgwServer other;
    Open([&other](StationSetupDialog& f) {
        f.tncPortField->setText(QString::number(other.Port()));
    });
    // Confirming stores the new port but does not connect by itself; that is left to the tick
    // below.
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Inactive);
    Z().TickTimerTimeout();
    EXPECT_TRUE(other.WaitForClient());
}

TEST_F(StationSetup, FailedWriteIsReportedAndTheNewAddressStillTakesEffect)
{
    StartConnected();
    // A directory in place of the file makes the write fail whatever rights the test runs with,
    // since a directory cannot be opened for writing.
    ASSERT_TRUE(QFile::remove(Path("zelk.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    Open([](StationSetupDialog& f) {
        // The trailing blank makes the host count as changed, although the trimmed address is the
        // same.
        f.tncHostField->setText("127.0.0.1 ");
        f.paclenField->setText("100");
    });
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Unable to write to " + Path("zelk.ini")});
    // The settings in memory keep the new value although the file could not be written, and the
    // link is still closed for the new address.
    EXPECT_EQ(Z().terminal.settings.paclen, 100);
    EXPECT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    // rmdir succeeds on an empty directory alone, so this also shows that nothing was left inside
    // it.
    ASSERT_TRUE(QDir(dir.path()).rmdir("zelk.ini"));
}
