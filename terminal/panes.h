#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>

class QPlainTextEdit;
struct Zelk;

// Stored texts are capped: above this many characters the oldest CutSize go.
constexpr qsizetype PaneTextLimit = 32768;
constexpr qsizetype PaneTextCut = 8192;
// A channel's log text is written once it grows past this.
constexpr qsizetype AutosaveLimit = 4000;

// Text on its way into one pane widget. The stored texts, the unread marks
// and the logs take every append at once; only the widget waits, so that all
// a read turn brings goes into it in one insert.
struct TPaneBatch {
    bool Touched = false;   // something was appended since the pane was last drawn
    QByteArray Text;        // what was appended since then
    qsizetype CutChars = 0; // characters cut from the front of the stored text since then
    bool Reload = false;    // the cuts took all the pane shows: it is refilled instead
};

// The texts of the status bar that the terminal sets.
enum class StatusBarText { LinkState, Buffer, ChannelStatus, Mode };

// What the main window shows of the terminal, kept here without it; the
// window is told of each change by the signals.
class TPaneState : public QObject {
    Q_OBJECT
public:
    QString StatusTextOf(StatusBarText field) const { return statusTexts_[int(field)]; }
    // Sets a text of the status bar; the window shows it again even when it
    // is the text it already holds.
    void SetStatusText(StatusBarText field, const QString& text);
    // The main window's caption.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // The button of a connected-mode channel: its caption (the station's
    // call, or the channel's number and three dots while it has none) and
    // whether it marks text that has not been seen.
    struct ChannelButton {
        QString Caption;
        bool Unread = false;
    };
    TPaneState();
    const ChannelButton& ChannelButtonOf(int c) const { return channelButtons_[c]; }
    // restyle: tell the window even when nothing changed.
    void SetChannelButton(int c, const QString& caption, bool unread, bool restyle);
    // The tool bar's Connect and Disconnect buttons, for the shown channel.
    bool ConnectEnabled() const { return connectEnabled_; }
    bool DisconnectEnabled() const { return disconnectEnabled_; }
    void SetConnectButtons(bool connectEnabled, bool disconnectEnabled);

    quint8 ShownChannel = 0;
    QByteArray MonitorText;
    bool RxFrozen = false;
    bool MonitorFrozen = false;
    bool AppMinimized = false;
    bool AppInactive = false;
    // The application icon: 0 the normal one, 1 the one for new channel
    // text; -1 before the start sets one.
    qint32 AppIconIndex = -1;
    // The code page that the receive and monitor panes show their bytes
    // through now (OEM or ANSI); follows the "OEM" option at ApplyOemCharset.
    bool OemPanes = true;
    // Read turns under way; while one runs, appends wait in the batches.
    int BatchDepth = 0;
    TPaneBatch RxBatch;      // the receive pane
    TPaneBatch MonitorBatch; // the monitor pane
    bool FlushQueued = false;

signals:
    void StatusTextChanged(StatusBarText field);
    void CaptionChanged();
    void ChannelButtonChanged(int c);
    void ConnectButtonsChanged();
    void AppIconChanged();

private:
    std::array<QString, 4> statusTexts_{QString(), QStringLiteral("Buffer: 0"), QString(),
                                        QStringLiteral("TALK")};
    QString caption_;
    std::array<ChannelButton, 8> channelButtons_;
    bool connectEnabled_ = true;
    bool disconnectEnabled_ = false;
};

// While one lives, text for the receive and monitor panes is gathered; each
// pane gets what was gathered in one insert when it ends (or sooner, when
// the pane is read, takes the focus or is refilled).
class PaneBatch {
public:
    explicit PaneBatch(Zelk& z);
    ~PaneBatch();
    PaneBatch(const PaneBatch&) = delete;
    PaneBatch& operator=(const PaneBatch&) = delete;

private:
    Zelk& z_;
};

// Puts the gathered text into the panes now.
void FlushPanes(Zelk& z);

void AddChannelText(Zelk& z, int c, const QByteArray& text, bool notice);
void AddMonitorText(Zelk& z, const QByteArray& text);
void FlushChannelLog(Zelk& z, int c);
void SelectChannel(Zelk& z);
void ShowChannelStatus(Zelk& z);
void ShowChannelMode(Zelk& z);
void UpdateConnectButtons(Zelk& z, int c);
void UpdateChannelButton(Zelk& z, int c, bool unread);
void SetAppIcon(Zelk& z, int icon);
// Background colours of the three panes from the settings (the focused pane
// keeps the selection colour).
void ApplyPaneColors(Zelk& z);
// Fonts of the three panes from the settings.
void ApplyPaneFonts(Zelk& z);
// The YAPP abort button of the status bar, the "YAPP" tool button and the
// transfer display (its width, and its picture with a bar of barWidth pixels
// and a line of text), for code that knows no widgets; nothing happens before
// the main window exists.
void ShowYappButtons(Zelk& z, bool abortEnabled, bool sendEnabled);
int YappProgressWidth(const Zelk& z);
void PaintYappProgress(Zelk& z, int barWidth, const QString& text);

// A button of the channel bar was pressed: the pane shows its channel.
void channelButtonClicked(Zelk& z);

// The application becomes active or inactive, is minimised or restored.
void applicationActivated(Zelk& z);
void applicationDeactivated(Zelk& z);
void applicationMinimized(Zelk& z);
void applicationRestored(Zelk& z);

// Focus on the monitor or the receive pane freezes it.
void monitorPaneFocusIn(Zelk& z);
void monitorPaneFocusOut(Zelk& z);
void receivePaneFocusIn(Zelk& z);
void receivePaneFocusOut(Zelk& z);

// The Clear commands and the autosave option of the menus.
void clearReceiveTriggered(Zelk& z);
void clearTypingTriggered(Zelk& z);
void clearMonitorTriggered(Zelk& z);
void autosaveChannelsTriggered(Zelk& z);

// Pane text <-> bytes through a code page (OEM or ANSI). A carriage return
// is a line break of the pane; line feeds are not shown. A pane's line
// breaks read back as carriage return and line feed, so every byte 32 to
// 255, TAB and the pane's line ends survive the way through a pane.
QString PaneString(const QByteArray& bytes, bool oem);
QByteArray PaneBytes(const QString& text, bool oem);
// The whole text of a pane as bytes: the receive and monitor panes through
// the code page they show, the typing pane through the ANSI page. Text still
// gathered for the pane is put in first.
QByteArray PaneText(Zelk& z, QPlainTextEdit* pane);
