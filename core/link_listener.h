#pragma once

#include "agw/engine_link.h"

struct Core;

// What the program does with the link's events: it resets its channels and
// registers its calls when the link comes up, resets them when it ends,
// routes every received frame, shows the link's state and warns of a refused
// registration.
class ProgramLinkListener final : public AgwLinkListener {
public:
    explicit ProgramLinkListener(Core& z) : z_(z) {}

    bool Closing() const override;
    void LinkStatus(const QString& text) override;
    void LinkConnected() override;
    void LinkEnded() override;
    void ReceiveTurn(const std::function<void()>& receive) override;
    void FrameReceived(const AgwFrame& frame) override;
    void RegistrationRefused() override;

private:
    Core& z_;
};
