/*
 * Builds the main window and joins it to the core, which holds the channels, options, settings and
 * stored texts. Clicks, keys and menu items are handed to the core, and its signals come back here
 * as changes of the widgets. Text for the panes arrives through the text listener, is gathered in
 * the pane and is drawn at once or when a read turn ends. A pane that has the focus is frozen and
 * is reloaded from the stored text when the focus leaves. The constructor builds every widget
 * before StartProgram starts the core, because the signal handlers use those widgets.
 */
#include "app/main_window.h"

#include "app/channel_bar_button.h"
#include "app/program.h"
#include "core/core.h"
#include "dialogs/about_dialog.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/remote_settings_dialog.h"
#include "dialogs/station_setup_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "mailbox/mail_store.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/menu_bar_keys.h"
#include "terminal/beacon.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "terminal/settings.h"
#include "terminal/text_files.h"
#include "yapp/yapp_control.h"
#include "yapp/yapp_transfers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Least height of the typing and the monitor pane, both for a drag of the border and as the limit
// handed to the pane itself.
constexpr int MinPaneHeight = 20;
// The receive pane keeps a few lines: neither a dragged border nor a low
// window takes it below this.
constexpr int MinReceiveHeight = 60;
// PlaceChannelButtons leaves 3 pixels above and below, so the buttons are 30 - 6 = 24 high.
constexpr int ChannelBarHeight = 30;

// The byte that Ctrl with a letter key sends: Ctrl+T 0x14, Ctrl+Z 0x1A.
char ControlKeyByte(int letterKey) { return char(letterKey - Qt::Key_A + 1); }

// The border above the typing or the monitor pane: dragging it changes the
// height of the pane below it, and the receive pane takes what is left, so
// the channel bar and the other pane stay as they are.
class PaneSplitter : public QWidget {
public:
    // The flag picks the pane that a drag resizes: true for the typing pane, false for the monitor
    // pane.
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
        // Screen coordinates, because the border moves along with the layout during the drag; a
        // position relative to the border would shift under a resting pointer.
        startY_ = e->globalPosition().toPoint().y();
        startHeight_ = Shown();
        // The pane can grow only by what the receive pane has above its least height: with 100
        // shown and a receive pane of 300 the limit is 100 + 300 - 60 = 340. The outer maximum
        // keeps this limit from falling below MinPaneHeight, since std::clamp needs its bounds in
        // order.
        maxHeight_ = std::max(MinPaneHeight, startHeight_ + mainWindow_.ReceivePane()->height() -
                                                 MinReceiveHeight);
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // A move with only another button held changes nothing.
        if (!dragging_)
            return;
        const int dy = e->globalPosition().toPoint().y() - startY_;
        // Moving up makes dy negative and the pane taller: from 100, a move of 30 upwards asks for
        // 130. Each move is reckoned from the start of the drag, so clamped steps do not add up,
        // and the border meets the pointer again when it comes back into range.
        const int h = std::clamp(startHeight_ - dy, MinPaneHeight, maxHeight_);
        if (aboveTypingPane_)
            mainWindow_.SetTypingPaneHeight(h);
        else
            mainWindow_.SetMonitorPaneHeight(h);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    // The pane may show less than it asks for in a low window: the drag
    // starts from what the operator sees.
    int Shown() const
    {
        return aboveTypingPane_ ? mainWindow_.TypingPane()->height()
                                : mainWindow_.MonitorPane()->height();
    }

    // Not owned; the border is a child of this window's central widget and goes with it.
    MainWindow& mainWindow_;
    bool aboveTypingPane_;
    // Set by a left press on the border and cleared by the next release of a button.
    bool dragging_ = false;
    // The pointer's screen row, the pane's height and its upper limit, all taken at the press and
    // left alone while the drag lasts.
    int startY_ = 0;
    int startHeight_ = 0;
    int maxHeight_ = 0;
};

// Makes one of the three panes with a start font; paneFontsChanged replaces it later with the
// configured one. The read-only panes are those that show a stream, while the typing pane keeps
// its undo and its place in the tab order.
TextPane* MakePane(QWidget* parent, const char* name, bool readOnly, int leastHeight, bool oem)
{
    auto* pane = new TextPane(parent, leastHeight, oem);
    pane->setObjectName(QLatin1String(name));
    pane->setFont(MakeFont("Courier New", 10, 0));
    // A scroll bar that came only when needed would change the width left for the text as the pane
    // fills.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (readOnly) {
        pane->setReadOnly(true);
        pane->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        // The panes take a stream of text: nothing of it is ever undone.
        pane->setUndoRedoEnabled(false);
    }
    return pane;
}

void SetPaneBackground(QPlainTextEdit* pane, qint32 value)
{
    // Starting from the pane's own palette changes the background alone, so the text colour that
    // SetPaneFont put there stays. SetPaneFont does the same the other way round.
    QPalette p = pane->palette();
    p.setColor(QPalette::Base, ColorFromValue(value));
    pane->setPalette(p);
}

void SetPaneFont(QPlainTextEdit* pane, const PaneFont& font)
{
    pane->setFont(MakeFont(font.name, font.size, font.style));
    QPalette p = pane->palette();
    p.setColor(QPalette::Text, ColorFromValue(font.color));
    pane->setPalette(p);
}

// The two application icons: 0 the normal one, 1 the one for new channel text.
QIcon DrawAppIcon(int index)
{
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        painter.setRenderHint(QPainter::Antialiasing);
        // Everything below is drawn in units of a 32 by 32 grid. At size 16 the factor is 0.5, so
        // the square of 30 units covers 15 pixels.
        painter.scale(size / 32.0, size / 32.0);
        // A mast sending waves: blue when all is read, orange for new text.
        painter.setPen(Qt::NoPen);
        painter.setBrush(index == 1 ? QColor(0xE0, 0x7B, 0x00) : QColor(0x2A, 0x5D, 0x8F));
        painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(16, 13), QPointF(16, 27));
        painter.drawLine(QPointF(16, 27), QPointF(11, 27));
        painter.drawLine(QPointF(16, 27), QPointF(21, 27));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(16, 11), 2, 2);
        painter.setBrush(Qt::NoBrush);
        // QPainter takes angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // arc runs from 120 to 240 degrees, the left side of the circle, and the next from -60 to
        // 60, the right side; the two outer arcs pair up in the same way.
        painter.drawArc(QRectF(10, 5, 12, 12), 120 * 16, 120 * 16);
        painter.drawArc(QRectF(10, 5, 12, 12), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(5, 0, 22, 22), 125 * 16, 110 * 16);
        painter.drawArc(QRectF(5, 0, 22, 22), -55 * 16, 110 * 16);
        if (index == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xFF, 0xF0, 0x40));
            painter.drawEllipse(QPointF(25, 7), 5, 5);
        }
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

