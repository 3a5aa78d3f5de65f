#pragma once

#include "platform/open_folder.h"
#include "terminal/channel.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

struct Core;

// What the file transfers keep beyond the channel records, and what the
// main window shows of them; the window is told of each change by the
// signals.
class TYappState : public QObject {
    Q_OBJECT
public:
    // Shows the directory of received files ("Open YAPP directory"): the
    // desktop's file manager, which the program hands in; without one the
    // directory is not shown.
    std::unique_ptr<platform::FolderOpener> Folders;
    // A channel whose transmit buffer is being topped up from its file: the
    // send pump that each queued block runs leaves the top-up to the run
    // already under way instead of starting one inside it.
    std::array<bool, LinkChannels> Pumping{};

    // The status bar's abort button and the "YAPP" tool button, for the
    // shown channel (UpdateYappButtons).
    bool AbortEnabled = false;
    bool SendEnabled = true;
    // The transfer display (DrawYappProgress): bytes done of the total, and
    // its text; no text without a total.
    struct TransferDisplay {
        qint64 Done = 0;
        qint64 Total = 0;
        QString Text;
    };
    TransferDisplay Display;

signals:
    void ButtonsChanged();
    void TransferDisplayChanged();
};

// Writes a channel's received file data that is still buffered to its file.
void YappFlushReceived(Core& z, int c);
// Every connected data frame of a terminal channel, in every mode: the
// transfer's state machine takes the frames that the channel's state allows.
void YappInput(Core& z, int c, const QByteArray& data);
// Tops up a channel's transmit buffer from the file being sent; the first
// step of every run of the channel's send pump.
void YappPumpSend(Core& z, int c);
// The YAPP buttons of the tool bar and the status bar for the shown channel.
void UpdateYappButtons(Core& z);
// The transfer display of the status bar for a channel.
void DrawYappProgress(Core& z, int c);
// Sends the file on the shown channel, when it is a linked talk channel.
void SendYappFile(Core& z, const QString& path);
// Breaks off the transfer of the shown channel; the monitor and a talk
// channel have none.
void AbortYappTransfer(Core& z);
// Shows the directory of received files.
void OpenYappDirectory(Core& z);
