#include "terminal/settings.h"

#include "core/core.h"
#include "platform/ini_file.h"
#include "terminal/filters.h"
#include "terminal/panes.h"
#include "terminal/send_pump.h"

namespace {

const QByteArray StationSection = "Station setup";
const QByteArray HeardSection = "HEARD Beacon";
const QByteArray TncSection = "TNC setup";
const QByteArray FontsSection = "Fonts";
const QByteArray ViewSection = "View";

constexpr qint32 DesignSelWinColor = 16250094; // 0xF7F4EE

// Sizes and positions beyond these cannot be a window on any desktop; a
// hand-edited value of that kind would have the window system allocate
// gigabytes, so it counts as unreadable and the design value stays.
constexpr int MaxCoordinate = 32767;
// Font sizes beyond this are no text a pane can show.
constexpr int MaxFontSize = 999;

int ReadBounded(const IniFile& ini, const QByteArray& key, int lowest, int highest, int design)
{
    const qint32 value = ini.ReadInteger(ViewSection, key, design);
    return value < lowest || value > highest ? design : value;
}

void ReadPaneFont(const IniFile& ini, const QByteArray& prefix, TPaneFont& font)
{
    font.Name = ini.ReadString(FontsSection, prefix + "Name", font.Name);
    const qint32 size = ini.ReadInteger(FontsSection, prefix + "Size", font.Size);
    if (size >= 1 && size <= MaxFontSize)
        font.Size = size;
    font.Color = ini.ReadInteger(FontsSection, prefix + "Color", font.Color);
    font.Style = quint8(ini.ReadInteger(FontsSection, prefix + "Style", font.Style));
}

void WritePaneFont(IniFile& ini, const QByteArray& prefix, const TPaneFont& font)
{
    ini.WriteString(FontsSection, prefix + "Name", font.Name);
    ini.WriteInteger(FontsSection, prefix + "Size", font.Size);
    ini.WriteInteger(FontsSection, prefix + "Color", font.Color);
    ini.WriteInteger(FontsSection, prefix + "Style", font.Style);
}

QString IniPath(const Core& z) { return z.AppDir + QStringLiteral("zelk.ini"); }

} // namespace

void LoadSettings(Core& z)
{
    IniFile ini;
    // A file that cannot be read gives the defaults, as a missing one does.
    ini.Load(IniPath(z));
    TSettings& s = z.Cfg;
    TBeacon& b = z.Beacon;
    TMenuOptions& o = z.Options;

    s.MbxIncomingCall = ini.ReadString(StationSection, "MbxIncomingCall", "");
    s.IncomingCall = ini.ReadString(StationSection, "IncomingCall", "NOCALL");
    b.BeaconCall = ini.ReadString(StationSection, "BeaconCall", "BEACON");
    b.BeaconDigi = ini.ReadString(StationSection, "BeaconDigi", "");
    b.BeaconPorts = ini.ReadString(StationSection, "BeaconPorts", "1");
    b.BeaconInterval = quint16(ini.ReadInteger(StationSection, "BeaconInterval", 10));
    o.YappAutoReceive = ini.ReadBool(StationSection, "YAPPAuto", o.YappAutoReceive);
    o.AutosaveChannels = ini.ReadBool(StationSection, "AutosaveChannels", o.AutosaveChannels);
    o.ChatKeepalive = ini.ReadBool(StationSection, "ChatKeepalive", o.ChatKeepalive);
    s.MHLines = ini.ReadInteger(StationSection, "MHLines", 20);
    s.RMTOutgoing = ini.ReadBool(StationSection, "RMTOutgoing", false);

    b.TimePeriod = quint16(ini.ReadInteger(HeardSection, "TimePeriod", 24));
    b.NrCallsInBcn = quint8(ini.ReadInteger(HeardSection, "NrCallsInBcn", 33));
    b.LimCallsHrd = ini.ReadInteger(HeardSection, "LimCallsHrd", 99);
    b.BeaconHeard = ini.ReadBool(HeardSection, "BeaconHeard", false);
    b.SortedList = ini.ReadBool(HeardSection, "SortedList", false);
    b.BeaconCallsign = ini.ReadString(HeardSection, "BeaconCallsign", "");

    s.TncHost = ini.ReadString(TncSection, "Host", "127.0.0.1");
    s.TncPort = quint16(ini.ReadInteger(TncSection, "Port", 8000));
    s.Paclen = quint16(ini.ReadInteger(TncSection, "Paclen", 80));
    // With a Paclen of 0 no send pump would ever move a byte.
    if (s.Paclen == 0)
        s.Paclen = 80;

    o.Oem = ini.ReadBool(FontsSection, "OEM", o.Oem);
    o.Echo = ini.ReadBool(FontsSection, "Echo", o.Echo);
    ReadPaneFont(ini, "TXWinFont", s.TXWinFont);
    ReadPaneFont(ini, "MonWinFont", s.MonWinFont);
    ReadPaneFont(ini, "RXWinFont", s.RXWinFont);
    ApplyPaneFonts(z);
    // The panes follow the file's "OEM" from the start on, not only from the
    // first change of the link.
    ApplyOemCharset(z);

    // A file without these keys leaves the window as it is designed.
    const WindowPlacement design;
    WindowPlacement& w = s.Placement;
    w.Height = ReadBounded(ini, "MainFormHeight", 1, MaxCoordinate, design.Height);
    w.Width = ReadBounded(ini, "MainFormWidth", 1, MaxCoordinate, design.Width);
    w.Top = ReadBounded(ini, "MainFormTop", -MaxCoordinate, MaxCoordinate, design.Top);
    w.Left = ReadBounded(ini, "MainFormLeft", -MaxCoordinate, MaxCoordinate, design.Left);
    w.TypingPaneHeight =
        ReadBounded(ini, "TXWindowHeight", 0, MaxCoordinate, design.TypingPaneHeight);
    w.MonitorPaneHeight =
        ReadBounded(ini, "MonWindowHeight", 0, MaxCoordinate, design.MonitorPaneHeight);
    emit z.Panes.WindowPlacementLoaded();
    s.DoubleBuffered = ini.ReadBool(ViewSection, "DoubleBuffered", true);
    s.TXWinColor = ini.ReadInteger(ViewSection, "TXWinColor", clWindow);
    s.MonWinColor = ini.ReadInteger(ViewSection, "MonWinColor", clWindow);
    s.RXWinColor = ini.ReadInteger(ViewSection, "RXWinColor", clWindow);
    s.SelWinColor = ini.ReadInteger(ViewSection, "SelWinColor", DesignSelWinColor);

    b.BeaconCallsign = UpperCaseText(TrimText(b.BeaconCallsign));
    if (b.NrCallsInBcn >= 222 && b.NrCallsInBcn <= 254)
        b.NrCallsInBcn = 33;
    ApplyPaneColors(z);
    s.TerminalCall = s.IncomingCall;
    s.MbxCall = s.MbxIncomingCall;
    s.LastCallFrom = s.TerminalCall;
    if (s.MHLines < 1)
        s.MHLines = 1;
}

