#include "core/start_end.h"

#include "agw/engine_link.h"
#include "core/core.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "terminal/version.h"
#include "yapp/yapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// A start ended while one of its warnings waited goes no further.
void CreateFileIfMissing(Core& z, const QString& path, const QString& name)
{
    if (z.Closing || QFileInfo::exists(path))
        return;
    QFile f(path);
    // NewOnly: a file that appears meanwhile is never truncated.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        z.Boxes.Warning(QStringLiteral("Can't to create the \"%1\" file").arg(name));
}

void CreateDirIfMissing(Core& z, const QString& name)
{
    const QString path = z.AppDir + name;
    if (z.Closing || QFileInfo(path).isDir())
        return;
    if (!QDir().mkdir(path))
        z.Boxes.Warning(QStringLiteral("Can't to create the \"%1\" directory").arg(name));
}

} // namespace

void CreateMissingFiles(Core& z)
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

void SetMainCaption(Core& z)
{
    QByteArray caption = QByteArray("Marvolin by Dravik - Ver ") + MarvolinVersion +
                         " - Terminal: " + z.Cfg.terminalCall;
    if (!z.Cfg.mailboxCall.isEmpty())
        caption += " - MBX: " + z.Cfg.mailboxCall;
    z.Panes.SetCaption(QString::fromLatin1(caption));
}

void RunStartProgram(Core& z)
{
    SetAppIcon(z, 0);
    CreateMissingFiles(z);
    // Its warnings are the only boxes of the start: a signal while one
    // waited ends the start here.
    if (z.Closing)
        return;
    InitBeacon(z);
    z.Link.ClearPortList();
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
    z.Link.OpenTnc(z.Cfg.tncHost, z.Cfg.tncPort);
    z.Started = true;
}

bool CloseQuery(const Core& z)
{
    bool busyChannel = false;
    for (int c = 0; c < LinkChannels; ++c)
        busyChannel = busyChannel || z.channelTable[c].linkState != LinkState::Free;
    if (busyChannel &&
        !z.Boxes.Confirm(QStringLiteral(
            "Some Terminal connections are still active. Do you want to close the program?")))
        return false;
    bool busySession = false;
    for (const TMailBox& m : z.Mbx.MailBoxes)
        busySession = busySession || m.linkState != LinkState::Free;
    if (busySession &&
        !z.Boxes.Confirm(QStringLiteral(
            "Some MailBox connections are still active. Do you want to close the program?")))
        return false;
    return true;
}

void RunEndProgram(Core& z)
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
        z.Boxes.Warning(error);
    // A signal that closed that box as it waited may have come before
    // anybody saw it: the failure is reported as a signal end reports it.
    int exitStatus = 0;
    if (!saved && z.Terminated) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        exitStatus = 1;
    }
    if (z.OnEnded)
        z.OnEnded(exitStatus);
}

void RunCloseTerminal(Core& z)
{
    for (int c = 0; c < LinkChannels; ++c) {
        YappFlushReceived(z, c);
        FlushChannelLog(z, c);
    }
    z.Link.CloseTncAtEnd();
    FreeHeardList(z);
    z.Link.ClearPortList();
    FreeCallToLists(z);
    DoneBeacon(z);
}
