#include "remote/remote_settings.h"

#include "app/zelk.h"

TForm9::TForm9(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Remote Commands"));
}

void RemoteCommands1Click(Zelk&) {}
