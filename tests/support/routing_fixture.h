#pragma once

#include "core/core.h"
#include "support/channel_links.h"
#include "support/fake_agw_server.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

inline const QByteArray kIncoming = "*** CONNECTED To Station N0CALL\r";
inline const QByteArray kOutgoing = "*** CONNECTED With Station AB1CD\r";

// The core or the whole program (Started: CoreTest or ProgramTest) against
// the fake server, with a terminal call and, where a test sets it, a mailbox
// call.
template <typename Started> class RoutingOf : public Started {
protected:
    void StartLinked(const QByteArray& mbxCall = {})
    {
        this->StartConnected();
        this->Z().terminal.settings.terminalCall = "N0CALL";
        this->Z().terminal.settings.mailboxCall = mbxCall;
    }

    void Hold(int c, LinkState state, const QByteArray& remote, quint8 port = 0,
              const QByteArray& own = "N0CALL")
    {
        ::Hold(this->Z().terminal.channels[c], state, own, remote, port);
    }

    void OpenSession(int s, const QByteArray& remote, quint8 port = 0)
    {
        MailboxSession& m = this->Z().mailbox.sessions[s];
        m.linkState = LinkState::Linked;
        m.ownCall = this->Z().terminal.settings.mailboxCall;
        m.remoteCall = remote;
        m.port = port;
    }

    // Every frame the server sent before this has been handled once it returns.
    void Settle()
    {
        const qsizetype ports = this->Z().terminal.link.radioPorts.size();
        this->server.SendFrame('G', 0, "", "", "1;MARK;");
        ASSERT_TRUE(
            WaitUntil([&] { return this->Z().terminal.link.radioPorts.size() == ports + 1; }));
    }

    // Frames the program sent from index `from` on.
    QList<ReceivedFrame> SentSince(int from) const { return this->server.frames.mid(from); }

    // The welcome text that went out or waits to go: the pump may have sent it already.
    QByteArray WelcomeGoingOut(int c, int from)
    {
        QByteArray out;
        for (const ReceivedFrame& f : this->server.frames.mid(from))
            if (f.kind == 'D')
                out += f.data;
        return out + this->Z().terminal.channels[c].txBuffer;
    }
};
