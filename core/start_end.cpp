#include "core/start_end.h"

#include "agw/engine_link.h"
#include "core/core.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "terminal/version.h"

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
        z.terminal.boxes.Warning(QStringLiteral("Can't to create the \"%1\" file").arg(name));
}

void CreateDirIfMissing(Core& z, const QString& name)
{
    const QString path = z.terminal.appDir + name;
    if (z.Closing || QFileInfo(path).isDir())
        return;
    if (!QDir().mkdir(path))
        z.terminal.boxes.Warning(QStringLiteral("Can't to create the \"%1\" directory").arg(name));
}

} // namespace

void CreateMissingFiles(Core& z)
{
    z.terminal.appDir = z.terminal.programDir;
    if (!z.terminal.appDir.endsWith(QLatin1Char('/')))
        z.terminal.appDir += QLatin1Char('/');
    for (const char* name : {"mheard.lst", "beacon.txt", "welcome.txt", "bye.txt", "info.txt"})
        CreateFileIfMissing(z, z.terminal.appDir + QLatin1String(name), QLatin1String(name));
    CreateDirIfMissing(z, QStringLiteral("YAPP"));
    CreateDirIfMissing(z, QStringLiteral("CHANNELS"));
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("channel%1.txt").arg(n);
        CreateFileIfMissing(z, z.terminal.appDir + QStringLiteral("CHANNELS/") + name, name);
    }
}

void SetMainCaption(Core& z)
{
    QByteArray caption = QByteArray("Marvolin by Dravik - Ver ") + MarvolinVersion +
                         " - Terminal: " + z.terminal.settings.terminalCall;
    if (!z.terminal.settings.mailboxCall.isEmpty())
        caption += " - MBX: " + z.terminal.settings.mailboxCall;
    z.terminal.panes.SetCaption(QString::fromLatin1(caption));
}

void RunStartProgram(Core& z)
{
    z.terminal.panes.SetAppIcon(0);
    CreateMissingFiles(z);
    // Its warnings are the only boxes of the start: a signal while one
    // waited ends the start here.
    if (z.Closing)
        return;
    z.terminal.beacon.InitBeacon();
    z.terminal.link.ClearPortList();
    z.terminal.heardList.Clear();
    z.terminal.heardList.LoadHeardList();
    z.mailbox.MailboxInit();
    z.terminal.channels.ResetAllChannels();
    z.terminal.connectHistory.Clear();
    z.terminal.LoadSettings();
    z.terminal.texts.LoadBeaconText();
    z.terminal.texts.LoadWelcomeText();
    z.terminal.texts.LoadByeText();
    z.terminal.texts.LoadInfoText();
    z.mailbox.UpdateMailInfo();
    SetMainCaption(z);
    // Socket errors are events of the link and never show anything.
    z.terminal.link.OpenTnc(z.terminal.settings.tncHost, z.terminal.settings.tncPort);
    z.Started = true;
}

bool CloseQuery(const Core& z)
{
    bool busyChannel = false;
    for (int c = 0; c < LinkChannels; ++c)
        busyChannel = busyChannel || z.terminal.channels[c].linkState != LinkState::Free;
    if (busyChannel &&
        !z.terminal.boxes.Confirm(QStringLiteral(
            "Some Terminal connections are still active. Do you want to close the program?")))
        return false;
    bool busySession = false;
    for (const MailboxSession& m : z.mailbox.sessions)
        busySession = busySession || m.linkState != LinkState::Free;
    if (busySession &&
        !z.terminal.boxes.Confirm(QStringLiteral(
            "Some MailBox connections are still active. Do you want to close the program?")))
        return false;
    return true;
}

void RunEndProgram(Core& z)
{
    z.Closing = true;
    QString error;
    const bool saved = z.terminal.SaveSettings(&error);
    // A configuration that cannot be written must not cost the heard list,
    // the received data or the logs: the end goes on, and says so once.
    z.terminal.heardList.SaveHeardList();
    RunCloseTerminal(z);
    z.mailbox.MailboxDone();
    // At a logout or a kill nobody may be there to answer a box.
    if (!saved && !z.Terminated)
        z.terminal.boxes.Warning(error);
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
        z.yapp.YappFlushReceived(c);
        z.terminal.panes.FlushChannelLog(c);
    }
    z.terminal.link.CloseTncAtEnd();
    z.terminal.heardList.Clear();
    z.terminal.link.ClearPortList();
    z.terminal.connectHistory.Clear();
    z.terminal.beacon.DoneBeacon();
}
