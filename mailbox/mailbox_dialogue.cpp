/*
 * Turns the bytes a connected caller sends into mailbox commands and message lines, and answers
 * with listings, counts and prompts. MbxReceive gathers input per session, cuts it at carriage
 * returns and lets the session's inputMode decide whether a line is a command, a title or message
 * text. Dispatch picks a handler by the first letter alone; the list handler then compares the
 * whole word. Listings and the greeting's counts share one visibility rule, so a caller is never
 * told of other stations' personal mail except through the store's total. Replies leave through
 * MbxSendText.
 */
#include "mailbox/mailbox_dialogue.h"

#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_text.h"
#include "terminal/filters.h"
#include "terminal/version.h"

#include <QHash>

namespace {

enum class ListFilter { None, Mine, Range, Limit, ToCall, FromCall };

// What argument means depends on filter: a number range, a maximum count, or a call or topic to
// match.
struct ListOptions {
    bool newestFirst = true;
    ListFilter filter = ListFilter::None;
    QByteArray argument;
};

// While any is true the bounds are ignored and no number is excluded.
struct Range {
    bool any = true;
    int low = 0;
    int high = MaxMsgNumber;
};

// "5-9" gives 5 to 9, "5-" gives 5 up to MaxMsgNumber, and "5" gives just 5. An empty argument
// leaves the range open.
Range ParseRange(const QByteArray& argument)
{
    Range r;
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

QByteArray ListMessages(const MailStore& store, const QByteArray& caller, const ListOptions& o)
{
    const QList<MailRecord>& m = store.Records();
    const Range range = o.filter == ListFilter::Range ? ParseRange(o.argument) : Range();
    const int limit = o.filter == ListFilter::Limit ? DigitsToInt(o.argument) : 0;
    // Without an argument, "L>" and "L<" filter nothing and list all the caller may see.
    const bool byCall = !o.argument.isEmpty() &&
                        (o.filter == ListFilter::ToCall || o.filter == ListFilter::FromCall);
    QByteArray lines;
    int listed = 0;
    for (qsizetype k = 0; k < m.size(); ++k) {
        // k counts upward in both directions; with three records, newest first visits positions 2,
        // 1, 0.
        const MailRecord& r = m[o.newestFirst ? m.size() - 1 - k : k];
        if (!IsVisibleTo(r, caller))
            continue;
        // Kind() covers personal mail already read as well as unread, so "LM" shows both.
        if (o.filter == ListFilter::Mine && (r.Kind() != PersonalType || !IsCaller(r.to, caller)))
            continue;
        const qint32 n = r.number;
        if (!range.any && (n < range.low || n > range.high))
            continue;
        // The comparison is exact; the argument was upper-cased with the command line.
        if (byCall && o.argument != TrimText(o.filter == ListFilter::ToCall ? r.To() : r.From()))
            continue;
        lines += FormatListLine(r);
        // listed is at least 1 here, so a limit of 0 never matches and the listing runs to the
        // end.
        if (++listed == limit)
            break;
    }
    if (lines.isEmpty())
        return "Nothing found!\r";
    return "MSG#   ST FROM   TO     DATE     TIME  SIZE    TITLE\r" + lines;
}

QByteArray ListTopics(const MailStore& store)
{
    QList<QByteArray> names; // in the order first met
    QList<int> counts;
    QHash<QByteArray, qsizetype> known; // upper-cased topic -> its place in names
    for (const MailRecord& r : store.Records()) {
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
            // The latest spelling replaces the earlier one but keeps its place: "Dx" followed by
            // "DX" is shown once, as "DX 2".
            names[*at] = to;
            ++counts[*at];
        }
    }
    if (names.isEmpty())
        return "Topics not found!\r";
    QByteArray text;
    for (qsizetype t = 0; t < names.size(); ++t) {
        // Nine topics to a row: t = 8 ends the first row, and t = 9 starts the next without a
        // leading blank.
        if (t % 9 != 0)
            text += ' ';
        text += TrimText(names[t]) + ' ' + QByteArray::number(counts[t]);
        if (t % 9 == 8)
            text += '\r';
    }
    return text + '\r';
}

} // namespace

// Only the field is trimmed here, so caller must come already trimmed, as CallerOf returns it.
// Case matters.
bool IsCaller(QByteArrayView field, const QByteArray& caller)
{
    // Trimmed without a copy: the listings and counts compare the calls of
    // every record.
    return !caller.isEmpty() && TrimView(field) == caller;
}

// A record of any other kind is visible to nobody.
bool IsVisibleTo(const MailRecord& r, const QByteArray& caller)
{
    const quint8 kind = r.Kind();
    if (kind == BulletinType || kind == TrafficType)
        return true;
    return kind == PersonalType && (IsCaller(r.from, caller) || IsCaller(r.to, caller));
}

// The index is not checked here; callers must pass a valid session.
QByteArray Mailbox::CallerOf(int session) const { return TrimText(sessions[session].userCall); }

