#include "mailbox/mailbox_dialogue.h"

#include "core/core.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_text.h"
#include "terminal/filters.h"
#include "terminal/version.h"

#include <QHash>

namespace {

bool IsSession(int s) { return s >= 0 && s < MailBoxCount; }

enum class ListFilter { None, Mine, Range, Limit, ToCall, FromCall };

struct TListOptions {
    bool newestFirst = true;
    ListFilter filter = ListFilter::None;
    QByteArray argument;
};

struct TRange {
    bool any = true;
    int low = 0;
    int high = MaxMsgNumber;
};

TRange ParseRange(const QByteArray& argument)
{
    TRange r;
    if (argument.isEmpty())
        return r;
    r.any = false;
    const QList<QByteArray> t = SplitStr(argument, "-", 2);
    r.low = DigitsToInt(t[0]);
    if (!t[0].isEmpty() && !t[1].isEmpty())
        r.high = DigitsToInt(t[1]);
    else if (!argument.contains('-'))
        r.high = r.low;
    return r;
}

QByteArray ListMessages(const Core& z, int session, const TListOptions& o)
{
    const QList<MailRecord>& m = z.Mbx.Store.Records();
    const QByteArray caller = CallerOf(z, session);
    const TRange range = o.filter == ListFilter::Range ? ParseRange(o.argument) : TRange();
    const int limit = o.filter == ListFilter::Limit ? DigitsToInt(o.argument) : 0;
    const bool byCall = !o.argument.isEmpty() &&
                        (o.filter == ListFilter::ToCall || o.filter == ListFilter::FromCall);
    QByteArray lines;
    int listed = 0;
    for (qsizetype k = 0; k < m.size(); ++k) {
        const MailRecord& r = m[o.newestFirst ? m.size() - 1 - k : k];
        if (!IsVisibleTo(r, caller))
            continue;
        if (o.filter == ListFilter::Mine && (r.Kind() != PersonalType || !IsCaller(r.to, caller)))
            continue;
        const qint32 n = r.number;
        if (!range.any && (n < range.low || n > range.high))
            continue;
        if (byCall && o.argument != TrimText(o.filter == ListFilter::ToCall ? r.To() : r.From()))
            continue;
        lines += FormatListLine(r);
        if (++listed == limit)
            break;
    }
    if (lines.isEmpty())
        return "Nothing found!\r";
    return "MSG#   ST FROM   TO     DATE     TIME  SIZE    TITLE\r" + lines;
}

QByteArray ListTopics(const Core& z)
{
    QList<QByteArray> names; // in the order first met
    QList<int> counts;
    QHash<QByteArray, qsizetype> known; // upper-cased topic -> its place in names
    for (const MailRecord& r : z.Mbx.Store.Records()) {
        if (r.Kind() != BulletinType)
            continue;
        // The record's own bytes, not a copy: the store does not change
        // while the topics are counted.
        const QByteArray to = QByteArray::fromRawData(r.to.data(), CallWidth);
        const QByteArray key = UpperCaseText(to);
        const auto at = known.constFind(key);
        if (at == known.constEnd()) {
            known.insert(key, names.size());
            names.append(to);
            counts.append(1);
        } else {
            names[*at] = to;
            ++counts[*at];
        }
    }
    if (names.isEmpty())
        return "Topics not found!\r";
    QByteArray text;
    for (qsizetype t = 0; t < names.size(); ++t) {
        if (t % 9 != 0)
            text += ' ';
        text += TrimText(names[t]) + ' ' + QByteArray::number(counts[t]);
        if (t % 9 == 8)
            text += '\r';
    }
    return text + '\r';
}

void Dispatch(Core& z, int s, const QByteArray& line)
{
    const char first = line.isEmpty() ? '\0' : line.at(0);
    switch (first) {
    case 'B':
        CmdBye(z, s);
        break;
    case 'J':
        break;
    case '?':
    case 'H':
        CmdHelp(z, s);
        break;
    case 'K':
        CmdKill(z, s, line);
        break;
    case 'L':
        CmdList(z, s, line);
        break;
    case 'R':
        CmdRead(z, s, line);
        break;
    case 'S':
        CmdSend(z, s, line);
        break;
    case '\0':
        CmdEmpty(z, s);
        break;
    default:
        CmdInvalid(z, s);
        break;
    }
}

} // namespace

bool IsCaller(QByteArrayView field, const QByteArray& caller)
{
    if (caller.isEmpty())
        return false;
    // Trimmed as TrimText trims, without a copy: the listings and counts
    // compare the calls of every record.
    while (!field.isEmpty() && quint8(field.front()) <= 32)
        field = field.sliced(1);
    while (!field.isEmpty() && quint8(field.back()) <= 32)
        field.chop(1);
    return field == caller;
}