// The destructor still calls the core, so the core must outlive this window.
MainWindow::MainWindow(Program& program)
    : program_(program), core_(program.core), dialogs_(program.dialogs)
{
    setObjectName(QStringLiteral("MainWin"));
    // As designed until the settings are loaded.
    const WindowPlacement design;
    resize(design.width, design.height);
    appIcons_ = {DrawAppIcon(0), DrawAppIcon(1)};

    // The order counts. BuildStatusBar calls ShowYappButtons, which needs the send button from
    // BuildToolBar; ShowOptions needs the checkable actions from BuildMenu; the minimum width
    // below is measured on a channel button from BuildPanes.
    BuildToolBar();
    BuildPanes();
    BuildStatusBar();
    BuildMenu();
    ShowOptions();
    // The signal reports later changes only, so the first caption is fetched here.
    setWindowTitle(core_.terminal.panes.Caption());
    connect(&core_.terminal.panes, &Panes::CaptionChanged, this,
            [this] { setWindowTitle(core_.terminal.panes.Caption()); });
    // appIconIndex is used as it comes and must be 0 or 1, the two positions filled above.
    connect(&core_.terminal.panes, &Panes::AppIconChanged, this,
            [this] { setWindowIcon(appIcons_[core_.terminal.panes.appIconIndex]); });
    // No narrower than nine channel buttons that each show a whole call sign
    // with its SSID.
    const int callWidth =
        channelButtons_[0]->fontMetrics().horizontalAdvance(QStringLiteral("DL0ABC-15")) + 10;
    // The 34 is what PlaceChannelButtons subtracts for margins and gaps, so a bar as wide as the
    // window gives each button callWidth. A callWidth of 70 asks for 9 * 70 + 34 = 664; up to 49,
    // which gives 475, the floor of 480 applies.
    setMinimumSize(std::max(480, 9 * callWidth + 34), 360);

    if (qApp) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    // Inactive, hidden and suspended all count as not active, so a step from one
                    // of them to another reports nothing to the core.
                    const bool active = state == Qt::ApplicationActive;
                    if (!alive_ || active == appActive_)
                        return;
                    appActive_ = active;
                    if (active)
                        core_.terminal.panes.ApplicationActivated();
                    else
                        core_.terminal.panes.ApplicationDeactivated();
                });
    }

    // The Mailbox tool button counts the station's own unread mail.
    connect(&core_.mailbox.store, &MailStore::MailCountChanged, this, [this](int unread) {
        // No count is shown for zero: 0 gives "Mailbox", 3 gives "Mailbox (3)".
        mailboxButton_->setText(unread == 0 ? QStringLiteral("Mailbox")
                                            : QStringLiteral("Mailbox (%1)").arg(unread));
    });
}

MainWindow::~MainWindow()
{
    // Cleared before anything else: focus and state events can still arrive while the window is
    // taken apart, and their handlers test this flag before they touch the core.
    alive_ = false;
    // Without this the core would keep a listener that no longer exists and hand it the next text.
    core_.terminal.panes.SetTextListener(nullptr);
    // The child widgets are destroyed by the base class, after this class's own part is gone. With
    // the filters removed, their last events do not come to eventFilter any more.
    typingPane_->removeEventFilter(this);
    monitorPane_->removeEventFilter(this);
    receivePane_->removeEventFilter(this);
    channelBar_->removeEventFilter(this);
}

void MainWindow::BuildToolBar()
{
    auto* bar = new QToolBar(QStringLiteral("Tool bar"), this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, bar);

    // Makes one tool button. The name becomes the object name by which ToolButton finds it, and
    // the member pointer lets a single lambda serve every button.
    const auto add = [&](const char* name, const char* caption, QStyle::StandardPixmap glyph,
                         Command handler) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(caption));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // A click leaves the keyboard where it was. The focus of the typing pane survives it, and
        // a frozen pane is not reloaded merely because a tool button was pressed.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        bar->addWidget(b);
        return b;
    };
    connectButton_ = add("connectButton", "Connect", QStyle::SP_DialogApplyButton,
                         &MainWindow::connectButtonClicked);
    disconnectButton_ = add("disconnectButton", "Disconnect", QStyle::SP_DialogCancelButton,
                            &MainWindow::disconnectButtonClicked);
    const auto showConnectButtons = [this] {
        connectButton_->setEnabled(core_.terminal.panes.ConnectEnabled());
        disconnectButton_->setEnabled(core_.terminal.panes.DisconnectEnabled());
    };
    // Run once by hand, so the buttons are right before the first signal comes.
    showConnectButtons();
    connect(&core_.terminal.panes, &Panes::ConnectButtonsChanged, this, showConnectButtons);
    bar->addSeparator();
    beaconButton_ = add("beaconButton", "Beacon", QStyle::SP_MessageBoxInformation,
                        &MainWindow::beaconButtonClicked);
    // Whether it is enabled is decided in ShowYappButtons, together with the abort button in the
    // status bar.
    yappSendButton_ =
        add("yappSendButton", "YAPP", QStyle::SP_ArrowUp, &MainWindow::yappSendButtonClicked);
    bar->addSeparator();
    heardListButton_ = add("heardListButton", "MHeard", QStyle::SP_FileDialogDetailedView,
                           &MainWindow::heardListTriggered);
    mailboxButton_ =
        add("mailboxButton", "Mailbox", QStyle::SP_DirIcon, &MainWindow::mailboxButtonClicked);
}

void MainWindow::mailboxButtonClicked()
{
    // Without a call of its own the mailbox would file the operator's
    // messages under an empty sender.
    if (core_.mailbox.MineCall().isEmpty()) {
        dialogs_.Warning(QStringLiteral("You need to set a Mailbox Callsign!"));
        return;
    }
    if (program_.mailboxWindow)
        program_.mailboxWindow->OpenWindow();
}

