#include "yapp/yapp_receiver.h"

#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "terminal/terminal.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_transfers.h"

namespace {

// Writes the gathered data; false when it could not all be written. The
// buffer is empty afterwards either way.
bool WriteReceived(Channel& ch)
{
    if (ch.yappWriteBuffer.isEmpty())
        return true;
    const FileResult result = AppendToFile(ch.yappFilePath, ch.yappWriteBuffer);
    ch.yappWriteBuffer.clear();
    return result == FileResult::FileAppended;
}

} // namespace

void YappTransfers::RefuseHeader(int c, const QByteArray& reason)
{
    Channel& ch = terminal_.channels[c];
    ch.yappState = YappState::Idle;
    ch.mode = ChannelMode::Talk;
    YappSendNR(c, reason);
    UpdateYappButtons();
}

void YappTransfers::FailWrite(int c)
{
    Channel& ch = terminal_.channels[c];
    ch.yappState = YappState::Idle;
    ch.mode = ChannelMode::Talk;
    YappSendCN(c, "DT: File I/O Error!");
    UpdateYappButtons();
}

void YappTransfers::EndTransfer(int c, const std::function<void()>& sendLast)
{
    Channel& ch = terminal_.channels[c];
    ch.yappState = YappState::Idle;
    sendLast();
    ch.mode = ChannelMode::Talk;
    UpdateYappButtons();
}

bool YappTransfers::ReceivedElsewhere(int c, const QString& path) const
{
    for (int other = 0; other < LinkChannels; ++other) {
        const Channel& ch = terminal_.channels[other];
        if (other != c && ch.yappState == YappState::Receiving && ch.yappFilePath == path)
            return true;
    }
    return false;
}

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

void YappTransfers::YappStartReceive(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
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
    YappSendRR(c);
    UpdateYappButtons();
}

void YappTransfers::YappOnHeader(int c, const QByteArray& payload)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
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
        RefuseHeader(c, "HD: File Header Error!");
        return;
    }
    ch.yappFilePath = terminal_.appDir + QStringLiteral("YAPP/") + platform::AnsiToUnicode(name);
    ch.yappFileName = name;
    ch.yappFileSize = size;
    qint64 length = 0;
    const FileResult opened = ReceivedElsewhere(c, ch.yappFilePath)
                                  ? FileResult::FileFailed
                                  : YappOpenReceiveFile(ch.yappFilePath, length);
    switch (opened) {
    case FileResult::ReceiveFileEmpty:
        ch.yappState = YappState::Receiving;
        YappSendRF(c);
        ch.yappBytesDone = 0;
        terminal_.panes.AddChannelText(c, "Start receiving the " + name + " file.", true);
        break;
    case FileResult::ReceiveFileHasData:
        ch.yappState = YappState::Receiving;
        YappSendRE(c, length);
        ch.yappBytesDone = length;
        terminal_.panes.AddChannelText(c, "Continue receiving the " + name + " file.", true);
        break;
    default:
        RefuseHeader(c, "HD: File I/O Error!");
        break;
    }
}

void YappTransfers::YappOnData(int c, const QByteArray& payload)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    // The file takes no more than the header announced: more would let the
    // other station fill the disk. (A file of ours that already held more
    // asked for nothing more with its resume offset.)
    if (payload.size() > ch.yappFileSize - ch.yappBytesDone) {
        YappAbort(c);
        return;
    }
    ch.yappWriteBuffer += payload;
    if (ch.yappWriteBuffer.size() >= YappWriteThreshold && !WriteReceived(ch))
        FailWrite(c);
    ch.yappBytesDone += payload.size();
}

void YappTransfers::YappOnEndOfFile(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    // The last portion must reach the file before the file counts as
    // received: otherwise the other station would be told all is well.
    if (!WriteReceived(ch)) {
        FailWrite(c);
        return;
    }
    terminal_.panes.AddChannelText(c, "File " + ch.yappFileName + " received!", true);
    ch.yappState = YappState::WaitHeader;
    YappSendAF(c);
}

void YappTransfers::YappOnEndOfTransfer(int c)
{
    if (!IsLinkChannel(c))
        return;
    YappFlushReceived(c);
    EndTransfer(c, [this, c] { YappSendAT(c); });
}

void YappTransfers::YappOnCancel(int c, const QByteArray&)
{
    if (!IsLinkChannel(c))
        return;
    terminal_.channels[c].yappRxBuffer.clear();
    YappFlushReceived(c);
    EndTransfer(c, [this, c] { YappSendCA(c); });
}

void YappTransfers::YappAbort(int c)
{
    if (!IsLinkChannel(c))
        return;
    terminal_.channels[c].yappRxBuffer.clear();
    YappFlushReceived(c);
    EndTransfer(c, [this, c] { YappSendCN(c, "Aborted!"); });
}
