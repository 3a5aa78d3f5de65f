#pragma once

// A flood of received frames for the tests of the receive path: connected
// data for two channels and monitored frames, interleaved, with frames of
// every size up to the largest.

#include "agw/engine_link.h"
#include "support/fake_agw_server.h"
#include "terminal/panes.h"

#include <QByteArray>

// A line of exactly size bytes (at least 8) that tells which frame carried it.
inline QByteArray Line(int i, qsizetype size)
{
    QByteArray line = "n" + QByteArray::number(i) + " ";
    for (qsizetype k = line.size(); k < size - 1; ++k)
        line += char('a' + (i + k) % 26);
    return line.left(size - 1) + '\r';
}

inline QByteArray Connect(const QByteArray& station)
{
    return ServerFrame('C', 0, station, "N0CALL", "*** CONNECTED To Station " + station + "\r");
}

inline QByteArray Data(const QByteArray& station, const QByteArray& text)
{
    return ServerFrame('D', 0, station, "N0CALL", text);
}

// A port list that the program reports: a marker behind everything else.
inline const QByteArray EndMarker = ServerFrame('G', 0, "", "", "1;END;");

// Connected data for channels 1 and 2 and monitored frames, interleaved,
// with frames of every size up to the largest.
struct Flood {
    QByteArray stream;
    QByteArray toShown, toHidden, monitored; // the texts as they were sent
};

inline Flood MakeFlood(qsizetype bytes, bool monitorAndHidden = true)
{
    Flood f;
    for (int i = 0; f.stream.size() < bytes; ++i) {
        const qsizetype size = i % 97 == 96 ? AgwMaxDataLen : 8 + (i * 7919) % 700;
        const QByteArray text = Line(i, size);
        const int kind = monitorAndHidden ? i % 3 : 0;
        if (kind == 0) {
            f.stream += Data("AB1CD", text);
            f.toShown += text;
        } else if (kind == 1) {
            f.stream += ServerFrame('U', 1, "AB3CD", "CQ", text);
            f.monitored += text;
        } else {
            f.stream += Data("AB2CD", text);
            f.toHidden += text;
        }
    }
    return f;
}

// A stored text as its pane shows it: a cut that split a line end leaves a
// lone line feed, which no pane shows.
inline QByteArray AsShown(QByteArray stored)
{
    if (stored.startsWith('\n'))
        stored.remove(0, 1);
    return stored;
}

// The core or the whole program (Started: CoreTest or ProgramTest) against
// the fake server, linked, its terminal call N0CALL.
template <typename Started> class ReceivePathOf : public Started {
protected:
    void SetUp() override
    {
        Started::SetUp();
        this->SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\n");
        this->StartConnected();
    }
    Channel& Ch(int c) { return this->Z().terminal.channels[c]; }
    bool Ended() { return this->Z().terminal.link.radioPorts.contains("END"); }
    // A channel's log after the link's own first line.
    QByteArray LoggedData(int c)
    {
        this->Z().terminal.panes.FlushChannelLog(c);
        const QByteArray log = this->ReadFile(QString("CHANNELS/channel%1.txt").arg(c + 1));
        EXPECT_TRUE(log.startsWith("*** Connected to station ")) << c;
        return log.mid(log.indexOf("\r\n") + 2);
    }
};
