#include "terminal/text_files.h"

#include "platform/codepage.h"
#include "platform/file_routines.h"
#include "platform/file_share.h"
#include "platform/message_boxes.h"
#include "terminal/beacon.h"
#include "terminal/channel.h"
#include "terminal/filters.h"
#include "terminal/text_lines.h"

#include <QFile>

namespace {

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

// File bytes as the editor shows them.
QString EditorTextFromFile(const QByteArray& bytes)
{
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return platform::AnsiToUnicode(text);
}

} // namespace

TextFiles::TextFiles(const QString& appDir, Beacon& beacon, platform::MessageBoxes& boxes)
    : appDir_(appDir), beacon_(beacon), boxes_(boxes)
{
}

QByteArray TextFiles::ReadTextFile(const char* name, bool* ok) const
{
    QFile f(appDir_ + QLatin1String(name));
    const bool opened = platform::OpenShared(f, QIODevice::ReadOnly, platform::FileShare::Shared);
    const QByteArray bytes = opened ? f.readAll() : QByteArray();
    if (ok)
        *ok = opened && f.error() == QFileDevice::NoError;
    return bytes;
}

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

QByteArray& TextFiles::TextOf(TextFile file)
{
    switch (file) {
    case TextFile::Welcome:
        return welcomeText;
    case TextFile::Beacon:
        return beacon_.text;
    case TextFile::Info:
        return infoText;
    case TextFile::Bye:
        break;
    }
    return byeText;
}

TextForEditor TextFiles::ReadTextForEditor(TextFile file) const
{
    TextForEditor shown;
    const QByteArray bytes = ReadTextFile(TextFileName(file), &shown.read);
    // A file that its editor began with a byte-order mark keeps it: that
    // editor goes on reading the file as it wrote it. The operator does not
    // see the mark, and it never goes on the air.
    shown.byteOrderMark = shown.read && platform::StartsWithByteOrderMark(bytes);
    if (shown.read)
        shown.text = EditorTextFromFile(platform::WithoutByteOrderMark(bytes));
    return shown;
}

void TextFiles::StoreEditedText(TextFile file, const QString& edited, bool byteOrderMark)
{
    QByteArray whole = platform::UnicodeToAnsi(edited);
    whole.replace("\n", "\r\n");
    TextOf(file) = FilterPlainText(whole);
    // The operator learns that the file keeps the old text.
    const QLatin1String name(TextFileName(file));
    if (!WriteFileAtomically(appDir_ + name,
                             platform::WithByteOrderMark(LinesWithCrLf(edited), byteOrderMark)))
        boxes_.Warning(QStringLiteral("Can't write the \"%1\" file!").arg(name));
}

void TextFiles::SaveChannelText(const QString& path, QByteArray lines)
{
    if (!lines.isEmpty() && !lines.endsWith("\r\n"))
        lines += "\r\n";
    if (!WriteFileAtomically(path, lines))
        boxes_.Warning(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void TextFiles::LoadTextFile(const char* name, QByteArray& text, bool filter) const
{
    const QString path = appDir_ + QLatin1String(name);
    qint64 offset = 0;
    QByteArray chunk;
    for (bool first = true; ReadFileChunk(path, offset, chunk) == FileResult::FileChunkRead;
         first = false) {
        // A byte-order mark that an editor put at the start is no text to
        // send: it would go on the air as three bytes of junk.
        if (first)
            chunk = platform::WithoutByteOrderMark(chunk);
        text += filter ? FilterPlainText(chunk) : chunk;
    }
}

void TextFiles::LoadBeaconText() { LoadTextFile("beacon.txt", beacon_.text, true); }
void TextFiles::LoadWelcomeText() { LoadTextFile("welcome.txt", welcomeText, true); }
void TextFiles::LoadByeText() { LoadTextFile("bye.txt", byeText, false); }
void TextFiles::LoadInfoText() { LoadTextFile("info.txt", infoText, false); }

QString SaveChannelFileName(int shownChannel)
{
    return shownChannel == MonitorChannel ? QStringLiteral("Monitor.txt")
                                          : QStringLiteral("Channel%1.txt").arg(shownChannel + 1);
}
