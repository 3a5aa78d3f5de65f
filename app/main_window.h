#pragma once

#include "app/text_pane.h"
#include "platform/taskbar_alert.h"
#include "terminal/panes.h"
#include "terminal/settings.h"
#include "terminal/text_files.h"

#include <QIcon>
#include <QMainWindow>

#include <array>

class QAction;
class QButtonGroup;
class QLabel;
class QKeyEvent;
class QPlainTextEdit;
class QToolButton;
class Core;
struct Program;
namespace platform {
class Dialogs;
}

// The fields of the status bar, from the right: the link to the server, the
// outstanding frames, the shown channel's link and mode, the transfer display
// and the YAPP abort button.
enum class StatusField { LinkState, Buffer, ChannelStatus, Mode, Transfer, YappAbort };

// The main window: tool bar, receive pane, typing pane, channel bar, monitor
// pane and status bar. It shows the terminal's state as the terminal's
// signals tell it, and hands what the operator does to the terminal's
// operations.
class MainWindow : public QMainWindow, private PaneTextListener {
    Q_OBJECT
public:
    explicit MainWindow(Program& program);
    ~MainWindow() override;

    // The start of the program, run once right after the window is made.
    void StartProgram();
    void exitTriggered();
    // The Mailbox tool button: the Mailbox window, once the mailbox has a call.
    void mailboxButtonClicked();

    // The dialogs: Settings -> Station Setup and Remote Commands, the Connect
    // and Disconnect buttons, Stations -> MHeard List (also the MHeard
    // button) and About. After a connect asked for in a dialog, and after a
    // disconnect, the typing pane has the keyboard again.
    void stationSetupTriggered();
    void remoteCommandsTriggered();
    void connectButtonClicked();
    void disconnectButtonClicked();
    void heardListTriggered();
    void aboutTriggered();

    void SetStatusField(StatusField field, const QString& text);
    QString StatusFieldText(StatusField field) const;
    QToolButton* ChannelButton(int c) const { return channelButtons_[c]; }
    // A button of the channel bar was pressed: the panes show its channel.
    void channelButtonClicked(int c);
    // Shares the channel bar's width among the nine buttons.
    void PlaceChannelButtons();

    // The text beacon at once, whatever the beacon's count.
    void beaconButtonClicked();
    // The YAPP commands: send a file chosen or dropped on the window (the
    // first of those dropped), abort the shown channel's transfer, show the
    // directory of received files, switch receiving without asking.
    void sendYappTriggered();
    void yappSendButtonClicked();
    void yappAbortButtonClicked();
    void openYappDirectoryTriggered();
    void yappAutoReceiveTriggered();
    void yappFileDropped(const QString& path);

    // Heights of the typing and monitor panes, as the configuration keeps them.
    int TypingPaneHeight() const;
    void SetTypingPaneHeight(int h);
    int MonitorPaneHeight() const;
    void SetMonitorPaneHeight(int h);

    // The check marks of the option items from the program's options.
    void ShowOptions();
    // The menu item with this object name ("echoAction", "clearMonitorAction", ...).
    QAction* MenuItem(const QString& name) const;
    // The button of the tool bar or the status bar with this object name
    // ("connectButton", "mailboxButton", "yappAbortButton", ...).
    QToolButton* ToolButton(const QString& name) const;
    // Calls the operator to the window when a station asks for him.
    const platform::TaskbarAlert& Alert() const { return alert_; }
    // No menu of tool bars on a right-click: the tool bar cannot be hidden.
    QMenu* createPopupMenu() override;

    TextPane* ReceivePane() const { return receivePane_; }
    TextPane* TypingPane() const { return typingPane_; }
    TextPane* MonitorPane() const { return monitorPane_; }
    QWidget* ChannelBar() const { return channelBar_; }
    // The transfer display of the status bar (198 by 22 pixels).
    QLabel* TransferDisplay() const { return transferDisplay_; }
    // The application icon: 0 normal, 1 new channel text.
    const QIcon& AppIcon(int index) const { return appIcons_[index]; }

    // The whole text of a pane as bytes: the receive and monitor panes
    // through the code page they show, the typing pane through the ANSI
    // page. Text still gathered for the pane is put in first.
    QByteArray PaneText(const QPlainTextEdit* pane);
    // Puts the text gathered in a read turn into the receive and monitor panes now.
    void FlushPanes();
    // A drawing of the panes waits in the event loop.
    bool PaneDrawingQueued() const { return flushQueued_; }

    // Focus on the monitor or the receive pane freezes it: it takes no text
    // until it loses the focus, and then shows all of its stored text.
    void monitorPaneFocusIn();
    void monitorPaneFocusOut();
    void receivePaneFocusIn();
    void receivePaneFocusOut();
    bool MonitorFrozen() const { return monitorFrozen_; }

    // The Clear commands and the options "Autosave Channels", "Chat
    // Keepalive", "OEM" and "Echo".
    void clearReceiveTriggered();
    void clearTypingTriggered();
    void clearMonitorTriggered();
    void autosaveChannelsTriggered();
    void chatKeepaliveTriggered();
    void oemTriggered();
    void echoTriggered();

