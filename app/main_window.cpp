#include "app/main_window.h"

#include "app/beacon.h"
#include "app/channel_bar_button.h"
#include "app/panes.h"
#include "app/send_pump.h"
#include "app/start_end.h"
#include "app/text_files.h"
#include "app/tick.h"
#include "app/zelk.h"
#include "dialogs/about.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/station_setup.h"
#include "mailbox/mailbox_window.h"
#include "platform/colors.h"
#include "remote/remote_settings.h"
#include "yapp/yapp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Design sizes of the window and its panes.
constexpr int DesignWidth = 879;
constexpr int DesignHeight = 532;
constexpr int DesignPaneHeight = 89;
constexpr int MinPaneHeight = 20;
constexpr int MaxPaneHeight = 2000;
// The receive pane keeps a few lines: neither a dragged border nor a low
// window takes it below this.
constexpr int MinReceiveHeight = 60;
constexpr int ChannelBarHeight = 30;

// A text pane of the main window. The typing and monitor panes ask for the
// height the operator gave them and the receive pane for its least height, so
// the receive pane takes what is left over; in a window too low for the asked
// heights the typing and monitor panes give way instead of pushing the status
// bar and their own last lines out of the window.
class TextPane : public QPlainTextEdit {
public:
    TextPane(QWidget* parent, int leastHeight) : QPlainTextEdit(parent), least_(leastHeight)
    {
        setMinimumHeight(leastHeight);
        wanted_ = leastHeight;
    }

    int WantedHeight() const { return wanted_; }
    void SetWantedHeight(int h)
    {
        wanted_ = std::clamp(h, least_, MaxPaneHeight);
        updateGeometry();
    }

    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), wanted_}; }
    QSize minimumSizeHint() const override
    {
        return {QPlainTextEdit::minimumSizeHint().width(), least_};
    }

protected:
    // A pane that showed its last line goes on showing it when it gets
    // smaller (window resized, border dragged): that line is the newest text.
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollBar* bar = verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        QPlainTextEdit::resizeEvent(e);
        if (atEnd)
            bar->setValue(bar->maximum());
    }

private:
    int least_;
    int wanted_;
};

// The border above the typing or the monitor pane: dragging it changes the
// height of the pane below it, and the receive pane takes what is left, so
// the channel bar and the other pane stay as they are.
class PaneSplitter : public QWidget {
public:
    PaneSplitter(QWidget* parent, MainWindow& mainWindow, bool aboveTypingPane)
        : QWidget(parent), mainWindow_(mainWindow), aboveTypingPane_(aboveTypingPane)
    {
        setFixedHeight(5);
        setCursor(Qt::SplitVCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        startY_ = e->globalPosition().toPoint().y();
        startHeight_ = Shown();
        maxHeight_ = std::max(MinPaneHeight,
                              startHeight_ + mainWindow_.receivePane->height() - MinReceiveHeight);
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!dragging_)
            return;
        const int dy = e->globalPosition().toPoint().y() - startY_;
        const int h = std::clamp(startHeight_ - dy, MinPaneHeight, maxHeight_);
        if (aboveTypingPane_)
            mainWindow_.SetTxPaneHeight(h);
        else
            mainWindow_.SetMonPaneHeight(h);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    // The pane may show less than it asks for in a low window: the drag
    // starts from what the operator sees.
    int Shown() const
    {
        return aboveTypingPane_ ? mainWindow_.typingPane->height()
                                : mainWindow_.monitorPane->height();
    }

    MainWindow& mainWindow_;
    bool aboveTypingPane_;
    bool dragging_ = false;
    int startY_ = 0;
    int startHeight_ = 0;
    int maxHeight_ = 0;
};

TextPane* MakePane(QWidget* parent, const char* name, bool readOnly, int leastHeight)
{
    auto* pane = new TextPane(parent, leastHeight);
    pane->setObjectName(QLatin1String(name));
    pane->setFont(MakeFont("Courier New", 10, 0));
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (readOnly) {
        pane->setReadOnly(true);
        pane->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        // The panes take a stream of text: nothing of it is ever undone.
        pane->setUndoRedoEnabled(false);
    }
    return pane;
}

using Handler = void (*)(Zelk&);

} // namespace

