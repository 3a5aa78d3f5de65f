#pragma once

#include "core/core.h"
#include "support/fake_agw_server.h"
#include "terminal/beacon.h"
#include "terminal/heard_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <gtest/gtest.h>

inline const QDateTime kNow = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0), Qt::UTC);

// The padded calls C00.. that HeardRows lists, joined as a beacon line does.
inline QByteArray BeaconCalls(int from, int to)
{
    QByteArray text;
    for (int n = from; n < to; ++n) {
        if (n > from)
            text += ' ';
        text += 'C' + QByteArray::number(n).rightJustified(2, '0') + "   ";
    }
    return text;
}

// The core or the whole program (Started: CoreTest or ProgramTest) linked to
// the fake server with two radio ports, a beacon call, port 1 for the
// beacons and the heard beacon on; the clock stands at kNow.
template <typename Started> class BeaconsOf : public Started {
protected:
    void SetUp() override
    {
        Started::SetUp();
        this->StartConnected();
        this->Z().terminal.settings.terminalCall = "N0CALL";
        this->Z().terminal.link.radioPorts = {"P1", "P2"};
        Beacon& b = this->Z().terminal.beacon;
        b.destination = "BEACON";
        b.ports = "1";
        b.callsPerFrame = 33;
        b.callsPerPortLimit = 99;
        b.heardPeriodHours = 24;
        b.heardBeaconOn = true;
        this->Z().terminal.clock.SetUtc(kNow);
        this->server.frames.clear();
    }

    // The frames sent since the last call; n of them are expected, and no more.
    QList<ReceivedFrame> Sent(int n)
    {
        EXPECT_TRUE(this->server.WaitForFrames(n));
        PumpEvents(30);
        QList<ReceivedFrame> got = this->server.frames;
        EXPECT_EQ(got.size(), n);
        this->server.frames.clear();
        return got;
    }
    // Nothing was sent: a marker beacon is the first frame to arrive.
    void ExpectNothingSent()
    {
        this->Z().terminal.beacon.ports = "1";
        this->Z().terminal.beacon.digipeaters.clear();
        this->Z().terminal.beacon.SendUnproto("marker");
        const QList<ReceivedFrame> got = this->Sent(1);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].data, "marker");
    }
    // Heard rows of a port, newest first, all heard at kNow unless told.
    void HeardRows(const QByteArray& port, int count, const QByteArray& time = {})
    {
        const QByteArray t = time.isEmpty() ? FormatHeardTime(HeardTimeFormat::Long, kNow) : time;
        for (int n = 0; n < count; ++n)
            this->Z().terminal.heardList.ParseHeardLine(
                port + ";C" + QByteArray::number(n).rightJustified(2, '0') + ";" + t + ";");
    }
    QList<QByteArray> HeardTexts(const QList<ReceivedFrame>& frames)
    {
        QList<QByteArray> out;
        for (const ReceivedFrame& f : frames) {
            EXPECT_EQ(f.kind, 'M');
            EXPECT_EQ(f.callTo, "HEARD");
            out << f.data;
        }
        return out;
    }
};
