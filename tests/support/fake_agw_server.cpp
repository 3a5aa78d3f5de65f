/*
 * Plays the TNC end of an AGW link on a local TCP socket, in the test's own event loop: it
 * advances while WaitUntil or PumpEvents runs. Bytes of the current client gather in pending_, are
 * cut into a 36-byte header plus data, and end up in frames, which the waits count. The records
 * stay when a client goes, so a test that counts anew clears them itself.
 */
#include "support/fake_agw_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        // The condition is asked once more at the deadline, so a success in the last round of
        // events still counts.
        if (t.elapsed() > timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void PumpEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

namespace {
QByteArray Field(const QByteArray& call)
{
    // Call fields are exactly 10 bytes: "AB1CD" gets five NULs behind it, and a longer call is
    // cut, leaving no NUL at all.
    QByteArray f = call.left(10);
    f.append(10 - f.size(), '\0');
    return f;
}
QByteArray UpToNul(const QByteArray& f)
{
    const qsizetype n = f.indexOf('\0');
    return n < 0 ? f : f.left(n);
}
} // namespace

QByteArray ServerFrame(char kind, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                       const QByteArray& data, quint8 pid)
{
    QByteArray h(36, '\0');
    h[0] = char(port);
    h[4] = kind;
    h[6] = char(pid);
    h.replace(8, 10, Field(callFrom));
    h.replace(18, 10, Field(callTo));
    const quint32 len = quint32(data.size());
    // The length goes out lowest byte first: 300 data bytes give 0x2C at offset 28 and 0x01 at 29.
    for (int i = 0; i < 4; ++i)
        h[28 + i] = char((len >> (8 * i)) & 0xFF);
    return h + data;
}

FakeAgwServer::FakeAgwServer()
{
    server_ = new QTcpServer(this);
    // Port 0 lets the system pick a free port, which Port() then reports.
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            if (client_)
                client_->deleteLater();
            client_ = s;
            // Half a frame left by the previous client would shift every header of the new one.
            pending_.clear();
            ++connections;
            connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
        }
    });
}

FakeAgwServer::~FakeAgwServer() { Stop(); }

quint16 FakeAgwServer::Port() const { return server_->serverPort(); }

bool FakeAgwServer::WaitForClient(int timeoutMs)
{
    return WaitUntil([this] { return client_ != nullptr; }, timeoutMs);
}

bool FakeAgwServer::WaitForFrames(int n, int timeoutMs)
{
    return WaitUntil([this, n] { return frames.size() >= n; }, timeoutMs);
}

void FakeAgwServer::Send(const QByteArray& bytes)
{
    if (client_) {
        client_->write(bytes);
        client_->flush();
    }
}

void FakeAgwServer::SendFrame(char kind, quint8 port, const QByteArray& callFrom,
                              const QByteArray& callTo, const QByteArray& data)
{
    Send(ServerFrame(kind, port, callFrom, callTo, data));
}

void FakeAgwServer::DropClient()
{
    if (client_) {
        client_->disconnectFromHost();
        client_->deleteLater();
        client_ = nullptr;
    }
}

void FakeAgwServer::Stop()
{
    DropClient();
    server_->close();
}

QList<char> FakeAgwServer::Kinds() const
{
    QList<char> out;
    for (const ReceivedFrame& f : frames)
        out << f.kind;
    return out;
}

QList<ReceivedFrame> FakeAgwServer::FramesOfKind(char kind) const
{
    QList<ReceivedFrame> out;
    for (const ReceivedFrame& f : frames)
        if (f.kind == kind)
            out << f;
    return out;
}

void FakeAgwServer::OnReadyRead(QTcpSocket* from)
{
    // A dropped client's last bytes are not mixed into the next one's frames.
    if (from != client_)
        return;
    pending_ += client_->readAll();
    while (pending_.size() >= 36) {
        const quint32 len = quint8(pending_[28]) | (quint8(pending_[29]) << 8);
        // TCP may split a frame anywhere: with 5 data bytes, 41 are needed, and 38 wait here for
        // the next readyRead.
        if (pending_.size() < 36 + qsizetype(len))
            break;
        ReceivedFrame f;
        f.raw = pending_.left(36 + len);
        f.port = quint8(f.raw[0]);
        f.kind = f.raw[4];
        f.pid = quint8(f.raw[6]);
        f.callFrom = UpToNul(f.raw.mid(8, 10));
        f.callTo = UpToNul(f.raw.mid(18, 10));
        f.data = f.raw.mid(36);
        f.connection = connections;
        frames << f;
        pending_.remove(0, 36 + len);
    }
}
