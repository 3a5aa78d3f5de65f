#pragma once

#include <QByteArray>
#include <QString>

struct Core;

// The warning for an MH-lines text as typed, empty when it is valid; *value
// gets the number then.
QString MHLinesFault(const QByteArray& typed, qint32* value = nullptr);

// Takes the settings of the slash commands as confirmed: the rows of an /MH
// reply and whether stations on links that we started may use the commands.
// An MH-lines text that does not pass keeps both settings as they were (false).
bool ApplyRemoteSettings(Core& z, const QByteArray& mhLinesTyped, bool outgoing);
