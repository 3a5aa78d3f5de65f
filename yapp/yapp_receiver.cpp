#include "yapp/yapp_receiver.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "terminal/panes.h"
#include "yapp/yapp.h"
#include "yapp/yapp_frames.h"

namespace {

// Back to talk mode with a refusal of the header.
void RefuseHeader(Core& z, int c, const QByteArray& reason)
{
    Channel& ch = z.terminal.channels[c];
    ch.yappState = YappState::Idle;
    ch.mode = ChannelMode::Talk;
    YappSendNR(z, c, reason);
    UpdateYappButtons(z);
}

// A failed write ends the receive: the file keeps what reached it, and a
// later transfer of the same file goes on from there.
void FailWrite(Core& z, int c)
{
    Channel& ch = z.terminal.channels[c];
    ch.yappState = YappState::Idle;
    ch.mode = ChannelMode::Talk;
    YappSendCN(z, c, "DT: File I/O Error!");
    UpdateYappButtons(z);
}

// Writes the gathered data; false when it could not all be written. The
// buffer is empty afterwards either way.
bool WriteReceived(Channel& ch)
{
    if (ch.yappWriteBuffer.isEmpty())
        return true;
    const quint8 result = AppendToFile(ch.yappFilePath, ch.yappWriteBuffer);
    ch.yappWriteBuffer.clear();
    return result == FileAppended;
}

// The end of a transfer: the state goes to idle before the last frame is
// queued (queuing runs the send pump, which would top a send up once more),
// talk mode after it.
void EndTransfer(Core& z, int c, void (*sendLast)(Core&, int))
{
    Channel& ch = z.terminal.channels[c];
    ch.yappState = YappState::Idle;
    sendLast(z, c);
    ch.mode = ChannelMode::Talk;
    UpdateYappButtons(z);
}

// Another channel taking data into the same file: two receives appending
// to one file would mix their data.
bool ReceivedElsewhere(const Core& z, int c, const QString& path)
{
    for (int other = 0; other < LinkChannels; ++other) {
        const Channel& ch = z.terminal.channels[other];
        if (other != c && ch.yappState == YappState::Receiving && ch.yappFilePath == path)
            return true;
    }
    return false;
}

} // namespace

QByteArray YappReceivedFileName(const QByteArray& sentName)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < sentName.size(); ++i) {
        const char ch = sentName.at(i);
        if (ch == '\\' || ch == '/' || ch == ':')
            start = i + 1;
    }
    const QByteArray name = sentName.mid(start);
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    // A control character in a file name is at best invisible and at worst
    // a line break in a listing: such a name is refused, not mended.
    for (const QChar ch : platform::AnsiToUnicode(name))
        if (ch.category() == QChar::Other_Control)
            return {};
    return name;
}

void YappStartReceive(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = z.terminal.channels[c];
    if (ch.yappState != YappState::Idle && ch.yappState != YappState::WaitHeader)
        return;
    ch.remoteInput.clear();
    ch.mode = ChannelMode::Yapp;
    ch.yappState = YappState::WaitHeader;
    ch.yappFilePath.clear();
    ch.yappFileName.clear();
    ch.yappWriteBuffer.clear();
    ch.yappReadAhead.clear();
    ch.yappBytesDone = 0;
    ch.yappFilePos = 0;
    ch.yappFileSize = 0;
    YappSendRR(z, c);
    UpdateYappButtons(z);
}

void YappOnHeader(Core& z, int c, const QByteArray& payload)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = z.terminal.channels[c];
    QByteArray sentName;
    qint64 size = 0;
    const qsizetype nul = payload.indexOf('\0');
    if (nul >= 0) {
        sentName = payload.left(nul);
        const qsizetype end = payload.indexOf('\0', nul + 1);
        size = YappNumber(payload.mid(nul + 1, end < 0 ? -1 : end - nul - 1));
    }
    const QByteArray name = YappReceivedFileName(sentName);
    // A size below 1 announces no file to take.
    if (name.isEmpty() || size <= 0) {
        RefuseHeader(z, c, "HD: File Header Error!");
        return;
    }
    ch.yappFilePath = z.terminal.appDir + QStringLiteral("YAPP/") + platform::AnsiToUnicode(name);
    ch.yappFileName = name;
    ch.yappFileSize = size;
    qint64 length = 0;
    const quint8 opened = ReceivedElsewhere(z, c, ch.yappFilePath)
                              ? quint8(FileFailed)
                              : YappOpenReceiveFile(ch.yappFilePath, length);
    switch (opened) {
    case ReceiveFileEmpty:
        ch.yappState = YappState::Receiving;
        YappSendRF(z, c);
        ch.yappBytesDone = 0;
        z.terminal.panes.AddChannelText(c, "Start receiving the " + name + " file.", true);
        break;
    case ReceiveFileHasData:
        ch.yappState = YappState::Receiving;
        YappSendRE(z, c, length);
        ch.yappBytesDone = length;
        z.terminal.panes.AddChannelText(c, "Continue receiving the " + name + " file.", true);
        break;
    default:
        RefuseHeader(z, c, "HD: File I/O Error!");
        break;
    }
}

void YappOnData(Core& z, int c, const QByteArray& payload)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = z.terminal.channels[c];
    // The file takes no more than the header announced: more would let the
    // other station fill the disk. (A file of ours that already held more
    // asked for nothing more with its resume offset.)
    if (payload.size() > ch.yappFileSize - ch.yappBytesDone) {
        YappAbort(z, c);
        return;
    }
    ch.yappWriteBuffer += payload;
    if (ch.yappWriteBuffer.size() >= YappWriteThreshold && !WriteReceived(ch))
        FailWrite(z, c);
    ch.yappBytesDone += payload.size();
}

void YappOnEndOfFile(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = z.terminal.channels[c];
    // The last portion must reach the file before the file counts as
    // received: otherwise the other station would be told all is well.
    if (!WriteReceived(ch)) {
        FailWrite(z, c);
        return;
    }
    z.terminal.panes.AddChannelText(c, "File " + ch.yappFileName + " received!", true);
    ch.yappState = YappState::WaitHeader;
    YappSendAF(z, c);
}

void YappOnEndOfTransfer(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    YappFlushReceived(z, c);
    EndTransfer(z, c, YappSendAT);
}

void YappOnCancel(Core& z, int c, const QByteArray&)
{
    if (!IsLinkChannel(c))
        return;
    z.terminal.channels[c].yappRxBuffer.clear();
    YappFlushReceived(z, c);
    EndTransfer(z, c, YappSendCA);
}

void YappAbort(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    z.terminal.channels[c].yappRxBuffer.clear();
    YappFlushReceived(z, c);
    EndTransfer(z, c, [](Core& zz, int cc) { YappSendCN(zz, cc, "Aborted!"); });
}
