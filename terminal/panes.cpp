#include "terminal/panes.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "terminal/channels.h"
#include "terminal/filters.h"
#include "yapp/yapp.h"

#include <algorithm>
#include <utility>

namespace {

// Appends to a stored text and keeps it at the limit: the oldest PaneTextCut
// characters go as often as it takes (once for any append shorter than a
// cut). Gives what was cut; empty when nothing was.
QByteArray AppendCapped(QByteArray& stored, const QByteArray& text)
{
    stored += text;
    if (stored.size() <= PaneTextLimit)
        return {};
    qsizetype cut = 0;
    while (stored.size() - cut > PaneTextLimit)
        cut += PaneTextCut;
    QByteArray head = stored.left(cut);
    stored.remove(0, cut);
    return head;
}

} // namespace

TPaneState::TPaneState()
{
    for (int c = 0; c < int(channelButtons_.size()); ++c)
        channelButtons_[c].Caption = QStringLiteral("%1 ...").arg(c + 1);
}

void TPaneState::SetChannelButton(int c, const QString& caption, bool unread, bool restyle)
{
    ChannelButton& b = channelButtons_[c];
    if (!restyle && b.Caption == caption && b.Unread == unread)
        return;
    b.Caption = caption;
    b.Unread = unread;
    emit ChannelButtonChanged(c);
}

void TPaneState::SetConnectButtons(bool connectEnabled, bool disconnectEnabled)
{
    connectEnabled_ = connectEnabled;
    disconnectEnabled_ = disconnectEnabled;
    emit ConnectButtonsChanged();
}

void TPaneState::SetStatusText(StatusBarText field, const QString& text)
{
    statusTexts_[int(field)] = text;
    emit StatusTextChanged(field);
}

void TPaneState::SetCaption(const QString& caption)
{
    caption_ = caption;
    emit CaptionChanged();
}

PaneBatch::PaneBatch(Core& z) : z_(z) { emit z_.Panes.ReadTurnStarted(); }

PaneBatch::~PaneBatch() { emit z_.Panes.ReadTurnEnded(); }

namespace {

// AddChannelText of a text that the screen filter has been applied to.
void AddScreenText(Core& z, int c, QByteArray t, bool notice)
{
    Channel& ch = z.channelTable[c];
    if (notice) {
        QByteArray line;
        line.reserve(t.size() + 6);
        if (!ch.receiveText.isEmpty() && !ch.receiveText.endsWith('\n'))
            line += "\r\n";
        line += ":>" + t + "\r\n";
        t = line;
    }
    const QByteArray cut = AppendCapped(ch.receiveText, t);
    emit z.Panes.ChannelTextAppended(c, t, cut);
    const bool shown = c == CurrentChannel(z);

    const qsizetype n = t.size();
    if (shown)
        UpdateChannelButton(z, c, false);
    else if (n > 0)
        UpdateChannelButton(z, c, true);

    if (!IsLinkChannel(c))
        return;
    if ((z.Panes.AppMinimized || z.Panes.AppInactive) && n > 0)
        SetAppIcon(z, 1);
    if (z.Options.autosaveChannels) {
        ch.logText += t;
        if (ch.logText.size() > AutosaveLimit)
            FlushChannelLog(z, c);
    }
}

} // namespace

void AddChannelText(Core& z, int c, const QByteArray& text, bool notice)
{
    if (c < 0 || c > MonitorChannel)
        return;
    AddScreenText(z, c, FilterScreenText(text), notice);
}

void AddMonitorText(Core& z, const QByteArray& text)
{
    const QByteArray t = FilterScreenText(text);
    AddScreenText(z, MonitorChannel, t, false);
    const QByteArray cut = AppendCapped(z.Panes.MonitorText, t);
    emit z.Panes.MonitorTextAppended(t, cut);
}

void FlushChannelLog(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = z.channelTable[c];
    if (ch.logText.isEmpty())
        return;
    // The log is never re-created while the program runs: a missing file
    // takes nothing, and the text goes all the same.
    if (!z.AppDir.isEmpty())
        AppendToFile(z.AppDir + QStringLiteral("CHANNELS/channel%1.txt").arg(c + 1), ch.logText);
    ch.logText.clear();
}