// Stacks the central area from top to bottom: receive pane, border, typing pane, channel bar,
// border, monitor pane. Each signal is connected only after the widgets that its handler uses have
// been made.
void MainWindow::BuildPanes()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // What is typed is read through the ANSI page whatever the others show.
    receivePane_ =
        MakePane(central, "receivePane", true, MinReceiveHeight, core_.terminal.panes.oemPanes);
    receivePane_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    typingPane_ = MakePane(central, "typingPane", false, MinPaneHeight, false);
    // The Tab key moves the focus on instead of putting a tab character into the text.
    typingPane_->setTabChangesFocus(true);
    monitorPane_ =
        MakePane(central, "monitorPane", true, MinPaneHeight, core_.terminal.panes.oemPanes);
    // Never taller than asked; lower only when the window has no room.
    for (QPlainTextEdit* pane : {typingPane_, monitorPane_})
        pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    const WindowPlacement design;
    SetTypingPaneHeight(design.typingPaneHeight);
    SetMonitorPaneHeight(design.monitorPaneHeight);

    // The channel bar has no layout of its own: PlaceChannelButtons places the
    // nine buttons from the bar's width.
    channelBar_ = new QWidget(central);
    channelBar_->setObjectName(QStringLiteral("channelBar"));
    channelBar_->setFixedHeight(ChannelBarHeight);
    channelGroup_ = new QButtonGroup(this);
    // Checking one button releases the one checked before, so channelSelected has to check only
    // the new one.
    channelGroup_->setExclusive(true);
    // The number c is the button's id in the group, its index in channelButtons_ and the channel
    // number that goes to the core. Captions and object names count from 1: id 0 is "1 ..." and
    // channelButton1, while id 8 is the monitor.
    for (int c = 0; c <= 8; ++c) {
        auto* b = new ChannelBarButton(channelBar_);
        b->setObjectName(c == 8 ? QStringLiteral("monitorButton")
                                : QStringLiteral("channelButton%1").arg(c + 1));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setText(c == 8 ? QStringLiteral("Monitor") : QStringLiteral("%1 ...").arg(c + 1));
        channelGroup_->addButton(b, c);
        channelButtons_[c] = b;
    }
    for (int c = 0; c < LinkChannels; ++c)
        ShowChannelButton(c);
    connect(&core_.terminal.panes, &Panes::ChannelButtonChanged, this,
            &MainWindow::ShowChannelButton);
    channelButtons_[core_.terminal.panes.ShownChannel()]->setChecked(true);
    // idClicked comes from a click and not from setChecked, so channelSelected can check a button
    // without selecting the channel a second time.
    connect(channelGroup_, &QButtonGroup::idClicked, this, &MainWindow::channelButtonClicked);

    // The stretch of 1 gives the receive pane the height that the others do not ask for.
    layout->addWidget(receivePane_, 1);
    layout->addWidget(new PaneSplitter(central, *this, true));
    layout->addWidget(typingPane_);
    layout->addWidget(channelBar_);
    layout->addWidget(new PaneSplitter(central, *this, false));
    layout->addWidget(monitorPane_);
    setCentralWidget(central);

    // eventFilter needs the keys of the typing pane, the focus changes of the two read-only panes
    // and the resizes of the channel bar.
    typingPane_->installEventFilter(this);
    monitorPane_->installEventFilter(this);
    receivePane_->installEventFilter(this);
    channelBar_->installEventFilter(this);

    const Panes* panes = &core_.terminal.panes;
    connect(panes, &Panes::ChannelSelected, this, &MainWindow::channelSelected);
    // A plain listener and no signal connection, so Qt does not undo it with the window; the
    // destructor takes it back.
    core_.terminal.panes.SetTextListener(this);
    connect(panes, &Panes::ReadTurnStarted, this, &MainWindow::readTurnStarted);
    connect(panes, &Panes::ReadTurnEnded, this, &MainWindow::readTurnEnded);
    connect(panes, &Panes::PaneCodePageChanged, this, &MainWindow::paneCodePageChanged);
    connect(panes, &Panes::PaneFontsChanged, this, &MainWindow::paneFontsChanged);
    connect(panes, &Panes::PaneColorsChanged, this, &MainWindow::paneColorsChanged);
    connect(panes, &Panes::WindowPlacementLoaded, this, &MainWindow::windowPlacementLoaded);
    connect(panes, &Panes::SettingsSaving, this, &MainWindow::settingsSaving);
    connect(panes, &Panes::OperatorCalled, this, [this] { alert_.Flash(this); });
}

void MainWindow::windowPlacementLoaded()
{
    const WindowPlacement& w = core_.terminal.settings.placement;
    // Qt raises a stored size that lies below the minimum set in the constructor to that minimum.
    resize(w.width, w.height);
    move(w.left, w.top);
    SetTypingPaneHeight(w.typingPaneHeight);
    SetMonitorPaneHeight(w.monitorPaneHeight);
}

void MainWindow::settingsSaving()
{
    WindowPlacement& w = core_.terminal.settings.placement;
    // The heights asked for are stored, not those on the screen: a pane squeezed by a low window
    // gets its full height back in a taller one.
    w.typingPaneHeight = TypingPaneHeight();
    w.monitorPaneHeight = MonitorPaneHeight();
    w.height = height();
    w.width = width();
    // y and x include the window frame, just as move in windowPlacementLoaded expects; height and
    // width leave it out, as resize does.
    w.top = y();
    w.left = x();
}

// Only asks the core for the switch. The panes follow in channelSelected, when the core's signal
// arrives.
void MainWindow::channelButtonClicked(int c) { core_.terminal.panes.SelectChannel(c); }

void MainWindow::channelSelected(int left, int c)
{
    channelButtons_[c]->setChecked(true);
    // The unsent text has to be stored under the channel being left before the next line
    // overwrites the pane; the other order would lose it.
    core_.terminal.channels[left].typingText = typingPane_->Bytes();
    typingPane_->setPlainText(PaneString(core_.terminal.channels[c].typingText, false));
    typingPane_->moveCursor(QTextCursor::End);
    typingPane_->ScrollToEnd();
    receivePane_->Reload(core_.terminal.channels[c].receiveText);
    // While the monitor channel is shown the monitor pane is kept empty, and MonitorTextAppended
    // adds nothing to it. Leaving that channel fills the pane again from the stored text; a switch
    // between two link channels does not touch its text.
    if (c == MonitorChannel)
        monitorPane_->Clear();
    else if (left == MonitorChannel)
        monitorPane_->Reload(core_.terminal.panes.monitorText);
    monitorPane_->ScrollToEnd();
    // Taking the focus from a frozen pane runs its focus-out handler, which thaws the pane and
    // reloads it from the stored text.
    typingPane_->setFocus();
}

