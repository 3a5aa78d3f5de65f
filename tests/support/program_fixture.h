#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "platform/dialogs.h"
#include "support/fake_agw_server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

// Starts the whole program (all nine windows, the start run) in a fresh
// temporary program directory against a fake TNC server, and ends it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lines for "zelk.ini" beyond the TNC address, written before the start.
    void SetIni(const QByteArray& iniText) { ini_ = iniText; }
    // Points the program at another TNC server than the fake one.
    void SetTncPort(quint16 port) { tncPort_ = port; }
    quint16 TncPort() const { return tncPort_ ? tncPort_ : server.Port(); }
    void Start();
    // Start, then wait for the link and the registration frames.
    void StartConnected();
    // Ends the program as closing the main window does (questions answered
    // from dialogs.confirmAnswers).
    void CloseMainWindow();
    // Drops the program: ends it first if it still runs.
    void Stop();

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QByteArray ReadFile(const QString& name) const;
    void WriteFile(const QString& name, const QByteArray& bytes) const;
    Core& Z() { return program->core; }
    Program& P() { return *program; }

    QTemporaryDir dir;
    FakeAgwServer server;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;

private:
    QByteArray ini_;
    quint16 tncPort_ = 0;
};
