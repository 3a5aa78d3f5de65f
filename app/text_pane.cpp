#include "app/text_pane.h"

#include "platform/codepage.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// No pane asks for more, whatever the configuration holds.
constexpr int MaxPaneHeight = 2000;

QString Decode(const QByteArray& bytes, bool oem)
{
    return oem ? platform::OemToUnicode(bytes) : platform::AnsiToUnicode(bytes);
}

QByteArray Encode(const QString& text, bool oem)
{
    return oem ? platform::UnicodeToOem(text) : platform::UnicodeToAnsi(text);
}

// Characters that the bytes take in a pane: line feeds are not shown.
qsizetype PaneLength(const QByteArray& bytes) { return bytes.size() - bytes.count('\n'); }

// The bracket of a pane change: the pane repaints once afterwards instead of
// scrolling its picture for every line.
class PaneUpdate {
public:
    explicit PaneUpdate(QPlainTextEdit* pane) : pane_(pane) { pane_->setUpdatesEnabled(false); }
    ~PaneUpdate() { pane_->setUpdatesEnabled(true); }
    PaneUpdate(const PaneUpdate&) = delete;
    PaneUpdate& operator=(const PaneUpdate&) = delete;

private:
    QPlainTextEdit* pane_;
};

} // namespace

QString PaneString(const QByteArray& bytes, bool oem)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes.at(i);
        if (ch != '\r' && ch != '\n')
            continue;
        if (i > start)
            out += Decode(bytes.mid(start, i - start), oem);
        if (ch == '\r')
            out += QLatin1Char('\n');
        start = i + 1;
    }
    if (start < bytes.size())
        out += Decode(start == 0 ? bytes : bytes.mid(start), oem);
    return out;
}

QByteArray PaneBytes(const QString& text, bool oem)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('\n') && ch != QChar::ParagraphSeparator &&
            ch != QChar::LineSeparator)
            continue;
        out += Encode(text.mid(start, i - start), oem);
        out += "\r\n";
        start = i + 1;
    }
    out += Encode(text.mid(start), oem);
    return out;
}

TextPane::TextPane(QWidget* parent, int leastHeight, bool oem)
    : QPlainTextEdit(parent), least_(leastHeight), wanted_(leastHeight), oem_(oem)
{
    setMinimumHeight(leastHeight);
}

void TextPane::SetWantedHeight(int h)
{
    wanted_ = std::clamp(h, least_, MaxPaneHeight);
    updateGeometry();
}

QSize TextPane::sizeHint() const { return {QPlainTextEdit::sizeHint().width(), wanted_}; }

QSize TextPane::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), least_};
}

void TextPane::resizeEvent(QResizeEvent* e)
{
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QPlainTextEdit::resizeEvent(e);
    if (atEnd)
        bar->setValue(bar->maximum());
}

QByteArray TextPane::Bytes() const
{
    // The raw text: the plain text would give a no-break space as a blank.
    return PaneBytes(document()->toRawText(), oem_);
}

void TextPane::ShowThrough(bool oem)
{
    const QByteArray bytes = Bytes();
    oem_ = oem;
    setPlainText(PaneString(bytes, oem_));
    moveCursor(QTextCursor::End);
}

void TextPane::ScrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

qsizetype TextPane::ShownLength() const { return document()->characterCount() - 1; }

void TextPane::Gather(const QByteArray& text, const QByteArray& cut)
{
    Gathered& g = gathered_;
    g.touched = true;
    if (g.reload)
        return;
    g.text += text;
    g.cutChars += PaneLength(cut);
    // Once the cuts reach past what the pane shows, none of it stays, and
    // none of the gathered text need be kept.
    if (g.cutChars > 0 && g.cutChars >= ShownLength()) {
        g.reload = true;
        g.text.clear();
        g.cutChars = 0;
    }
}

void TextPane::Flush(const QByteArray& stored)
{
    // Taken out first: the insert may run a nested event loop that gathers anew.
    const Gathered g = std::exchange(gathered_, {});
    if (!g.touched)
        return;
    if (g.reload)
        Show(stored);
    else
        Append(g.text, g.cutChars, stored);
}

void TextPane::Reload(const QByteArray& stored)
{
    gathered_ = {};
    Show(stored);
}

void TextPane::Show(const QByteArray& stored)
{
    const PaneUpdate bracket(this);
    setPlainText(PaneString(stored, oem_));
    ScrollToEnd();
}

void TextPane::Clear()
{
    gathered_ = {};
    clear();
}

// Puts appended text at the end of the pane and, when the stored text was
// cut, removes as many characters at its start: the pane keeps showing the
// stored text without being refilled, so an append costs the same whatever
// it holds.
void TextPane::Append(const QByteArray& text, qsizetype cutChars, const QByteArray& stored)
{
    const PaneUpdate bracket(this);
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(PaneString(text, oem_));
    if (cutChars > 0) {
        cursor.setPosition(0);
        cursor.setPosition(int(std::min(cutChars, ShownLength())), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    // Should the pane ever have lost step with its stored text, a trim is the
    // moment to show the stored text whole again.
    if (cutChars > 0 && ShownLength() != PaneLength(stored)) {
        Show(stored);
        return;
    }
    ScrollToEnd();
}
