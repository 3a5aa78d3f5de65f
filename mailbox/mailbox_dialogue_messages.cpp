// Reading, deleting and writing messages in the mailbox dialogue.
#include "core/core.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_dialogue.h"
#include "mailbox/mailbox_text.h"
#include "terminal/filters.h"

namespace {

const QByteArray TextPrompt = "Enter Message Text (end with /EX or CTRL+Z):\r";

bool IsSession(int s) { return s >= 0 && s < MailBoxCount; }

quint8 KindOf(const TMailIndex& m, int row) { return m.TypeOf(row) & 3; }

QByteArray NumberText(const QByteArray& raw) { return QByteArray::number(NumberValue(raw)); }

int FindByValue(const TMailIndex& m, int n) { return m.Find(RawNumber(n)); }

bool IsUnreadOf(const TMailIndex& m, int row, const QByteArray& caller)
{
    return m.TypeOf(row) == 0 && IsCaller(m.To[row], caller);
}

// Caller text for a fixed-width index field: control bytes (TAB, Ctrl-Z)
// would misalign the columns of every listing, so they become blanks.
QByteArray IndexText(const QByteArray& text)
{
    QByteArray out = text;
    for (char& c : out)
        if (quint8(c) < 32)
            c = ' ';
    return out;
}

// A topic or recipient is one word of printable ASCII.
bool IsPrintableWord(const QByteArray& text)
{
    for (const char c : text)
        if (quint8(c) <= 32 || quint8(c) > 126)
            return false;
    return !text.isEmpty();
}

QByteArray ReadMessages(Core& z, int session, bool mine, const QByteArray& argument)
{
    const TMailIndex& m = z.Mbx.Store.MailIndex;
    const QByteArray caller = CallerOf(z, session);
    QByteArray text;
    QList<int> read; // the records to mark read, each shown unread in the text
    if (!mine) {
        const int i = FindByValue(m, DigitsToInt(argument));
        if (i >= 0 && IsVisibleTo(m, i, caller)) {
            text = FormatMessage(z, i);
            if (IsUnreadOf(m, i, caller))
                read.append(i);
        }
    } else {
        for (int i = 0; i < m.Count(); ++i) {
            if (KindOf(m, i) != 0 || !IsCaller(m.To[i], caller))
                continue;
            text += FormatMessage(z, i);
            if (m.TypeOf(i) == 0)
                read.append(i);
        }
    }
    // A read mark that "mailbox.idx" cannot take is not kept in memory
    // either: the caller has the text, and the messages stay unread.
    if (MarkRead(z, read)) {
        // The window's rows follow together, in one pass over them: a
        // search of the rows for every message read would grow with the
        // square of the store.
        if (z.Mbx.View.WindowOpen())
            emit z.Mbx.View.RowsRefreshed(read);
        UpdateMailInfo(z);
    }
    return text.isEmpty() ? QByteArray("Nothing found!\r") : text;
}

QByteArray KillMessages(Core& z, int session, bool mine, const QByteArray& argument)
{
    const TMailIndex& m = z.Mbx.Store.MailIndex;
    const QByteArray caller = CallerOf(z, session);
    // The rows are marked in the walk and removed together afterwards: one
    // pass over the index however many messages go.
    std::vector<bool> gone;
    QList<QByteArray> numbers;
    const auto mark = [&](int row) {
        if (gone.empty())
            gone.resize(size_t(m.Count()));
        gone[size_t(row)] = true;
        numbers.append(m.Number[row]);
    };
    if (!mine) {
        const int i = FindByValue(m, DigitsToInt(argument));
        // A bulletin's To is a topic, not a station: a caller whose call is
        // the topic ("ALL") is not its recipient, and only its sender may
        // delete it.
        if (i >= 0 &&
            (IsCaller(m.From[i], caller) || (KindOf(m, i) != 1 && IsCaller(m.To[i], caller))))
            mark(i);
    } else {
        for (int i = 0; i < m.Count(); ++i)
            if (KindOf(m, i) == 0 && IsCaller(m.To[i], caller))
                mark(i);
    }
    if (numbers.isEmpty())
        return {};
    // An index that cannot be written still lists the messages: they stay,
    // bodies and all, and the caller is not told they went.
    if (!(mine ? DeleteMessages(z, gone) : DeleteMessage(z, numbers.first())))
        return {};
    if (z.Mbx.View.WindowOpen())
        emit z.Mbx.View.RowsRemoved(numbers);
    UpdateMailInfo(z);
    if (mine)
        return "All your Personal Messages were deleted!\r";
    QByteArray text;
    for (const QByteArray& n : numbers)
        text += "Message #" + NumberText(n) + " deleted!\r";
    return text;
}

QByteArray StartSend(Core& z, int session, quint8 kind, const QByteArray& recipient)
{
    TMailBox& b = z.Mbx.MailBoxes[session];
    // Personal mail goes to a station, whose identity carries no SSID:
    // "DL1AB-5" cut to six characters would address nobody.
    QByteArray to = recipient;
    if (kind == 0)
        to = to.left(to.indexOf('-') < 0 ? to.size() : to.indexOf('-'));
    to = UpperCaseText(to.left(CallWidth));
    b.MsgFrom = IndexText(UpperCaseText(b.UserCall.left(CallWidth)));
    b.MsgTo = to;
    b.MsgReserved.clear();
    b.MsgType = QByteArray(1, char(kind));
    const bool valid = kind == 0 ? IsValidCallsign(to) : IsPrintableWord(to);
    if (recipient.isEmpty() || !valid)
        return "Require Recipient!\r" + MbxPrompt();
    b.InputMode = 1;
    return "Enter Title (>30 symbols):\r";
}

QByteArray StartReply(Core& z, int session, const QByteArray& argument)
{
    const TMailIndex& m = z.Mbx.Store.MailIndex;
    TMailBox& b = z.Mbx.MailBoxes[session];
    const QByteArray notAvailable = "Message #" + argument + " is not available!\r" + MbxPrompt();
    const int i = FindByValue(m, DigitsToInt(argument));
    if (i < 0 || !IsVisibleTo(m, i, CallerOf(z, session)))
        return notAvailable;
    QByteArray body = ReadMsgFile(z, NumberText(m.Number[i]));
    if (body.isEmpty())
        return notAvailable;
    const QByteArray quote = "\r" + TrimText(m.From[i]) + " wrote:\r>" + body.replace("\r", "\r>");
    QByteArray title = TrimText(m.Title[i]);
    if (UpperCaseText(title.left(3)) != "RE:")
        title = "Re:" + title;
    const quint8 kind = KindOf(m, i);
    b.MsgFrom = IndexText(UpperCaseText(b.UserCall.left(CallWidth)));
    b.MsgTo = TrimText(kind == 0 ? m.From[i] : m.To[i]).left(CallWidth);
    b.MsgReserved.clear();
    b.MsgType = QByteArray(1, char(kind));
    b.MsgTitle = IndexText(title.left(TitleWidth));
    b.MsgText.clear();
    b.QuoteText = quote;
    b.InputMode = 2;
    return TextPrompt;
}

QByteArray StoreMessage(Core& z, int session)
{
    TMailBox& b = z.Mbx.MailBoxes[session];
    const QDateTime now = z.terminal.clock.NowUtc().toLocalTime();
    b.InputMode = 0;
    const QByteArray number = NewMsgNumber(z);
    const QByteArray numberText = NumberText(number);
    const QByteArray body = b.MsgText + b.QuoteText;
    b.MsgDate = RawDate(now);
    b.MsgSize = RawNumber(qint32(body.size()));
    // The caller is told it was saved only once body and record are.
    if (!AddMessage(z, number, b.MsgDate, b.MsgType, b.MsgTitle, b.MsgFrom, b.MsgTo, body))
        return "Message aborted!\r" + MbxPrompt();
    const QByteArray reply = "Message #" + numberText +
                             " Size: " + QByteArray::number(body.size()) + " saved!\r" +
                             MbxPrompt();
    if (z.Mbx.View.WindowOpen())
        emit z.Mbx.View.RowAdded(number);
    UpdateMailInfo(z);
    return reply;
}

} // namespace