bool IsVisibleTo(const MailRecord& r, const QByteArray& caller)
{
    const quint8 kind = r.Kind();
    if (kind == BulletinType || kind == TrafficType)
        return true;
    return kind == PersonalType && (IsCaller(r.from, caller) || IsCaller(r.to, caller));
}

QByteArray CallerOf(const Core& z, int session)
{
    return TrimText(z.Mbx.MailBoxes[session].UserCall);
}

TMessageCount CountMessages(const Core& z, int session)
{
    TMessageCount c;
    const QByteArray caller = CallerOf(z, session);
    for (const MailRecord& r : z.Mbx.Store.Records()) {
        if (IsVisibleTo(r, caller))
            ++c.Available;
        if (r.type == PersonalType && IsCaller(r.to, caller))
            ++c.Unread;
    }
    return c;
}

void MbxGreeting(Core& z, int session)
{
    if (!IsSession(session))
        return;
    const int total = z.Mbx.Store.Count();
    const TMessageCount c = CountMessages(z, session);
    QByteArray text = "[MARVOLIN-" + UpperCaseText(MarvolinVersion) + "]\r\r";
    if (total == 0)
        text += "There are no messages!\r";
    else
        text += "There are " + QByteArray::number(c.Available) + " available message(s) of " +
                QByteArray::number(total) + ".\r";
    if (c.Unread > 0)
        text += "\rYou have " + QByteArray::number(c.Unread) + " unread personal message(s).\r";
    MbxSendText(z, session, text + MbxPrompt());
}

void MbxReceive(Core& z, int session, const QByteArray& data)
{
    if (!IsSession(session))
        return;
    const QByteArray filtered = FilterInput(data);
    z.Mbx.MailBoxes[session].RemoteInput += filtered;
    if (!filtered.contains('\r')) {
        // A caller that never ends its line cannot grow the buffer without end.
        z.Mbx.MailBoxes[session].RemoteInput.truncate(MaxInputLine);
        return;
    }
    for (;;) {
        // The handlers may send, and sending may end the session: look the
        // record up again for every line.
        TMailBox& m = z.Mbx.MailBoxes[session];
        const qsizetype cr = m.RemoteInput.indexOf('\r');
        if (cr < 0)
            break;
        const QByteArray line = m.RemoteInput.left(qMin<qsizetype>(cr, MaxInputLine));
        m.RemoteInput.remove(0, cr + 1);
        if (m.DisconnectWhenSent)
            continue;
        switch (m.InputMode) {
        case 0:
            Dispatch(z, session, UpperCaseText(TrimText(line)));
            break;
        case 1:
            TitleLine(z, session, line);
            break;
        case 2:
            TextLine(z, session, line);
            break;
        default:
            break;
        }
    }
    z.Mbx.MailBoxes[session].RemoteInput.truncate(MaxInputLine);
}

void CmdList(Core& z, int session, const QByteArray& line)
{
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    const QByteArray& word = t[0];
    TListOptions o;
    o.argument = t[1];
    QByteArray text;
    if (word == "L") {
        o.filter = ListFilter::Range;
    } else if (word == "LL") {
        o.filter = ListFilter::Limit;
    } else if (word == "LM") {
        o.filter = ListFilter::Mine;
    } else if (word == "LR") {
        o.filter = ListFilter::Range;
        o.newestFirst = false;
    } else if (word == "L>") {
        o.filter = ListFilter::ToCall;
    } else if (word == "L<") {
        o.filter = ListFilter::FromCall;
    } else if (word == "LC") {
        text = ListTopics(z);
    } else {
        MbxSendText(z, session, MbxPrompt());
        return;
    }
    if (word != "LC")
        text = ListMessages(z, session, o);
    MbxSendText(z, session, text + MbxPrompt());
}

void CmdBye(Core& z, int session)
{
    MbxSendText(z, session, "Bye-Bye!\r");
    if (IsSession(session))
        z.Mbx.MailBoxes[session].DisconnectWhenSent = 1;
}

void CmdHelp(Core& z, int session)
{
    MbxSendText(z, session,
                "Logout: B\rHelp commands: H,?\rDelete commands: K,KM\r"
                "List commands: L,LC,LL,LM,LR,L>,L<\rRead commands: R,RM\r"
                "Send commands: S,SB,SP,SR,ST\r" +
                    MbxPrompt());
}

void CmdInvalid(Core& z, int session) { MbxSendText(z, session, "Invalid command!" + MbxPrompt()); }

void CmdEmpty(Core& z, int session) { MbxSendText(z, session, MbxPrompt()); }
