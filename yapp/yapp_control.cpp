#include "yapp/yapp_control.h"

#include "core/core.h"
#include "terminal/channels.h"
#include "yapp/yapp.h"
#include "yapp/yapp_receiver.h"
#include "yapp/yapp_sender.h"

#include <algorithm>
#include <cmath>

// Qt takes the patterns from the last parentheses of each entry, separated by
// blanks; "*" stands for every file, as "*.*" does on Windows (here "*.*"
// would leave out the names without a dot).
const char* const YappOpenFilter = "All files (*);;"
                                   "Archives (*.rar, *.zip, *.arj, *.7z) (*.rar *.zip *.arj *.7z);;"
                                   "Documents (*.txt, *.doc, *.pdf) (*.txt *.doc *.pdf);;"
                                   "Images (*.jpg, *.bmp, *.gif, *.png) (*.jpg *.bmp *.gif *.png);;"
                                   "Sounds (*.wav, *.mid, *.mp3) (*.wav *.mid *.mp3)";

namespace {

// The shown channel, when it is a linked talk channel that may start a send.
int SendingChannel(Core& z)
{
    const int c = z.terminal.panes.ShownChannel();
    if (!IsLinkChannel(c))
        return -1;
    const Channel& ch = z.terminal.channels[c];
    return ch.mode == ChannelMode::Talk && ch.linkState == LinkState::Linked ? c : -1;
}

} // namespace

QString FormatByteSize(qint64 count, const QLocale& locale)
{
    static constexpr const char* Units[] = {"Kb", "Mb", "Gb", "Tb"};
    QLocale numbers = locale;
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = QString::number(count) + QLatin1Char('b');
    double divisor = 1024.0;
    for (const char* unit : Units) {
        if (double(count) < divisor)
            break;
        text = numbers.toString(double(count) / divisor, 'f', 2) + QLatin1String(unit);
        divisor *= 1024.0;
    }
    return text;
}

int YappBarWidth(qint64 done, qint64 total, int width)
{
    if (total <= 0)
        return 0;
    const float scale = float(width) / float(total);
    const long bar = std::lround(double(done) * double(scale));
    return int(std::clamp<long>(bar, 0, width));
}

void UpdateYappButtons(Core& z)
{
    const ChannelMode mode = z.terminal.channels[z.terminal.panes.ShownChannel()].mode;
    const bool transfer = mode == ChannelMode::Yapp;
    z.Yapp.AbortEnabled = transfer;
    z.Yapp.SendEnabled = !transfer && mode != ChannelMode::Monitor;
    emit z.Yapp.ButtonsChanged();
}

void DrawYappProgress(Core& z, int c)
{
    if (c < 0 || c > MonitorChannel)
        return;
    const Channel& ch = z.terminal.channels[c];
    TYappState::TransferDisplay& d = z.Yapp.Display;
    d.Total = ch.yappFileSize;
    d.Done = ch.yappBytesDone;
    d.Text.clear();
    if (d.Total > 0)
        d.Text = FormatByteSize(d.Done) + QStringLiteral(" / ") + FormatByteSize(d.Total);
    emit z.Yapp.TransferDisplayChanged();
}

void SendYappFile(Core& z, const QString& path)
{
    const int c = SendingChannel(z);
    if (c < 0)
        return;
    z.terminal.channels[c].yappFilePath = path;
    YappStartSend(z, c);
}

void AbortYappTransfer(Core& z)
{
    const int c = z.terminal.panes.ShownChannel();
    if (IsLinkChannel(c) && z.terminal.channels[c].mode == ChannelMode::Yapp)
        YappAbort(z, c);
}

void OpenYappDirectory(Core& z)
{
    if (z.Yapp.Folders)
        z.Yapp.Folders->Open(z.terminal.appDir + QStringLiteral("YAPP"));
}
