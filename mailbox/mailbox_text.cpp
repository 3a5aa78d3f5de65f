/*
 * Filters received bytes, picks numbers and tokens out of text, and forms the fixed-width lines of
 * a mail listing, each function working from its arguments alone.
 */
#include "mailbox/mailbox_text.h"

#include "mailbox/mail_store.h"
#include "terminal/filters.h"

namespace {

// Cuts as well as pads, so that an overlong field cannot push the later columns out of line.
QByteArray PadTo(const QByteArray& text, int width)
{
    QByteArray out = text.left(width);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

} // namespace

QByteArray FilterInput(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size());
    for (const char c : data) {
        const auto b = quint8(c);
        if (b == 9 || b == 13 || b == 26 || b >= 32)
            out += c;
    }
    return out;
}

int DigitsToInt(const QByteArray& text)
{
    int value = 0;
    int digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            continue;
        // Other characters between digits are skipped, so "K 12a3" gives 123; the stop after six
        // digits keeps the value at or below 999999, within an int.
        value = value * 10 + (c - '0');
        if (++digits == 6)
            break;
    }
    return value;
}

QList<QByteArray> SplitStr(const QByteArray& text, const QByteArray& separator, int count)
{
    QList<QByteArray> tokens(qMax(count, 0));
    if (count <= 0 || separator.isEmpty())
        return tokens;
    // The added separator gives the last token an end as well.
    const QByteArray rest = text + separator;
    qsizetype pos = 0;
    int index = 0;
    while (pos < rest.size() && index < count) {
        const qsizetype end = rest.indexOf(separator, pos);
        tokens[index] = TrimText(rest.mid(pos, end - pos));
        pos = end + separator.size();
        // An empty token leaves index in place, and the next one overwrites it: "L  5" split at
        // spaces with a count of 3 gives "L", "5" and an empty entry.
        if (!tokens[index].isEmpty())
            ++index;
    }
    return tokens;
}

QByteArray MbxPrompt() { return "\rENTER COMMAND: B,K,L,R,S or Help >\r"; }

QByteArray FormatListLine(const MailRecord& r)
{
    return PadTo(QByteArray::number(r.number), 6) + ' ' + PadTo(StatusText(r.type), 2) + ' ' +
           PadTo(r.From(), CallWidth) + ' ' + PadTo(r.To(), CallWidth) + ' ' +
           FormatMailDate(r.date) + ' ' + PadTo(QByteArray::number(r.size), 7) + ' ' +
           PadTo(r.Title(), TitleWidth) + '\r';
}
