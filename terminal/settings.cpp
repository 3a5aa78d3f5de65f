/*
 * Moves the configuration between "zelk.ini" and the settings, beacon and options records of
 * Terminal. Loading reads the keys with fallback values, repairs a few results, and has the panes
 * take over fonts, character set, window placement and colours once the values for each are in.
 * Saving first asks for the current placement through a signal, then lays the records over a fresh
 * read of the file. The two directions spell out their keys separately, so a renamed key must
 * change in both.
 */
#include "terminal/settings.h"

#include "platform/ini_file.h"
#include "terminal/filters.h"
#include "terminal/terminal.h"

namespace {

const QByteArray StationSection = "Station setup";
const QByteArray HeardSection = "HEARD Beacon";
const QByteArray TncSection = "TNC setup";
const QByteArray FontsSection = "Fonts";
const QByteArray ViewSection = "View";

// Blue 0xF7, green 0xF4 and red 0xEE in the stored order; the fallback for "SelWinColor".
constexpr qint32 DesignSelWinColor = 16250094; // 0xF7F4EE

// Sizes and positions beyond these cannot be a window on any desktop; a
// hand-edited value of that kind would have the window system allocate
// gigabytes, so it counts as unreadable and the design value stays.
constexpr int MaxCoordinate = 32767;
// Font sizes beyond this are no text a pane can show.
constexpr int MaxFontSize = 999;

// Both limits are inclusive. A value outside them gives the design value, not the nearest limit: a
// width of 40000 becomes 879, not 32767.
int ReadBounded(const IniFile& ini, const QByteArray& key, int lowest, int highest, int design)
{
    const qint32 value = ini.ReadInteger(ViewSection, key, design);
    return value < lowest || value > highest ? design : value;
}

// The font passed in supplies the fallbacks, so a missing key keeps what the record already held.
// Prefix and suffix form the key: "TXWinFont" and "Size" read "TXWinFontSize".
void ReadPaneFont(const IniFile& ini, const QByteArray& prefix, PaneFont& font)
{
    font.name = ini.ReadString(FontsSection, prefix + "Name", font.name);
    const qint32 size = ini.ReadInteger(FontsSection, prefix + "Size", font.size);
    // Sizes 0 and 1000 both leave the earlier size in place.
    if (size >= 1 && size <= MaxFontSize)
        font.size = size;
    font.color = ini.ReadInteger(FontsSection, prefix + "Color", font.color);
    // The flags add up in one byte: 3 is bold and italic.
    font.style = quint8(ini.ReadInteger(FontsSection, prefix + "Style", font.style));
}

void WritePaneFont(IniFile& ini, const QByteArray& prefix, const PaneFont& font)
{
    ini.WriteString(FontsSection, prefix + "Name", font.name);
    ini.WriteInteger(FontsSection, prefix + "Size", font.size);
    ini.WriteInteger(FontsSection, prefix + "Color", font.color);
    ini.WriteInteger(FontsSection, prefix + "Style", font.style);
}

// Plain concatenation, so appDir must already end with a separator.
QString IniPath(const QString& appDir) { return appDir + QStringLiteral("zelk.ini"); }

} // namespace

