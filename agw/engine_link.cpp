#include "agw/engine_link.h"

#include "agw/routing.h"
#include "app/channels.h"
#include "app/panes.h"
#include "app/zelk.h"
#include "platform/dialogs.h"

#include <QTcpSocket>
#include <QTimer>

TEngineLink::TEngineLink(Zelk& z) : z_(z)
{
    Socket = new QTcpSocket(this);
    Socket->setReadBufferSize(AgwReadPerTurn);
    connect(Socket, &QTcpSocket::connected, this, [this] { socketConnected(z_); });
    connect(Socket, &QTcpSocket::disconnected, this, [this] { socketDisconnected(z_); });
    connect(Socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { socketErrorOccurred(z_, int(e)); });
    connect(Socket, &QTcpSocket::readyRead, this, [this] { socketReadyRead(z_); });
}

TEngineLink::~TEngineLink()
{
    // The program is gone: nothing may run against it any more.
    Socket->disconnect(this);
    Socket->abort();
}

namespace {

void SetLinkPanel(Zelk& z, const char* text)
{
    if (z.MainWin)
        z.MainWin->SetStatusField(StatusField::LinkState, QString::fromLatin1(text));
}

// One turn's worth of the received bytes to the frame layer; the panes are
// drawn once for all of it. Gives how many bytes were read.
qsizetype ReadOneTurn(Zelk& z)
{
    QTcpSocket* s = z.Link.Socket;
    if (!s->isOpen())
        return 0; // aborted: nothing is left to read
    const QByteArray chunk = s->read(AgwReadPerTurn);
    if (!chunk.isEmpty()) {
        const PaneBatch batch(z);
        AgwReceive(z, chunk);
    }
    return chunk.size();
}

// The socket signals only bytes that arrive while no read handler runs, and
// stops taking bytes from the kernel while its buffer is full: what is left
// after a turn is read in the next one, once the events waiting now have run.
void ReadOnLater(Zelk& z)
{
    TEngineLink& link = z.Link;
    if (link.ReadOnQueued)
        return;
    link.ReadOnQueued = true;
    // Queued on the link, the call goes with the program when it ends first.
    QMetaObject::invokeMethod(
        &link,
        [&z] {
            z.Link.ReadOnQueued = false;
            socketReadyRead(z);
        },
        Qt::QueuedConnection);
}

// The bytes that came before the link ended are handled before its end, as
// though they had been read at once; the socket's buffer bounds them.
void ReadTheRest(Zelk& z)
{
    while (!z.Closing && z.Link.Socket->bytesAvailable() > 0 && ReadOneTurn(z) > 0) {
    }
}

} // namespace

void OpenTnc(Zelk& z)
{
    TEngineLink& link = z.Link;
    SetLinkPanel(z, "TNC Resync");
    if (link.Socket->state() != QAbstractSocket::UnconnectedState)
        return;
    link.TncState = TncConnecting;
    // The outcome arrives as the connected or the error event; a host that
    // cannot even be looked up fails the same way.
    link.Socket->connectToHost(QString::fromLatin1(z.Cfg.TncHost), z.Cfg.TncPort);
}

void CloseTnc(Zelk& z)
{
    if (z.Link.TncState != TncActive || z.Closing)
        return;
    if (z.Link.Socket->state() == QAbstractSocket::ConnectedState)
        z.Link.Socket->disconnectFromHost();
}

void AgwSend(Zelk& z, const QByteArray& frame)
{
    QTcpSocket* s = z.Link.Socket;
    if (frame.isEmpty() || s->state() != QAbstractSocket::ConnectedState)
        return;
    // The socket keeps what the kernel does not take at once and sends it
    // later, so a frame reaches the stream whole and the framing holds.
    s->write(frame);
}

void AgwReceive(Zelk& z, const QByteArray& chunk)
{
    z.Link.AgwRxBuffer.Receive(chunk,
                               [&z](const QByteArray& frame) { DispatchAgwFrame(z, frame); });
}

