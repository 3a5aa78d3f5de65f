/*
 * Sorts, trims and checks 8-bit text one byte at a time, without regard to locale. The filters
 * build a new text from the bytes they keep, and the call sign check accepts or refuses a text as
 * it stands.
 */
#include "terminal/filters.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsCallChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }

template <typename Keep> QByteArray KeepIf(const QByteArray& text, Keep keep)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text)
        if (keep(c))
            out.append(c);
    return out;
}

} // namespace

QByteArray KeepCallChars(const QByteArray& text) { return KeepIf(text, IsCallChar); }

QByteArray KeepDigits(const QByteArray& text) { return KeepIf(text, IsDigit); }

QByteArray FilterScreenText(const QByteArray& text)
{
    QByteArray out;
    // Room for growth, as each CR becomes two bytes: 800 bytes reserve 900, enough for 100 line
    // ends. More than that still works, with a reallocation.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        // Where char is signed, bytes from 128 up are negative and would fail the test against 32.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r')
            out.append("\r\n", 2);
        else if (b == '\t' || b >= 32)
            out.append(c);
    }
    return out;
}

QByteArray FilterPlainText(const QByteArray& text)
{
    return KeepIf(text, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == '\t' || b == '\r' || b >= 32;
    });
}

bool IsValidCallsign(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    // Splits at the first dash; a second one lands in the SSID and fails the digit test there.
    const qsizetype dash = text.indexOf('-');
    const QByteArray base = dash < 0 ? text : text.left(dash);
    if (base.isEmpty() || base.size() > 6)
        return false;
    for (char c : base)
        if (!IsCallChar(c))
            return false;
    if (dash < 0)
        return true;

    const QByteArray ssid = text.mid(dash + 1);
    if (ssid.isEmpty())
        return false;
    for (char c : ssid)
        if (!IsDigit(c))
            return false;
    // Any number of leading zeros counts; what is left must stay within 15,
    // and must not be parsed first, as it may be longer than any integer.
    qsizetype first = 0;
    // Stops before the last digit so that "00" leaves "0" and not an empty text.
    while (first < ssid.size() - 1 && ssid[first] == '0')
        ++first;
    // "007" leaves "7" and passes, "016" leaves "16" and fails. The length test runs first, so
    // toInt sees at most two digits.
    const QByteArray significant = ssid.mid(first);
    return significant.size() <= 2 && significant.toInt() <= 15;
}

// The result points into the caller's bytes, which must outlive it.
QByteArrayView TrimView(QByteArrayView text)
{
    while (!text.isEmpty() && quint8(text.front()) <= 32)
        text = text.sliced(1);
    while (!text.isEmpty() && quint8(text.back()) <= 32)
        text.chop(1);
    return text;
}

QByteArray TrimText(const QByteArray& text)
{
    const QByteArrayView t = TrimView(text);
    // The distance between the two pointers is the number of leading bytes removed.
    return text.mid(t.data() - text.constData(), t.size());
}

QByteArray UpperCaseText(const QByteArray& text)
{
    QByteArray out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}
