/*
 * Builds a dialog captioned "MHeard list" as a child of z.Form1.
 */
#include "dialogs/mheard_list.h"

#include "app/zelk.h"

TForm5::TForm5(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("MHeard list"));
}

void MHeardList1Click(Zelk&) {}
