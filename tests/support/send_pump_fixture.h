#pragma once

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "core/core.h"
#include "support/channel_links.h"
#include "support/fake_agw_server.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

// n bytes of digits, each telling its position.
inline QByteArray Bytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char('0' + i % 10);
    return b;
}

// The core or the whole program (Started: CoreTest or ProgramTest) linked to
// the fake server, channel 0 linked to AB1CD-1 on port 1.
template <typename Started> class SendPumpOf : public Started {
protected:
    void SetUp() override
    {
        Started::SetUp();
        this->StartConnected();
        this->server.frames.clear();
        this->Z().terminal.settings.terminalCall = "N0CALL";
        Link(0);
    }
    Channel& Ch(int c) { return this->Z().terminal.channels[c]; }
    void Link(int c, quint8 port = 1)
    {
        ::Hold(Ch(c), LinkState::Linked, "N0CALL", "AB1CD-" + QByteArray::number(c + 1), port);
    }
    // Everything sent before this has reached the server once it returns.
    void Sync() { this->WaitUntilSent(this->Z()); }
    QList<QByteArray> DataSent()
    {
        QList<QByteArray> out;
        for (const ReceivedFrame& f : this->server.FramesOfKind('D'))
            out << f.data;
        return out;
    }
    void LinkDown()
    {
        this->server.DropClient();
        ASSERT_TRUE(
            WaitUntil([this] { return this->Z().terminal.link.tncState == TncState::Inactive; }));
        Link(0);
    }
};
