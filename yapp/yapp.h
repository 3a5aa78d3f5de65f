#pragma once

#include "platform/open_folder.h"
#include "terminal/channel.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

struct Zelk;

// What the file transfers keep beyond the channel records.
struct TYappState {
    // Shows the directory of received files ("Open YAPP directory").
    std::unique_ptr<platform::FolderOpener> Folders = platform::MakeDesktopFolderOpener();
    // A channel whose transmit buffer is being topped up from its file: the
    // send pump that each queued block runs leaves the top-up to the run
    // already under way instead of starting one inside it.
    std::array<bool, LinkChannels> Pumping{};
};

// Writes a channel's received file data that is still buffered to its file.
void YappFlushReceived(Zelk& z, int c);
// Every connected data frame of a terminal channel, in every mode: the
// transfer's state machine takes the frames that the channel's state allows.
void YappInput(Zelk& z, int c, const QByteArray& data);
// Tops up a channel's transmit buffer from the file being sent; the first
// step of every run of the channel's send pump.
void YappPumpSend(Zelk& z, int c);
// The YAPP buttons of the tool bar and the status bar for the shown channel.
void UpdateYappButtons(Zelk& z);
// The transfer display of the status bar for a channel.
void DrawYappProgress(Zelk& z, int c);
// Menu and tool-bar commands.
void sendYappTriggered(Zelk& z);
void openYappDirectoryTriggered(Zelk& z);
void yappAbortButtonClicked(Zelk& z); // abort the transfer
void yappSendButtonClicked(Zelk& z);
// A file dropped on the main window (the first of those dropped).
void YappFileDropped(Zelk& z, const QString& path);
void yappAutoReceiveTriggered(Zelk& z);
