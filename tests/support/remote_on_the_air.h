#pragma once

#include "core/core.h"
#include "support/fake_agw_server.h"

#include <QByteArray>

#include <gtest/gtest.h>

// The slash commands through the engine link, on the core or the whole
// program (Started: CoreTest or ProgramTest): a station's frames in, data
// frames out.
template <typename Started> class RemoteOnTheAirOf : public Started {
protected:
    void SetUp() override
    {
        Started::SetUp();
        this->StartConnected();
        this->Z().terminal.settings.terminalCall = "N0CALL";
        this->Z().terminal.settings.heardReplyLines = 20;
        this->server.SendFrame('C', 0, "AB1CD", "N0CALL", "*** CONNECTED To Station N0CALL\r");
        ASSERT_TRUE(WaitUntil(
            [&] { return this->Z().terminal.channels[0].linkState == LinkState::Linked; }));
        before = this->server.frames.size();
    }

    QByteArray DataSent()
    {
        QByteArray out;
        for (const ReceivedFrame& f : this->server.frames.mid(before))
            if (f.kind == 'D')
                out += f.data;
        return out;
    }

    int before = 0;
};