Mailbox::MessageCount Mailbox::CountMessages(int session) const
{
    MessageCount c;
    const QByteArray caller = CallerOf(session);
    for (const MailRecord& r : store.Records()) {
        if (IsVisibleTo(r, caller))
            ++c.available;
        // The raw type is compared, not Kind(): personal mail already read still counts as
        // available but not as unread.
        if (r.type == PersonalType && IsCaller(r.to, caller))
            ++c.unread;
    }
    return c;
}

void Mailbox::MbxGreeting(int session)
{
    if (!IsSession(session))
        return;
    // The total includes messages hidden from this caller, so the greeting may say 3 available of
    // 10.
    const int total = store.Count();
    const MessageCount c = CountMessages(session);
    QByteArray text = "[MARVOLIN-" + UpperCaseText(MarvolinVersion) + "]\r\r";
    if (total == 0)
        text += "There are no messages!\r";
    else
        text += "There are " + QByteArray::number(c.available) + " available message(s) of " +
                QByteArray::number(total) + ".\r";
    if (c.unread > 0)
        text += "\rYou have " + QByteArray::number(c.unread) + " unread personal message(s).\r";
    MbxSendText(session, text + MbxPrompt());
}

void Mailbox::MbxReceive(int session, const QByteArray& data)
{
    if (!IsSession(session))
        return;
    const QByteArray filtered = FilterInput(data);
    sessions[session].remoteInput += filtered;
    // Looking at the new bytes is enough: every call leaves remoteInput without a carriage return,
    // so only new data can complete a line.
    if (!filtered.contains('\r')) {
        // A caller that never ends its line cannot grow the buffer without end.
        sessions[session].remoteInput.truncate(MaxInputLine);
        return;
    }
    for (;;) {
        // The handlers may send, and sending may end the session: look the
        // record up again for every line.
        MailboxSession& m = sessions[session];
        const qsizetype cr = m.remoteInput.indexOf('\r');
        if (cr < 0)
            break;
        const QByteArray line = m.remoteInput.left(qMin<qsizetype>(cr, MaxInputLine));
        // The whole line goes, including what was cut beyond MaxInputLine; otherwise its tail
        // would be taken for the next line.
        m.remoteInput.remove(0, cr + 1);
        // After "B" the remaining lines are still removed from the buffer, but none is acted on.
        if (m.disconnectWhenSent)
            continue;
        // The mode is read afresh for each line, since a handler may change it: a send command,
        // its title and its text can arrive in one block.
        switch (m.inputMode) {
        case InputMode::Command:
            // Only commands are trimmed and upper-cased; titles and text are passed on as typed.
            Dispatch(session, UpperCaseText(TrimText(line)));
            break;
        case InputMode::Title:
            TitleLine(session, line);
            break;
        case InputMode::Text:
            TextLine(session, line);
            break;
        }
    }
    // What is left is the start of an unfinished line, held to the same limit.
    sessions[session].remoteInput.truncate(MaxInputLine);
}

void Mailbox::Dispatch(int s, const QByteArray& line)
{
    const char first = line.isEmpty() ? '\0' : line.at(0);
    switch (first) {
    case 'B':
        CmdBye(s);
        break;
    // "J" is accepted silently: the caller gets no reply, not even a prompt.
    case 'J':
        break;
    case '?':
    case 'H':
        CmdHelp(s);
        break;
    case 'K':
        CmdKill(s, line);
        break;
    case 'L':
        CmdList(s, line);
        break;
    case 'R':
        CmdRead(s, line);
        break;
    case 'S':
        CmdSend(s, line);
        break;
    case '\0':
        CmdEmpty(s);
        break;
    default:
        CmdInvalid(s);
        break;
    }
}

// "L 5-9" splits into the word "L" and the argument "5-9". An unknown word such as "LX" is
// answered with the prompt alone.
void Mailbox::CmdList(int session, const QByteArray& line)
{
    const QList<QByteArray> t = SplitStr(line, " ", 2);
    const QByteArray& word = t[0];
    ListOptions o;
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
        text = ListTopics(store);
    } else {
        MbxSendText(session, MbxPrompt());
        return;
    }
    if (word != "LC")
        text = ListMessages(store, CallerOf(session), o);
    MbxSendText(session, text + MbxPrompt());
}

void Mailbox::CmdBye(int session)
{
    MbxSendText(session, "Bye-Bye!\r");
    // MbxSendText ignores an invalid session by itself, but this direct access needs its own
    // check. Once set, the flag makes MbxReceive discard further lines.
    if (IsSession(session))
        sessions[session].disconnectWhenSent = true;
}

void Mailbox::CmdHelp(int session)
{
    MbxSendText(session, "Logout: B\rHelp commands: H,?\rDelete commands: K,KM\r"
                         "List commands: L,LC,LL,LM,LR,L>,L<\rRead commands: R,RM\r"
                         "Send commands: S,SB,SP,SR,ST\r" +
                             MbxPrompt());
}

void Mailbox::CmdInvalid(int session) { MbxSendText(session, "Invalid command!" + MbxPrompt()); }

void Mailbox::CmdEmpty(int session) { MbxSendText(session, MbxPrompt()); }
