/*
 * Builds a titled dialog parented to whatever Form1 holds at construction.
 */
#include "mailbox/mbx_win_msg.h"

#include "app/zelk.h"

TForm8::TForm8(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Message Editor"));
}
