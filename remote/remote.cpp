#include "remote/remote.h"

#include "app/zelk.h"

void RemoteCommandInput(Zelk&, int, const QByteArray&) {}
