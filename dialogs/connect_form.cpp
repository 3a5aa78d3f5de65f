/*
 * Builds a dialog captioned "Connect" as a child of z.Form1.
 */
#include "dialogs/connect_form.h"

#include "app/zelk.h"

TForm4::TForm4(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Connect"));
}

void RxSpeedButton9Click(Zelk&) {}
void RxSpeedButton10Click(Zelk&) {}
