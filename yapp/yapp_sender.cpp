#include "yapp/yapp_sender.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "terminal/panes.h"
#include "terminal/send_pump.h"
#include "yapp/yapp.h"
#include "yapp/yapp_frames.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool IsLinkChannel(int c) { return c >= 0 && c < LinkChannels; }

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
quint8 ReadAhead(TZelkChannel& ch)
{
    if (ch.YappFilePos >= ch.YappFileSize)
        return FileAtEnd;
    const quint8 result = ReadFileChunk(ch.YappFilePath, ch.YappFilePos, ch.YappReadAhead);
    if (result == FileAtEnd)
        return FileFailed;
    if (result == FileChunkRead && ch.YappFilePos > ch.YappFileSize) {
        ch.YappReadAhead.chop(ch.YappFilePos - ch.YappFileSize);
        ch.YappFilePos = ch.YappFileSize;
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

void YappStartSend(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    if (YappOpenSendFile(ch.YappFilePath, ch.YappFileSize) != SendFileOpened)
        return;
    // A backslash or a colon is no separator here, but it is one to the
    // other station: it would store the name only from there on.
    QByteArray name = platform::UnicodeToAnsi(QFileInfo(ch.YappFilePath).fileName());
    name = name.mid(std::max(name.lastIndexOf('\\'), name.lastIndexOf(':')) + 1);
    ch.YappFileName = YappHeaderName(name, ch.YappFileSize);
    ch.YappState = YappWaitAnswer;
    ch.ChannelMode = ModeYapp;
    ch.YappFilePos = 0;
    ch.YappBytesDone = 0;
    ch.YappRxBuffer.clear();
    ch.YappReadAhead.clear();
    YappSendSI(z, c);
    UpdateYappButtons(z);
}

void YappOnReceiveReady(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    // A header is a hundred times the size of the request: requests that
    // come faster than the headers go out are answered by those still
    // waiting, so that the transmit buffer does not grow without end.
    if (z.ChannelTable[c].TxBuffer.size() >= YappTopUpLevel)
        return;
    YappSendHD(z, c);
}

void YappOnReceiveFile(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    ch.YappState = YappSending;
    ch.YappFilePos = 0;
    ch.YappBytesDone = 0;
    ch.YappReadAhead.clear();
    SendQueuedData(z, c);
    AddChannelText(z, c, "Start sending the " + ch.YappFileName + " file.", true);
}

void YappOnNak(Core& z, int c, const QByteArray& payload)
{
    if (!IsLinkChannel(c))
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    if (!payload.contains(QByteArrayView("R\0", 2))) {
        // Not ready: the receiver refused the file.
        ch.YappState = YappIdle;
        ch.ChannelMode = ModeTalk;
        UpdateYappButtons(z);
        return;
    }
    QByteArray offsetText = "0";
    const QByteArray rest = payload.mid(payload.indexOf('\0') + 1);
    const qsizetype end = rest.indexOf('\0');
    if (end >= 0)
        offsetText = rest.left(end);
    const qint32 offset = YappNumber(offsetText);
    if (offset > 0) {
        ch.YappFilePos = offset;
        ch.YappBytesDone = offset;
        ch.YappReadAhead.clear();
        ch.YappState = YappSending;
        SendQueuedData(z, c);
        AddChannelText(z, c, "Continue sending the " + ch.YappFileName + " file.", true);
        return;
    }
    ch.YappState = YappIdle;
    YappSendCN(z, c, "RE: File size is 0!");
    ch.ChannelMode = ModeTalk;
    UpdateYappButtons(z);
}

void YappOnAckEndOfFile(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    ch.YappState = YappWaitAnswer;
    YappSendET(z, c);
    AddChannelText(z, c, "File " + ch.YappFileName + " sent!", true);
}

void YappOnAckEndOfTransfer(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    ch.YappState = YappIdle;
    ch.ChannelMode = ModeTalk;
    UpdateYappButtons(z);
}

void YappPumpSend(Core& z, int c)
{
    // Each block queued below runs the send pump, which comes back here: the
    // top-up under way goes on in its own loop instead of nesting one run
    // inside the other for every block.
    if (!IsLinkChannel(c) || z.Yapp.Pumping[c])
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    const PumpingMark mark(z.Yapp.Pumping[c]);
    while (ch.YappState == YappSending) {
        if (ch.YappReadAhead.isEmpty()) {
            const quint8 result = ReadAhead(ch);
            if (ch.YappReadAhead.isEmpty()) {
                if (result == FileFailed) {
                    ch.YappState = YappIdle;
                    YappSendCN(z, c, "DT: File I/O Error!");
                    ch.ChannelMode = ModeTalk;
                    UpdateYappButtons(z);
                } else {
                    ch.YappState = YappWaitFileAck;
                    YappSendEF(z, c);
                }
                return;
            }
        }
        if (ch.TxBuffer.size() >= YappTopUpLevel)
            return;
        const QByteArray block = ch.YappReadAhead.left(YappBlockSize);
        ch.YappReadAhead.remove(0, block.size());
        ch.YappBytesDone += block.size();
        YappSendDT(z, c, block);
    }
}
