/*
 * Byte filters that build a new array from what passes.
 */
#include "app/filters.h"

QByteArray FilterScreenText(const QByteArray &text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    for (const char ch : text) {
        // Unsigned, or bytes from 128 up would compare as negative where char is signed.
        const auto b = quint8(ch);
        if (b == 13)
            out.append("\r\n", 2);
        else if (b == 9 || b >= 32)
            out.append(ch);
    }
    return out;
}

QByteArray KeepDigits(const QByteArray &text) {
    QByteArray out;
    for (const char ch : text)
        if (ch >= '0' && ch <= '9')
            out.append(ch);
    return out;
}
