#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>

class QTcpServer;

// Pumps the event loop until pred() holds or the time is up; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 3000);
// Pumps the event loop for a while.
void PumpEvents(int ms = 20);

// One frame as the fake server received it, cut by the test's own reading of
// the AGW header.
struct ReceivedFrame {
    quint8 port = 0;
    char kind = 0;
    quint8 pid = 0;
    QByteArray callFrom; // up to the first NUL
    QByteArray callTo;
    QByteArray data;
    QByteArray raw;
    int connection = 0; // which of the program's connections brought it, from 1
};

// Builds a frame as a TNC server sends it (independent of the program's builders).
QByteArray ServerFrame(char kind, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                       const QByteArray& data = {}, quint8 pid = 0);

// A TNC server on 127.0.0.1 that records every frame it receives and sends
// what the test scripts.
class FakeAgwServer : public QObject {
    Q_OBJECT
public:
    FakeAgwServer();
    ~FakeAgwServer() override;

    quint16 Port() const;
    bool HasClient() const { return client_ != nullptr; }
    bool WaitForClient(int timeoutMs = 3000);
    // Waits until at least n frames have been received in all.
    bool WaitForFrames(int n, int timeoutMs = 3000);

    void Send(const QByteArray& bytes);
    void SendFrame(char kind, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                   const QByteArray& data = {});
    // Bytes sent that the kernel has not taken yet.
    qint64 Unsent() const { return client_ ? client_->bytesToWrite() : 0; }
    // Closes the client's connection from the server side.
    void DropClient();
    // Stops listening (and drops the client): the program finds no server.
    void Stop();

    QList<ReceivedFrame> frames;
    QList<char> Kinds() const;
    QList<ReceivedFrame> FramesOfKind(char kind) const;
    int connections = 0;

private:
    void OnReadyRead(QTcpSocket* from);

    QTcpServer* server_ = nullptr;
    QPointer<QTcpSocket> client_;
    QByteArray pending_;
};
