#pragma once

#include <QColor>
#include <QFont>

// Colour values as the configuration stores them: 0x00BBGGRR for a plain
// colour; with the top bit set, a system colour whose index is the low byte
// (5 the window background, 8 the window text, and the rest of the usual
// system colour indices). System colours map to the application palette.
QColor ColorFromValue(qint32 value);
// A plain colour value (never a system colour) for a colour the operator chose.
qint32 ColorToValue(const QColor& color);

// Font style bits: 1 bold, 2 italic, 4 underline, 8 strikeout.
QFont MakeFont(const QByteArray& name, int pointSize, quint8 style);
quint8 FontStyleBits(const QFont& font);
