#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Colour values as "zelk.ini" stores them: 0x00BBGGRR for a plain colour,
// the top bit set for a system colour whose index is in the low byte.
constexpr qint32 SystemWindowColor = qint32(0x80000005u);
constexpr qint32 SystemWindowTextColor = qint32(0x80000008u);

// A pane font as "zelk.ini" stores it.
struct PaneFont {
    QByteArray name = "Courier New";
    qint32 size = 10;                     // points
    qint32 color = SystemWindowTextColor; // stored colour value
    quint8 style = 0;                     // 1 bold, 2 italic, 4 underline, 8 strikeout
};

// Where the main window stands, how large it is and how high its typing and
// monitor panes are, as "zelk.ini" keeps them; the window's design until a
// file says otherwise.
struct WindowPlacement {
    int left = 142;
    int top = 109;
    int width = 879;
    int height = 532;
    int typingPaneHeight = 89;
    int monitorPaneHeight = 89;
};

// The settings that "zelk.ini" holds and that many parts of the program read.
struct Settings {
    QByteArray configuredTerminalCall; // terminal call as configured
    QByteArray configuredMailboxCall;  // mailbox call as configured, empty for none
    QByteArray terminalCall;           // terminal call in use until the program ends
    QByteArray mailboxCall;            // mailbox call in use, empty = no mailbox
    QByteArray lastCallFrom;           // CallFrom last used in the Connect dialog
    QByteArray tncHost = "127.0.0.1";
    quint16 tncPort = 8000;
    quint16 paclen = 80;
    qint32 heardReplyLines = 0;            // lines of the heard list that "/MH" gives at most
    bool remoteCommandsOnOutgoing = false; // the slash commands also on links we started
    qint32 typingPaneColor = 0;
    qint32 monitorPaneColor = 0;
    qint32 receivePaneColor = 0;
    qint32 focusedPaneColor = 0; // the background of the pane that has the focus
    PaneFont typingPaneFont, monitorPaneFont, receivePaneFont;
    bool doubleBuffered = true;
    // Taken by the main window after a load; it puts its own in before a save.
    WindowPlacement placement;
};

// The five options of the main menu that toggle; their design states.
struct MenuOptions {
    bool yappAutoReceive = true;
    bool autosaveChannels = true;
    bool chatKeepalive = false;
    bool oem = true;
    bool echo = true;
};
