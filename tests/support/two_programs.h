#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "platform/dialogs.h"
#include "support/fake_agw_server.h"
#include "terminal/channel.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Two whole programs, each against its own fake TNC server, joined by a relay
// that plays both engines: it carries the data frames that the one hands to
// its engine to the other's engine and reports to the sender how many are
// still outstanding, and it ends a link at both sides when one program asks
// its engine to.
class TwoPrograms : public ::testing::Test {
protected:
    struct Station {
        explicit Station(QByteArray c) : call(std::move(c)) {}
        ~Station();
        // Starts the program against its server and waits until it is registered.
        void Start();
        Core& Z() { return program->core; }
        Channel& Ch(int c = 0) { return Z().terminal.channels[c]; }
        MainWindow& F() { return *program->mainWindow; }
        QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
        QByteArray Read(const QString& name) const;
        void Write(const QString& name, const QByteArray& bytes) const;
        // The operator types a line into the typing pane and presses Enter.
        void Type(const QByteArray& line);
        // The data that reached this program's engine, joined in order.
        QByteArray SentText() const;

        QByteArray call;
        QTemporaryDir dir;
        FakeAgwServer server;
        platform::ScriptedDialogs dialogs;
        std::unique_ptr<Program> program;
        qsizetype relayed = 0;         // frames of this program's server already looked at
        QList<ReceivedFrame> dataSent; // the data frames it handed to its engine
        // Whether the engine reports the carried frames as delivered; while it
        // does not, they count as outstanding.
        bool acknowledges = true;
        int unacknowledged = 0;
        QByteArray lastFrom, lastTo; // the calls of the last data frame carried
        int disconnectsAsked = 0;    // "d" frames it handed to its engine
    };

    // The engines report a link that caller started to callee's call
    // calleeCall (its terminal call or another of its calls).
    void Link(Station& caller, Station& callee, const QByteArray& calleeCall);

    // Carries the frames both ways until done() holds (then, when settle is
    // set, a little longer, for what is still on its way) or the time is up.
    bool Relay(const std::function<bool()>& done, bool settle = true, int timeoutMs = 10000);

    Station a{"AA1AA"};
    Station b{"BB2BB-3"};

private:
    void Step();
};