QByteArray FormatMessage(const Core& z, int row)
{
    const TMailIndex& m = z.Mbx.Store.MailIndex;
    const QByteArray n = NumberText(m.Number[row]);
    return "Message: #" + n + "\rType: " + StatusText(m.TypeOf(row)) +
           "\rDate/Time: " + FormatMailDate(m.Date[row]) + "\rFrom: " + TrimText(m.From[row]) +
           "\rTo: " + TrimText(m.To[row]) + "\rTitle: " + m.Title[row] + "\r\r" +
           ReadMsgFile(z, n) + "\r--- End of messsage #" + n + "\r";
}

void CmdRead(Core& z, int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    QByteArray text;
    if (t[0] == "R" || t[0] == "RM")
        text = ReadMessages(z, session, t[0] == "RM", t[1]);
    MbxSendText(z, session, text + MbxPrompt());
}

void CmdKill(Core& z, int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    QByteArray text;
    if (t[0] == "K" || t[0] == "KM")
        text = KillMessages(z, session, t[0] == "KM", t[1]);
    MbxSendText(z, session, text + MbxPrompt());
}

void CmdSend(Core& z, int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    z.Mbx.MailBoxes[session].QuoteText.clear();
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    const QByteArray& word = t[0];
    QByteArray text;
    if (word == "S" || word == "SP")
        text = StartSend(z, session, 0, t[1]);
    else if (word == "SB")
        text = StartSend(z, session, 1, t[1]);
    else if (word == "ST")
        text = StartSend(z, session, 2, t[1]);
    else if (word == "SR")
        text = StartReply(z, session, t[1]);
    MbxSendText(z, session, text.isEmpty() ? MbxPrompt() : text);
}

void TitleLine(Core& z, int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    TMailBox& b = z.Mbx.MailBoxes[session];
    if (line.isEmpty()) {
        b.InputMode = 0;
        MbxSendText(z, session, "Message aborted!\r" + MbxPrompt());
        return;
    }
    b.MsgTitle = IndexText(TrimText(line).left(TitleWidth));
    b.MsgText.clear();
    b.InputMode = 2;
    MbxSendText(z, session, TextPrompt);
}

void TextLine(Core& z, int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    TMailBox& b = z.Mbx.MailBoxes[session];
    if (UpperCaseText(line) != "/EX" && line != "\x1a") {
        if (b.MsgText.size() + line.size() + 1 <= MaxMessageText)
            b.MsgText += line + '\r';
        return;
    }
    MbxSendText(z, session, StoreMessage(z, session));
}
