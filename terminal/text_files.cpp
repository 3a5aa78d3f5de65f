#include "terminal/text_files.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "platform/file_share.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/filters.h"
#include "terminal/panes.h"
#include "terminal/send_pump.h"
#include "terminal/text_lines.h"

#include <QFile>

namespace {

QByteArray ReadTextFile(const Core& z, const char* name, bool* ok = nullptr)
{
    QFile f(z.AppDir + QLatin1String(name));
    const bool opened = platform::OpenShared(f, QIODevice::ReadOnly, platform::FileShare::Shared);
    const QByteArray bytes = opened ? f.readAll() : QByteArray();
    if (ok)
        *ok = opened && f.error() == QFileDevice::NoError;
    return bytes;
}

// Lines of a widget's text as a file keeps them: each ended by CR LF; a
// final line end starts no further line.
QByteArray LinesWithCrLf(const QString& text)
{
    if (text.isEmpty())
        return {};
    QList<QByteArray> lines = platform::UnicodeToAnsi(text).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

} // namespace

const char* TextFileName(TextFile file)
{
    switch (file) {
    case TextFile::Welcome:
        return "welcome.txt";
    case TextFile::Beacon:
        return "beacon.txt";
    case TextFile::Info:
        return "info.txt";
    case TextFile::Bye:
        break;
    }
    return "bye.txt";
}

namespace {

QByteArray& TextOf(Core& z, TextFile file)
{
    switch (file) {
    case TextFile::Welcome:
        return z.Texts.WelcomeText;
    case TextFile::Beacon:
        return z.Beacon.text;
    case TextFile::Info:
        return z.Texts.InfoText;
    case TextFile::Bye:
        break;
    }
    return z.Texts.ByeText;
}

} // namespace

TextForEditor ReadTextForEditor(const Core& z, TextFile file)
{
    TextForEditor shown;
    const QByteArray bytes = ReadTextFile(z, TextFileName(file), &shown.read);
    // A file that its editor began with a byte-order mark keeps it: that
    // editor goes on reading the file as it wrote it. The operator does not
    // see the mark, and it never goes on the air.
    shown.byteOrderMark = shown.read && platform::StartsWithByteOrderMark(bytes);
    if (shown.read)
        shown.text = EditorTextFromFile(platform::WithoutByteOrderMark(bytes));
    return shown;
}

void StoreEditedText(Core& z, TextFile file, const QString& edited, bool byteOrderMark)
{
    QByteArray whole = platform::UnicodeToAnsi(edited);
    whole.replace("\n", "\r\n");
    TextOf(z, file) = FilterPlainText(whole);
    // The operator learns that the file keeps the old text.
    const QLatin1String name(TextFileName(file));
    if (!WriteFileAtomically(z.AppDir + name,
                             platform::WithByteOrderMark(EditorFileBytes(edited), byteOrderMark)))
        z.Boxes.Warning(QStringLiteral("Can't write the \"%1\" file!").arg(name));
}

void SaveChannelText(Core& z, const QString& path, QByteArray lines)
{
    if (!lines.isEmpty() && !lines.endsWith("\r\n"))
        lines += "\r\n";
    if (!WriteFileAtomically(path, lines))
        z.Boxes.Warning(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void StorePaneFont(Core& z, PaneFont& stored, const PaneFont& chosen)
{
    stored = chosen;
    ApplyPaneFonts(z);
    ApplyOemCharset(z);
}

void StorePaneColor(Core& z, qint32& stored, qint32 chosen)
{
    stored = chosen;
    // The selection colour shows at the next change of focus.
    if (&stored != &z.Cfg.focusedPaneColor)
        ApplyPaneColors(z);
    QString error;
    if (!SaveSettings(z, &error))
        z.Boxes.Warning(error);
}

QString EditorTextFromFile(const QByteArray& bytes)
{
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return platform::AnsiToUnicode(text);
}

QByteArray EditorFileBytes(const QString& editorText) { return LinesWithCrLf(editorText); }

namespace {

// Appends a text file to text chunk by chunk; a file that is missing or
// cannot be read adds what was read before the failure.
void LoadTextFile(const Core& z, const char* name, QByteArray& text, bool filter)
{
    const QString path = z.AppDir + QLatin1String(name);
    qint64 offset = 0;
    QByteArray chunk;
    for (bool first = true; ReadFileChunk(path, offset, chunk) == FileChunkRead; first = false) {
        // A byte-order mark that an editor put at the start is no text to
        // send: it would go on the air as three bytes of junk.
        if (first)
            chunk = platform::WithoutByteOrderMark(chunk);
        text += filter ? FilterPlainText(chunk) : chunk;
    }
}

} // namespace

void LoadBeaconText(Core& z) { LoadTextFile(z, "beacon.txt", z.Beacon.text, true); }
void LoadWelcomeText(Core& z) { LoadTextFile(z, "welcome.txt", z.Texts.WelcomeText, true); }
void LoadByeText(Core& z) { LoadTextFile(z, "bye.txt", z.Texts.ByeText, false); }
void LoadInfoText(Core& z) { LoadTextFile(z, "info.txt", z.Texts.InfoText, false); }

QString SaveChannelFileName(const Core& z)
{
    const int c = CurrentChannel(z);
    return c == MonitorChannel ? QStringLiteral("Monitor.txt")
                               : QStringLiteral("Channel%1.txt").arg(c + 1);
}