MainWindow::MainWindow(Zelk& z) : z_(z)
{
    setObjectName(QStringLiteral("MainWin"));
    resize(DesignWidth, DesignHeight);
    appIcons = {DrawAppIcon(0), DrawAppIcon(1)};

    BuildToolBar();
    BuildPanes();
    BuildStatusBar();
    BuildMenu();
    ShowOptions();
    // No narrower than nine channel buttons that each show a whole call sign
    // with its SSID.
    const int callWidth =
        channelButtons_[0]->fontMetrics().horizontalAdvance(QStringLiteral("DL0ABC-15")) + 10;
    setMinimumSize(std::max(480, 9 * callWidth + 34), 360);

    if (qApp) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    const bool active = state == Qt::ApplicationActive;
                    if (!alive_ || active == appActive_)
                        return;
                    appActive_ = active;
                    if (active)
                        applicationActivated(z_);
                    else
                        applicationDeactivated(z_);
                });
    }

    // The tick is armed as soon as the window exists; it does nothing until
    // the start has run to its end.
    tickTimer = new QTimer(this);
    tickTimer->setInterval(1000);
    connect(tickTimer, &QTimer::timeout, this, [this] { tickTimerTimeout(); });
    tickTimer->start();
}

MainWindow::~MainWindow()
{
    alive_ = false;
    typingPane->removeEventFilter(this);
    monitorPane->removeEventFilter(this);
    receivePane->removeEventFilter(this);
    channelBar->removeEventFilter(this);
}

void MainWindow::BuildToolBar()
{
    auto* bar = new QToolBar(QStringLiteral("Tool bar"), this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, bar);

    const auto add = [&](const char* name, const char* caption, QStyle::StandardPixmap glyph,
                         Handler handler) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(caption));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, handler] { handler(z_); });
        bar->addWidget(b);
        return b;
    };
    connectButton =
        add("connectButton", "Connect", QStyle::SP_DialogApplyButton, connectButtonClicked);
    disconnectButton = add("disconnectButton", "Disconnect", QStyle::SP_DialogCancelButton,
                           disconnectButtonClicked);
    disconnectButton->setEnabled(false);
    bar->addSeparator();
    beaconButton =
        add("beaconButton", "Beacon", QStyle::SP_MessageBoxInformation, beaconButtonClicked);
    yappSendButton = add("yappSendButton", "YAPP", QStyle::SP_ArrowUp, yappSendButtonClicked);
    bar->addSeparator();
    heardListButton =
        add("heardListButton", "MHeard", QStyle::SP_FileDialogDetailedView, heardListTriggered);
    mailboxButton = add("mailboxButton", "Mailbox", QStyle::SP_DirIcon, mailboxButtonClicked);
}

