#pragma once

#include <QByteArray>
#include <QString>

class Beacon;
namespace platform {
class MessageBoxes;
}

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

// The texts of "welcome.txt", "info.txt" and "bye.txt" in the program
// directory; the beacon text is kept in the beacon record.
class TextFiles {
public:
    // appDir is set at start.
    TextFiles(const QString& appDir, Beacon& beacon, platform::MessageBoxes& boxes);

    QByteArray welcomeText; // filtered: lines end with a single carriage return
    QByteArray infoText;    // as loaded, or filtered after an edit
    QByteArray byeText;     // the same

    // Each appends its file to its text (beacon and welcome text filtered); a
    // missing or unreadable file adds nothing.
    void LoadBeaconText();
    void LoadWelcomeText();
    void LoadByeText();
    void LoadInfoText();

    TextForEditor ReadTextForEditor(TextFile file) const;
    // The edited text is in effect at once, whatever happens to the file;
    // the file is written with the mark it began with, and a warning tells
    // when it cannot be.
    void StoreEditedText(TextFile file, const QString& edited, bool byteOrderMark);

    // "Save Channel": the lines of the receive pane (bytes through the code
    // page it shows them in) into the file, the last one ended like the
    // others; a warning when the file cannot be written.
    void SaveChannelText(const QString& path, QByteArray lines);

private:
    QByteArray ReadTextFile(const char* name, bool* ok = nullptr) const;
    // Appends a text file to text chunk by chunk; a file that is missing or
    // cannot be read adds what was read before the failure.
    void LoadTextFile(const char* name, QByteArray& text, bool filter) const;
    QByteArray& TextOf(TextFile file);

    const QString& appDir_;
    Beacon& beacon_;
    platform::MessageBoxes& boxes_;
};

// The file name that "Save Channel" offers for the shown channel.
QString SaveChannelFileName(int shownChannel);
