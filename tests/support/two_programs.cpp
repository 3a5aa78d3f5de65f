/*
 * Joins two programs through their fake servers by playing the engine on both sides. Start brings
 * a station up, Link tells both sides that they are connected, and Relay then calls Step until a
 * test's condition holds or the time is up. Step walks the frames each server has recorded and
 * keeps its place in the station's relayed index, so a test must not clear server.frames: the
 * index would keep its old value and the next frames would be skipped.
 */
#include "support/two_programs.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

TwoPrograms::Station::~Station()
{
    // Null when Start was not called or failed before it created the program.
    if (program) {
        program->Terminate();
        program.reset();
        PumpEvents(5);
    }
}

void TwoPrograms::Station::Start()
{
    QFile ini(dir.path() + QStringLiteral("/zelk.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(server.Port()) +
              "\r\n");
    // Closing flushes the buffered text to disk before the program is created on this directory.
    ini.close();
    program = std::make_unique<Program>(dir.path(), dialogs);
    program->CreateWindows();
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }));
    Z().terminal.settings.terminalCall = call;
}

QByteArray TwoPrograms::Station::Read(const QString& name) const
{
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TwoPrograms::Station::Write(const QString& name, const QByteArray& bytes) const
{
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void TwoPrograms::Station::Type(const QByteArray& line)
{
    F().TypingPane()->setPlainText(QString::fromLatin1(line));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the key directly, so the pane has handled it when Type returns.
    QCoreApplication::sendEvent(F().TypingPane(), &press);
}

QByteArray TwoPrograms::Station::SentText() const
{
    QByteArray out;
    for (const ReceivedFrame& f : dataSent)
        out += f.data;
    return out;
}

void TwoPrograms::Link(Station& caller, Station& callee, const QByteArray& calleeCall)
{
    caller.server.SendFrame('C', 0, calleeCall, caller.call,
                            "*** CONNECTED With Station " + calleeCall + "\r" +
                                QByteArray(1, '\0'));
    callee.server.SendFrame('C', 0, caller.call, calleeCall,
                            "*** CONNECTED To Station " + caller.call + "\r" + QByteArray(1, '\0'));
}

namespace {

// Four bytes, lowest first, with the count capped to fit the first: 3 gives 03 00 00 00 and 300
// gives FF 00 00 00.
QByteArray Count(int n) { return QByteArray(1, char(qMin(n, 255))) + QByteArray(3, '\0'); }

QByteArray DisconnectedText(const QByteArray& call)
{
    return "*** DISCONNECTED From Station " + call + "\r" + QByteArray(1, '\0');
}

} // namespace

void TwoPrograms::Step()
{
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        QList<ReceivedFrame>& frames = from->server.frames;
        int carried = 0;
        for (; from->relayed < frames.size(); ++from->relayed) {
            const ReceivedFrame f = frames[from->relayed];
            if (f.kind == 'D') {
                from->dataSent << f;
                to->server.SendFrame('D', 0, f.callFrom, f.callTo, f.data);
                from->lastFrom = f.callFrom;
                from->lastTo = f.callTo;
                ++carried;
            } else if (f.kind == 'Y') {
                from->server.SendFrame('Y', 0, f.callFrom, f.callTo,
                                       Count(from->acknowledges ? 0 : from->unacknowledged));
            } else if (f.kind == 'd') {
                ++from->disconnectsAsked;
                // The calls are swapped on the way back, because the asking program sees the other
                // station as the sender.
                from->server.SendFrame('d', 0, f.callTo, f.callFrom, DisconnectedText(f.callTo));
                to->server.SendFrame('d', 0, f.callFrom, f.callTo, DisconnectedText(f.callFrom));
            }
        }
        // While acknowledging is off the total grows: 3 frames report 3, and 2 more report 5.
        // Turning it on again sends one report of 0, even in a pass that carries nothing.
        if (!from->acknowledges) {
            from->unacknowledged += carried;
            if (carried)
                from->server.SendFrame('Y', 0, from->lastFrom, from->lastTo,
                                       Count(from->unacknowledged));
        } else if (carried || from->unacknowledged) {
            from->unacknowledged = 0;
            from->server.SendFrame('Y', 0, from->lastFrom, from->lastTo, Count(0));
        }
    }
}

bool TwoPrograms::Relay(const std::function<bool()>& done, bool settle, int timeoutMs)
{
    const bool ok = WaitUntil(
        [&] {
            Step();
            return done();
        },
        timeoutMs);
    if (!settle)
        return ok;
    // The condition is always false, so this wait uses its full 30 ms. The result returned is
    // still that of the first wait.
    WaitUntil(
        [&] {
            Step();
            return false;
        },
        30);
    return ok;
}
