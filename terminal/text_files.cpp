#include "terminal/text_files.h"

#include "app/main_window.h"
#include "app/zelk.h"
#include "dialogs/text_editor_dialog.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/file_routines.h"
#include "platform/file_share.h"
#include "terminal/channels.h"
#include "terminal/filters.h"
#include "terminal/panes.h"
#include "terminal/send_pump.h"
#include "terminal/text_lines.h"

#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPlainTextEdit>

namespace {

QByteArray ReadTextFile(const Zelk& z, const char* name, bool* ok = nullptr)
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

void EditTextFile(Zelk& z, const char* name, QByteArray& text)
{
    if (!z.TextEditorWin)
        return;
    TextEditorDialog& f = *z.TextEditorWin;
    f.setWindowTitle(QStringLiteral("Edit \"%1\" file").arg(QLatin1String(name)));
    f.textEdit->clear();
    bool ok = false;
    const QByteArray bytes = ReadTextFile(z, name, &ok);
    // A file that its editor began with a byte-order mark keeps it: that
    // editor goes on reading the file as it wrote it. The operator does not
    // see the mark, and it never goes on the air.
    const bool byteOrderMark = ok && platform::StartsWithByteOrderMark(bytes);
    if (ok)
        f.textEdit->setPlainText(EditorTextFromFile(platform::WithoutByteOrderMark(bytes)));
    if (z.Dlg.Exec(&f) != QDialog::Accepted)
        return;
    const QString edited = f.textEdit->toPlainText();
    QByteArray whole = platform::UnicodeToAnsi(edited);
    whole.replace("\n", "\r\n");
    text = FilterPlainText(whole);
    // The text in memory is in effect whatever happens to the file; the
    // operator learns that the file keeps the old text.
    if (!WriteFileAtomically(z.AppDir + QLatin1String(name),
                             platform::WithByteOrderMark(EditorFileBytes(edited), byteOrderMark)))
        z.Dlg.Warning(QStringLiteral("Can't write the \"%1\" file!").arg(QLatin1String(name)));
}

// pane: the pane that shows the font, where the main window exists.
void ChoosePaneFont(Zelk& z, TPaneFont& paneFont, const QPlainTextEdit* pane)
{
    // The settings hold what the pane shows; ApplyPaneFonts puts it there.
    QFont font = MakeFont(paneFont.Name, paneFont.Size, paneFont.Style);
    // A stored family this system does not have ("Courier New") is shown
    // through a substitute. The dialog is offered the family and style that
    // the pane really shows: offered the stored name it would select some
    // other family, offered no style name it would select the family's first
    // style (an oblique one), and OK without a change would put that on the
    // pane.
    const QFontInfo real(pane ? pane->font() : font);
    const QString shown = real.family();
    font.setFamily(shown);
    font.setStyleName(real.styleName());
    if (!z.Dlg.ChooseFont(z.MainWin.get(), font))
        return;
    // The family left as it was keeps its stored name: the settings go on
    // naming the font the operator once chose.
    if (font.family() != shown)
        paneFont.Name = platform::UnicodeToAnsi(font.family());
    if (font.pointSize() > 0)
        paneFont.Size = font.pointSize();
    paneFont.Style = FontStyleBits(font);
    ApplyPaneFonts(z);
    ApplyOemCharset(z);
}

void ChoosePaneColor(Zelk& z, qint32& value, bool applyNow)
{
    QColor color = ColorFromValue(value);
    if (!z.Dlg.ChooseColor(z.MainWin.get(), color))
        return;
    value = ColorToValue(color);
    if (applyNow)
        ApplyPaneColors(z);
    QString error;
    if (!SaveSettings(z, &error))
        z.Dlg.Warning(error);
}

} // namespace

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
void LoadTextFile(const Zelk& z, const char* name, QByteArray& text, bool filter)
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

void LoadBeaconText(Zelk& z) { LoadTextFile(z, "beacon.txt", z.Beacon.BeaconText, true); }
void LoadWelcomeText(Zelk& z) { LoadTextFile(z, "welcome.txt", z.Texts.WelcomeText, true); }
void LoadByeText(Zelk& z) { LoadTextFile(z, "bye.txt", z.Texts.ByeText, false); }
void LoadInfoText(Zelk& z) { LoadTextFile(z, "info.txt", z.Texts.InfoText, false); }

void editWelcomeTriggered(Zelk& z) { EditTextFile(z, "welcome.txt", z.Texts.WelcomeText); }
void editBeaconTriggered(Zelk& z) { EditTextFile(z, "beacon.txt", z.Beacon.BeaconText); }
void editInfoTriggered(Zelk& z) { EditTextFile(z, "info.txt", z.Texts.InfoText); }
void editByeTriggered(Zelk& z) { EditTextFile(z, "bye.txt", z.Texts.ByeText); }

QString SaveChannelFileName(const Zelk& z)
{
    const int c = CurrentChannel(z);
    return c == MonitorChannel ? QStringLiteral("Monitor.txt")
                               : QStringLiteral("Channel%1.txt").arg(c + 1);
}

void saveChannelTriggered(Zelk& z)
{
    if (!z.MainWin)
        return;
    QString path = z.Dlg.SaveFileName(z.MainWin.get(), QStringLiteral("Save Channel"),
                                      SaveChannelFileName(z), QStringLiteral("Text Files (*.txt)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // The pane's own bytes, through the code page it shows them in: an OEM
    // text read back through another page would lose its letters.
    QByteArray lines = z.MainWin->PaneText(z.MainWin->receivePane);
    if (!lines.isEmpty() && !lines.endsWith("\r\n"))
        lines += "\r\n";
    if (!WriteFileAtomically(path, lines))
        z.Dlg.Warning(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void receiveFontTriggered(Zelk& z)
{
    ChoosePaneFont(z, z.Cfg.RXWinFont, z.MainWin ? z.MainWin->receivePane : nullptr);
}
void typingFontTriggered(Zelk& z)
{
    ChoosePaneFont(z, z.Cfg.TXWinFont, z.MainWin ? z.MainWin->typingPane : nullptr);
}
void monitorFontTriggered(Zelk& z)
{
    ChoosePaneFont(z, z.Cfg.MonWinFont, z.MainWin ? z.MainWin->monitorPane : nullptr);
}

void receiveColorTriggered(Zelk& z) { ChoosePaneColor(z, z.Cfg.RXWinColor, true); }
void typingColorTriggered(Zelk& z) { ChoosePaneColor(z, z.Cfg.TXWinColor, true); }
void monitorColorTriggered(Zelk& z) { ChoosePaneColor(z, z.Cfg.MonWinColor, true); }
// The selection colour shows at the next change of focus.
void selectedColorTriggered(Zelk& z) { ChoosePaneColor(z, z.Cfg.SelWinColor, false); }