// The core's text that belongs to a pane, by reference and not as a copy. Any pane other than the
// monitor pane is taken for the receive pane, so the typing pane must not be passed.
const QByteArray& MainWindow::StoredTextOf(const TextPane* pane) const
{
    return pane == monitorPane_
               ? core_.terminal.panes.monitorText
               : core_.terminal.channels[core_.terminal.panes.ShownChannel()].receiveText;
}

// The stored text is looked up at the moment of drawing, so it is that of the channel shown then.
void MainWindow::FlushPane(TextPane* pane) { pane->Flush(StoredTextOf(pane)); }

void MainWindow::FlushPanes()
{
    FlushPane(receivePane_);
    FlushPane(monitorPane_);
}

// Bytes of one of the three panes; any other widget gives an empty array. The read-only panes are
// flushed first, or text gathered in an open read turn would be missing from the result, for
// instance from a saved channel.
QByteArray MainWindow::PaneText(const QPlainTextEdit* pane)
{
    if (pane == receivePane_)
        FlushPane(receivePane_);
    else if (pane == monitorPane_)
        FlushPane(monitorPane_);
    else if (pane != typingPane_)
        return {};
    // Only the three panes get this far, and MakePane made each of them a TextPane, so the cast
    // holds.
    return static_cast<const TextPane*>(pane)->Bytes();
}

// Outside a read turn the text is drawn at once. Inside one it is only gathered, so that many
// small pieces cost one drawing when readTurnEnded flushes the panes.
void MainWindow::ShowAppended(TextPane* pane, const QByteArray& text, const QByteArray& cut)
{
    pane->Gather(text, cut);
    if (readTurns_ == 0) {
        FlushPane(pane);
        return;
    }
    // Should a handler wait in a nested event loop, the panes are drawn
    // there too, not only when the turn ends.
    if (!flushQueued_) {
        // One timer serves all pieces that arrive before it fires.
        flushQueued_ = true;
        // A timer of zero fires in whichever event loop runs next, a nested one included. If the
        // turn ended first, the panes have been flushed already and only later text is left to
        // draw. Bound to this window, the timer does nothing once the window is destroyed.
        QTimer::singleShot(0, this, [this] {
            flushQueued_ = false;
            FlushPanes();
        });
    }
}

void MainWindow::ChannelTextAppended(int c, const QByteArray& text, const QByteArray& cut)
{
    // Text for a hidden channel or a frozen pane is passed over here. It is not lost to the
    // operator: the switch to that channel or the loss of focus reloads the pane from the core's
    // stored text.
    if (c == core_.terminal.panes.ShownChannel() && !receiveFrozen_)
        ShowAppended(receivePane_, text, cut);
}

void MainWindow::MonitorTextAppended(const QByteArray& text, const QByteArray& cut)
{
    // The monitor pane has a freeze flag of its own, so holding one pane still does not stop the
    // other.
    if (!monitorFrozen_ && core_.terminal.panes.ShownChannel() != MonitorChannel)
        ShowAppended(monitorPane_, text, cut);
}

// A count and not a flag, because turns can nest: a handler that waits in an event loop may let
// another turn begin. Each start needs its end, or ShowAppended would go on putting off the
// drawing to its timer.
void MainWindow::readTurnStarted() { ++readTurns_; }

void MainWindow::readTurnEnded()
{
    --readTurns_;
    // Also done at the end of an inner turn, so the operator sees what has come while the outer
    // one is still open.
    FlushPanes();
}

void MainWindow::paneCodePageChanged()
{
    // The panes keep their bytes: they are only shown through the other code
    // page now.
    for (TextPane* pane : {monitorPane_, receivePane_}) {
        // What was gathered so far is drawn first, so the pane is complete when the page changes.
        // The typing pane is not in this list because it keeps the ANSI page.
        FlushPane(pane);
        pane->ShowThrough(core_.terminal.panes.oemPanes);
    }
}

void MainWindow::paneFontsChanged()
{
    SetPaneFont(typingPane_, core_.terminal.settings.typingPaneFont);
    SetPaneFont(monitorPane_, core_.terminal.settings.monitorPaneFont);
    SetPaneFont(receivePane_, core_.terminal.settings.receivePaneFont);
}

void MainWindow::paneColorsChanged()
{
    const Settings& s = core_.terminal.settings;
    SetPaneBackground(typingPane_, s.typingPaneColor);
    // A frozen pane keeps the colour that marks the focus, even when new settings arrive
    // meanwhile; its own colour returns with the focus-out.
    SetPaneBackground(monitorPane_, monitorFrozen_ ? s.focusedPaneColor : s.monitorPaneColor);
    SetPaneBackground(receivePane_, receiveFrozen_ ? s.focusedPaneColor : s.receivePaneColor);
}

// What arrived before the focus is in the pane the operator now holds still.
void MainWindow::FreezePane(TextPane* pane, bool& frozen)
{
    FlushPane(pane);
    // From here on ChannelTextAppended or MonitorTextAppended passes the pane by, and its text
    // stands still until the focus leaves.
    frozen = true;
    SetPaneBackground(pane, core_.terminal.settings.focusedPaneColor);
}

void MainWindow::monitorPaneFocusIn() { FreezePane(monitorPane_, monitorFrozen_); }

void MainWindow::monitorPaneFocusOut()
{
    monitorFrozen_ = false;
    SetPaneBackground(monitorPane_, core_.terminal.settings.monitorPaneColor);
    // With the monitor channel shown this pane has to stay empty; channelSelected reloads it when
    // that channel is left.
    if (core_.terminal.panes.ShownChannel() != MonitorChannel)
        monitorPane_->Reload(core_.terminal.panes.monitorText);
}

void MainWindow::receivePaneFocusIn() { FreezePane(receivePane_, receiveFrozen_); }

void MainWindow::receivePaneFocusOut()
{
    receiveFrozen_ = false;
    SetPaneBackground(receivePane_, core_.terminal.settings.receivePaneColor);
    // Brings in what arrived while the pane was frozen. The channel is looked up now, so after a
    // switch it is the text of the one now shown.
    receivePane_->Reload(StoredTextOf(receivePane_));
}

void MainWindow::clearReceiveTriggered()
{
    const int c = core_.terminal.panes.ShownChannel();
    // The monitor's text goes with "Clear Monitor" only.
    if (c == MonitorChannel)
        return;
    // The pane and the stored text both have to go; with the pane alone cleared, the next reload
    // would bring the text back.
    receivePane_->Clear();
    core_.terminal.panes.ClearReceiveText(c);
}