void Terminal::LoadSettings()
{
    IniFile ini;
    // A file that cannot be read gives the defaults, as a missing one does.
    ini.Load(IniPath(appDir));
    Settings& s = settings;
    BeaconValues& b = beacon;
    MenuOptions& o = options;

    // Only the configured calls come from the file. The calls in use are copied from them near the
    // end, and a later station setup changes just the configured ones.
    s.configuredMailboxCall = ini.ReadString(StationSection, "MbxIncomingCall", "");
    s.configuredTerminalCall = ini.ReadString(StationSection, "IncomingCall", "NOCALL");
    b.destination = ini.ReadString(StationSection, "BeaconCall", "BEACON");
    b.digipeaters = ini.ReadString(StationSection, "BeaconDigi", "");
    b.ports = ini.ReadString(StationSection, "BeaconPorts", "1");
    b.intervalMinutes = quint16(ini.ReadInteger(StationSection, "BeaconInterval", 10));
    // The option's present value is the fallback, which keeps the design states in MenuOptions
    // alone.
    o.yappAutoReceive = ini.ReadBool(StationSection, "YAPPAuto", o.yappAutoReceive);
    o.autosaveChannels = ini.ReadBool(StationSection, "AutosaveChannels", o.autosaveChannels);
    o.chatKeepalive = ini.ReadBool(StationSection, "ChatKeepalive", o.chatKeepalive);
    s.heardReplyLines = ini.ReadInteger(StationSection, "MHLines", 20);
    s.remoteCommandsOnOutgoing = ini.ReadBool(StationSection, "RMTOutgoing", false);

    b.heardPeriodHours = quint16(ini.ReadInteger(HeardSection, "TimePeriod", 24));
    b.callsPerFrame = quint8(ini.ReadInteger(HeardSection, "NrCallsInBcn", 33));
    b.callsPerPortLimit = ini.ReadInteger(HeardSection, "LimCallsHrd", 99);
    b.heardBeaconOn = ini.ReadBool(HeardSection, "BeaconHeard", false);
    b.sortHeardCalls = ini.ReadBool(HeardSection, "SortedList", false);
    b.heardSource = ini.ReadString(HeardSection, "BeaconCallsign", "");

    s.tncHost = ini.ReadString(TncSection, "Host", "127.0.0.1");
    s.tncPort = quint16(ini.ReadInteger(TncSection, "Port", 8000));
    // The cast comes before the zero check, so 65536, which wraps to 0, ends as 80 too.
    s.paclen = quint16(ini.ReadInteger(TncSection, "Paclen", 80));
    // With a Paclen of 0 no send pump would ever move a byte.
    if (s.paclen == 0)
        s.paclen = 80;

    o.oem = ini.ReadBool(FontsSection, "OEM", o.oem);
    o.echo = ini.ReadBool(FontsSection, "Echo", o.echo);
    ReadPaneFont(ini, "TXWinFont", s.typingPaneFont);
    ReadPaneFont(ini, "MonWinFont", s.monitorPaneFont);
    ReadPaneFont(ini, "RXWinFont", s.receivePaneFont);
    // Needs the three fonts and "OEM" from above. StorePaneFont keeps the same order, fonts first
    // and character set second.
    panes.ApplyPaneFonts();
    // The panes follow the file's "OEM" from the start on, not only from the
    // first change of the link.
    panes.ApplyOemCharset();

    // A file without these keys leaves the window as it is designed.
    const WindowPlacement design;
    WindowPlacement& w = s.placement;
    w.height = ReadBounded(ini, "MainFormHeight", 1, MaxCoordinate, design.height);
    w.width = ReadBounded(ini, "MainFormWidth", 1, MaxCoordinate, design.width);
    // Positions may be negative, unlike sizes: a desktop can extend to the left of the main screen
    // or above it.
    w.top = ReadBounded(ini, "MainFormTop", -MaxCoordinate, MaxCoordinate, design.top);
    w.left = ReadBounded(ini, "MainFormLeft", -MaxCoordinate, MaxCoordinate, design.left);
    // A pane may be stored with height 0, while the window itself needs at least 1.
    w.typingPaneHeight =
        ReadBounded(ini, "TXWindowHeight", 0, MaxCoordinate, design.typingPaneHeight);
    w.monitorPaneHeight =
        ReadBounded(ini, "MonWindowHeight", 0, MaxCoordinate, design.monitorPaneHeight);
    // Emitted once all six placement values are set, so that a receiver finds the placement
    // complete.
    emit panes.WindowPlacementLoaded();
    s.doubleBuffered = ini.ReadBool(ViewSection, "DoubleBuffered", true);
    s.typingPaneColor = ini.ReadInteger(ViewSection, "TXWinColor", SystemWindowColor);
    s.monitorPaneColor = ini.ReadInteger(ViewSection, "MonWinColor", SystemWindowColor);
    s.receivePaneColor = ini.ReadInteger(ViewSection, "RXWinColor", SystemWindowColor);
    s.focusedPaneColor = ini.ReadInteger(ViewSection, "SelWinColor", DesignSelWinColor);

    // The record holds the cleaned form from here on, and the next save writes that form back.
    b.heardSource = UpperCaseText(TrimText(b.heardSource));
    // A stored 230 becomes 33, while 221 and 255 stay as they are.
    if (b.callsPerFrame >= 222 && b.callsPerFrame <= 254)
        b.callsPerFrame = 33;
    panes.ApplyPaneColors();
    // From here the calls in use stand apart from the configured ones; StationSetupNeedsRestart
    // compares typed calls with these copies. lastCallFrom takes its value from terminalCall and
    // so has to follow it.
    s.terminalCall = s.configuredTerminalCall;
    s.mailboxCall = s.configuredMailboxCall;
    s.lastCallFrom = s.terminalCall;
    // Zero and negative counts become 1; there is no upper limit.
    if (s.heardReplyLines < 1)
        s.heardReplyLines = 1;
}