void MainWindow::BuildPanes()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    receivePane = MakePane(central, "receivePane", true, MinReceiveHeight);
    receivePane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    typingPane = MakePane(central, "typingPane", false, MinPaneHeight);
    typingPane->setTabChangesFocus(true);
    monitorPane = MakePane(central, "monitorPane", true, MinPaneHeight);
    // Never taller than asked; lower only when the window has no room.
    for (QPlainTextEdit* pane : {typingPane, monitorPane})
        pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    SetTxPaneHeight(DesignPaneHeight);
    SetMonPaneHeight(DesignPaneHeight);

    // The channel bar has no layout of its own: PlaceChannelButtons places the
    // nine buttons from the bar's width.
    channelBar = new QWidget(central);
    channelBar->setObjectName(QStringLiteral("channelBar"));
    channelBar->setFixedHeight(ChannelBarHeight);
    channelGroup_ = new QButtonGroup(this);
    channelGroup_->setExclusive(true);
    for (int c = 0; c <= 8; ++c) {
        auto* b = new ChannelBarButton(channelBar);
        b->setObjectName(c == 8 ? QStringLiteral("monitorButton")
                                : QStringLiteral("channelButton%1").arg(c + 1));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setText(c == 8 ? QStringLiteral("Monitor") : QStringLiteral("%1 ...").arg(c + 1));
        channelGroup_->addButton(b, c);
        channelButtons_[c] = b;
    }
    // The checked button tells which channel to show.
    connect(channelGroup_, &QButtonGroup::idClicked, this, [this] { channelButtonClicked(z_); });

    layout->addWidget(receivePane, 1);
    layout->addWidget(new PaneSplitter(central, *this, true));
    layout->addWidget(typingPane);
    layout->addWidget(channelBar);
    layout->addWidget(new PaneSplitter(central, *this, false));
    layout->addWidget(monitorPane);
    setCentralWidget(central);

    typingPane->installEventFilter(this);
    monitorPane->installEventFilter(this);
    receivePane->installEventFilter(this);
    channelBar->installEventFilter(this);
}

void MainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    static constexpr const char* FieldNames[] = {"linkStateField",     "bufferField",
                                                 "channelStatusField", "modeField",
                                                 "transferField",      "yappAbortField"};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QLatin1String(FieldNames[i]));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setMargin(2);
        statusFields_[i] = label;
    }
    QLabel* yappAbortField = statusFields_[int(StatusField::YappAbort)];
    yappAbortField->setFixedSize(26, 26);
    auto* yappAbortBox = new QHBoxLayout(yappAbortField);
    yappAbortBox->setContentsMargins(2, 2, 2, 2);
    yappAbortButton = new QToolButton(yappAbortField);
    yappAbortButton->setObjectName(QStringLiteral("yappAbortButton"));
    yappAbortButton->setFixedSize(22, 22);
    yappAbortButton->setAutoRaise(true);
    yappAbortButton->setFocusPolicy(Qt::NoFocus);
    yappAbortButton->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    yappAbortButton->setToolTip(QStringLiteral("Abort"));
    yappAbortButton->setEnabled(false);
    connect(yappAbortButton, &QToolButton::clicked, this, [this] { yappAbortButtonClicked(z_); });
    yappAbortBox->addWidget(yappAbortButton);

    QLabel* transferField = statusFields_[int(StatusField::Transfer)];
    transferField->setFixedSize(200, 26);
    auto* transferBox = new QHBoxLayout(transferField);
    transferBox->setContentsMargins(1, 2, 1, 2);
    transferDisplay = new QLabel(transferField);
    transferDisplay->setObjectName(QStringLiteral("transferDisplay"));
    transferDisplay->setFixedSize(198, 22);
    transferBox->addWidget(transferDisplay);

    QLabel* mode = statusFields_[int(StatusField::Mode)];
    mode->setMinimumWidth(100);
    mode->setText(QStringLiteral("TALK"));
    QLabel* buffer = statusFields_[int(StatusField::Buffer)];
    buffer->setMinimumWidth(100);
    buffer->setText(QStringLiteral("Buffer: 0"));
    QLabel* linkState = statusFields_[int(StatusField::LinkState)];
    linkState->setMinimumWidth(110);

    bar->addWidget(yappAbortField);
    bar->addWidget(transferField);
    bar->addWidget(mode);
    bar->addWidget(statusFields_[int(StatusField::ChannelStatus)], 1);
    bar->addWidget(buffer);
    bar->addWidget(linkState);
}

QAction* MainWindow::AddItem(QMenu* menu, const char* objectName, const char* caption,
                             Handler handler, bool checkable)
{
    QAction* a = menu->addAction(QLatin1String(caption));
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, handler, checkable] {
        handler(z_);
        // The options are the truth; a command that leaves one unchanged
        // takes its check mark back.
        if (checkable && alive_)
            ShowOptions();
    });
    return a;
}

