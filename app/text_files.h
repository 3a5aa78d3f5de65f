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