    // The text files, "Save Channel", the pane fonts and colours.
    void editWelcomeTriggered();
    void editBeaconTriggered();
    void editInfoTriggered();
    void editByeTriggered();
    void saveChannelTriggered();
    void receiveFontTriggered();
    void typingFontTriggered();
    void monitorFontTriggered();
    void receiveColorTriggered();
    void typingColorTriggered();
    void monitorColorTriggered();
    void selectedColorTriggered();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the window: the first one is offered on the shown channel.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // An append to the shown channel's text, or to the monitor text while
    // the monitor is not shown, goes into its pane at once, unless the pane
    // is held still.
    void ChannelTextAppended(int c, const QByteArray& text, const QByteArray& cut) override;
    void MonitorTextAppended(const QByteArray& text, const QByteArray& cut) override;
    // Whether closing may go on; asks the operator about active links.
    bool CloseConfirmed();
    // The orderly end.
    void EndProgram();

    // What the terminal's signals tell the window. A channel was selected:
    // the typing pane keeps what was typed for the channel it leaves and
    // shows what was kept for c; the receive pane, and the monitor pane when
    // the monitor is or was shown, are refilled; the typing pane takes the
    // focus.
    void channelSelected(int left, int c);
    void readTurnStarted();
    void readTurnEnded();
    void paneCodePageChanged();
    void paneFontsChanged();
    void paneColorsChanged();
    void windowPlacementLoaded();
    // Right before the settings are written: the window's placement and the
    // pane heights go into them.
    void settingsSaving();
    void transferDisplayChanged();

    void ShowStatusText(StatusBarText text);
    void ShowChannelButton(int c);
    // The YAPP buttons as the transfers stand.
    void ShowYappButtons();
    // The transfer display's picture: a bar of barWidth pixels and a line of
    // text (none when empty).
    void PaintYappProgress(int barWidth, const QString& text);
    // Enter sends the typed line, Ctrl+T and Ctrl+Z in an empty pane their
    // control byte; true when the key did so and the pane must not take it.
    bool typingPaneKeyPressed(const QKeyEvent& key);

    void EditTextFile(TextFile file);
    // pane: the pane that shows the font.
    void ChoosePaneFont(PaneFont& stored, const QPlainTextEdit* pane);
    void ChoosePaneColor(qint32& stored);

    // Into the pane now, or gathered until the read turn ends.
    void ShowAppended(TextPane* pane, const QByteArray& text, const QByteArray& cut);
    void FlushPane(TextPane* pane);
    void FreezePane(TextPane* pane, bool& frozen);
    // The stored text that a pane shows: the monitor text, or the shown channel's.
    const QByteArray& StoredTextOf(const TextPane* pane) const;
    void BuildToolBar();
    void BuildPanes();
    void BuildStatusBar();
    void BuildMenu();
    // Runs a menu command, then shows the options as the command left them.
    using Command = void (MainWindow::*)();
    QAction* AddItem(QMenu* menu, const char* objectName, const char* caption, Command handler,
                     bool checkable = false);

    Program& program_;
    Core& core_;
    platform::Dialogs& dialogs_;

    TextPane* typingPane_ = nullptr;
    TextPane* monitorPane_ = nullptr;
    TextPane* receivePane_ = nullptr;
    QWidget* channelBar_ = nullptr;
    std::array<QToolButton*, 9> channelButtons_{};
    QButtonGroup* channelGroup_ = nullptr;

    // Tool bar: Connect, Disconnect, Beacon, MHeard, YAPP, Mailbox.
    QToolButton* connectButton_ = nullptr;
    QToolButton* disconnectButton_ = nullptr;
    QToolButton* beaconButton_ = nullptr;
    QToolButton* heardListButton_ = nullptr;
    QToolButton* yappSendButton_ = nullptr;
    QToolButton* mailboxButton_ = nullptr;
    // Status bar: the YAPP abort button and the transfer display, each in a
    // field of its own.
    QToolButton* yappAbortButton_ = nullptr;
    QLabel* transferDisplay_ = nullptr;
    std::array<QLabel*, 6> statusFields_{};

    // The option items; each check mark mirrors its field of the terminal's options.
    QAction* yappAutoReceiveAction_ = nullptr;
    QAction* autosaveChannelsAction_ = nullptr;
    QAction* chatKeepaliveAction_ = nullptr;
    QAction* oemAction_ = nullptr;
    QAction* echoAction_ = nullptr;

    std::array<QIcon, 2> appIcons_;

    bool wasMinimized_ = false;
    bool appActive_ = true;
    bool alive_ = true; // false while the window is being destroyed
    platform::TaskbarAlert alert_;
    bool monitorFrozen_ = false;
    bool receiveFrozen_ = false;
    // Read turns under way; while one runs, appends wait in the panes.
    int readTurns_ = 0;
    bool flushQueued_ = false;
};