void MainWindow::BuildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    AddItem(file, "sendYappAction", "Send YAPP file", sendYappTriggered);
    AddItem(file, "openYappDirectoryAction", "Open YAPP directory", openYappDirectoryTriggered);
    yappAutoReceiveAction =
        AddItem(file, "yappAutoReceiveAction", "YAPP auto receive", yappAutoReceiveTriggered, true);
    file->addSeparator();
    AddItem(file, "editWelcomeAction", "Edit \"welcome.txt\"", editWelcomeTriggered);
    AddItem(file, "editBeaconAction", "Edit \"beacon.txt\"", editBeaconTriggered);
    AddItem(file, "editInfoAction", "Edit \"info.txt\"", editInfoTriggered);
    AddItem(file, "editByeAction", "Edit \"bye.txt\"", editByeTriggered);
    file->addSeparator();
    AddItem(file, "saveChannelAction", "Save Channel", saveChannelTriggered);
    autosaveChannelsAction = AddItem(file, "autosaveChannelsAction", "Autosave Channels",
                                     autosaveChannelsTriggered, true);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("exitAction"));
    connect(exit, &QAction::triggered, this, [this] { exitTriggered(); });

    QMenu* settings = bar->addMenu(QStringLiteral("Settings"));
    AddItem(settings, "stationSetupAction", "Station Setup", stationSetupTriggered);
    AddItem(settings, "remoteCommandsAction", "Remote Commands", remoteCommandsTriggered);
    settings->addSeparator();
    chatKeepaliveAction =
        AddItem(settings, "chatKeepaliveAction", "Chat Keepalive", chatKeepaliveTriggered, true);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    AddItem(view, "receiveFontAction", "RXWindow font", receiveFontTriggered);
    AddItem(view, "typingFontAction", "TXWindow font", typingFontTriggered);
    AddItem(view, "monitorFontAction", "Monitor font", monitorFontTriggered);
    view->addSeparator();
    AddItem(view, "receiveColorAction", "RXwindow color", receiveColorTriggered);
    AddItem(view, "typingColorAction", "TXwindow color", typingColorTriggered);
    AddItem(view, "monitorColorAction", "Monitor color", monitorColorTriggered);
    AddItem(view, "selectedColorAction", "Selected window color", selectedColorTriggered);
    view->addSeparator();
    AddItem(view, "clearReceiveAction", "Clear RX window", clearReceiveTriggered);
    AddItem(view, "clearTypingAction", "Clear TX window", clearTypingTriggered);
    AddItem(view, "clearMonitorAction", "Clear Monitor", clearMonitorTriggered);
    view->addSeparator();
    oemAction = AddItem(view, "oemAction", "OEM", oemTriggered, true);
    echoAction = AddItem(view, "echoAction", "Echo", echoTriggered, true);

    QMenu* stations = bar->addMenu(QStringLiteral("Stations"));
    AddItem(stations, "heardListAction", "MHeard List", heardListTriggered);

    // "About" has no items: the click on the menu bar opens the about box.
    QAction* about = bar->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { aboutTriggered(z_); });
}

void MainWindow::ShowOptions()
{
    const TMenuOptions& o = z_.Options;
    yappAutoReceiveAction->setChecked(o.YappAutoReceive);
    autosaveChannelsAction->setChecked(o.AutosaveChannels);
    chatKeepaliveAction->setChecked(o.ChatKeepalive);
    oemAction->setChecked(o.Oem);
    echoAction->setChecked(o.Echo);
}

QAction* MainWindow::MenuItem(const QString& name) const { return findChild<QAction*>(name); }

QMenu* MainWindow::createPopupMenu() { return nullptr; }

void MainWindow::StartProgram()
{
    RunStartProgram(z_);
    // The configuration has set the options (and put the fonts and colours
    // on the panes) by now; the menu's check marks follow.
    ShowOptions();
}

void MainWindow::ConfirmClose(bool& canClose) { canClose = CloseQuery(z_); }

