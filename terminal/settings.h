#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct Core;

// Colour values as "zelk.ini" stores them: 0x00BBGGRR for a plain colour,
// the top bit set for a system colour whose index is in the low byte.
constexpr qint32 clWindow = qint32(0x80000005u);
constexpr qint32 clWindowText = qint32(0x80000008u);

// A pane font as "zelk.ini" stores it.
struct TPaneFont {
    QByteArray Name = "Courier New";
    qint32 Size = 10;            // points
    qint32 Color = clWindowText; // stored colour value
    quint8 Style = 0;            // 1 bold, 2 italic, 4 underline, 8 strikeout
};

// Where the main window stands, how large it is and how high its typing and
// monitor panes are, as "zelk.ini" keeps them; the window's design until a
// file says otherwise.
struct WindowPlacement {
    int Left = 142;
    int Top = 109;
    int Width = 879;
    int Height = 532;
    int TypingPaneHeight = 89;
    int MonitorPaneHeight = 89;
};

// The settings that "zelk.ini" holds and that many parts of the program read.
struct TSettings {
    QByteArray IncomingCall;    // terminal call as configured
    QByteArray MbxIncomingCall; // mailbox call as configured, empty for none
    QByteArray TerminalCall;    // terminal call in use until the program ends
    QByteArray MbxCall;         // mailbox call in use, empty = no mailbox
    QByteArray LastCallFrom;    // CallFrom last used in the Connect dialog
    QByteArray TncHost = "127.0.0.1";
    quint16 TncPort = 8000;
    quint16 Paclen = 80;
    qint32 MHLines = 0;
    bool RMTOutgoing = false;
    qint32 TXWinColor = 0;
    qint32 MonWinColor = 0;
    qint32 RXWinColor = 0;
    qint32 SelWinColor = 0;
    TPaneFont TXWinFont, MonWinFont, RXWinFont;
    bool DoubleBuffered = true;
    // Taken by the main window after a load; it puts its own in before a save.
    WindowPlacement Placement;
};

// The five options of the main menu that toggle; their design states.
struct TMenuOptions {
    bool YappAutoReceive = true;
    bool AutosaveChannels = true;
    bool ChatKeepalive = false;
    bool Oem = true;
    bool Echo = true;
};

// Reads "zelk.ini" into the settings, the beacon record, the menu options,
// the fonts, colours and window geometry.
void LoadSettings(Core& z);
// Writes every key back; false (with the reason in *error) when the file
// could not be written.
bool SaveSettings(Core& z, QString* error = nullptr);
