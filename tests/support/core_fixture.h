#pragma once

#include "core/core.h"
#include "platform/message_boxes.h"
#include "support/fake_agw_server.h"
#include "support/program_directory.h"

#include <QByteArray>

#include <memory>

// A fresh program directory whose "zelk.ini" points at a fake TNC server:
// what the tests of a started core and of a started program share.
class ServedTest : public ProgramDirectory {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Lines for "zelk.ini" beyond the TNC address, written before the start.
    void SetIni(const QByteArray& iniText) { ini_ = iniText; }
    // Points the program at another TNC server than the fake one.
    void SetTncPort(quint16 port) { tncPort_ = port; }
    quint16 TncPort() const { return tncPort_ ? tncPort_ : server.Port(); }
    // Writes "zelk.ini" for the start, unless the test wrote its own and set
    // no lines.
    void WriteIni() const;
    // Waits for the link of a started core and its registration frames.
    void WaitForRegistration(const Core& core);
    // Everything the core sent before this has reached the server once it
    // returns.
    void WaitUntilSent(Core& core);

    FakeAgwServer server;

private:
    QByteArray ini_;
    quint16 tncPort_ = 0;
};

// Starts the core alone (no window) in a fresh temporary program directory
// against a fake TNC server, and ends it.
class CoreTest : public ServedTest {
protected:
    void TearDown() override { Stop(); }

    void Start();
    // Start, then wait for the link and the registration frames.
    void StartConnected();
    // Drops the core: ends it first as a signal does if it still runs.
    void Stop();
    Core& Z() { return *core; }

    platform::ScriptedBoxes boxes;
    std::unique_ptr<Core> core;
};
