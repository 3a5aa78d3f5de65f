#pragma once

#include <QByteArray>
#include <QString>

struct Zelk;

// The texts of "welcome.txt", "info.txt" and "bye.txt"; the beacon text is
// kept in the beacon record.
struct TTextFiles {
    QByteArray WelcomeText; // filtered: lines end with a single carriage return
    QByteArray InfoText;    // as loaded, or filtered after an edit
    QByteArray ByeText;     // the same
};

// Each appends its file to its text (beacon and welcome text filtered); a
// missing or unreadable file adds nothing.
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

// The file name that "Save Channel" offers for the shown channel.
QString SaveChannelFileName(const Zelk& z);
// Editor text (lines separated by "\n") as the file stores it: every line
// ended by carriage return and line feed.
QByteArray EditorFileBytes(const QString& editorText);
// File bytes as the editor shows them.
QString EditorTextFromFile(const QByteArray& bytes);