void MainWindow::EndProgram() { RunEndProgram(z_); }

void MainWindow::CloseTerminal() { RunCloseTerminal(z_); }

void MainWindow::exitTriggered() { close(); }

void MainWindow::tickTimerTimeout()
{
    if (z_.Closing || !z_.Started)
        return;
    SecondTick(z_);
}

void MainWindow::SetStatusField(StatusField field, const QString& text)
{
    statusFields_[int(field)]->setText(text);
}

QString MainWindow::StatusFieldText(StatusField field) const
{
    return statusFields_[int(field)]->text();
}

void MainWindow::ShowYappButtons(bool abortEnabled, bool sendEnabled)
{
    yappAbortButton->setEnabled(abortEnabled);
    yappSendButton->setEnabled(sendEnabled);
}

int MainWindow::YappProgressWidth() const { return transferDisplay->width(); }

void MainWindow::PaintYappProgress(int barWidth, const QString& text)
{
    const QSize size = transferDisplay->size();
    const QColor face = palette().color(QPalette::Button);
    QPixmap picture(size);
    picture.fill(face);
    QPainter painter(&picture);
    if (barWidth > 0) {
        // The bar's outline is in the background colour, as its edge.
        painter.setPen(face);
        painter.setBrush(QColor(0, 0, 128));
        painter.drawRect(0, 0, barWidth - 1, size.height() - 1);
    }
    if (!text.isEmpty()) {
        QFont font = painter.font();
        font.setPointSize(8);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 61, 13));
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.end();
    transferDisplay->setPixmap(picture);
    // The figures in words as well, for a screen reader.
    transferDisplay->setAccessibleName(text);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    // Only the first of several dropped files is sent.
    const QString path = urls.first().toLocalFile();
    if (!path.isEmpty() && alive_)
        YappFileDropped(z_, path);
}

// Heights come from the configuration too: whatever it holds, the panes stay
// visible and leave room for the rest of the window.
int MainWindow::TxPaneHeight() const { return static_cast<TextPane*>(typingPane)->WantedHeight(); }
void MainWindow::SetTxPaneHeight(int h) { static_cast<TextPane*>(typingPane)->SetWantedHeight(h); }
int MainWindow::MonPaneHeight() const
{
    return static_cast<TextPane*>(monitorPane)->WantedHeight();
}
void MainWindow::SetMonPaneHeight(int h)
{
    static_cast<TextPane*>(monitorPane)->SetWantedHeight(h);
}

int MainWindow::DownChannelButton() const
{
    const int id = channelGroup_->checkedId();
    return id < 0 ? 0 : id;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!z_.Closing) {
        bool canClose = true;
        ConfirmClose(canClose);
        if (!canClose) {
            event->ignore();
            return;
        }
        EndProgram();
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (z_.MainWin.get() == this)
        PlaceChannelButtons(z_);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !alive_)
        return;
    const bool minimized = windowState().testFlag(Qt::WindowMinimized);
    if (minimized == wasMinimized_)
        return;
    wasMinimized_ = minimized;
    if (minimized)
        applicationMinimized(z_);
    else
        applicationRestored(z_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!alive_ || z_.MainWin.get() != this)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == typingPane) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int code = 0;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = 13;
            else if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
                code = key->key(); // the letters' key codes are their capitals
            if (code != 0 &&
                typingPaneKeyPressed(z_, code, key->modifiers().testFlag(Qt::ControlModifier)))
                return true;
        }
        break;
    case QEvent::FocusIn:
        if (watched == monitorPane)
            monitorPaneFocusIn(z_);
        else if (watched == receivePane)
            receivePaneFocusIn(z_);
        break;
    case QEvent::FocusOut:
        if (watched == monitorPane)
            monitorPaneFocusOut(z_);
        else if (watched == receivePane)
            receivePaneFocusOut(z_);
        break;
    case QEvent::Resize:
        if (watched == channelBar)
            PlaceChannelButtons(z_);
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
