/*
 * Translates between stored numbers and Qt's colour and font objects. The colour path is not
 * symmetric: a system colour is looked up in the application palette at the moment of the call, so
 * a later palette change does not reach a QColor already handed out, and converting that QColor
 * back gives a plain colour.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColorFromValue(qint32 value)
{
    const quint32 v = quint32(value);
    // A value with the top bit set is negative as a qint32. For example 0x80000005 has low byte 5
    // and gives the Base colour; bits 8 to 30 are ignored.
    if (v & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (v & 0xFF) {
        case 5:
            return pal.color(QPalette::Base); // window background
        case 8:
            return pal.color(QPalette::Text); // window text
        case 15:
            return pal.color(QPalette::Button); // button face
        case 18:
            return pal.color(QPalette::ButtonText); // button text
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 4:
            return pal.color(QPalette::Window); // menu
        case 7:
            return pal.color(QPalette::WindowText); // menu text
        default:
            return pal.color(QPalette::Base);
        }
    }
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 ColorToValue(const QColor& color)
{
    const QColor c = color.toRgb();
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

QFont MakeFont(const QByteArray& name, int pointSize, quint8 style)
{
    QFont f(QString::fromLatin1(name));
    f.setStyleHint(QFont::TypeWriter);
    // Qt rejects a point size of zero or less, so such a size leaves the font at its default one.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
}

quint8 FontStyleBits(const QFont& font)
{
    return quint8((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                  (font.strikeOut() ? 8 : 0));
}
