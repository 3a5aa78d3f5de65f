#include "terminal/panes.h"

#include "app/main_window.h"
#include "app/zelk.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_routines.h"
#include "terminal/channels.h"
#include "terminal/filters.h"
#include "yapp/yapp.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

bool IsLinkChannel(int c) { return c >= 0 && c < LinkChannels; }

// Appends to a stored text and keeps it at the limit: the oldest PaneTextCut
// characters go as often as it takes (once for any append shorter than a
// cut). Gives what was cut; empty when nothing was.
QByteArray AppendCapped(QByteArray& stored, const QByteArray& text)
{
    stored += text;
    if (stored.size() <= PaneTextLimit)
        return {};
    qsizetype cut = 0;
    while (stored.size() - cut > PaneTextLimit)
        cut += PaneTextCut;
    QByteArray head = stored.left(cut);
    stored.remove(0, cut);
    return head;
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

void ScrollToEnd(QPlainTextEdit* pane)
{
    QScrollBar* bar = pane->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ReloadPane(QPlainTextEdit* pane, const QByteArray& stored, bool oem)
{
    const PaneUpdate bracket(pane);
    pane->setPlainText(PaneString(stored, oem));
    ScrollToEnd(pane);
}

// Characters that a pane shows.
qsizetype ShownLength(const QPlainTextEdit* pane) { return pane->document()->characterCount() - 1; }

// Puts appended text at the end of a pane and, when the stored text was cut,
// removes as many characters at its start: the pane keeps showing the stored
// text without being refilled, so an append costs the same whatever it holds.
void AppendToPane(QPlainTextEdit* pane, const QByteArray& text, qsizetype cutChars,
                  const QByteArray& stored, bool oem)
{
    const PaneUpdate bracket(pane);
    QTextDocument* doc = pane->document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(PaneString(text, oem));
    if (cutChars > 0) {
        cursor.setPosition(0);
        cursor.setPosition(int(std::min(cutChars, ShownLength(pane))), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    // Should the pane ever have lost step with its stored text, a trim is the
    // moment to show the stored text whole again.
    if (cutChars > 0 && ShownLength(pane) != PaneLength(stored)) {
        ReloadPane(pane, stored, oem);
        return;
    }
    ScrollToEnd(pane);
}

bool IsMonitorPane(const Zelk& z, const QPlainTextEdit* pane)
{
    return pane == z.MainWin->monitorPane;
}

TPaneBatch& BatchOf(Zelk& z, const QPlainTextEdit* pane)
{
    return IsMonitorPane(z, pane) ? z.Panes.MonitorBatch : z.Panes.RxBatch;
}

// The stored text that a pane shows: the monitor text, or the shown channel's.
const QByteArray& StoredTextOf(Zelk& z, const QPlainTextEdit* pane)
{
    return IsMonitorPane(z, pane) ? z.Panes.MonitorText
                                  : z.ChannelTable[CurrentChannel(z)].RxWinText;
}

void FlushPane(Zelk& z, QPlainTextEdit* pane)
{
    // Taken out first: the insert may run a nested event loop that gathers anew.
    const TPaneBatch b = std::exchange(BatchOf(z, pane), {});
    if (!b.Touched)
        return;
    if (b.Reload)
        ReloadPane(pane, StoredTextOf(z, pane), z.Panes.OemPanes);
    else
        AppendToPane(pane, b.Text, b.CutChars, StoredTextOf(z, pane), z.Panes.OemPanes);
}

// The pane is cleared or refilled from its stored text: what it gathered is in that.
void DropGathered(Zelk& z, const QPlainTextEdit* pane) { BatchOf(z, pane) = {}; }

// Text appended to the stored text of a shown pane, and what the append cut
// from its front: into the pane now, or at the end of the read turn.
void ShowAppended(Zelk& z, QPlainTextEdit* pane, const QByteArray& text, const QByteArray& cut)
{
    TPaneBatch& b = BatchOf(z, pane);
    b.Touched = true;
    if (!b.Reload) {
        b.Text += text;
        b.CutChars += PaneLength(cut);
        // Once the cuts reach past what the pane shows, none of it stays, and
        // none of the gathered text need be kept.
        if (b.CutChars > 0 && b.CutChars >= ShownLength(pane)) {
            b.Reload = true;
            b.Text.clear();
            b.CutChars = 0;
        }
    }
    if (z.Panes.BatchDepth == 0) {
        FlushPane(z, pane);
        return;
    }
    // Should a handler wait in a nested event loop, the panes are drawn
    // there too, not only when the turn ends.
    if (!z.Panes.FlushQueued) {
        z.Panes.FlushQueued = true;
        QTimer::singleShot(0, z.MainWin.get(), [&z] {
            z.Panes.FlushQueued = false;
            FlushPanes(z);
        });
    }
}

void SetPaneBackground(QPlainTextEdit* pane, qint32 value)
{
    QPalette p = pane->palette();
    p.setColor(QPalette::Base, ColorFromValue(value));
    pane->setPalette(p);
}

void SetPaneFont(QPlainTextEdit* pane, const TPaneFont& font)
{
    pane->setFont(MakeFont(font.Name, font.Size, font.Style));
    QPalette p = pane->palette();
    p.setColor(QPalette::Text, ColorFromValue(font.Color));
    pane->setPalette(p);
}

QString Decode(const QByteArray& bytes, bool oem)
{
    return oem ? platform::OemToUnicode(bytes) : platform::AnsiToUnicode(bytes);
}

QByteArray Encode(const QString& text, bool oem)
{
    return oem ? platform::UnicodeToOem(text) : platform::UnicodeToAnsi(text);
}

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

TPaneState::TPaneState()
{
    for (int c = 0; c < int(channelButtons_.size()); ++c)
        channelButtons_[c].Caption = QStringLiteral("%1 ...").arg(c + 1);
}

void TPaneState::SetChannelButton(int c, const QString& caption, bool unread, bool restyle)
{
    ChannelButton& b = channelButtons_[c];
    if (!restyle && b.Caption == caption && b.Unread == unread)
        return;
    b.Caption = caption;
    b.Unread = unread;
    emit ChannelButtonChanged(c);
}

void TPaneState::SetConnectButtons(bool connectEnabled, bool disconnectEnabled)
{
    connectEnabled_ = connectEnabled;
    disconnectEnabled_ = disconnectEnabled;
    emit ConnectButtonsChanged();
}

void TPaneState::SetStatusText(StatusBarText field, const QString& text)
{
    statusTexts_[int(field)] = text;
    emit StatusTextChanged(field);
}

void TPaneState::SetCaption(const QString& caption)
{
    caption_ = caption;
    emit CaptionChanged();
}

PaneBatch::PaneBatch(Zelk& z) : z_(z) { ++z_.Panes.BatchDepth; }

PaneBatch::~PaneBatch()
{
    --z_.Panes.BatchDepth;
    FlushPanes(z_);
}

void FlushPanes(Zelk& z)
{
    if (!z.MainWin)
        return;
    FlushPane(z, z.MainWin->receivePane);
    FlushPane(z, z.MainWin->monitorPane);
}

QByteArray PaneText(Zelk& z, QPlainTextEdit* pane)
{
    if (!pane)
        return {};
    if (z.MainWin && (pane == z.MainWin->monitorPane || pane == z.MainWin->receivePane))
        FlushPane(z, pane);
    const bool oem = z.MainWin && pane == z.MainWin->typingPane ? false : z.Panes.OemPanes;
    // The raw text: the plain text would give a no-break space as a blank.
    return PaneBytes(pane->document()->toRawText(), oem);
}

namespace {

// AddChannelText of a text that the screen filter has been applied to.
void AddScreenText(Zelk& z, int c, QByteArray t, bool notice)
{
    TZelkChannel& ch = z.ChannelTable[c];
    if (notice) {
        QByteArray line;
        line.reserve(t.size() + 6);
        if (!ch.RxWinText.isEmpty() && !ch.RxWinText.endsWith('\n'))
            line += "\r\n";
        line += ":>" + t + "\r\n";
        t = line;
    }
    const QByteArray cut = AppendCapped(ch.RxWinText, t);
    const bool shown = c == CurrentChannel(z);
    if (shown && !z.Panes.RxFrozen && z.MainWin)
        ShowAppended(z, z.MainWin->receivePane, t, cut);

    const qsizetype n = t.size();
    if (shown)
        UpdateChannelButton(z, c, false);
    else if (n > 0)
        UpdateChannelButton(z, c, true);

    if (!IsLinkChannel(c))
        return;
    if ((z.Panes.AppMinimized || z.Panes.AppInactive) && n > 0)
        SetAppIcon(z, 1);
    if (z.Options.AutosaveChannels) {
        ch.AutosaveText += t;
        if (ch.AutosaveText.size() > AutosaveLimit)
            FlushChannelLog(z, c);
    }
}

} // namespace

void AddChannelText(Zelk& z, int c, const QByteArray& text, bool notice)
{
    if (c < 0 || c > MonitorChannel)
        return;
    AddScreenText(z, c, FilterScreenText(text), notice);
}

void AddMonitorText(Zelk& z, const QByteArray& text)
{
    const QByteArray t = FilterScreenText(text);
    AddScreenText(z, MonitorChannel, t, false);
    const QByteArray cut = AppendCapped(z.Panes.MonitorText, t);
    if (!z.Panes.MonitorFrozen && CurrentChannel(z) != MonitorChannel && z.MainWin)
        ShowAppended(z, z.MainWin->monitorPane, t, cut);
}

void FlushChannelLog(Zelk& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    TZelkChannel& ch = z.ChannelTable[c];
    if (ch.AutosaveText.isEmpty())
        return;
    // The log is never re-created while the program runs: a missing file
    // takes nothing, and the text goes all the same.
    if (!z.AppDir.isEmpty())
        AppendToFile(z.AppDir + QStringLiteral("CHANNELS/channel%1.txt").arg(c + 1),
                     ch.AutosaveText);
    ch.AutosaveText.clear();
}

void SelectChannel(Zelk& z)
{
    const int c = CurrentChannel(z);
    TPaneState& p = z.Panes;
    if (z.MainWin) {
        MainWindow& f = *z.MainWin;
        z.ChannelTable[p.ShownChannel].TxWinText = PaneText(z, f.typingPane);
        f.typingPane->setPlainText(PaneString(z.ChannelTable[c].TxWinText, false));
        f.typingPane->moveCursor(QTextCursor::End);
        ScrollToEnd(f.typingPane);
        DropGathered(z, f.receivePane);
        ReloadPane(f.receivePane, z.ChannelTable[c].RxWinText, p.OemPanes);
        if (c == MonitorChannel) {
            DropGathered(z, f.monitorPane);
            f.monitorPane->clear();
        } else if (p.ShownChannel == MonitorChannel) {
            DropGathered(z, f.monitorPane);
            f.monitorPane->setPlainText(PaneString(p.MonitorText, p.OemPanes));
        }
        ScrollToEnd(f.monitorPane);
    }
    p.SetStatusText(StatusBarText::Buffer,
                    QStringLiteral("Buffer: %1").arg(int(z.ChannelTable[c].Outstanding)));
    UpdateConnectButtons(z, c);
    UpdateChannelButton(z, c, false);
    UpdateYappButtons(z);
    ShowChannelStatus(z);
    p.ShownChannel = quint8(c);
    DrawYappProgress(z, c);
    ShowChannelMode(z);
    if (z.MainWin)
        z.MainWin->typingPane->setFocus();
}

void ShowChannelStatus(Zelk& z)
{
    const TZelkChannel& ch = z.ChannelTable[CurrentChannel(z)];
    const QString link =
        QString::number(ch.Port + 1) + QLatin1Char(':') + platform::AnsiToUnicode(ch.RemoteCall);
    QString text;
    switch (ch.LinkState) {
    case LinkFree:
        text = QStringLiteral("Not connected");
        break;
    case LinkConnecting:
        text = QStringLiteral("Connecting to ") + link;
        break;
    case LinkLinked:
        text = QStringLiteral("Link with ") + link;
        break;
    case LinkDisconnecting:
        text = QStringLiteral("Disconnecting from ") + link;
        break;
    case LinkMonitoring:
        text = QStringLiteral("Monitoring");
        break;
    default:
        return;
    }
    z.Panes.SetStatusText(StatusBarText::ChannelStatus, text);
}

void ShowChannelMode(Zelk& z)
{
    static constexpr const char* YappStates[] = {"YAPP: ID", "YAPP: WH", "YAPP: DR",
                                                 "YAPP: HA", "YAPP: DT", "YAPP: EA"};
    const TZelkChannel& ch = z.ChannelTable[CurrentChannel(z)];
    QString text;
    if (ch.ChannelMode == ModeTalk)
        text = QStringLiteral("TALK");
    else if (ch.ChannelMode == ModeMonitor)
        text = QStringLiteral("MONITOR");
    else if (ch.ChannelMode == ModeYapp && ch.YappState < std::size(YappStates))
        text = QLatin1String(YappStates[ch.YappState]);
    z.Panes.SetStatusText(StatusBarText::Mode, text);
}

void UpdateConnectButtons(Zelk& z, int c)
{
    if (c != CurrentChannel(z))
        return;
    switch (z.ChannelTable[c].LinkState) {
    case LinkFree:
    case LinkMonitoring:
        z.Panes.SetConnectButtons(true, false);
        break;
    case LinkConnecting:
    case LinkLinked:
    case LinkDisconnecting:
        z.Panes.SetConnectButtons(false, true);
        break;
    default:
        break;
    }
}

void UpdateChannelButton(Zelk& z, int c, bool unread)
{
    if (!IsLinkChannel(c) || z.ChannelTable[c].RemoteCall.isEmpty())
        return;
    // Runs for every text that arrives: a button that already shows it is
    // left alone.
    z.Panes.SetChannelButton(c, platform::AnsiToUnicode(z.ChannelTable[c].RemoteCall), unread,
                             false);
}

void SetAppIcon(Zelk& z, int icon)
{
    if (icon < 0 || icon > 1 || icon == z.Panes.AppIconIndex)
        return;
    z.Panes.AppIconIndex = icon;
    emit z.Panes.AppIconChanged();
}

void ApplyPaneColors(Zelk& z)
{
    if (!z.MainWin)
        return;
    const TSettings& s = z.Cfg;
    SetPaneBackground(z.MainWin->typingPane, s.TXWinColor);
    SetPaneBackground(z.MainWin->monitorPane,
                      z.Panes.MonitorFrozen ? s.SelWinColor : s.MonWinColor);
    SetPaneBackground(z.MainWin->receivePane, z.Panes.RxFrozen ? s.SelWinColor : s.RXWinColor);
}

void ApplyPaneFonts(Zelk& z)
{
    if (!z.MainWin)
        return;
    SetPaneFont(z.MainWin->typingPane, z.Cfg.TXWinFont);
    SetPaneFont(z.MainWin->monitorPane, z.Cfg.MonWinFont);
    SetPaneFont(z.MainWin->receivePane, z.Cfg.RXWinFont);
}

void ShowYappButtons(Zelk& z, bool abortEnabled, bool sendEnabled)
{
    if (z.MainWin)
        z.MainWin->ShowYappButtons(abortEnabled, sendEnabled);
}

int YappProgressWidth(const Zelk& z) { return z.MainWin ? z.MainWin->YappProgressWidth() : 0; }

void PaintYappProgress(Zelk& z, int barWidth, const QString& text)
{
    if (z.MainWin)
        z.MainWin->PaintYappProgress(barWidth, text);
}

void channelButtonClicked(Zelk& z) { SelectChannel(z); }

void applicationActivated(Zelk& z)
{
    z.Panes.AppInactive = false;
    SetAppIcon(z, 0);
}

void applicationDeactivated(Zelk& z) { z.Panes.AppInactive = true; }

void applicationMinimized(Zelk& z) { z.Panes.AppMinimized = true; }

void applicationRestored(Zelk& z)
{
    z.Panes.AppMinimized = false;
    SetAppIcon(z, 0);
}

// What arrived before the focus is in the pane the operator now holds still.
void monitorPaneFocusIn(Zelk& z)
{
    if (z.MainWin)
        FlushPane(z, z.MainWin->monitorPane);
    z.Panes.MonitorFrozen = true;
    if (z.MainWin)
        SetPaneBackground(z.MainWin->monitorPane, z.Cfg.SelWinColor);
}

void monitorPaneFocusOut(Zelk& z)
{
    z.Panes.MonitorFrozen = false;
    if (!z.MainWin)
        return;
    SetPaneBackground(z.MainWin->monitorPane, z.Cfg.MonWinColor);
    if (CurrentChannel(z) != MonitorChannel) {
        DropGathered(z, z.MainWin->monitorPane);
        ReloadPane(z.MainWin->monitorPane, z.Panes.MonitorText, z.Panes.OemPanes);
    }
}

void receivePaneFocusIn(Zelk& z)
{
    if (z.MainWin)
        FlushPane(z, z.MainWin->receivePane);
    z.Panes.RxFrozen = true;
    if (z.MainWin)
        SetPaneBackground(z.MainWin->receivePane, z.Cfg.SelWinColor);
}

void receivePaneFocusOut(Zelk& z)
{
    z.Panes.RxFrozen = false;
    if (!z.MainWin)
        return;
    SetPaneBackground(z.MainWin->receivePane, z.Cfg.RXWinColor);
    DropGathered(z, z.MainWin->receivePane);
    ReloadPane(z.MainWin->receivePane, z.ChannelTable[CurrentChannel(z)].RxWinText,
               z.Panes.OemPanes);
}

void clearReceiveTriggered(Zelk& z)
{
    const int c = CurrentChannel(z);
    if (!IsLinkChannel(c))
        return;
    if (z.MainWin) {
        DropGathered(z, z.MainWin->receivePane);
        z.MainWin->receivePane->clear();
    }
    z.ChannelTable[c].RxWinText.clear();
}

void clearTypingTriggered(Zelk& z)
{
    const int c = CurrentChannel(z);
    if (!IsLinkChannel(c))
        return;
    if (z.MainWin)
        z.MainWin->typingPane->clear();
    z.ChannelTable[c].TxWinText.clear();
}

void clearMonitorTriggered(Zelk& z)
{
    if (z.MainWin) {
        DropGathered(z, z.MainWin->monitorPane);
        z.MainWin->monitorPane->clear();
        if (CurrentChannel(z) == MonitorChannel) {
            DropGathered(z, z.MainWin->receivePane);
            z.MainWin->receivePane->clear();
        }
    }
    z.ChannelTable[MonitorChannel].RxWinText.clear();
    z.Panes.MonitorText.clear();
}

void autosaveChannelsTriggered(Zelk& z)
{
    z.Options.AutosaveChannels = !z.Options.AutosaveChannels;
}
