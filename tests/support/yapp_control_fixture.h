#pragma once

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "core/core.h"
#include "platform/open_folder.h"
#include "support/channel_links.h"
#include "support/fake_agw_server.h"

#include <QByteArray>

#include <gtest/gtest.h>

// The core or the whole program (Started: CoreTest or ProgramTest) against
// the fake server, channel 1 linked to AB1CD, the directory shown into a
// recording.
template <typename Started> class YappControlOf : public Started {
protected:
    void SetUp() override
    {
        Started::SetUp();
        this->StartConnected();
        this->Z().terminal.settings.terminalCall = "N0CALL";
        this->Z().terminal.settings.paclen = 255;
        Link(0);
        folders = new platform::RecordingFolderOpener;
        this->Z().yapp.folders.reset(folders);
        this->server.frames.clear();
    }
    Channel& Ch(int c) { return this->Z().terminal.channels[c]; }
    void Link(int c)
    {
        ::Hold(Ch(c), LinkState::Linked, "N0CALL", "AB1CD-" + QByteArray::number(c + 1),
               Ch(c).port);
    }
    // Everything sent before this has reached the server once it returns.
    void Sync() { this->WaitUntilSent(this->Z()); }
    QByteArray DataSent()
    {
        Sync();
        QByteArray out;
        for (const ReceivedFrame& f : this->server.FramesOfKind('D'))
            out += f.data;
        this->server.frames.clear();
        return out;
    }
    // The station sends data on channel c; handled once this returns.
    void FromStation(int c, const QByteArray& data)
    {
        this->server.SendFrame('D', 0, Ch(c).remoteCall, "N0CALL", data);
        const qsizetype ports = this->Z().terminal.link.radioPorts.size();
        this->server.SendFrame('G', 0, "", "", "1;MARK;");
        ASSERT_TRUE(
            WaitUntil([&] { return this->Z().terminal.link.radioPorts.size() == ports + 1; }));
    }
    platform::RecordingFolderOpener* folders = nullptr;
};
