// Reading, deleting and writing messages in the mailbox dialogue.
#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_dialogue.h"
#include "mailbox/mailbox_text.h"
#include "terminal/filters.h"
#include "terminal/terminal.h"

namespace {

const QByteArray TextPrompt = "Enter Message Text (end with /EX or CTRL+Z):\r";

QByteArray NumberText(qint32 n) { return QByteArray::number(n); }

bool IsUnreadOf(const MailRecord& r, const QByteArray& caller)
{
    return r.type == PersonalType && IsCaller(r.to, caller);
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

} // namespace

QByteArray Mailbox::ReadMessages(int session, bool mine, const QByteArray& argument)
{
    const QByteArray caller = CallerOf(session);
    QByteArray text;
    QList<int> read; // the records to mark read, each shown unread in the text
    if (!mine) {
        const int i = store.Find(DigitsToInt(argument));
        if (i >= 0 && IsVisibleTo(store.At(i), caller)) {
            text = FormatMessage(i);
            if (IsUnreadOf(store.At(i), caller))
                read.append(i);
        }
    } else {
        for (int i = 0; i < store.Count(); ++i) {
            const MailRecord& r = store.At(i);
            if (r.Kind() != PersonalType || !IsCaller(r.to, caller))
                continue;
            text += FormatMessage(i);
            if (r.type == PersonalType)
                read.append(i);
        }
    }
    // A read mark that "mailbox.idx" cannot take is not kept in memory
    // either: the caller has the text, and the messages stay unread.
    if (store.MarkRead(read)) {
        // The window's rows follow together, in one pass over them: a
        // search of the rows for every message read would grow with the
        // square of the store.
        if (view.WindowOpen())
            emit view.RowsRefreshed(read);
        UpdateMailInfo();
    }
    return text.isEmpty() ? QByteArray("Nothing found!\r") : text;
}

QByteArray Mailbox::KillMessages(int session, bool mine, const QByteArray& argument)
{
    const QByteArray caller = CallerOf(session);
    // The rows are marked in the walk and removed together afterwards: one
    // pass over the index however many messages go.
    std::vector<bool> gone;
    QList<qint32> numbers;
    const auto mark = [&](int row) {
        if (gone.empty())
            gone.resize(size_t(store.Count()));
        gone[size_t(row)] = true;
        numbers.append(store.At(row).number);
    };
    if (!mine) {
        const int i = store.Find(DigitsToInt(argument));
        // A bulletin's To is a topic, not a station: a caller whose call is
        // the topic ("ALL") is not its recipient, and only its sender may
        // delete it.
        if (i >= 0 && (IsCaller(store.At(i).from, caller) ||
                       (store.At(i).Kind() != BulletinType && IsCaller(store.At(i).to, caller))))
            mark(i);
    } else {
        for (int i = 0; i < store.Count(); ++i)
            if (store.At(i).Kind() == PersonalType && IsCaller(store.At(i).to, caller))
                mark(i);
    }
    if (numbers.isEmpty())
        return {};
    // An index that cannot be written still lists the messages: they stay,
    // bodies and all, and the caller is not told they went.
    if (!(mine ? store.DeleteMessages(gone) : store.DeleteMessage(numbers.first())))
        return {};
    if (view.WindowOpen())
        emit view.RowsRemoved(numbers);
    UpdateMailInfo();
    if (mine)
        return "All your Personal Messages were deleted!\r";
    QByteArray text;
    for (const qint32 n : numbers)
        text += "Message #" + NumberText(n) + " deleted!\r";
    return text;
}

QByteArray Mailbox::StartSend(int session, quint8 kind, const QByteArray& recipient)
{
    MailboxSession& b = sessions[session];
    // Personal mail goes to a station, whose identity carries no SSID:
    // "DL1AB-5" cut to six characters would address nobody.
    QByteArray to = recipient;
    if (kind == 0)
        to = to.left(to.indexOf('-') < 0 ? to.size() : to.indexOf('-'));
    to = UpperCaseText(to.left(CallWidth));
    b.msgFrom = IndexText(UpperCaseText(b.userCall.left(CallWidth)));
    b.msgTo = to;
    b.msgType = kind;
    const bool valid = kind == 0 ? IsValidCallsign(to) : IsPrintableWord(to);
    if (recipient.isEmpty() || !valid)
        return "Require Recipient!\r" + MbxPrompt();
    b.inputMode = InputMode::Title;
    return "Enter Title (>30 symbols):\r";
}

QByteArray Mailbox::StartReply(int session, const QByteArray& argument)
{
    MailboxSession& b = sessions[session];
    const QByteArray notAvailable = "Message #" + argument + " is not available!\r" + MbxPrompt();
    const int i = store.Find(DigitsToInt(argument));
    if (i < 0 || !IsVisibleTo(store.At(i), CallerOf(session)))
        return notAvailable;
    const MailRecord& r = store.At(i);
    QByteArray body = store.ReadMsgFile(NumberText(r.number));
    if (body.isEmpty())
        return notAvailable;
    const QByteArray quote = "\r" + TrimText(r.From()) + " wrote:\r>" + body.replace("\r", "\r>");
    QByteArray title = TrimText(r.Title());
    if (UpperCaseText(title.left(3)) != "RE:")
        title = "Re:" + title;
    const quint8 kind = r.Kind();
    b.msgFrom = IndexText(UpperCaseText(b.userCall.left(CallWidth)));
    b.msgTo = TrimText(kind == PersonalType ? r.From() : r.To()).left(CallWidth);
    b.msgType = kind;
    b.msgTitle = IndexText(title.left(TitleWidth));
    b.msgText.clear();
    b.quoteText = quote;
    b.inputMode = InputMode::Text;
    return TextPrompt;
}

QByteArray Mailbox::StoreMessage(int session)
{
    MailboxSession& b = sessions[session];
    const QDateTime now = terminal_.clock.NowUtc().toLocalTime();
    b.inputMode = InputMode::Command;
    const qint32 number = store.NewMsgNumber();
    const QByteArray numberText = NumberText(number);
    const QByteArray body = b.msgText + b.quoteText;
    const MailRecord record =
        MakeMailRecord(number, MailDate(now), b.msgType, b.msgTitle, b.msgFrom, b.msgTo);
    // The caller is told it was saved only once body and record are.
    if (!store.AddMessage(record, body))
        return "Message aborted!\r" + MbxPrompt();
    const QByteArray reply = "Message #" + numberText +
                             " Size: " + QByteArray::number(body.size()) + " saved!\r" +
                             MbxPrompt();
    if (view.WindowOpen())
        emit view.RowAdded(number);
    UpdateMailInfo();
    return reply;
}

QByteArray Mailbox::FormatMessage(int row) const
{
    const MailRecord& r = store.At(row);
    const QByteArray n = NumberText(r.number);
    return "Message: #" + n + "\rType: " + StatusText(r.type) +
           "\rDate/Time: " + FormatMailDate(r.date) + "\rFrom: " + TrimText(r.From()) +
           "\rTo: " + TrimText(r.To()) + "\rTitle: " + r.Title() + "\r\r" + store.ReadMsgFile(n) +
           "\r--- End of messsage #" + n + "\r";
}

void Mailbox::CmdRead(int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    QByteArray text;
    if (t[0] == "R" || t[0] == "RM")
        text = ReadMessages(session, t[0] == "RM", t[1]);
    MbxSendText(session, text + MbxPrompt());
}

void Mailbox::CmdKill(int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    QByteArray text;
    if (t[0] == "K" || t[0] == "KM")
        text = KillMessages(session, t[0] == "KM", t[1]);
    MbxSendText(session, text + MbxPrompt());
}

void Mailbox::CmdSend(int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    sessions[session].quoteText.clear();
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    const QByteArray& word = t[0];
    QByteArray text;
    if (word == "S" || word == "SP")
        text = StartSend(session, 0, t[1]);
    else if (word == "SB")
        text = StartSend(session, 1, t[1]);
    else if (word == "ST")
        text = StartSend(session, 2, t[1]);
    else if (word == "SR")
        text = StartReply(session, t[1]);
    MbxSendText(session, text.isEmpty() ? MbxPrompt() : text);
}

void Mailbox::TitleLine(int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    MailboxSession& b = sessions[session];
    if (line.isEmpty()) {
        b.inputMode = InputMode::Command;
        MbxSendText(session, "Message aborted!\r" + MbxPrompt());
        return;
    }
    b.msgTitle = IndexText(TrimText(line).left(TitleWidth));
    b.msgText.clear();
    b.inputMode = InputMode::Text;
    MbxSendText(session, TextPrompt);
}

void Mailbox::TextLine(int session, const QByteArray& line)
{
    if (!IsSession(session))
        return;
    MailboxSession& b = sessions[session];
    if (UpperCaseText(line) != "/EX" && line != "\x1a") {
        if (b.msgText.size() + line.size() + 1 <= MaxMessageText)
            b.msgText += line + '\r';
        return;
    }
    MbxSendText(session, StoreMessage(session));
}
