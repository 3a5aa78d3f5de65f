#include "core/start_end.h"

#include "agw/engine_link.h"
#include "app/zelk.h"
#include "platform/dialogs.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "yapp/yapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// A start ended while one of its warnings waited goes no further.
void CreateFileIfMissing(Zelk& z, const QString& path, const QString& name)
{
    if (z.Closing || QFileInfo::exists(path))
        return;
    QFile f(path);
    // NewOnly: a file that appears meanwhile is never truncated.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        z.Dlg.Warning(QStringLiteral("Can't to create the \"%1\" file").arg(name));
}

void CreateDirIfMissing(Zelk& z, const QString& name)
{
    const QString path = z.AppDir + name;
    if (z.Closing || QFileInfo(path).isDir())
        return;
    if (!QDir().mkdir(path))
        z.Dlg.Warning(QStringLiteral("Can't to create the \"%1\" directory").arg(name));
}

} // namespace

void CreateMissingFiles(Zelk& z)
{
    z.AppDir = z.ProgramDir;
    if (!z.AppDir.endsWith(QLatin1Char('/')))
        z.AppDir += QLatin1Char('/');
    for (const char* name : {"mheard.lst", "beacon.txt", "welcome.txt", "bye.txt", "info.txt"})
        CreateFileIfMissing(z, z.AppDir + QLatin1String(name), QLatin1String(name));
    CreateDirIfMissing(z, QStringLiteral("YAPP"));
    CreateDirIfMissing(z, QStringLiteral("CHANNELS"));
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("channel%1.txt").arg(n);
        CreateFileIfMissing(z, z.AppDir + QStringLiteral("CHANNELS/") + name, name);
    }
}

void SetMainCaption(Zelk& z)
{
    QByteArray caption = "Marvolin by Dravik - Ver 0.41b - Terminal: " + z.Cfg.TerminalCall;
    if (!z.Cfg.MbxCall.isEmpty())
        caption += " - MBX: " + z.Cfg.MbxCall;
    z.Panes.SetCaption(QString::fromLatin1(caption));
}

void RunStartProgram(Zelk& z)
{
    SetAppIcon(z, 0);
    CreateMissingFiles(z);
    // Its warnings are the only boxes of the start: a signal while one
    // waited ends the start here.
    if (z.Closing)
        return;
    InitBeacon(z);
    CreatePortList(z.Link);
    CreateHeardList(z);
    LoadHeardList(z);
    MailboxInit(z);
    ResetAllChannels(z);
    CreateCallToLists(z);
    LoadSettings(z);
    LoadBeaconText(z);
    LoadWelcomeText(z);
    LoadByeText(z);
    LoadInfoText(z);
    UpdateMailInfo(z);
    SetMainCaption(z);
    // Socket errors are events of the link and never show anything.
    OpenTnc(z.Link, z.Cfg.TncHost, z.Cfg.TncPort);
    z.Started = true;
}

bool CloseQuery(const Zelk& z)
{
    bool busyChannel = false;
    for (int c = 0; c < LinkChannels; ++c)
        busyChannel = busyChannel || z.ChannelTable[c].LinkState != LinkFree;
    if (busyChannel &&
        !z.Dlg.Confirm(QStringLiteral(
            "Some Terminal connections are still active. Do you want to close the program?")))
        return false;
    bool busySession = false;
    for (const TMailBox& m : z.Mbx.MailBoxes)
        busySession = busySession || m.LinkState != 0;
    if (busySession &&
        !z.Dlg.Confirm(QStringLiteral(
            "Some MailBox connections are still active. Do you want to close the program?")))
        return false;
    return true;
}

void RunEndProgram(Zelk& z)
{
    z.Closing = true;
    QString error;
    const bool saved = SaveSettings(z, &error);
    // A configuration that cannot be written must not cost the heard list,
    // the received data or the logs: the end goes on, and says so once.
    SaveHeardList(z);
    RunCloseTerminal(z);
    MailboxDone(z);
    // At a logout or a kill nobody may be there to answer a box.
    if (!saved && !z.Terminated)
        z.Dlg.Warning(error);
    // A signal that closed that box as it waited may have come before
    // anybody saw it: the failure is reported as a signal end reports it.
    if (!saved && z.Terminated) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        z.ExitStatus = 1;
    }
    if (z.OnClosed)
        z.OnClosed();
}

void RunCloseTerminal(Zelk& z)
{
    for (int c = 0; c < LinkChannels; ++c) {
        YappFlushReceived(z, c);
        FlushChannelLog(z, c);
    }
    CloseTncAtEnd(z.Link);
    AgwClose();
    FreeHeardList(z);
    FreePortList(z.Link);
    FreeCallToLists(z);
    DoneBeacon(z);
}
