/*
 * Writes the settings that lead a core to the fake server, starts it, and waits on the server's
 * recorded frames to learn how far it got. The waits pump the event loop that the core and server
 * share.
 */
#include "support/core_fixture.h"

#include "agw/frames.h"

#include <QFile>

void ServedTest::WriteIni() const
{
    if (QFile::exists(Path("zelk.ini")) && ini_.isEmpty())
        return;
    WriteFile("zelk.ini", "[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(TncPort()) +
                              "\r\n" + ini_);
}

void ServedTest::WaitForRegistration(const Core& core)
{
    ASSERT_TRUE(server.WaitForClient());
    const int expected = core.terminal.settings.mailboxCall.isEmpty() ? 3 : 4;
    ASSERT_TRUE(server.WaitForFrames(expected));
    ASSERT_TRUE(WaitUntil([&core] { return core.terminal.link.tncState == TncState::Active; }));
}

void ServedTest::WaitUntilSent(Core& core)
{
    // The link is one ordered TCP stream, so when one more G frame than before has been recorded,
    // the frames sent ahead of it have been too.
    const auto marks = server.FramesOfKind('G').size();
    core.terminal.link.AgwSend(AgwPortInfoFrame());
    ASSERT_TRUE(WaitUntil([&] { return server.FramesOfKind('G').size() > marks; }));
}

void CoreTest::Start()
{
    WriteIni();
    core = std::make_unique<Core>(dir.path(), boxes);
    core->Start();
}

void CoreTest::StartConnected()
{
    Start();
    WaitForRegistration(*core);
}

void CoreTest::Stop()
{
    if (!core)
        return;
    core->Terminate();
    core.reset();
    PumpEvents(5);
}
