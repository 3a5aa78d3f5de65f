#pragma once

#include <QByteArray>

struct Zelk;

// Received connected data of a channel, for the slash commands.
void RemoteCommandInput(Zelk& z, int c, const QByteArray& data);
