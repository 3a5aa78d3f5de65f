#pragma once

#include <QLocale>
#include <QString>

// Ticks in a row that a transfer may go without progress; it ends on the
// next one.
constexpr quint16 YappIdleLimit = 600;

// The filter of the file dialog that chooses a file to send.
extern const char* const YappOpenFilter;

// A count of bytes as the transfer display writes it: "512b", "1.50Kb",
// "12.06Kb", "1.00Mb", up to "Tb"; two decimals with the locale's decimal
// separator.
QString FormatByteSize(qint64 count, const QLocale& locale = QLocale());

// How wide the bar of the transfer display is for done of total bytes in a
// display width pixels wide: 0 without a total, never beyond the width.
int YappBarWidth(qint64 done, qint64 total, int width);