void AgwRegisterAll(Zelk& z)
{
    AgwSend(z, AgwRegisterFrame(z.Cfg.TerminalCall));
    if (!z.Cfg.MbxCall.isEmpty())
        AgwSend(z, AgwRegisterFrame(z.Cfg.MbxCall));
    AgwSend(z, AgwMonitorOnFrame());
    AgwSend(z, AgwPortInfoFrame());
}

void DispatchAgwFrame(Zelk& z, const QByteArray& raw)
{
    const AgwFrame f = ParseAgwFrame(raw);
    switch (f.DataKind) {
    case 'C':
        OnAgwConnected(z, f.Port, f.CallFrom, f.CallTo, f.Data);
        break;
    case 'D':
        OnAgwData(z, f.Port, f.CallFrom, f.CallTo, f.Data);
        break;
    case 'd':
        OnAgwDisconnected(z, f.Port, f.CallFrom, f.CallTo);
        break;
    case 'Y':
        OnAgwOutstanding(z, f.Port, f.CallFrom, f.CallTo, f.Data);
        break;
    case 'I':
        OnAgwMonitorI(z, f.Port, f.CallFrom, f.Data);
        break;
    case 'U':
        OnAgwMonitorUI(z, f.Port, f.CallFrom, f.Data);
        break;
    case 'S':
        OnAgwMonitorS(z, f.Port, f.CallFrom, f.Data);
        break;
    case 'T':
        OnAgwMonitorOwn(z, f.Data);
        break;
    case 'X':
        OnAgwRegistered(z, f.Data);
        break;
    case 'G':
        OnAgwPortInfo(z, f.Data);
        break;
    default:
        break; // "R", "g", "y", "H", "K" and unknown kinds are dropped
    }
}

void OnAgwRegistered(Zelk& z, const QByteArray& data)
{
    if (data.isEmpty() || data.at(0) != 0)
        return;
    // A box opened here would run inside the socket's read handler, where Qt
    // does not deliver further reads: frames would wait until it is closed.
    // Opened from the event loop instead, it leaves the receive path running.
    QTimer::singleShot(0, &z.Link, [&z] {
        z.Dlg.Warning(QStringLiteral("Registered callsign in use by another application!"));
    });
}

void OnAgwPortInfo(Zelk& z, const QByteArray& data) { ParsePortList(z, data); }

void ParsePortList(Zelk& z, const QByteArray& text)
{
    qsizetype start = 0;
    bool first = true;
    for (;;) {
        const qsizetype end = text.indexOf(';', start);
        if (end < 0)
            break;
        if (!first)
            z.Link.RadioPorts.append(text.mid(start, end - start));
        first = false;
        start = end + 1;
    }
}

void CreatePortList(Zelk& z) { z.Link.RadioPorts.clear(); }
void FreePortList(Zelk& z) { z.Link.RadioPorts.clear(); }

void IgnoreSocketError(int) {}

void socketConnected(Zelk& z)
{
    z.Link.AgwRxBuffer.Clear();
    z.Link.TncState = TncActive;
    SetLinkPanel(z, "TNC Active");
    if (!z.Closing) {
        ResetAllChannels(z);
        AgwRegisterAll(z);
    }
}

void socketDisconnected(Zelk& z)
{
    ReadTheRest(z);
    SetLinkPanel(z, "TNC Inactive");
    z.Link.TncState = TncInactive;
    if (!z.Closing)
        ResetAllChannels(z);
}

void socketErrorOccurred(Zelk& z, int errorCode)
{
    IgnoreSocketError(errorCode);
    // Aborting the socket throws away what it still holds.
    ReadTheRest(z);
    QTcpSocket* s = z.Link.Socket;
    // Aborting a connected socket runs the disconnect event first.
    if (s->state() != QAbstractSocket::UnconnectedState)
        s->abort();
    SetLinkPanel(z, "TNC Inactive");
    z.Link.TncState = TncInactive;
    if (!z.Closing)
        ResetAllChannels(z);
}

void socketReadyRead(Zelk& z)
{
    if (z.Closing)
        return;
    // A full turn may have left the socket's buffer full and its reading
    // stopped; the next read, even of nothing, starts it again.
    if (ReadOneTurn(z) == AgwReadPerTurn || z.Link.Socket->bytesAvailable() > 0)
        ReadOnLater(z);
}