void MainWindow::clearTypingTriggered()
{
    const int c = core_.terminal.panes.ShownChannel();
    // The monitor channel has no typed text to drop, so the command does nothing there.
    if (c == MonitorChannel)
        return;
    typingPane_->clear();
    core_.terminal.panes.ClearTypingText(c);
}

void MainWindow::clearMonitorTriggered()
{
    monitorPane_->Clear();
    // While its channel is shown the monitor text stands in the receive pane, so that pane must be
    // emptied as well.
    if (core_.terminal.panes.ShownChannel() == MonitorChannel)
        receivePane_->Clear();
    core_.terminal.panes.ClearMonitorText();
}

void MainWindow::autosaveChannelsTriggered()
{
    // Only the option is flipped here. Qt has already turned the menu's check mark, and the lambda
    // in AddItem then sets the mark from the option. The other option commands work in the same
    // way.
    core_.terminal.options.autosaveChannels = !core_.terminal.options.autosaveChannels;
}

void MainWindow::chatKeepaliveTriggered()
{
    core_.terminal.options.chatKeepalive = !core_.terminal.options.chatKeepalive;
}

void MainWindow::oemTriggered()
{
    core_.terminal.options.oem = !core_.terminal.options.oem;
    core_.terminal.panes.ApplyOemCharset();
}

void MainWindow::echoTriggered() { core_.terminal.options.echo = !core_.terminal.options.echo; }

void MainWindow::EditTextFile(TextFile file)
{
    if (!program_.textEditorDialog)
        return;
    TextEditorDialog& f = *program_.textEditorDialog;
    f.setWindowTitle(QStringLiteral("Edit \"%1\" file").arg(QLatin1String(TextFileName(file))));
    // One dialog serves all the files, so the text of the last one must go even when the new one
    // cannot be read.
    f.textEdit->clear();
    const TextForEditor shown = core_.terminal.texts.ReadTextForEditor(file);
    if (shown.read)
        f.textEdit->setPlainText(shown.text);
    // Cancel leaves the file untouched.
    if (dialogs_.Exec(&f) != QDialog::Accepted)
        return;
    // Whether the file had a byte order mark was learnt on reading and is handed back for the
    // writing, since the edited text alone does not tell.
    core_.terminal.texts.StoreEditedText(file, f.textEdit->toPlainText(), shown.byteOrderMark);
}

void MainWindow::editWelcomeTriggered() { EditTextFile(TextFile::Welcome); }
void MainWindow::editBeaconTriggered() { EditTextFile(TextFile::Beacon); }
void MainWindow::editInfoTriggered() { EditTextFile(TextFile::Info); }
void MainWindow::editByeTriggered() { EditTextFile(TextFile::Bye); }

void MainWindow::saveChannelTriggered()
{
    QString path = dialogs_.SaveFileName(this, QStringLiteral("Save Channel"),
                                         SaveChannelFileName(core_.terminal.panes.ShownChannel()),
                                         QStringLiteral("Text Files (*.txt)"));
    if (path.isEmpty())
        return;
    // A name without an extension gets one: "log" becomes "log.txt", while "log.old" stays as it
    // is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // The pane's own bytes, through the code page it shows them in: an OEM
    // text read back through another page would lose its letters.
    core_.terminal.texts.SaveChannelText(path, PaneText(receivePane_));
}

// Here stored refers to the setting itself. The dialog works on copies, so Cancel leaves the
// setting alone, and the pane changes only through the signal that follows storing.
void MainWindow::ChoosePaneFont(PaneFont& stored, const QPlainTextEdit* pane)
{
    // The settings hold what the pane shows; paneFontsChanged puts it there.
    QFont font = MakeFont(stored.name, stored.size, stored.style);
    // A stored family this system does not have ("Courier New") is shown
    // through a substitute. The dialog is offered the family and style that
    // the pane really shows: offered the stored name it would select some
    // other family, offered no style name it would select the family's first
    // style (an oblique one), and OK without a change would put that on the
    // pane.
    const QFontInfo real(pane->font());
    // Kept to tell whether the operator picked another family. With "Courier New" stored and
    // "DejaVu Sans Mono" shown in its place, OK without a change returns the shown name, and the
    // setting still says "Courier New".
    const QString shown = real.family();
    font.setFamily(shown);
    font.setStyleName(real.styleName());
    if (!dialogs_.ChooseFont(this, font))
        return;
    // Starts as a copy so that the text colour, which the font dialog does not return, is kept.
    PaneFont chosen = stored;
    // The family left as it was keeps its stored name: the settings go on
    // naming the font the operator once chose.
    if (font.family() != shown)
        chosen.name = platform::UnicodeToAnsi(font.family());
    // QFont reports -1 for a font whose size was given in pixels; the stored size then stays.
    if (font.pointSize() > 0)
        chosen.size = font.pointSize();
    chosen.style = FontStyleBits(font);
    core_.terminal.StorePaneFont(stored, chosen);
}

void MainWindow::receiveFontTriggered()
{
    ChoosePaneFont(core_.terminal.settings.receivePaneFont, receivePane_);
}
void MainWindow::typingFontTriggered()
{
    ChoosePaneFont(core_.terminal.settings.typingPaneFont, typingPane_);
}
void MainWindow::monitorFontTriggered()
{
    ChoosePaneFont(core_.terminal.settings.monitorPaneFont, monitorPane_);
}

// Shared by the four colour commands, each passing its own setting by reference.
void MainWindow::ChoosePaneColor(qint32& stored)
{
    // Goes into the dialog as the present colour and comes back as the chosen one; after Cancel
    // nothing is stored.
    QColor color = ColorFromValue(stored);
    if (dialogs_.ChooseColor(this, color))
        core_.terminal.StorePaneColor(stored, ColorToValue(color));
}

void MainWindow::receiveColorTriggered()
{
    ChoosePaneColor(core_.terminal.settings.receivePaneColor);
}
void MainWindow::typingColorTriggered()
{
    ChoosePaneColor(core_.terminal.settings.typingPaneColor);
}
void MainWindow::monitorColorTriggered()
{
    ChoosePaneColor(core_.terminal.settings.monitorPaneColor);
}
void MainWindow::selectedColorTriggered()
{
    ChoosePaneColor(core_.terminal.settings.focusedPaneColor);
}

