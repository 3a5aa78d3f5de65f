#include "yapp/yapp_sender.h"

#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "terminal/terminal.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_transfers.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Clears the top-up mark of a channel however the top-up ends.
class PumpingMark {
public:
    explicit PumpingMark(bool& mark) : mark_(mark) { mark_ = true; }
    ~PumpingMark() { mark_ = false; }
    PumpingMark(const PumpingMark&) = delete;
    PumpingMark& operator=(const PumpingMark&) = delete;

private:
    bool& mark_;
};

// The next chunk of the file for the read-ahead. No more than the header
// announced is sent: a file that grows while it goes out would otherwise
// give the other station more than it agreed to take. One that has shrunk
// below it can no longer be read as announced: ending it as a whole file
// would have both stations take a cut-off file for the file.
FileResult ReadAhead(Channel& ch)
{
    if (ch.yappFilePos >= ch.yappFileSize)
        return FileResult::FileAtEnd;
    const FileResult result = ReadFileChunk(ch.yappFilePath, ch.yappFilePos, ch.yappReadAhead);
    if (result == FileResult::FileAtEnd)
        return FileResult::FileFailed;
    if (result == FileResult::FileChunkRead && ch.yappFilePos > ch.yappFileSize) {
        ch.yappReadAhead.chop(ch.yappFilePos - ch.yappFileSize);
        ch.yappFilePos = ch.yappFileSize;
    }
    return result;
}

} // namespace

QByteArray YappHeaderName(const QByteArray& fileName, qint64 size)
{
    const qsizetype digits = QByteArray::number(size).size();
    if (fileName.size() + digits <= YappHeaderNameRoom)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf('.');
    const QByteArray ext = dot >= 0 ? fileName.mid(dot) : QByteArray();
    const qsizetype head = YappHeaderNameRoom - 2 - digits - ext.size();
    // An extension that leaves no room for any head is no extension a
    // program would know: the name is cut like one without.
    if (head < 0)
        return fileName.left(YappHeaderNameRoom - 2 - digits) + "~1";
    return fileName.left(head) + "~1" + ext;
}

void YappTransfers::YappStartSend(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    if (YappOpenSendFile(ch.yappFilePath, ch.yappFileSize) != FileResult::SendFileOpened)
        return;
    // A backslash or a colon is no separator here, but it is one to the
    // other station: it would store the name only from there on.
    QByteArray name = platform::UnicodeToAnsi(QFileInfo(ch.yappFilePath).fileName());
    name = name.mid(std::max(name.lastIndexOf('\\'), name.lastIndexOf(':')) + 1);
    ch.yappFileName = YappHeaderName(name, ch.yappFileSize);
    ch.yappState = YappState::WaitAnswer;
    ch.mode = ChannelMode::Yapp;
    ch.yappFilePos = 0;
    ch.yappBytesDone = 0;
    ch.yappRxBuffer.clear();
    ch.yappReadAhead.clear();
    YappSendSI(c);
    UpdateYappButtons();
}

void YappTransfers::YappOnReceiveReady(int c)
{
    if (!IsLinkChannel(c))
        return;
    // A header is a hundred times the size of the request: requests that
    // come faster than the headers go out are answered by those still
    // waiting, so that the transmit buffer does not grow without end.
    if (terminal_.channels[c].txBuffer.size() >= YappTopUpLevel)
        return;
    YappSendHD(c);
}

void YappTransfers::YappOnReceiveFile(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    ch.yappState = YappState::Sending;
    ch.yappFilePos = 0;
    ch.yappBytesDone = 0;
    ch.yappReadAhead.clear();
    terminal_.channels.SendQueuedData(c);
    terminal_.panes.AddChannelText(c, "Start sending the " + ch.yappFileName + " file.", true);
}

void YappTransfers::YappOnNak(int c, const QByteArray& payload)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    if (!payload.contains(QByteArrayView("R\0", 2))) {
        // Not ready: the receiver refused the file.
        ch.yappState = YappState::Idle;
        ch.mode = ChannelMode::Talk;
        UpdateYappButtons();
        return;
    }
    QByteArray offsetText = "0";
    const QByteArray rest = payload.mid(payload.indexOf('\0') + 1);
    const qsizetype end = rest.indexOf('\0');
    if (end >= 0)
        offsetText = rest.left(end);
    const qint32 offset = YappNumber(offsetText);
    if (offset > 0) {
        ch.yappFilePos = offset;
        ch.yappBytesDone = offset;
        ch.yappReadAhead.clear();
        ch.yappState = YappState::Sending;
        terminal_.channels.SendQueuedData(c);
        terminal_.panes.AddChannelText(c, "Continue sending the " + ch.yappFileName + " file.",
                                       true);
        return;
    }
    ch.yappState = YappState::Idle;
    YappSendCN(c, "RE: File size is 0!");
    ch.mode = ChannelMode::Talk;
    UpdateYappButtons();
}

void YappTransfers::YappOnAckEndOfFile(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    ch.yappState = YappState::WaitAnswer;
    YappSendET(c);
    terminal_.panes.AddChannelText(c, "File " + ch.yappFileName + " sent!", true);
}

void YappTransfers::YappOnAckEndOfTransfer(int c)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    ch.yappState = YappState::Idle;
    ch.mode = ChannelMode::Talk;
    UpdateYappButtons();
}

void YappTransfers::YappPumpSend(int c)
{
    // Each block queued below runs the send pump, which comes back here: the
    // top-up under way goes on in its own loop instead of nesting one run
    // inside the other for every block.
    if (!IsLinkChannel(c) || pumping_[c])
        return;
    Channel& ch = terminal_.channels[c];
    const PumpingMark mark(pumping_[c]);
    while (ch.yappState == YappState::Sending) {
        if (ch.yappReadAhead.isEmpty()) {
            const FileResult result = ReadAhead(ch);
            if (ch.yappReadAhead.isEmpty()) {
                if (result == FileResult::FileFailed) {
                    ch.yappState = YappState::Idle;
                    YappSendCN(c, "DT: File I/O Error!");
                    ch.mode = ChannelMode::Talk;
                    UpdateYappButtons();
                } else {
                    ch.yappState = YappState::WaitFileAck;
                    YappSendEF(c);
                }
                return;
            }
        }
        if (ch.txBuffer.size() >= YappTopUpLevel)
            return;
        const QByteArray block = ch.yappReadAhead.left(YappBlockSize);
        ch.yappReadAhead.remove(0, block.size());
        ch.yappBytesDone += block.size();
        YappSendDT(c, block);
    }
}
