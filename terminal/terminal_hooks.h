#pragma once

#include <functional>

// What the terminal asks of the parts of the program above it (the file
// transfers and the mailbox), at the moments it needs them; the program
// fills them in. Unset, they do nothing: the terminal alone has no
// transfers and no mailbox sessions.
struct TerminalHooks {
    // The first step of every run of a channel's send pump: the file being
    // sent tops up the transmit buffer.
    std::function<void(int c)> topUpTransmit;
    // The transfer buttons follow the shown channel.
    std::function<void()> showTransferButtons;
    // The transfer display shows channel c.
    std::function<void(int c)> showTransferDisplay;
    // Every channel is free again after the link to the server came or
    // went: the mailbox sessions are freed too, right after the channels.
    std::function<void()> resetSessions;

    void TopUpTransmit(int c) const
    {
        if (topUpTransmit)
            topUpTransmit(c);
    }
    void ShowTransferButtons() const
    {
        if (showTransferButtons)
            showTransferButtons();
    }
    void ShowTransferDisplay(int c) const
    {
        if (showTransferDisplay)
            showTransferDisplay(c);
    }
    void ResetSessions() const
    {
        if (resetSessions)
            resetSessions();
    }
};
