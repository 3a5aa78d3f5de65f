/*
 * Builds a titled dialog as a child of Form1.
 */
#include "dialogs/about.h"

#include "app/zelk.h"

TForm6::TForm6(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("About"));
}

void About2Click(Zelk&) {}