// Deals with the keys that send. True tells eventFilter that the key is used up, so the pane does
// not see it; with false the pane handles the key as usual.
bool MainWindow::typingPaneKeyPressed(const QKeyEvent& key)
{
    const bool ctrl = key.modifiers().testFlag(Qt::ControlModifier);
    QByteArray line;
    // Enter on the number pad counts as well. Ctrl with either key is not taken here and goes on
    // to the pane.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !ctrl) {
        // The whole pane is sent, wherever the cursor stands in it.
        line = typingPane_->Bytes();
        if (core_.terminal.options.oem)
            line = platform::AnsiToOem(line);
    } else if (ctrl && (key.key() == Qt::Key_T || key.key() == Qt::Key_Z) &&
               typingPane_->document()->isEmpty()) {
        // Reached only when the pane is empty. With text in it, Ctrl+T and Ctrl+Z are left to the
        // pane, where Ctrl+Z is undo.
        line = QByteArray(1, ControlKeyByte(key.key()));
    } else {
        return false;
    }
    // The bytes are already in line. Clearing the pane before the sending means that whatever the
    // sending sets off, such as a switch of channel, does not find the sent text still waiting
    // there.
    typingPane_->clear();
    core_.terminal.channels.SendTypedLine(line);
    return true;
}

void MainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // The position of a name is its index in statusFields_, which the rest of the code reaches
    // through StatusField. The names must therefore stand in the order of that enumeration's
    // values.
    static constexpr const char* FieldNames[] = {"linkStateField",     "bufferField",
                                                 "channelStatusField", "modeField",
                                                 "transferField",      "yappAbortField"};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QLatin1String(FieldNames[i]));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // By default a label guesses the format, and text that looks like markup would be rendered
        // instead of shown as it is.
        label->setTextFormat(Qt::PlainText);
        label->setMargin(2);
        statusFields_[i] = label;
    }
    QLabel* yappAbortField = statusFields_[int(StatusField::YappAbort)];
    // Room for the button of 22 with a margin of 2 on each side.
    yappAbortField->setFixedSize(26, 26);
    auto* yappAbortBox = new QHBoxLayout(yappAbortField);
    yappAbortBox->setContentsMargins(2, 2, 2, 2);
    yappAbortButton_ = new QToolButton(yappAbortField);
    yappAbortButton_->setObjectName(QStringLiteral("yappAbortButton"));
    yappAbortButton_->setFixedSize(22, 22);
    yappAbortButton_->setAutoRaise(true);
    yappAbortButton_->setFocusPolicy(Qt::NoFocus);
    yappAbortButton_->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    yappAbortButton_->setToolTip(QStringLiteral("Abort"));
    connect(yappAbortButton_, &QToolButton::clicked, this, &MainWindow::yappAbortButtonClicked);
    yappAbortBox->addWidget(yappAbortButton_);
    ShowYappButtons();
    connect(&core_.yapp, &YappTransfers::ButtonsChanged, this, &MainWindow::ShowYappButtons);

    QLabel* transferField = statusFields_[int(StatusField::Transfer)];
    // Fits the display below: 198 + 2 * 1 wide and 22 + 2 * 2 high.
    transferField->setFixedSize(200, 26);
    auto* transferBox = new QHBoxLayout(transferField);
    transferBox->setContentsMargins(1, 2, 1, 2);
    transferDisplay_ = new QLabel(transferField);
    transferDisplay_->setObjectName(QStringLiteral("transferDisplay"));
    transferDisplay_->setFixedSize(198, 22);
    transferBox->addWidget(transferDisplay_);
    connect(&core_.yapp, &YappTransfers::TransferDisplayChanged, this,
            &MainWindow::transferDisplayChanged);

    QLabel* mode = statusFields_[int(StatusField::Mode)];
    mode->setMinimumWidth(100);
    QLabel* buffer = statusFields_[int(StatusField::Buffer)];
    buffer->setMinimumWidth(100);
    QLabel* linkState = statusFields_[int(StatusField::LinkState)];
    linkState->setMinimumWidth(110);

    // The order on the screen is set here and differs from the order of the indexes. The channel
    // status alone stretches and takes the width that is left.
    bar->addWidget(yappAbortField);
    bar->addWidget(transferField);
    bar->addWidget(mode);
    bar->addWidget(statusFields_[int(StatusField::ChannelStatus)], 1);
    bar->addWidget(buffer);
    bar->addWidget(linkState);

    // Fetches the four texts once; after that the signal names the one that changed. The transfer
    // and the abort field hold widgets of their own and take no part in this.
    for (const StatusBarText text : {StatusBarText::LinkState, StatusBarText::Buffer,
                                     StatusBarText::ChannelStatus, StatusBarText::Mode})
        ShowStatusText(text);
    connect(&core_.terminal.panes, &Panes::StatusTextChanged, this, &MainWindow::ShowStatusText);
}

void MainWindow::ShowStatusText(StatusBarText text)
{
    // Translates the core's name for a text into the window's field. The switch has no default, so
    // a compiler can warn when a value is added and not handled; Mode leaves by the return at the
    // end, which gives every path a result.
    const auto field = [text] {
        switch (text) {
        case StatusBarText::LinkState:
            return StatusField::LinkState;
        case StatusBarText::Buffer:
            return StatusField::Buffer;
        case StatusBarText::ChannelStatus:
            return StatusField::ChannelStatus;
        case StatusBarText::Mode:
            break;
        }
        return StatusField::Mode;
    }();
    SetStatusField(field, core_.terminal.panes.StatusTextOf(text));
}