bool Terminal::SaveSettings(QString* error)
{
    // Has to come before the placement is written below: the main window answers by putting its
    // current geometry into the settings.
    emit panes.SettingsSaving();
    IniFile ini;
    // Read afresh: what others wrote into the file meanwhile stays. A file
    // that exists but cannot be read is never replaced (Save refuses).
    ini.Load(IniPath(appDir));
    const Settings& s = settings;
    const BeaconValues& b = beacon;
    const MenuOptions& o = options;

    // The configured calls are written, not the ones in use, so a changed call survives until the
    // next start picks it up.
    ini.WriteString(StationSection, "MbxIncomingCall", s.configuredMailboxCall);
    ini.WriteString(StationSection, "IncomingCall", s.configuredTerminalCall);
    ini.WriteString(StationSection, "BeaconCall", b.destination);
    ini.WriteString(StationSection, "BeaconDigi", b.digipeaters);
    ini.WriteString(StationSection, "BeaconPorts", b.ports);
    ini.WriteInteger(StationSection, "BeaconInterval", b.intervalMinutes);
    ini.WriteBool(StationSection, "YAPPAuto", o.yappAutoReceive);
    ini.WriteBool(StationSection, "AutosaveChannels", o.autosaveChannels);
    ini.WriteBool(StationSection, "ChatKeepalive", o.chatKeepalive);
    ini.WriteInteger(StationSection, "MHLines", s.heardReplyLines);
    ini.WriteBool(StationSection, "RMTOutgoing", s.remoteCommandsOnOutgoing);

    ini.WriteInteger(HeardSection, "NrCallsInBcn", b.callsPerFrame);
    ini.WriteInteger(HeardSection, "LimCallsHrd", b.callsPerPortLimit);
    ini.WriteInteger(HeardSection, "TimePeriod", b.heardPeriodHours);
    ini.WriteBool(HeardSection, "BeaconHeard", b.heardBeaconOn);
    ini.WriteBool(HeardSection, "SortedList", b.sortHeardCalls);
    ini.WriteString(HeardSection, "BeaconCallsign", b.heardSource);

    ini.WriteString(TncSection, "Host", s.tncHost);
    ini.WriteInteger(TncSection, "Port", s.tncPort);
    ini.WriteInteger(TncSection, "Paclen", s.paclen);

    ini.WriteBool(FontsSection, "OEM", o.oem);
    ini.WriteBool(FontsSection, "Echo", o.echo);
    // The prefixes must match those in LoadSettings, or a font would be saved under keys that are
    // not read again.
    WritePaneFont(ini, "TXWinFont", s.typingPaneFont);
    WritePaneFont(ini, "MonWinFont", s.monitorPaneFont);
    WritePaneFont(ini, "RXWinFont", s.receivePaneFont);

    const WindowPlacement& w = s.placement;
    ini.WriteInteger(ViewSection, "TXWindowHeight", w.typingPaneHeight);
    ini.WriteInteger(ViewSection, "MonWindowHeight", w.monitorPaneHeight);
    ini.WriteInteger(ViewSection, "MainFormHeight", w.height);
    ini.WriteInteger(ViewSection, "MainFormWidth", w.width);
    ini.WriteInteger(ViewSection, "MainFormTop", w.top);
    ini.WriteInteger(ViewSection, "MainFormLeft", w.left);
    ini.WriteBool(ViewSection, "DoubleBuffered", s.doubleBuffered);
    ini.WriteInteger(ViewSection, "TXWinColor", s.typingPaneColor);
    ini.WriteInteger(ViewSection, "MonWinColor", s.monitorPaneColor);
    ini.WriteInteger(ViewSection, "RXWinColor", s.receivePaneColor);
    ini.WriteInteger(ViewSection, "SelWinColor", s.focusedPaneColor);

    // A failure leaves the records in memory unchanged, so the run goes on with the new values.
    return ini.Save(error);
}