bool SaveSettings(Core& z, QString* error)
{
    emit z.Panes.SettingsSaving();
    IniFile ini;
    // Read afresh: what others wrote into the file meanwhile stays. A file
    // that exists but cannot be read is never replaced (Save refuses).
    ini.Load(IniPath(z));
    const TSettings& s = z.Cfg;
    const TBeacon& b = z.Beacon;
    const TMenuOptions& o = z.Options;

    ini.WriteString(StationSection, "MbxIncomingCall", s.MbxIncomingCall);
    ini.WriteString(StationSection, "IncomingCall", s.IncomingCall);
    ini.WriteString(StationSection, "BeaconCall", b.BeaconCall);
    ini.WriteString(StationSection, "BeaconDigi", b.BeaconDigi);
    ini.WriteString(StationSection, "BeaconPorts", b.BeaconPorts);
    ini.WriteInteger(StationSection, "BeaconInterval", b.BeaconInterval);
    ini.WriteBool(StationSection, "YAPPAuto", o.YappAutoReceive);
    ini.WriteBool(StationSection, "AutosaveChannels", o.AutosaveChannels);
    ini.WriteBool(StationSection, "ChatKeepalive", o.ChatKeepalive);
    ini.WriteInteger(StationSection, "MHLines", s.MHLines);
    ini.WriteBool(StationSection, "RMTOutgoing", s.RMTOutgoing);

    ini.WriteInteger(HeardSection, "NrCallsInBcn", b.NrCallsInBcn);
    ini.WriteInteger(HeardSection, "LimCallsHrd", b.LimCallsHrd);
    ini.WriteInteger(HeardSection, "TimePeriod", b.TimePeriod);
    ini.WriteBool(HeardSection, "BeaconHeard", b.BeaconHeard);
    ini.WriteBool(HeardSection, "SortedList", b.SortedList);
    ini.WriteString(HeardSection, "BeaconCallsign", b.BeaconCallsign);

    ini.WriteString(TncSection, "Host", s.TncHost);
    ini.WriteInteger(TncSection, "Port", s.TncPort);
    ini.WriteInteger(TncSection, "Paclen", s.Paclen);

    ini.WriteBool(FontsSection, "OEM", o.Oem);
    ini.WriteBool(FontsSection, "Echo", o.Echo);
    WritePaneFont(ini, "TXWinFont", s.TXWinFont);
    WritePaneFont(ini, "MonWinFont", s.MonWinFont);
    WritePaneFont(ini, "RXWinFont", s.RXWinFont);

    const WindowPlacement& w = s.Placement;
    ini.WriteInteger(ViewSection, "TXWindowHeight", w.TypingPaneHeight);
    ini.WriteInteger(ViewSection, "MonWindowHeight", w.MonitorPaneHeight);
    ini.WriteInteger(ViewSection, "MainFormHeight", w.Height);
    ini.WriteInteger(ViewSection, "MainFormWidth", w.Width);
    ini.WriteInteger(ViewSection, "MainFormTop", w.Top);
    ini.WriteInteger(ViewSection, "MainFormLeft", w.Left);
    ini.WriteBool(ViewSection, "DoubleBuffered", s.DoubleBuffered);
    ini.WriteInteger(ViewSection, "TXWinColor", s.TXWinColor);
    ini.WriteInteger(ViewSection, "MonWinColor", s.MonWinColor);
    ini.WriteInteger(ViewSection, "RXWinColor", s.RXWinColor);
    ini.WriteInteger(ViewSection, "SelWinColor", s.SelWinColor);

    return ini.Save(error);
}
