#pragma once

#include "agw/engine_link.h"
#include "platform/clock.h"
#include "terminal/beacon.h"
#include "terminal/channels.h"
#include "terminal/connect_history.h"
#include "terminal/connect_request.h"
#include "terminal/heard_list.h"
#include "terminal/panes.h"
#include "terminal/settings.h"
#include "terminal/station_setup.h"
#include "terminal/terminal_hooks.h"
#include "terminal/text_files.h"

#include <QString>

#include <optional>

namespace platform {
class MessageBoxes;
}

// The terminal without its windows: the link to the server, the settings,
// the channels, what the panes show, the heard list, the beacons, the
// connect history and the text files of one run. The program that creates
// it listens to the link and fills in the hooks.
class Terminal {
public:
    Terminal(AgwLinkListener& listener, const QString& programDir, platform::MessageBoxes& boxes);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Reads "zelk.ini" into the settings, the beacon record, the menu
    // options, the fonts, colours and window geometry.
    void LoadSettings();
    // Writes every key back; false (with the reason in *error) when the
    // file could not be written.
    bool SaveSettings(QString* error = nullptr);

    // The station setup: the values configured now; whether the typed call
    // signs differ from the ones in use (compared as typed), which keep
    // working until the next start.
    StationSetupFields StationSetupValues() const;
    bool StationSetupNeedsRestart(const StationSetupFields& typed) const;
    // Takes the checked values (trimmed) into the settings and the beacon
    // and writes "zelk.ini", warning when it could not be written. A host
    // or port other than before closes the link to the server, which the
    // tick opens again at the new address.
    void ApplyStationSetup(const StationSetupFields& typed);

    // After the Connect dialog closed with OK on a port: picks the channel,
    // takes the calls (lastCallFrom without its "-0"), refuses what may not
    // be connected with its warning. Nothing when refused; the calls of the
    // request may still be empty, and then nothing is connected.
    std::optional<ConnectRequest> ConnectDialogRequest(const ConnectFields& typed, quint8 port);
    // The Connect dialog has closed, with OK on a port when port is given:
    // the link is asked for as ConnectDialogRequest allows, and the CallFrom
    // offered next time is what was typed. False when the request was
    // refused; the CallFrom then stays as the refusal left it.
    bool ConnectDialogClosed(const ConnectFields& typed, std::optional<quint8> port);
    // Checks a connect to a heard station from its row of the heard list
    // (the port as shown, the call with its digipeater mark); shows the
    // refusal, if any, and gives the direct connect from the terminal call
    // sign that may be made.
    std::optional<ConnectRequest> HeardConnectRequest(const QByteArray& portText,
                                                      const QByteArray& callText);
    // Connects as HeardConnectRequest allows; false when the port text is no
    // whole number (the heard list then stays open).
    bool ConnectToHeardStation(const QByteArray& portText, const QByteArray& callText);

    // A font or colour chosen for a pane: stored in the settings and shown;
    // a colour is written to "zelk.ini" at once (a warning when it cannot
    // be), and the selection colour shows at the next change of focus.
    void StorePaneFont(PaneFont& stored, const PaneFont& chosen);
    void StorePaneColor(qint32& stored, qint32 chosen);

    // The warnings and questions of the program.
    platform::MessageBoxes& boxes;
    QString programDir;    // where the data files live (--dir, else the executable's directory)
    QString appDir;        // programDir with a trailing separator, set at start
    platform::Clock clock; // the UTC time of the heard list and the heard beacon
    Settings settings;
    MenuOptions options;
    TerminalHooks hooks;
    EngineLink link;
    Channels channels;
    Panes panes;
    HeardList heardList;
    Beacon beacon;
    ConnectHistory connectHistory;
    TextFiles texts;

private:
    void Connect(const ConnectRequest& r);
};
