#include "terminal/panes.h"

#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "terminal/filters.h"
#include "terminal/settings.h"
#include "terminal/terminal_hooks.h"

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

Panes::Panes(ChannelTable& channels, const MenuOptions& options, const QString& appDir,
             const TerminalHooks& hooks)
    : channels_(channels), options_(options), appDir_(appDir), hooks_(hooks)
{
    for (int c = 0; c < int(channelButtons_.size()); ++c)
        channelButtons_[c].caption = QStringLiteral("%1 ...").arg(c + 1);
}

void Panes::SetChannelButton(int c, const QString& caption, bool unread, bool restyle)
{
    ChannelButton& b = channelButtons_[c];
    if (!restyle && b.caption == caption && b.unread == unread)
        return;
    b.caption = caption;
    b.unread = unread;
    emit ChannelButtonChanged(c);
}

void Panes::SetConnectButtons(bool connectEnabled, bool disconnectEnabled)
{
    connectEnabled_ = connectEnabled;
    disconnectEnabled_ = disconnectEnabled;
    emit ConnectButtonsChanged();
}

void Panes::SetStatusText(StatusBarText field, const QString& text)
{
    statusTexts_[int(field)] = text;
    emit StatusTextChanged(field);
}

void Panes::SetCaption(const QString& caption)
{
    caption_ = caption;
    emit CaptionChanged();
}

PaneBatch::PaneBatch(Panes& panes) : panes_(panes) { emit panes_.ReadTurnStarted(); }

PaneBatch::~PaneBatch() { emit panes_.ReadTurnEnded(); }

void Panes::AddScreenText(int c, QByteArray t, bool notice)
{
    Channel& ch = channels_[c];
    if (notice) {
        QByteArray line;
        line.reserve(t.size() + 6);
        if (!ch.receiveText.isEmpty() && !ch.receiveText.endsWith('\n'))
            line += "\r\n";
        line += ":>" + t + "\r\n";
        t = line;
    }
    const QByteArray cut = AppendCapped(ch.receiveText, t);
    if (textListener_)
        textListener_->ChannelTextAppended(c, t, cut);
    const bool shown = c == shownChannel_;

    const qsizetype n = t.size();
    if (shown)
        UpdateChannelButton(c, false);
    else if (n > 0)
        UpdateChannelButton(c, true);

    if (!IsLinkChannel(c))
        return;
    if ((appMinimized || appInactive) && n > 0)
        SetAppIcon(1);
    if (options_.autosaveChannels) {
        ch.logText += t;
        if (ch.logText.size() > AutosaveLimit)
            FlushChannelLog(c);
    }
}

void Panes::AddChannelText(int c, const QByteArray& text, bool notice)
{
    if (c < 0 || c > MonitorChannel)
        return;
    AddScreenText(c, FilterScreenText(text), notice);
}

void Panes::AddMonitorText(const QByteArray& text)
{
    const QByteArray t = FilterScreenText(text);
    AddScreenText(MonitorChannel, t, false);
    const QByteArray cut = AppendCapped(monitorText, t);
    if (textListener_)
        textListener_->MonitorTextAppended(t, cut);
}

void Panes::FlushChannelLog(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = channels_[c];
    if (ch.logText.isEmpty())
        return;
    // The log is never re-created while the program runs: a missing file
    // takes nothing, and the text goes all the same.
    if (!appDir_.isEmpty())
        AppendToFile(appDir_ + QStringLiteral("CHANNELS/channel%1.txt").arg(c + 1), ch.logText);
    ch.logText.clear();
}

void Panes::SelectChannel(int c)
{
    if (c < 0 || c > MonitorChannel)
        return;
    const int left = shownChannel_;
    shownChannel_ = quint8(c);
    emit ChannelSelected(left, c);
    SetStatusText(StatusBarText::Buffer,
                  QStringLiteral("Buffer: %1").arg(int(channels_[c].outstanding)));
    UpdateConnectButtons(c);
    UpdateChannelButton(c, false);
    hooks_.ShowTransferButtons();
    ShowChannelStatus();
    hooks_.ShowTransferDisplay(c);
    ShowChannelMode();
}

void Panes::ShowChannelStatus()
{
    const Channel& ch = channels_[shownChannel_];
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
    SetStatusText(StatusBarText::ChannelStatus, text);
}

void Panes::ShowChannelMode()
{
    static constexpr const char* YappStates[] = {"YAPP: ID", "YAPP: WH", "YAPP: DR",
                                                 "YAPP: HA", "YAPP: DT", "YAPP: EA"};
    const Channel& ch = channels_[shownChannel_];
    QString text;
    if (ch.mode == ChannelMode::Talk)
        text = QStringLiteral("TALK");
    else if (ch.mode == ChannelMode::Monitor)
        text = QStringLiteral("MONITOR");
    else if (ch.mode == ChannelMode::Yapp && std::size_t(ch.yappState) < std::size(YappStates))
        text = QLatin1String(YappStates[std::size_t(ch.yappState)]);
    SetStatusText(StatusBarText::Mode, text);
}

void Panes::UpdateConnectButtons(int c)
{
    if (c != shownChannel_)
        return;
    switch (channels_[c].linkState) {
    case LinkState::Free:
    case LinkState::Monitoring:
        SetConnectButtons(true, false);
        break;
    case LinkState::Connecting:
    case LinkState::Linked:
    case LinkState::Disconnecting:
        SetConnectButtons(false, true);
        break;
    default:
        break;
    }
}

void Panes::UpdateChannelButton(int c, bool unread)
{
    if (!IsLinkChannel(c) || channels_[c].remoteCall.isEmpty())
        return;
    // Runs for every text that arrives: a button that already shows it is
    // left alone.
    SetChannelButton(c, platform::AnsiToUnicode(channels_[c].remoteCall), unread, false);
}

void Panes::SetAppIcon(int icon)
{
    if (icon < 0 || icon > 1 || icon == appIconIndex)
        return;
    appIconIndex = icon;
    emit AppIconChanged();
}

void Panes::ApplyPaneColors() { emit PaneColorsChanged(); }

void Panes::ApplyPaneFonts() { emit PaneFontsChanged(); }

void Panes::ApplicationActivated()
{
    appInactive = false;
    SetAppIcon(0);
}

void Panes::ApplicationDeactivated() { appInactive = true; }

void Panes::ApplicationMinimized() { appMinimized = true; }

void Panes::ApplicationRestored()
{
    appMinimized = false;
    SetAppIcon(0);
}

void Panes::ClearReceiveText(int c)
{
    if (IsLinkChannel(c))
        channels_[c].receiveText.clear();
}

void Panes::ClearTypingText(int c)
{
    if (IsLinkChannel(c))
        channels_[c].typingText.clear();
}

void Panes::ClearMonitorText()
{
    channels_[MonitorChannel].receiveText.clear();
    monitorText.clear();
}

void Panes::ApplyOemCharset()
{
    const bool oem = options_.oem;
    if (oemPanes == oem)
        return;
    oemPanes = oem;
    emit PaneCodePageChanged();
}
