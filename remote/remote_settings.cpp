/*
 * Checks a typed row count in stages, each with its own message, and lets the settings be written
 * only after the last stage has passed.
 */
#include "remote/remote_settings.h"

#include "remote/remote_commands.h"
#include "terminal/filters.h"
#include "terminal/terminal.h"

QString MHLinesFault(const QByteArray& typed, qint32* value)
{
    const QByteArray s = TrimText(typed);
    if (s != KeepDigits(s))
        return QStringLiteral("Invalid MH-lines value!");
    bool ok = false;
    const qint32 v = s.toInt(&ok);
    // Digits alone are not enough: an empty text gets this far, as does a number too large for an
    // int, and toInt refuses both.
    if (!ok)
        return QStringLiteral("'%1' is not a valid integer value!").arg(QString::fromLatin1(s));
    if (v < 1 || v > 100)
        return QStringLiteral("MH-lines value must be in range of [1..100] bytes!");
    if (value)
        *value = v;
    return {};
}

bool RemoteCommands::ApplyRemoteSettings(const QByteArray& mhLinesTyped, bool outgoing)
{
    qint32 lines = 0;
    if (!MHLinesFault(mhLinesTyped, &lines).isEmpty())
        return false;
    terminal_.settings.heardReplyLines = lines;
    terminal_.settings.remoteCommandsOnOutgoing = outgoing;
    return true;
}
