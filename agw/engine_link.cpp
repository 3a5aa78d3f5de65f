#include "agw/engine_link.h"

#include <QTcpSocket>
#include <QTimer>

EngineLink::EngineLink(AgwLinkListener& listener) : listener_(listener)
{
    socket_ = new QTcpSocket(this);
    socket_->setReadBufferSize(AgwReadPerTurn);
    connect(socket_, &QTcpSocket::connected, this, &EngineLink::socketConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &EngineLink::socketDisconnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, &EngineLink::socketErrorOccurred);
    connect(socket_, &QTcpSocket::readyRead, this, &EngineLink::socketReadyRead);
}

EngineLink::~EngineLink()
{
    // The program is gone: nothing may run against it any more.
    socket_->disconnect(this);
    socket_->abort();
}

void EngineLink::SetLinkStatus(const char* text)
{
    listener_.LinkStatus(QString::fromLatin1(text));
}

// One turn's worth of the received bytes to the frame layer, inside the
// program's bracket. Gives how many bytes were read.
qsizetype EngineLink::ReadOneTurn()
{
    if (!socket_->isOpen())
        return 0; // aborted: nothing is left to read
    const QByteArray chunk = socket_->read(AgwReadPerTurn);
    if (!chunk.isEmpty())
        listener_.ReceiveTurn([this, &chunk] { AgwReceive(chunk); });
    return chunk.size();
}

// The socket signals only bytes that arrive while no read handler runs, and
// stops taking bytes from the kernel while its buffer is full: what is left
// after a turn is read in the next one, once the events waiting now have run.
void EngineLink::ReadOnLater()
{
    if (readOnQueued_)
        return;
    readOnQueued_ = true;
    // Queued on the link, the call goes with the program when it ends first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            readOnQueued_ = false;
            socketReadyRead();
        },
        Qt::QueuedConnection);
}

// The bytes that came before the link ended are handled before its end, as
// though they had been read at once; the socket's buffer bounds them.
void EngineLink::ReadTheRest()
{
    while (!listener_.Closing() && socket_->bytesAvailable() > 0 && ReadOneTurn() > 0) {
    }
}

void EngineLink::OpenTnc(const QByteArray& host, quint16 port)
{
    SetLinkStatus("TNC Resync");
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        return;
    tncState = TncState::Connecting;
    // The outcome arrives as the connected or the error event; a host that
    // cannot even be looked up fails the same way.
    socket_->connectToHost(QString::fromLatin1(host), port);
}

void EngineLink::CloseTnc()
{
    if (tncState != TncState::Active || listener_.Closing())
        return;
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->disconnectFromHost();
}

void EngineLink::CloseTncAtEnd()
{
    if (tncState != TncState::Active)
        return;
    if (socket_->bytesToWrite() > 0)
        socket_->waitForBytesWritten(1000);
    socket_->disconnectFromHost();
}

void EngineLink::AgwSend(const QByteArray& frame)
{
    if (frame.isEmpty() || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    // The socket keeps what the kernel does not take at once and sends it
    // later, so a frame reaches the stream whole and the framing holds.
    socket_->write(frame);
}

void EngineLink::AgwReceive(const QByteArray& chunk)
{
    stream_.Receive(chunk, [this](const QByteArray& frame) { DispatchAgwFrame(frame); });
}

void EngineLink::AgwRegisterAll(const QByteArray& terminalCall, const QByteArray& mbxCall)
{
    AgwSend(AgwRegisterFrame(terminalCall));
    if (!mbxCall.isEmpty())
        AgwSend(AgwRegisterFrame(mbxCall));
    AgwSend(AgwMonitorOnFrame());
    AgwSend(AgwPortInfoFrame());
}

void EngineLink::DispatchAgwFrame(const QByteArray& raw)
{
    const AgwFrame f = ParseAgwFrame(raw);
    switch (f.dataKind) {
    case 'X':
        OnAgwRegistered(f.data);
        break;
    case 'G':
        ParsePortList(f.data);
        break;
    default:
        listener_.FrameReceived(f);
        break;
    }
}

void EngineLink::OnAgwRegistered(const QByteArray& data)
{
    if (data.isEmpty() || data.at(0) != 0)
        return;
    // A box opened here would run inside the socket's read handler, where Qt
    // does not deliver further reads: frames would wait until it is closed.
    // Reported from the event loop instead, it leaves the receive path running.
    QTimer::singleShot(0, this, [this] { listener_.RegistrationRefused(); });
}

void EngineLink::ParsePortList(const QByteArray& text)
{
    qsizetype start = 0;
    bool first = true;
    for (;;) {
        const qsizetype end = text.indexOf(';', start);
        if (end < 0)
            break;
        if (!first)
            radioPorts.append(text.mid(start, end - start));
        first = false;
        start = end + 1;
    }
}

void EngineLink::socketConnected()
{
    stream_.Clear();
    tncState = TncState::Active;
    SetLinkStatus("TNC Active");
    if (!listener_.Closing())
        listener_.LinkConnected();
}

void EngineLink::socketDisconnected()
{
    ReadTheRest();
    SetLinkStatus("TNC Inactive");
    tncState = TncState::Inactive;
    if (!listener_.Closing())
        listener_.LinkEnded();
}

void EngineLink::socketErrorOccurred()
{
    // Aborting the socket throws away what it still holds.
    ReadTheRest();
    // Aborting a connected socket runs the disconnect event first.
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    SetLinkStatus("TNC Inactive");
    tncState = TncState::Inactive;
    if (!listener_.Closing())
        listener_.LinkEnded();
}

void EngineLink::socketReadyRead()
{
    if (listener_.Closing())
        return;
    // A full turn may have left the socket's buffer full and its reading
    // stopped; the next read, even of nothing, starts it again.
    if (ReadOneTurn() == AgwReadPerTurn || socket_->bytesAvailable() > 0)
        ReadOnLater();
}
