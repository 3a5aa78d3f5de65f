/*
 * Builds a titled dialog; Form1, when set, deletes it as Qt parent.
 */
#include "mailbox/mbx_win.h"

#include "app/zelk.h"

TForm7::TForm7(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Mailbox"));
}

void RxSpeedButton16Click(Zelk&) {}
