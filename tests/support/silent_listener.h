#pragma once

#include "agw/engine_link.h"

// A listener of the link that takes every event and does nothing with it:
// for a link, or a terminal, without a program above it.
class SilentListener final : public AgwLinkListener {
public:
    bool Closing() const override { return false; }
    void LinkStatus(const QString&) override {}
    void LinkConnected() override {}
    void LinkEnded() override {}
    void ReceiveTurn(const std::function<void()>& receive) override { receive(); }
    void FrameReceived(const AgwFrame&) override {}
    void RegistrationRefused() override {}
};
