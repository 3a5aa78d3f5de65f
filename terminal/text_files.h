#pragma once

#include "terminal/settings.h"

#include <QByteArray>
#include <QString>

struct Core;

// The texts of "welcome.txt", "info.txt" and "bye.txt"; the beacon text is
// kept in the beacon record.
struct TTextFiles {
    QByteArray WelcomeText; // filtered: lines end with a single carriage return
    QByteArray InfoText;    // as loaded, or filtered after an edit
    QByteArray ByeText;     // the same
};

// Each appends its file to its text (beacon and welcome text filtered); a
// missing or unreadable file adds nothing.
void LoadBeaconText(Core& z);
void LoadWelcomeText(Core& z);
void LoadByeText(Core& z);
void LoadInfoText(Core& z);

// The text files that the operator edits.
enum class TextFile { Welcome, Beacon, Info, Bye };
// "welcome.txt", "beacon.txt", "info.txt", "bye.txt".
const char* TextFileName(TextFile file);

// A text file as the editor shows it.
struct TextForEditor {
    bool read = false;          // false: the file could not be read, nothing is shown
    bool byteOrderMark = false; // the file begins with a byte-order mark
    QString text;
};
TextForEditor ReadTextForEditor(const Core& z, TextFile file);
// The edited text is in effect at once, whatever happens to the file; the
// file is written with the mark it began with, and a warning tells when it
// cannot be.
void StoreEditedText(Core& z, TextFile file, const QString& edited, bool byteOrderMark);

// "Save Channel": the lines of the receive pane (bytes through the code
// page it shows them in) into the file, the last one ended like the others;
// a warning when the file cannot be written.
void SaveChannelText(Core& z, const QString& path, QByteArray lines);

// A font or colour chosen for a pane: stored in the settings and shown; a
// colour is written to "zelk.ini" at once (a warning when it cannot be), and
// the selection colour shows at the next change of focus.
void StorePaneFont(Core& z, PaneFont& stored, const PaneFont& chosen);
void StorePaneColor(Core& z, qint32& stored, qint32 chosen);

// The file name that "Save Channel" offers for the shown channel.
QString SaveChannelFileName(const Core& z);
// Editor text (lines separated by "\n") as the file stores it: every line
// ended by carriage return and line feed.
QByteArray EditorFileBytes(const QString& editorText);
// File bytes as the editor shows them.
QString EditorTextFromFile(const QByteArray& bytes);