// Makes a menu item that runs a member function. The object name is what MenuItem finds it by, and
// checkable is meant for items that show an option.
QAction* MainWindow::AddItem(QMenu* menu, const char* objectName, const char* caption,
                             Command handler, bool checkable)
{
    QAction* a = menu->addAction(QLatin1String(caption));
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(checkable);
    // The signal triggered comes from using the item and not from setChecked, so ShowOptions can
    // correct the check marks without running the commands again.
    connect(a, &QAction::triggered, this, [this, handler, checkable] {
        (this->*handler)();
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
    AddItem(file, "sendYappAction", "Send YAPP file", &MainWindow::sendYappTriggered);
    AddItem(file, "openYappDirectoryAction", "Open YAPP directory",
            &MainWindow::openYappDirectoryTriggered);
    // The checkable items are kept in members because ShowOptions has to set their marks; the
    // other items are reached by name only.
    yappAutoReceiveAction_ = AddItem(file, "yappAutoReceiveAction", "YAPP auto receive",
                                     &MainWindow::yappAutoReceiveTriggered, true);
    file->addSeparator();
    AddItem(file, "editWelcomeAction", "Edit \"welcome.txt\"", &MainWindow::editWelcomeTriggered);
    AddItem(file, "editBeaconAction", "Edit \"beacon.txt\"", &MainWindow::editBeaconTriggered);
    AddItem(file, "editInfoAction", "Edit \"info.txt\"", &MainWindow::editInfoTriggered);
    AddItem(file, "editByeAction", "Edit \"bye.txt\"", &MainWindow::editByeTriggered);
    file->addSeparator();
    AddItem(file, "saveChannelAction", "Save Channel", &MainWindow::saveChannelTriggered);
    autosaveChannelsAction_ = AddItem(file, "autosaveChannelsAction", "Autosave Channels",
                                      &MainWindow::autosaveChannelsTriggered, true);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("exitAction"));
    connect(exit, &QAction::triggered, this, [this] { exitTriggered(); });

    QMenu* settings = bar->addMenu(QStringLiteral("Settings"));
    AddItem(settings, "stationSetupAction", "Station Setup", &MainWindow::stationSetupTriggered);
    AddItem(settings, "remoteCommandsAction", "Remote Commands",
            &MainWindow::remoteCommandsTriggered);
    settings->addSeparator();
    chatKeepaliveAction_ = AddItem(settings, "chatKeepaliveAction", "Chat Keepalive",
                                   &MainWindow::chatKeepaliveTriggered, true);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    AddItem(view, "receiveFontAction", "RXWindow font", &MainWindow::receiveFontTriggered);
    AddItem(view, "typingFontAction", "TXWindow font", &MainWindow::typingFontTriggered);
    AddItem(view, "monitorFontAction", "Monitor font", &MainWindow::monitorFontTriggered);
    view->addSeparator();
    AddItem(view, "receiveColorAction", "RXwindow color", &MainWindow::receiveColorTriggered);
    AddItem(view, "typingColorAction", "TXwindow color", &MainWindow::typingColorTriggered);
    AddItem(view, "monitorColorAction", "Monitor color", &MainWindow::monitorColorTriggered);
    AddItem(view, "selectedColorAction", "Selected window color",
            &MainWindow::selectedColorTriggered);
    view->addSeparator();
    AddItem(view, "clearReceiveAction", "Clear RX window", &MainWindow::clearReceiveTriggered);
    AddItem(view, "clearTypingAction", "Clear TX window", &MainWindow::clearTypingTriggered);
    AddItem(view, "clearMonitorAction", "Clear Monitor", &MainWindow::clearMonitorTriggered);
    view->addSeparator();
    oemAction_ = AddItem(view, "oemAction", "OEM", &MainWindow::oemTriggered, true);
    echoAction_ = AddItem(view, "echoAction", "Echo", &MainWindow::echoTriggered, true);

    QMenu* stations = bar->addMenu(QStringLiteral("Stations"));
    AddItem(stations, "heardListAction", "MHeard List", &MainWindow::heardListTriggered);

    // "About" has no items: the click on the menu bar opens the about box.
    QAction* about = bar->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { aboutTriggered(); });
    platform::EnableMenuBarKeys(bar);
}

// Copies in one direction, from the options to the check marks. It has to be called again wherever
// the options change other than through a menu item, as at the start of the program.
void MainWindow::ShowOptions()
{
    const MenuOptions& o = core_.terminal.options;
    yappAutoReceiveAction_->setChecked(o.yappAutoReceive);
    autosaveChannelsAction_->setChecked(o.autosaveChannels);
    chatKeepaliveAction_->setChecked(o.chatKeepalive);
    oemAction_->setChecked(o.oem);
    echoAction_->setChecked(o.echo);
}

// Searches all descendants of the window by object name; an unknown name gives null.
QAction* MainWindow::MenuItem(const QString& name) const { return findChild<QAction*>(name); }

QToolButton* MainWindow::ToolButton(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

// Without a menu here, a right click on the tool bar does not bring up the Qt menu with which the
// bar could be hidden.
QMenu* MainWindow::createPopupMenu() { return nullptr; }

void MainWindow::ShowChannelButton(int c)
{
    const Panes::ChannelButton& state = core_.terminal.panes.ChannelButtonOf(c);
    QToolButton* b = channelButtons_[c];
    // A button that already shows it is not restyled: it changes with every
    // text that arrives.
    const QColor color = state.unread ? QColor(255, 0, 0) : QColor(0, 0, 0);
    if (b->palette().color(QPalette::ButtonText) != color) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, color);
        b->setPalette(p);
    }
    if (b->text() != state.caption)
        b->setText(state.caption);
}

void MainWindow::PlaceChannelButtons()
{
    const int width = channelBar_->width();
    // Two margins of 5 and eight gaps of 3; a bar too narrow for that gives
    // buttons of no width rather than of a negative one.
    const int w = std::max(0, (width - 34) / 9);
    const int h = channelBar_->height() - 6;
    // Each button starts w + 3 after the one before. On a bar of 664, w is 630 / 9 = 70, the last
    // button starts at 5 + 8 * 73 = 589 and ends at 659, 5 short of the edge. What the division
    // leaves over, at most 8 pixels, stays at the right.
    for (int i = 0; i <= 8; ++i)
        channelButtons_[i]->setGeometry(5 + i * (w + 3), 3, w, std::max(h, 0));
}

// The second stage of the start, to be called once the constructor is done: the core's signals
// then find every widget in place.
void MainWindow::StartProgram()
{
    setAcceptDrops(true);
    PlaceChannelButtons();
    core_.Start();
    // The configuration has set the options (and put the fonts and colours
    // on the panes) by now; the menu's check marks follow.
    ShowOptions();
}

bool MainWindow::CloseConfirmed() { return core_.CloseQuery(); }

void MainWindow::EndProgram() { core_.RunEndProgram(); }

// Goes through closeEvent, so the menu item asks the same question as the window's own close
// button.
void MainWindow::exitTriggered() { close(); }

void MainWindow::SetStatusField(StatusField field, const QString& text)
{
    statusFields_[int(field)]->setText(text);
}

QString MainWindow::StatusFieldText(StatusField field) const
{
    return statusFields_[int(field)]->text();
}

// The two buttons sit in different bars but follow the same signal, so one call keeps them in step
// with the transfer.
void MainWindow::ShowYappButtons()
{
    yappAbortButton_->setEnabled(core_.yapp.AbortEnabled());
    yappSendButton_->setEnabled(core_.yapp.SendEnabled());
}

