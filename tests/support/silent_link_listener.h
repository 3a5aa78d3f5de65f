#pragma once

#include "agw/engine_link.h"

// A listener that takes the link's events and does nothing with them, for
// a link or a terminal tested without the program above it.
class SilentLinkListener final : public AgwLinkListener {
public:
    bool Closing() const override { return false; }
    void LinkStatus(const QString&) override {}
    void LinkConnected() override {}
    void LinkEnded() override {}
    void ReceiveTurn(const std::function<void()>& receive) override { receive(); }
    void FrameReceived(const AgwFrame&) override {}
    void RegistrationRefused() override {}
};
