#pragma once

#include <QByteArray>

struct Zelk;

// The texts of "welcome.txt", "info.txt" and "bye.txt"; the beacon text is
// kept in the beacon record.
struct TTextFiles {
    QByteArray WelcomeText;
    QByteArray InfoText;
    QByteArray ByeText;
};

void LoadBeaconText(Zelk& z);
void LoadWelcomeText(Zelk& z);
void LoadByeText(Zelk& z);
void LoadInfoText(Zelk& z);

// Menu commands of the text files, the pane fonts and colours.
void Editbeacontxt1Click(Zelk& z); // 'Edit "welcome.txt"'
void Editbeacontxt2Click(Zelk& z); // 'Edit "beacon.txt"'
void Editinfotxt1Click(Zelk& z);
void Editbyetxt1Click(Zelk& z);
void SaveChannel1Click(Zelk& z);
void RXWindowfont1Click(Zelk& z);
void TXWindowfont1Click(Zelk& z);
void Monitorfont1Click(Zelk& z);
void RXwindowcolor1Click(Zelk& z);
void TXwindowcolor1Click(Zelk& z);
void Monitorwindowcolor1Click(Zelk& z);
void Selectedwindowcolor1Click(Zelk& z);