void SelectChannel(Core& z, int c)
{
    if (c < 0 || c > MonitorChannel)
        return;
    TPaneState& p = z.Panes;
    const int left = p.ShownChannel;
    p.ShownChannel = quint8(c);
    emit p.ChannelSelected(left, c);
    p.SetStatusText(StatusBarText::Buffer,
                    QStringLiteral("Buffer: %1").arg(int(z.channelTable[c].outstanding)));
    UpdateConnectButtons(z, c);
    UpdateChannelButton(z, c, false);
    UpdateYappButtons(z);
    ShowChannelStatus(z);
    DrawYappProgress(z, c);
    ShowChannelMode(z);
}

void ShowChannelStatus(Core& z)
{
    const Channel& ch = z.channelTable[CurrentChannel(z)];
    const QString link =
        QString::number(ch.port + 1) + QLatin1Char(':') + platform::AnsiToUnicode(ch.remoteCall);
    QString text;
    switch (ch.linkState) {
    case LinkState::Free:
        text = QStringLiteral("Not connected");
        break;
    case LinkState::Connecting:
        text = QStringLiteral("Connecting to ") + link;
        break;
    case LinkState::Linked:
        text = QStringLiteral("Link with ") + link;
        break;
    case LinkState::Disconnecting:
        text = QStringLiteral("Disconnecting from ") + link;
        break;
    case LinkState::Monitoring:
        text = QStringLiteral("Monitoring");
        break;
    default:
        return;
    }
    z.Panes.SetStatusText(StatusBarText::ChannelStatus, text);
}

void ShowChannelMode(Core& z)
{
    static constexpr const char* YappStates[] = {"YAPP: ID", "YAPP: WH", "YAPP: DR",
                                                 "YAPP: HA", "YAPP: DT", "YAPP: EA"};
    const Channel& ch = z.channelTable[CurrentChannel(z)];
    QString text;
    if (ch.mode == ChannelMode::Talk)
        text = QStringLiteral("TALK");
    else if (ch.mode == ChannelMode::Monitor)
        text = QStringLiteral("MONITOR");
    else if (ch.mode == ChannelMode::Yapp && std::size_t(ch.yappState) < std::size(YappStates))
        text = QLatin1String(YappStates[std::size_t(ch.yappState)]);
    z.Panes.SetStatusText(StatusBarText::Mode, text);
}

void UpdateConnectButtons(Core& z, int c)
{
    if (c != CurrentChannel(z))
        return;
    switch (z.channelTable[c].linkState) {
    case LinkState::Free:
    case LinkState::Monitoring:
        z.Panes.SetConnectButtons(true, false);
        break;
    case LinkState::Connecting:
    case LinkState::Linked:
    case LinkState::Disconnecting:
        z.Panes.SetConnectButtons(false, true);
        break;
    default:
        break;
    }
}

void UpdateChannelButton(Core& z, int c, bool unread)
{
    if (!IsLinkChannel(c) || z.channelTable[c].remoteCall.isEmpty())
        return;
    // Runs for every text that arrives: a button that already shows it is
    // left alone.
    z.Panes.SetChannelButton(c, platform::AnsiToUnicode(z.channelTable[c].remoteCall), unread,
                             false);
}

void SetAppIcon(Core& z, int icon)
{
    if (icon < 0 || icon > 1 || icon == z.Panes.AppIconIndex)
        return;
    z.Panes.AppIconIndex = icon;
    emit z.Panes.AppIconChanged();
}

void ApplyPaneColors(Core& z) { emit z.Panes.PaneColorsChanged(); }

void ApplyPaneFonts(Core& z) { emit z.Panes.PaneFontsChanged(); }

void ApplicationActivated(Core& z)
{
    z.Panes.AppInactive = false;
    SetAppIcon(z, 0);
}

void ApplicationDeactivated(Core& z) { z.Panes.AppInactive = true; }

void ApplicationMinimized(Core& z) { z.Panes.AppMinimized = true; }

void ApplicationRestored(Core& z)
{
    z.Panes.AppMinimized = false;
    SetAppIcon(z, 0);
}

void ClearReceiveText(Core& z, int c)
{
    if (IsLinkChannel(c))
        z.channelTable[c].receiveText.clear();
}

void ClearTypingText(Core& z, int c)
{
    if (IsLinkChannel(c))
        z.channelTable[c].typingText.clear();
}

void ClearMonitorText(Core& z)
{
    z.channelTable[MonitorChannel].receiveText.clear();
    z.Panes.MonitorText.clear();
}
