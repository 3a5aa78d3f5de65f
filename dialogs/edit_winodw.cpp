/*
 * Builds a dialog with z.Form1 as its parent.
 */
#include "dialogs/edit_winodw.h"

#include "app/zelk.h"

TForm3::TForm3(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral(""));
}
