// The slash commands of a station connected to the terminal call: the input
// is what it sends, one data frame per line (a line feed, which the
// commands drop from what they receive, ends each frame).
//
// The gathered input never holds more than one unfinished line of the
// limit; no reply is queued behind a full backlog, so the queue stays below
// the backlog and one reply; after "/B" or "/Q" nothing more is run or kept.

#include "remote/remote_commands.h"
#include "support/fuzz_support.h"
#include "terminal/heard_list.h"

#include <algorithm>

namespace {

void Link(Core& z, int c, const QByteArray& remote)
{
    Channel& ch = z.terminal.channels[c];
    ch.linkState = LinkState::Linked;
    ch.ownCall = FuzzTerminalCall;
    ch.remoteCall = remote;
    ch.port = quint8(c);
    ch.connectTime = z.terminal.clock.NowUtc().addSecs(-3725);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BareCore p;
    Core& z = p.z;
    Link(z, 0, "AB1CD-3");
    Link(z, 1, "W1AW");
    // The engine never acknowledges: replies stay in the transmit buffer.
    z.terminal.channels[0].outstanding = 20;
    z.terminal.link.radioPorts = {"Port1 first soundcard mono", "Port2 INVALID CHANNEL"};
    z.terminal.settings.heardReplyLines = 20;
    z.terminal.texts.infoText = "QTH Springfield, 20 m dipole\r";
    z.terminal.texts.byeText = "73 de N0TRM\r";
    z.terminal.heardList.UpdateHeardList(0, "W1AW", " 1:Fm W1AW To CQ <UI pid=F0 Len=4 >\r",
                                         HeardKind::UI);
    z.terminal.heardList.UpdateHeardList(
        1, "AB1CD-3", " 2:Fm AB1CD-3 To N0TRM Via DIGI1*,DIGI2 <I S0 R0 >\r", HeardKind::I);
    z.terminal.heardList.UpdateHeardList(0, "N0CALL-15", " 1:Fm N0CALL-15 To N0TRM <RR R1 >\r",
                                         HeardKind::S);

    qsizetype largestReply = 0;
    for (const QByteArray& reply :
         {HelpReply(), InfoReply(z.terminal.texts.infoText), ByeReply(z.terminal.texts.byeText),
          VersionReply(), PortListReply(z.terminal.link.radioPorts),
          HeardListReply(z.terminal.heardList.rows, z.terminal.link.radioPorts,
                         z.terminal.settings.heardReplyLines, "MH F"),
          "List of current links:\r\r" + z.remote.RemoteLinkText(0) + '\r' +
              z.remote.RemoteLinkText(1) + '\r',
          QByteArray("I've called the sysop.\r"),
          QByteArray("Number of port is out of range of available ports (see /P command)\r")})
        largestReply = std::max(largestReply, reply.size());

    FuzzInput in(data, size);
    Channel& ch = z.terminal.channels[0];
    while (!in.AtEnd()) {
        const qsizetype queued = ch.txBuffer.size();
        const bool saidBye = ch.disconnectWhenSent;
        z.remote.RemoteCommandInput(0, in.Line());
        CheckChannel(ch);
        FUZZ_CHECK(queued < RemoteReplyBacklog || ch.txBuffer.size() <= queued,
                   "no reply is queued behind a full backlog");
        FUZZ_CHECK(ch.txBuffer.size() < RemoteReplyBacklog + largestReply,
                   "the queue stays below the backlog and one reply");
        FUZZ_CHECK(!saidBye || (ch.txBuffer.size() == queued && ch.remoteInput.isEmpty()),
                   "after its goodbye a station runs nothing more");
    }
    return 0;
}