void MainWindow::transferDisplayChanged()
{
    const YappTransfers::TransferDisplay& d = core_.yapp.Display();
    // The bar is worked out against the display's own width, so the result is in the pixels that
    // PaintYappProgress draws in.
    PaintYappProgress(YappBarWidth(d.done, d.total, transferDisplay_->width()), d.text);
}

// Paints a fresh picture on every call, so nothing remains of the previous bar or figures. A width
// of 0 with an empty text gives the bare background, which is how the display is cleared.
void MainWindow::PaintYappProgress(int barWidth, const QString& text)
{
    const QSize size = transferDisplay_->size();
    const QColor face = palette().color(QPalette::Button);
    QPixmap picture(size);
    picture.fill(face);
    QPainter painter(&picture);
    if (barWidth > 0) {
        // The bar's outline is in the background colour, as its edge.
        painter.setPen(face);
        painter.setBrush(QColor(0, 0, 128));
        // With a pen, drawRect covers one pixel more than the width and height given, hence the -
        // 1: a barWidth of 50 fills the columns 0 to 49.
        painter.drawRect(0, 0, barWidth - 1, size.height() - 1);
    }
    if (!text.isEmpty()) {
        QFont font = painter.font();
        font.setPointSize(8);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 61, 13));
        // Drawn after the bar, so the figures stay readable on top of it.
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.end();
    transferDisplay_->setPixmap(picture);
    // The figures in words as well, for a screen reader.
    transferDisplay_->setAccessibleName(text);
}

void MainWindow::beaconButtonClicked()
{
    core_.terminal.beacon.SendUnproto(core_.terminal.beacon.text);
    // Sets the focus even if another pane had it, so that the operator can type on at once.
    typingPane_->setFocus();
}

void MainWindow::sendYappTriggered()
{
    const QString path = dialogs_.OpenFileName(this, QStringLiteral("Send YAPP file"), QString(),
                                               QLatin1String(YappOpenFilter));
    if (path.isEmpty())
        return;
    // The dialog was modal: the channel shown now, as it stands now.
    core_.yapp.SendYappFile(path);
}

void MainWindow::yappSendButtonClicked() { sendYappTriggered(); }

void MainWindow::yappAbortButtonClicked() { core_.yapp.AbortYappTransfer(); }

void MainWindow::openYappDirectoryTriggered() { core_.yapp.OpenYappDirectory(); }

void MainWindow::yappAutoReceiveTriggered()
{
    core_.terminal.options.yappAutoReceive = !core_.terminal.options.yappAutoReceive;
}

void MainWindow::yappFileDropped(const QString& path)
{
    // A dropped directory, or a path that does not exist, is passed over.
    if (QFileInfo(path).isFile())
        core_.yapp.SendYappFile(path);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt would not deliver the drop. Whether the address names a local
    // file is looked at only in dropEvent.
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
    // toLocalFile returns an empty string for an address that is not a file, such as that of a web
    // page; such a drop is accepted but sends nothing.
    if (!path.isEmpty() && alive_)
        yappFileDropped(path);
}

// Heights come from the configuration too: whatever it holds, the panes stay
// visible and leave room for the rest of the window.
int MainWindow::TypingPaneHeight() const { return typingPane_->WantedHeight(); }
// Sets the height asked for. In a low window the pane may get less, which is why the border
// measures the height really shown when a drag begins.
void MainWindow::SetTypingPaneHeight(int h) { typingPane_->SetWantedHeight(h); }
int MainWindow::MonitorPaneHeight() const { return monitorPane_->WantedHeight(); }
void MainWindow::SetMonitorPaneHeight(int h) { monitorPane_->SetWantedHeight(h); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // If closing is already set, the end of the program has begun elsewhere; the window then
    // closes without asking and without running the end a second time.
    if (!core_.closing) {
        if (!CloseConfirmed()) {
            // An ignored close event keeps the window open.
            event->ignore();
            return;
        }
        // Runs before the close is accepted, while the window and its panes still exist, so a
        // handler such as settingsSaving can read their sizes.
        EndProgram();
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The layout may not have given the bar its new width yet. In that case the bar's own resize
    // event, caught in eventFilter, places the buttons again.
    PlaceChannelButtons();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !alive_)
        return;
    const bool minimized = windowState().testFlag(Qt::WindowMinimized);
    // Maximising and other changes of state arrive here too; only a change of the minimised state
    // goes on to the core.
    if (minimized == wasMinimized_)
        return;
    wasMinimized_ = minimized;
    if (minimized)
        core_.terminal.panes.ApplicationMinimized();
    else
        core_.terminal.panes.ApplicationRestored();
}

// Sees the events of the four widgets registered in BuildPanes before they do. It holds back only
// a key that typingPaneKeyPressed has used; focus and resize events are acted on and then still
// reach their widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!alive_)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == typingPane_ && typingPaneKeyPressed(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusIn:
        if (watched == monitorPane_)
            monitorPaneFocusIn();
        else if (watched == receivePane_)
            receivePaneFocusIn();
        break;
    case QEvent::FocusOut:
        if (watched == monitorPane_)
            monitorPaneFocusOut();
        else if (watched == receivePane_)
            receivePaneFocusOut();
        break;
    case QEvent::Resize:
        if (watched == channelBar_)
            PlaceChannelButtons();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::stationSetupTriggered()
{
    // A dialog that the program does not have is passed over; the other commands that open one
    // test for it in the same way.
    if (program_.stationSetupDialog)
        program_.stationSetupDialog->Run();
}

void MainWindow::remoteCommandsTriggered()
{
    if (program_.remoteSettingsDialog)
        program_.remoteSettingsDialog->Run();
}

void MainWindow::connectButtonClicked()
{
    if (!program_.connectDialog)
        return;
    // A refused connect leaves the keyboard where its warning left it.
    if (program_.connectDialog->Run())
        typingPane_->setFocus();
}

void MainWindow::disconnectButtonClicked()
{
    const int c = core_.terminal.panes.ShownChannel();
    // The monitor has no link to end.
    if (c < LinkChannels)
        core_.terminal.channels.DisconnectChannel(c);
    typingPane_->setFocus();
}

void MainWindow::heardListTriggered()
{
    // The focus moves only when the list was accepted; closing it in another way leaves the
    // keyboard where it was.
    if (program_.heardListWindow && program_.heardListWindow->Run() == QDialog::Accepted)
        typingPane_->setFocus();
}

void MainWindow::aboutTriggered()
{
    if (program_.aboutDialog)
        program_.aboutDialog->Run();
}
