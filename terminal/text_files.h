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
void editWelcomeTriggered(Zelk& z);
void editBeaconTriggered(Zelk& z);
void editInfoTriggered(Zelk& z);
void editByeTriggered(Zelk& z);
void saveChannelTriggered(Zelk& z);
void receiveFontTriggered(Zelk& z);
void typingFontTriggered(Zelk& z);
void monitorFontTriggered(Zelk& z);
void receiveColorTriggered(Zelk& z);
void typingColorTriggered(Zelk& z);
void monitorColorTriggered(Zelk& z);
void selectedColorTriggered(Zelk& z);

// The file name that "Save Channel" offers for the shown channel.
QString SaveChannelFileName(const Zelk& z);
// Editor text (lines separated by "\n") as the file stores it: every line
// ended by carriage return and line feed.
QByteArray EditorFileBytes(const QString& editorText);
// File bytes as the editor shows them.
QString EditorTextFromFile(const QByteArray& bytes);
