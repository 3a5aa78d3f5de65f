#include "app/filters.h"

QByteArray FilterPlainText(const QByteArray &text) {
    QByteArray out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = quint8(ch);
        if (b == 9 || b == 13 || b >= 32)
            out.append(ch);
    }
    return out;
}

QByteArray KeepDigits(const QByteArray &text) {
    QByteArray out;
    for (char ch : text)
        if (ch >= '0' && ch <= '9')
            out.append(ch);
    return out;
}

bool IsValidCallsign(const QByteArray &text) {
    const qsizetype dash = text.indexOf('-');
    const QByteArray base = dash < 0 ? text : text.left(dash);
    if (base.isEmpty() || base.size() > 6)
        return false;
    for (char ch : base)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')))
            return false;
    if (dash < 0)
        return true;
    const QByteArray ssid = text.mid(dash + 1);
    if (ssid.isEmpty())
        return false;
    int value = 0;
    for (char ch : ssid) {
        if (ch < '0' || ch > '9')
            return false;
        // Any number of leading zeros, but the value never grows past 16.
        value = qMin(value * 10 + (ch - '0'), 16);
    }
    return value <= 15;
}

QByteArray TrimText(const QByteArray &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && quint8(text.at(begin)) <= 32)
        ++begin;
    while (end > begin && quint8(text.at(end - 1)) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QByteArray UpperCaseText(const QByteArray &text) {
    QByteArray out = text;
    for (char &ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    return out;
}
