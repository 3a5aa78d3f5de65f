#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>

struct Core;

// Stored texts are capped: above this many characters the oldest CutSize go.
constexpr qsizetype PaneTextLimit = 32768;
constexpr qsizetype PaneTextCut = 8192;
// A channel's log text is written once it grows past this.
constexpr qsizetype AutosaveLimit = 4000;

// The texts of the status bar that the terminal sets.
enum class StatusBarText { LinkState, Buffer, ChannelStatus, Mode };

// What the main window shows of the terminal, kept here without it; the
// window is told of each change by the signals.
class TPaneState : public QObject {
    Q_OBJECT
public:
    TPaneState();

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
    const ChannelButton& ChannelButtonOf(int c) const { return channelButtons_[c]; }
    // restyle: tell the window even when nothing changed.
    void SetChannelButton(int c, const QString& caption, bool unread, bool restyle);
    // The tool bar's Connect and Disconnect buttons, for the shown channel.
    bool ConnectEnabled() const { return connectEnabled_; }
    bool DisconnectEnabled() const { return disconnectEnabled_; }
    void SetConnectButtons(bool connectEnabled, bool disconnectEnabled);

    // The channel the receive and typing panes show (8: the monitor); changed
    // by SelectChannel only.
    quint8 ShownChannel = 0;
    // The monitor pane's stored text (the monitor channel keeps the same).
    QByteArray MonitorText;
    bool AppMinimized = false;
    bool AppInactive = false;
    // The application icon: 0 the normal one, 1 the one for new channel
    // text; -1 before the start sets one.
    qint32 AppIconIndex = -1;
    // The code page that the receive and monitor panes show their bytes
    // through now (OEM or ANSI); follows the "OEM" option at ApplyOemCharset.
    bool OemPanes = true;

signals:
    // SelectChannel has made c the shown channel; left is the one shown
    // before (c again when the shown channel is selected anew).
    void ChannelSelected(int left, int c);
    // Text appended to the stored text of channel c (the monitor channel
    // too) or to the monitor text, with what the append cut from its front.
    void ChannelTextAppended(int c, const QByteArray& text, const QByteArray& cut);
    void MonitorTextAppended(const QByteArray& text, const QByteArray& cut);
    // A read turn of the link begins and ends: whatever it appends may be
    // drawn once, at its end.
    void ReadTurnStarted();
    void ReadTurnEnded();
    // The receive and monitor panes show their bytes through the other code
    // page now (OemPanes).
    void PaneCodePageChanged();
    // The pane fonts or colours of the settings are to be shown.
    void PaneFontsChanged();
    void PaneColorsChanged();
    // LoadSettings has read the main window's placement (Settings::Placement).
    void WindowPlacementLoaded();
    // SaveSettings is about to write the file: the main window puts its
    // placement into the settings now.
    void SettingsSaving();
    // A station calls the operator ("/R"): the main window draws his attention.
    void OperatorCalled();
    // What the setters above have set.
    void StatusTextChanged(StatusBarText field);
    void CaptionChanged();
    void ChannelButtonChanged(int c);
    void ConnectButtonsChanged();
    // SetAppIcon has chosen the other icon (AppIconIndex).
    void AppIconChanged();

private:
    std::array<QString, 4> statusTexts_{QString(), QStringLiteral("Buffer: 0"), QString(),
                                        QStringLiteral("TALK")};
    QString caption_;
    std::array<ChannelButton, 8> channelButtons_;
    bool connectEnabled_ = true;
    bool disconnectEnabled_ = false;
};

// The bracket of a read turn: the windows are told of its beginning and its
// end, so that the panes may take what it appends in one insert.
class PaneBatch {
public:
    explicit PaneBatch(Core& z);
    ~PaneBatch();
    PaneBatch(const PaneBatch&) = delete;
    PaneBatch& operator=(const PaneBatch&) = delete;

private:
    Core& z_;
};

void AddChannelText(Core& z, int c, const QByteArray& text, bool notice);
void AddMonitorText(Core& z, const QByteArray& text);
void FlushChannelLog(Core& z, int c);
// The receive and typing panes show channel c (0..8) now; the status texts
// and buttons follow it.
void SelectChannel(Core& z, int c);
void ShowChannelStatus(Core& z);
void ShowChannelMode(Core& z);
void UpdateConnectButtons(Core& z, int c);
void UpdateChannelButton(Core& z, int c, bool unread);
void SetAppIcon(Core& z, int icon);
// The panes take the background colours (the focused pane keeps the
// selection colour) or the fonts of the settings.
void ApplyPaneColors(Core& z);
void ApplyPaneFonts(Core& z);

// The application becomes active or inactive, is minimised or restored.
void ApplicationActivated(Core& z);
void ApplicationDeactivated(Core& z);
void ApplicationMinimized(Core& z);
void ApplicationRestored(Core& z);

// The Clear commands' part in the stored texts: the receive text or the
// kept typing text of a connected-mode channel (0..7), the monitor's texts.
void ClearReceiveText(Core& z, int c);
void ClearTypingText(Core& z, int c);
void ClearMonitorText(Core& z);
