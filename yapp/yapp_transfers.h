#pragma once

#include "platform/open_folder.h"
#include "terminal/channel.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class Terminal;

// The YAPP file transfers of the terminal's connected-mode channels: the
// input state machine, the frames, the receiving and the sending side, the
// time-out, and what the main window shows of them; the window is told of
// each change by the signals. The transfer state of a channel lives in its
// record; the terminal's send pump tops a send up through the hook that the
// program sets to YappPumpSend.
class YappTransfers : public QObject {
    Q_OBJECT
public:
    explicit YappTransfers(Terminal& terminal);
    YappTransfers(const YappTransfers&) = delete;
    YappTransfers& operator=(const YappTransfers&) = delete;

    // Every connected data frame of a terminal channel, in every mode: the
    // transfer's state machine takes the frames that the channel's state
    // allows.
    void YappInput(int c, const QByteArray& data);
    // Tops up a channel's transmit buffer from the file being sent; the
    // first step of every run of the channel's send pump.
    void YappPumpSend(int c);
    // Writes a channel's received file data that is still buffered to its
    // file.
    void YappFlushReceived(int c);
    // Once a second: the transfer display of the shown channel, then the
    // YAPP time-out of every transferring channel while the link is active.
    void CheckTransferTimeouts();

    // The frame builders: each appends its frame to the channel's transmit
    // buffer and runs the channel's send pump. NR and CN also show their
    // reason on the channel as a local notice.
    void YappSendSI(int c);
    void YappSendRR(int c);
    void YappSendRF(int c);
    void YappSendAF(int c);
    void YappSendAT(int c);
    void YappSendCA(int c);
    // The channel's yappFileName and yappFileSize.
    void YappSendHD(int c);
    // 1 to 256 bytes.
    void YappSendDT(int c, const QByteArray& data);
    void YappSendEF(int c);
    void YappSendET(int c);
    void YappSendRE(int c, qint64 offset);
    void YappSendNR(int c, const QByteArray& reason);
    void YappSendCN(int c, const QByteArray& reason);

    // The handlers of the receiving side, called by the input state machine
    // when it has recognised a frame (channel 0 to 7).
    void YappStartReceive(int c);
    void YappOnHeader(int c, const QByteArray& payload);
    void YappOnData(int c, const QByteArray& payload);
    void YappOnEndOfFile(int c);
    void YappOnEndOfTransfer(int c);
    // A cancel ends any transfer, sending or receiving.
    void YappOnCancel(int c, const QByteArray& payload);
    // Breaks any transfer off with CN "Aborted!".
    void YappAbort(int c);

    // Offers the file named by the channel's yappFilePath (SI); does nothing
    // when it cannot be opened for reading. The caller has found the channel
    // linked and in talk mode.
    void YappStartSend(int c);
    // The handlers of the sending side, called by the input state machine.
    void YappOnReceiveReady(int c);
    void YappOnReceiveFile(int c);
    void YappOnNak(int c, const QByteArray& payload);
    void YappOnAckEndOfFile(int c);
    void YappOnAckEndOfTransfer(int c);

    // The YAPP buttons of the tool bar and the status bar for the shown
    // channel.
    void UpdateYappButtons();
    // The transfer display of the status bar for a channel.
    void DrawYappProgress(int c);
    // Sends the file on the shown channel, when it is a linked talk channel.
    void SendYappFile(const QString& path);
    // Breaks off the transfer of the shown channel; the monitor and a talk
    // channel have none.
    void AbortYappTransfer();
    // Shows the directory of received files.
    void OpenYappDirectory();

    // The status bar's abort button and the "YAPP" tool button, for the
    // shown channel (UpdateYappButtons).
    bool AbortEnabled() const { return abortEnabled_; }
    bool SendEnabled() const { return sendEnabled_; }
    // The transfer display (DrawYappProgress): bytes done of the total, and
    // its text; no text without a total.
    struct TransferDisplay {
        qint64 done = 0;
        qint64 total = 0;
        QString text;
    };
    const TransferDisplay& Display() const { return display_; }

    // Shows the directory of received files ("Open YAPP directory"): the
    // desktop's file manager, which the program hands in; without one the
    // directory is not shown.
    std::unique_ptr<platform::FolderOpener> folders;

signals:
    void ButtonsChanged();
    void TransferDisplayChanged();

private:
    void Queue(int c, const QByteArray& frame);
    void QueueWithNotice(int c, const QByteArray& frame, const QByteArray& reason);

    // A whole cancel ends the transfer; a part of one waits for the rest.
    void CheckCancel(int c, QByteArray& buffer);
    // Each state's checks on the buffer (at least two bytes); true asks for
    // another pass.
    bool IdleChecks(int c, QByteArray& buffer);
    bool WaitHeaderChecks(int c, QByteArray& buffer);
    bool ReceivingChecks(int c, QByteArray& buffer);
    bool WaitAnswerChecks(int c, QByteArray& buffer);
    bool SendingChecks(int c, QByteArray& buffer);
    bool WaitFileAckChecks(int c, QByteArray& buffer);

    // Back to talk mode with a refusal of the header.
    void RefuseHeader(int c, const QByteArray& reason);
    // A failed write ends the receive: the file keeps what reached it, and a
    // later transfer of the same file goes on from there.
    void FailWrite(int c);
    // The end of a transfer: the state goes to idle before the last frame is
    // queued (queuing runs the send pump, which would top a send up once
    // more), talk mode after it.
    void EndTransfer(int c, const std::function<void()>& sendLast);
    // Another channel taking data into the same file: two receives
    // appending to one file would mix their data.
    bool ReceivedElsewhere(int c, const QString& path) const;
    // The shown channel, when it is a linked talk channel that may start a
    // send; else -1.
    int SendingChannel() const;

    Terminal& terminal_;
    // A channel whose transmit buffer is being topped up from its file: the
    // send pump that each queued block runs leaves the top-up to the run
    // already under way instead of starting one inside it.
    std::array<bool, LinkChannels> pumping_{};
    bool abortEnabled_ = false;
    bool sendEnabled_ = true;
    TransferDisplay display_;
};
