#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "terminal/channel.h"

#include <array>

struct MenuOptions;
struct TerminalHooks;

// Stored texts are capped: above this many characters the oldest CutSize go.
constexpr qsizetype PaneTextLimit = 32768;
constexpr qsizetype PaneTextCut = 8192;
// A channel's log text is written once it grows past this.
constexpr qsizetype AutosaveLimit = 4000;

// The texts of the status bar that the terminal sets.
enum class StatusBarText { LinkState, Buffer, ChannelStatus, Mode };

// Who draws the stored texts: told of every append, with what the append
// cut from the text's front. The receive path appends for every frame, so
// this is a plain call rather than a signal.
class PaneTextListener {
public:
    // Text appended to the stored text of channel c (the monitor channel
    // too) or to the monitor text.
    virtual void ChannelTextAppended(int c, const QByteArray& text, const QByteArray& cut) = 0;
    virtual void MonitorTextAppended(const QByteArray& text, const QByteArray& cut) = 0;

protected:
    ~PaneTextListener() = default;
};

// What the main window shows of the terminal, kept here without it; the
// window is told of each change by the signals and its text listener.
class Panes : public QObject {
    Q_OBJECT
public:
    // The log files are in appDir, which the start sets.
    Panes(ChannelTable& channels, const MenuOptions& options, const QString& appDir,
          const TerminalHooks& hooks);

    void AddChannelText(int c, const QByteArray& text, bool notice);
    void AddMonitorText(const QByteArray& text);
    void FlushChannelLog(int c);
    // The receive and typing panes show channel c (0..8) now; the status
    // texts and buttons follow it.
    void SelectChannel(int c);
    // The channel the receive and typing panes show (8: the monitor).
    int ShownChannel() const { return shownChannel_; }
    // The appends go to listener from now on; nullptr: to nobody.
    void SetTextListener(PaneTextListener* listener) { textListener_ = listener; }
    void ShowChannelStatus();
    void ShowChannelMode();
    void UpdateConnectButtons(int c);
    void UpdateChannelButton(int c, bool unread);
    void SetAppIcon(int icon);
    // The panes take the background colours (the focused pane keeps the
    // selection colour) or the fonts of the settings.
    void ApplyPaneColors();
    void ApplyPaneFonts();
    // The receive and monitor panes show their bytes through the code page
    // of the "OEM" option.
    void ApplyOemCharset();

    // The application becomes active or inactive, is minimised or restored.
    void ApplicationActivated();
    void ApplicationDeactivated();
    void ApplicationMinimized();
    void ApplicationRestored();

    // The Clear commands' part in the stored texts: the receive text or the
    // kept typing text of a connected-mode channel (0..7), the monitor's texts.
    void ClearReceiveText(int c);
    void ClearTypingText(int c);
    void ClearMonitorText();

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
        QString caption;
        bool unread = false;
    };
    const ChannelButton& ChannelButtonOf(int c) const { return channelButtons_[c]; }
    // restyle: tell the window even when nothing changed.
    void SetChannelButton(int c, const QString& caption, bool unread, bool restyle);
    // The tool bar's Connect and Disconnect buttons, for the shown channel.
    bool ConnectEnabled() const { return connectEnabled_; }
    bool DisconnectEnabled() const { return disconnectEnabled_; }
    void SetConnectButtons(bool connectEnabled, bool disconnectEnabled);

    // The monitor pane's stored text (the monitor channel keeps the same).
    QByteArray monitorText;
    bool appMinimized = false;
    bool appInactive = false;
    // The application icon: 0 the normal one, 1 the one for new channel
    // text; -1 before the start sets one.
    qint32 appIconIndex = -1;
    // The code page that the receive and monitor panes show their bytes
    // through now (OEM or ANSI); follows the "OEM" option at ApplyOemCharset.
    bool oemPanes = true;

signals:
    // SelectChannel has made c the shown channel; left is the one shown
    // before (c again when the shown channel is selected anew).
    void ChannelSelected(int left, int c);
    // A read turn of the link begins and ends: whatever it appends may be
    // drawn once, at its end.
    void ReadTurnStarted();
    void ReadTurnEnded();
    // The receive and monitor panes show their bytes through the other code
    // page now (oemPanes).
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
    // SetAppIcon has chosen the other icon (appIconIndex).
    void AppIconChanged();

private:
    // AddChannelText of a text that the screen filter has been applied to.
    void AddScreenText(int c, QByteArray t, bool notice);

    ChannelTable& channels_;
    const MenuOptions& options_;
    const QString& appDir_;
    const TerminalHooks& hooks_;
    quint8 shownChannel_ = 0; // changed by SelectChannel only
    PaneTextListener* textListener_ = nullptr;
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
    explicit PaneBatch(Panes& panes);
    ~PaneBatch();
    PaneBatch(const PaneBatch&) = delete;
    PaneBatch& operator=(const PaneBatch&) = delete;

private:
    Panes& panes_;
};
