/*
 * Holds what both directions of a transfer share: the flush of received data, the time-out, the
 * button states, the progress display and the user's commands for the shown channel. Button and
 * display values are stored first and then announced by a signal, so a slot finds the new ones.
 */
#include "yapp/yapp_transfers.h"

#include "terminal/terminal.h"
#include "yapp/yapp_control.h"

YappTransfers::YappTransfers(Terminal& terminal) : terminal_(terminal) {}

void YappTransfers::YappFlushReceived(int c)
{
    if (IsLinkChannel(c))
        ::YappFlushReceived(terminal_.channels[c]);
}

void YappTransfers::CheckTransferTimeouts()
{
    DrawYappProgress(terminal_.panes.ShownChannel());
    terminal_.panes.ShowChannelMode();
    // Silence while the link to the engine is down is not the other
    // station's: the count waits for the link.
    if (terminal_.link.tncState != TncState::Active)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        Channel& ch = terminal_.channels[c];
        if (ch.yappState == YappState::Idle)
            continue;
        // YappInput sets the count back to 0. With a limit of 600, ticks 1 to 600 only count and
        // the 601st ends the transfer.
        if (ch.yappIdleTicks < YappIdleLimit) {
            ++ch.yappIdleTicks;
            continue;
        }
        YappFlushReceived(c);
        ch.yappIdleTicks = 0;
        // Must come before the cancel is queued: queuing runs the send pump, which in state
        // Sending would put more data blocks behind the cancel.
        ch.yappState = YappState::Idle;
        YappSendCN(c, "Timeout!");
        ch.mode = ChannelMode::Talk;
        UpdateYappButtons();
    }
}

void YappTransfers::UpdateYappButtons()
{
    // Only the shown channel's mode counts, so callers set the mode before they call this.
    const ChannelMode mode = terminal_.channels[terminal_.panes.ShownChannel()].mode;
    const bool transfer = mode == ChannelMode::Yapp;
    abortEnabled_ = transfer;
    sendEnabled_ = !transfer && mode != ChannelMode::Monitor;
    emit ButtonsChanged();
}

void YappTransfers::DrawYappProgress(int c)
{
    // Unlike the link channel test, this lets the monitor channel through.
    if (c < 0 || c > MonitorChannel)
        return;
    const Channel& ch = terminal_.channels[c];
    display_.total = ch.yappFileSize;
    display_.done = ch.yappBytesDone;
    display_.text.clear();
    if (display_.total > 0)
        display_.text =
            FormatByteSize(display_.done) + QStringLiteral(" / ") + FormatByteSize(display_.total);
    emit TransferDisplayChanged();
}

void YappTransfers::SendYappFile(const QString& path)
{
    const int c = SendingChannel();
    if (c < 0)
        return;
    // YappStartSend takes the path from the record, so it must be set first.
    terminal_.channels[c].yappFilePath = path;
    YappStartSend(c);
}

void YappTransfers::AbortYappTransfer()
{
    const int c = terminal_.panes.ShownChannel();
    if (IsLinkChannel(c) && terminal_.channels[c].mode == ChannelMode::Yapp)
        YappAbort(c);
}

void YappTransfers::OpenYappDirectory()
{
    if (folders)
        folders->Open(terminal_.appDir + QStringLiteral("YAPP"));
}

int YappTransfers::SendingChannel() const
{
    const int c = terminal_.panes.ShownChannel();
    if (!IsLinkChannel(c))
        return -1;
    const Channel& ch = terminal_.channels[c];
    // A channel already in a transfer is not in Talk mode, so a second file cannot start over it.
    return ch.mode == ChannelMode::Talk && ch.linkState == LinkState::Linked ? c : -1;
}
