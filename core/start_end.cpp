#include "core/core.h"

#include "agw/engine_link.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "terminal/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// A start ended while one of its warnings waited goes no further.
void Core::CreateFileIfMissing(const QString& path, const QString& name)
{
    if (closing || QFileInfo::exists(path))
        return;
    QFile f(path);
    // NewOnly: a file that appears meanwhile is never truncated.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        terminal.boxes.Warning(QStringLiteral("Can't to create the \"%1\" file").arg(name));
}

void Core::CreateDirIfMissing(const QString& name)
{
    const QString path = terminal.appDir + name;
    if (closing || QFileInfo(path).isDir())
        return;
    if (!QDir().mkdir(path))
        terminal.boxes.Warning(QStringLiteral("Can't to create the \"%1\" directory").arg(name));
}

void Core::CreateMissingFiles()
{
    terminal.appDir = terminal.programDir;
    if (!terminal.appDir.endsWith(QLatin1Char('/')))
        terminal.appDir += QLatin1Char('/');
    for (const char* name : {"mheard.lst", "beacon.txt", "welcome.txt", "bye.txt", "info.txt"})
        CreateFileIfMissing(terminal.appDir + QLatin1String(name), QLatin1String(name));
    CreateDirIfMissing(QStringLiteral("YAPP"));
    CreateDirIfMissing(QStringLiteral("CHANNELS"));
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("channel%1.txt").arg(n);
        CreateFileIfMissing(terminal.appDir + QStringLiteral("CHANNELS/") + name, name);
    }
}

void Core::SetMainCaption()
{
    QByteArray caption = QByteArray("Marvolin by Dravik - Ver ") + MarvolinVersion +
                         " - Terminal: " + terminal.settings.terminalCall;
    if (!terminal.settings.mailboxCall.isEmpty())
        caption += " - MBX: " + terminal.settings.mailboxCall;
    terminal.panes.SetCaption(QString::fromLatin1(caption));
}

void Core::RunStartProgram()
{
    terminal.panes.SetAppIcon(0);
    CreateMissingFiles();
    // Its warnings are the only boxes of the start: a signal while one
    // waited ends the start here.
    if (closing)
        return;
    terminal.beacon.InitBeacon();
    terminal.link.ClearPortList();
    terminal.heardList.Clear();
    terminal.heardList.LoadHeardList();
    mailbox.MailboxInit();
    terminal.channels.ResetAllChannels();
    terminal.connectHistory.Clear();
    terminal.LoadSettings();
    terminal.texts.LoadBeaconText();
    terminal.texts.LoadWelcomeText();
    terminal.texts.LoadByeText();
    terminal.texts.LoadInfoText();
    mailbox.UpdateMailInfo();
    SetMainCaption();
    // Socket errors are events of the link and never show anything.
    terminal.link.OpenTnc(terminal.settings.tncHost, terminal.settings.tncPort);
    started = true;
}

bool Core::CloseQuery() const
{
    bool busyChannel = false;
    for (int c = 0; c < LinkChannels; ++c)
        busyChannel = busyChannel || terminal.channels[c].linkState != LinkState::Free;
    if (busyChannel &&
        !terminal.boxes.Confirm(QStringLiteral(
            "Some Terminal connections are still active. Do you want to close the program?")))
        return false;
    bool busySession = false;
    for (const MailboxSession& m : mailbox.sessions)
        busySession = busySession || m.linkState != LinkState::Free;
    if (busySession &&
        !terminal.boxes.Confirm(QStringLiteral(
            "Some MailBox connections are still active. Do you want to close the program?")))
        return false;
    return true;
}

void Core::RunEndProgram()
{
    closing = true;
    QString error;
    const bool saved = terminal.SaveSettings(&error);
    // A configuration that cannot be written must not cost the heard list,
    // the received data or the logs: the end goes on, and says so once.
    terminal.heardList.SaveHeardList();
    RunCloseTerminal();
    mailbox.MailboxDone();
    // At a logout or a kill nobody may be there to answer a box.
    if (!saved && !terminated)
        terminal.boxes.Warning(error);
    // A signal that closed that box as it waited may have come before
    // anybody saw it: the failure is reported as a signal end reports it.
    int exitStatus = 0;
    if (!saved && terminated) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        exitStatus = 1;
    }
    if (onEnded)
        onEnded(exitStatus);
}

void Core::RunCloseTerminal()
{
    for (int c = 0; c < LinkChannels; ++c) {
        yapp.YappFlushReceived(c);
        terminal.panes.FlushChannelLog(c);
    }
    terminal.link.CloseTncAtEnd();
    terminal.heardList.Clear();
    terminal.link.ClearPortList();
    terminal.connectHistory.Clear();
    terminal.beacon.DoneBeacon();
}
