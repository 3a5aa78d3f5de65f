/*
 * Gives the dialog its caption and z.Form1 as parent widget.
 */
#include "dialogs/station_setup.h"

#include "app/zelk.h"

TForm2::TForm2(Zelk& z) : QDialog(z.Form1.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Station Setup"));
}

void Stationsetup1Click(Zelk&) {}
