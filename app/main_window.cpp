#include "app/main_window.h"

#include "app/channel_bar_button.h"
#include "app/program.h"
#include "core/start_end.h"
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
#include "yapp/yapp.h"
#include "yapp/yapp_control.h"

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

constexpr int MinPaneHeight = 20;
// The receive pane keeps a few lines: neither a dragged border nor a low
// window takes it below this.
constexpr int MinReceiveHeight = 60;
constexpr int ChannelBarHeight = 30;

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

TextPane* MakePane(QWidget* parent, const char* name, bool readOnly, int leastHeight, bool oem)
{
    auto* pane = new TextPane(parent, leastHeight, oem);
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

void SetPaneBackground(QPlainTextEdit* pane, qint32 value)
{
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
        painter.drawArc(QRectF(10, 5, 12, 12), 120 * 16, 120 * 16);
        painter.drawArc(QRectF(10, 5, 12, 12), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(5, 0, 22, 22), 125 * 16, 110 * 16);
        painter.drawArc(QRectF(5, 0, 22, 22), -55 * 16, 110 * 16);
        if (index == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xFF, 0xF0, 0x40));
            painter.drawEllipse(QPointF(25, 7), 5, 5);
        }
        painter.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

MainWindow::MainWindow(Program& program)
    : program_(program), core_(program.core), dialogs_(program.dialogs)
{
    setObjectName(QStringLiteral("MainWin"));
    // As designed until the settings are loaded.
    const WindowPlacement design;
    resize(design.width, design.height);
    appIcons = {DrawAppIcon(0), DrawAppIcon(1)};

    BuildToolBar();
    BuildPanes();
    BuildStatusBar();
    BuildMenu();
    ShowOptions();
    setWindowTitle(core_.terminal.panes.Caption());
    connect(&core_.terminal.panes, &Panes::CaptionChanged, this,
            [this] { setWindowTitle(core_.terminal.panes.Caption()); });
    connect(&core_.terminal.panes, &Panes::AppIconChanged, this,
            [this] { setWindowIcon(appIcons[core_.terminal.panes.appIconIndex]); });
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
                        core_.terminal.panes.ApplicationActivated();
                    else
                        core_.terminal.panes.ApplicationDeactivated();
                });
    }

    // The Mailbox tool button counts the station's own unread mail.
    connect(&core_.mailbox.store, &MailStore::MailCountChanged, this, [this](int unread) {
        mailboxButton->setText(unread == 0 ? QStringLiteral("Mailbox")
                                           : QStringLiteral("Mailbox (%1)").arg(unread));
    });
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
                         Command handler) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(caption));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        bar->addWidget(b);
        return b;
    };
    connectButton = add("connectButton", "Connect", QStyle::SP_DialogApplyButton,
                        &MainWindow::connectButtonClicked);
    disconnectButton = add("disconnectButton", "Disconnect", QStyle::SP_DialogCancelButton,
                           &MainWindow::disconnectButtonClicked);
    const auto showConnectButtons = [this] {
        connectButton->setEnabled(core_.terminal.panes.ConnectEnabled());
        disconnectButton->setEnabled(core_.terminal.panes.DisconnectEnabled());
    };
    showConnectButtons();
    connect(&core_.terminal.panes, &Panes::ConnectButtonsChanged, this, showConnectButtons);
    bar->addSeparator();
    beaconButton = add("beaconButton", "Beacon", QStyle::SP_MessageBoxInformation,
                       &MainWindow::beaconButtonClicked);
    yappSendButton =
        add("yappSendButton", "YAPP", QStyle::SP_ArrowUp, &MainWindow::yappSendButtonClicked);
    bar->addSeparator();
    heardListButton = add("heardListButton", "MHeard", QStyle::SP_FileDialogDetailedView,
                          &MainWindow::heardListTriggered);
    mailboxButton =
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

void MainWindow::BuildPanes()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // What is typed is read through the ANSI page whatever the others show.
    receivePane =
        MakePane(central, "receivePane", true, MinReceiveHeight, core_.terminal.panes.oemPanes);
    receivePane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    typingPane = MakePane(central, "typingPane", false, MinPaneHeight, false);
    typingPane->setTabChangesFocus(true);
    monitorPane =
        MakePane(central, "monitorPane", true, MinPaneHeight, core_.terminal.panes.oemPanes);
    // Never taller than asked; lower only when the window has no room.
    for (QPlainTextEdit* pane : {typingPane, monitorPane})
        pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    const WindowPlacement design;
    SetTxPaneHeight(design.typingPaneHeight);
    SetMonPaneHeight(design.monitorPaneHeight);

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
    for (int c = 0; c < LinkChannels; ++c)
        showChannelButton(c);
    connect(&core_.terminal.panes, &Panes::ChannelButtonChanged, this,
            &MainWindow::showChannelButton);
    channelButtons_[core_.terminal.panes.ShownChannel()]->setChecked(true);
    connect(channelGroup_, &QButtonGroup::idClicked, this, &MainWindow::channelButtonClicked);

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

    const Panes* panes = &core_.terminal.panes;
    connect(panes, &Panes::ChannelSelected, this, &MainWindow::showSelectedChannel);
    connect(panes, &Panes::ChannelTextAppended, this, &MainWindow::showChannelText);
    connect(panes, &Panes::MonitorTextAppended, this, &MainWindow::showMonitorText);
    connect(panes, &Panes::ReadTurnStarted, this, &MainWindow::readTurnStarted);
    connect(panes, &Panes::ReadTurnEnded, this, &MainWindow::readTurnEnded);
    connect(panes, &Panes::PaneCodePageChanged, this, &MainWindow::showPaneCodePage);
    connect(panes, &Panes::PaneFontsChanged, this, &MainWindow::applyPaneFonts);
    connect(panes, &Panes::PaneColorsChanged, this, &MainWindow::applyPaneColors);
    connect(panes, &Panes::WindowPlacementLoaded, this, &MainWindow::applyPlacement);
    connect(panes, &Panes::SettingsSaving, this, &MainWindow::keepPlacement);
    connect(panes, &Panes::OperatorCalled, this, [this] { alert_.Flash(this); });
}

void MainWindow::applyPlacement()
{
    const WindowPlacement& w = core_.terminal.settings.placement;
    resize(w.width, w.height);
    move(w.left, w.top);
    SetTxPaneHeight(w.typingPaneHeight);
    SetMonPaneHeight(w.monitorPaneHeight);
}

void MainWindow::keepPlacement()
{
    WindowPlacement& w = core_.terminal.settings.placement;
    w.typingPaneHeight = TxPaneHeight();
    w.monitorPaneHeight = MonPaneHeight();
    w.height = height();
    w.width = width();
    w.top = y();
    w.left = x();
}

void MainWindow::channelButtonClicked(int c) { core_.terminal.panes.SelectChannel(c); }

void MainWindow::showSelectedChannel(int left, int c)
{
    channelButtons_[c]->setChecked(true);
    core_.terminal.channels[left].typingText = typingPane->Bytes();
    typingPane->setPlainText(PaneString(core_.terminal.channels[c].typingText, false));
    typingPane->moveCursor(QTextCursor::End);
    typingPane->ScrollToEnd();
    receivePane->Reload(core_.terminal.channels[c].receiveText);
    if (c == MonitorChannel)
        monitorPane->Clear();
    else if (left == MonitorChannel)
        monitorPane->Reload(core_.terminal.panes.monitorText);
    monitorPane->ScrollToEnd();
    typingPane->setFocus();
}

const QByteArray& MainWindow::StoredTextOf(const TextPane* pane) const
{
    return pane == monitorPane
               ? core_.terminal.panes.monitorText
               : core_.terminal.channels[core_.terminal.panes.ShownChannel()].receiveText;
}

void MainWindow::FlushPane(TextPane* pane) { pane->Flush(StoredTextOf(pane)); }

void MainWindow::FlushPanes()
{
    FlushPane(receivePane);
    FlushPane(monitorPane);
}

QByteArray MainWindow::PaneText(const QPlainTextEdit* pane)
{
    if (pane == receivePane)
        FlushPane(receivePane);
    else if (pane == monitorPane)
        FlushPane(monitorPane);
    else if (pane != typingPane)
        return {};
    return static_cast<const TextPane*>(pane)->Bytes();
}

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
        flushQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            flushQueued_ = false;
            FlushPanes();
        });
    }
}

void MainWindow::showChannelText(int c, const QByteArray& text, const QByteArray& cut)
{
    if (c == core_.terminal.panes.ShownChannel() && !receiveFrozen_)
        ShowAppended(receivePane, text, cut);
}

void MainWindow::showMonitorText(const QByteArray& text, const QByteArray& cut)
{
    if (!monitorFrozen_ && core_.terminal.panes.ShownChannel() != MonitorChannel)
        ShowAppended(monitorPane, text, cut);
}

void MainWindow::readTurnStarted() { ++readTurns_; }

void MainWindow::readTurnEnded()
{
    --readTurns_;
    FlushPanes();
}

void MainWindow::showPaneCodePage()
{
    // The panes keep their bytes: they are only shown through the other code
    // page now.
    for (TextPane* pane : {monitorPane, receivePane}) {
        FlushPane(pane);
        pane->ShowThrough(core_.terminal.panes.oemPanes);
    }
}

void MainWindow::applyPaneFonts()
{
    SetPaneFont(typingPane, core_.terminal.settings.typingPaneFont);
    SetPaneFont(monitorPane, core_.terminal.settings.monitorPaneFont);
    SetPaneFont(receivePane, core_.terminal.settings.receivePaneFont);
}

void MainWindow::applyPaneColors()
{
    const Settings& s = core_.terminal.settings;
    SetPaneBackground(typingPane, s.typingPaneColor);
    SetPaneBackground(monitorPane, monitorFrozen_ ? s.focusedPaneColor : s.monitorPaneColor);
    SetPaneBackground(receivePane, receiveFrozen_ ? s.focusedPaneColor : s.receivePaneColor);
}

// What arrived before the focus is in the pane the operator now holds still.
void MainWindow::FreezePane(TextPane* pane, bool& frozen)
{
    FlushPane(pane);
    frozen = true;
    SetPaneBackground(pane, core_.terminal.settings.focusedPaneColor);
}

void MainWindow::monitorPaneFocusIn() { FreezePane(monitorPane, monitorFrozen_); }

void MainWindow::monitorPaneFocusOut()
{
    monitorFrozen_ = false;
    SetPaneBackground(monitorPane, core_.terminal.settings.monitorPaneColor);
    if (core_.terminal.panes.ShownChannel() != MonitorChannel)
        monitorPane->Reload(core_.terminal.panes.monitorText);
}

void MainWindow::receivePaneFocusIn() { FreezePane(receivePane, receiveFrozen_); }

void MainWindow::receivePaneFocusOut()
{
    receiveFrozen_ = false;
    SetPaneBackground(receivePane, core_.terminal.settings.receivePaneColor);
    receivePane->Reload(StoredTextOf(receivePane));
}

void MainWindow::clearReceiveTriggered()
{
    const int c = core_.terminal.panes.ShownChannel();
    // The monitor's text goes with "Clear Monitor" only.
    if (c == MonitorChannel)
        return;
    receivePane->Clear();
    core_.terminal.panes.ClearReceiveText(c);
}

void MainWindow::clearTypingTriggered()
{
    const int c = core_.terminal.panes.ShownChannel();
    if (c == MonitorChannel)
        return;
    typingPane->clear();
    core_.terminal.panes.ClearTypingText(c);
}

void MainWindow::clearMonitorTriggered()
{
    monitorPane->Clear();
    if (core_.terminal.panes.ShownChannel() == MonitorChannel)
        receivePane->Clear();
    core_.terminal.panes.ClearMonitorText();
}

void MainWindow::autosaveChannelsTriggered()
{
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
    f.textEdit->clear();
    const TextForEditor shown = core_.terminal.texts.ReadTextForEditor(file);
    if (shown.read)
        f.textEdit->setPlainText(shown.text);
    if (dialogs_.Exec(&f) != QDialog::Accepted)
        return;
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
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // The pane's own bytes, through the code page it shows them in: an OEM
    // text read back through another page would lose its letters.
    core_.terminal.texts.SaveChannelText(path, PaneText(receivePane));
}

void MainWindow::ChoosePaneFont(PaneFont& stored, const QPlainTextEdit* pane)
{
    // The settings hold what the pane shows; applyPaneFonts puts it there.
    QFont font = MakeFont(stored.name, stored.size, stored.style);
    // A stored family this system does not have ("Courier New") is shown
    // through a substitute. The dialog is offered the family and style that
    // the pane really shows: offered the stored name it would select some
    // other family, offered no style name it would select the family's first
    // style (an oblique one), and OK without a change would put that on the
    // pane.
    const QFontInfo real(pane->font());
    const QString shown = real.family();
    font.setFamily(shown);
    font.setStyleName(real.styleName());
    if (!dialogs_.ChooseFont(this, font))
        return;
    PaneFont chosen = stored;
    // The family left as it was keeps its stored name: the settings go on
    // naming the font the operator once chose.
    if (font.family() != shown)
        chosen.name = platform::UnicodeToAnsi(font.family());
    if (font.pointSize() > 0)
        chosen.size = font.pointSize();
    chosen.style = FontStyleBits(font);
    core_.terminal.StorePaneFont(stored, chosen);
}

void MainWindow::receiveFontTriggered()
{
    ChoosePaneFont(core_.terminal.settings.receivePaneFont, receivePane);
}
void MainWindow::typingFontTriggered()
{
    ChoosePaneFont(core_.terminal.settings.typingPaneFont, typingPane);
}
void MainWindow::monitorFontTriggered()
{
    ChoosePaneFont(core_.terminal.settings.monitorPaneFont, monitorPane);
}

void MainWindow::ChoosePaneColor(qint32& stored)
{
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

bool MainWindow::typingPaneKeyPressed(const QKeyEvent& key)
{
    const bool ctrl = key.modifiers().testFlag(Qt::ControlModifier);
    QByteArray line;
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !ctrl) {
        line = typingPane->Bytes();
        if (core_.terminal.options.oem)
            line = platform::AnsiToOem(line);
    } else if (ctrl && (key.key() == Qt::Key_T || key.key() == Qt::Key_Z) &&
               typingPane->document()->isEmpty()) {
        line = QByteArray(1, key.key() == Qt::Key_T ? '\x14' : '\x1A');
    } else {
        return false;
    }
    typingPane->clear();
    core_.terminal.channels.SendTypedLine(line);
    return true;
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
    connect(yappAbortButton, &QToolButton::clicked, this, &MainWindow::yappAbortButtonClicked);
    yappAbortBox->addWidget(yappAbortButton);
    showYappButtons();
    connect(&core_.Yapp, &TYappState::ButtonsChanged, this, &MainWindow::showYappButtons);

    QLabel* transferField = statusFields_[int(StatusField::Transfer)];
    transferField->setFixedSize(200, 26);
    auto* transferBox = new QHBoxLayout(transferField);
    transferBox->setContentsMargins(1, 2, 1, 2);
    transferDisplay = new QLabel(transferField);
    transferDisplay->setObjectName(QStringLiteral("transferDisplay"));
    transferDisplay->setFixedSize(198, 22);
    transferBox->addWidget(transferDisplay);
    connect(&core_.Yapp, &TYappState::TransferDisplayChanged, this,
            &MainWindow::showTransferDisplay);

    QLabel* mode = statusFields_[int(StatusField::Mode)];
    mode->setMinimumWidth(100);
    QLabel* buffer = statusFields_[int(StatusField::Buffer)];
    buffer->setMinimumWidth(100);
    QLabel* linkState = statusFields_[int(StatusField::LinkState)];
    linkState->setMinimumWidth(110);

    bar->addWidget(yappAbortField);
    bar->addWidget(transferField);
    bar->addWidget(mode);
    bar->addWidget(statusFields_[int(StatusField::ChannelStatus)], 1);
    bar->addWidget(buffer);
    bar->addWidget(linkState);

    for (const StatusBarText text : {StatusBarText::LinkState, StatusBarText::Buffer,
                                     StatusBarText::ChannelStatus, StatusBarText::Mode})
        showStatusText(text);
    connect(&core_.terminal.panes, &Panes::StatusTextChanged, this, &MainWindow::showStatusText);
}

void MainWindow::showStatusText(StatusBarText text)
{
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

QAction* MainWindow::AddItem(QMenu* menu, const char* objectName, const char* caption,
                             Command handler, bool checkable)
{
    QAction* a = menu->addAction(QLatin1String(caption));
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(checkable);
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
    yappAutoReceiveAction = AddItem(file, "yappAutoReceiveAction", "YAPP auto receive",
                                    &MainWindow::yappAutoReceiveTriggered, true);
    file->addSeparator();
    AddItem(file, "editWelcomeAction", "Edit \"welcome.txt\"", &MainWindow::editWelcomeTriggered);
    AddItem(file, "editBeaconAction", "Edit \"beacon.txt\"", &MainWindow::editBeaconTriggered);
    AddItem(file, "editInfoAction", "Edit \"info.txt\"", &MainWindow::editInfoTriggered);
    AddItem(file, "editByeAction", "Edit \"bye.txt\"", &MainWindow::editByeTriggered);
    file->addSeparator();
    AddItem(file, "saveChannelAction", "Save Channel", &MainWindow::saveChannelTriggered);
    autosaveChannelsAction = AddItem(file, "autosaveChannelsAction", "Autosave Channels",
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
    chatKeepaliveAction = AddItem(settings, "chatKeepaliveAction", "Chat Keepalive",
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
    oemAction = AddItem(view, "oemAction", "OEM", &MainWindow::oemTriggered, true);
    echoAction = AddItem(view, "echoAction", "Echo", &MainWindow::echoTriggered, true);

    QMenu* stations = bar->addMenu(QStringLiteral("Stations"));
    AddItem(stations, "heardListAction", "MHeard List", &MainWindow::heardListTriggered);

    // "About" has no items: the click on the menu bar opens the about box.
    QAction* about = bar->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { aboutTriggered(); });
    platform::EnableMenuBarKeys(bar);
}

void MainWindow::ShowOptions()
{
    const MenuOptions& o = core_.terminal.options;
    yappAutoReceiveAction->setChecked(o.yappAutoReceive);
    autosaveChannelsAction->setChecked(o.autosaveChannels);
    chatKeepaliveAction->setChecked(o.chatKeepalive);
    oemAction->setChecked(o.oem);
    echoAction->setChecked(o.echo);
}

QAction* MainWindow::MenuItem(const QString& name) const { return findChild<QAction*>(name); }

QMenu* MainWindow::createPopupMenu() { return nullptr; }

void MainWindow::showChannelButton(int c)
{
    const Panes::ChannelButton& state = core_.terminal.panes.ChannelButtonOf(c);
    QToolButton* b = channelButtons_[c];
    // A button that already shows it is not restyled: it changes with every
    // text that arrives.
    const QColor color = state.Unread ? QColor(255, 0, 0) : QColor(0, 0, 0);
    if (b->palette().color(QPalette::ButtonText) != color) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, color);
        b->setPalette(p);
    }
    if (b->text() != state.Caption)
        b->setText(state.Caption);
}

void MainWindow::PlaceChannelButtons()
{
    const int width = channelBar->width();
    // Two margins of 5 and eight gaps of 3; a bar too narrow for that gives
    // buttons of no width rather than of a negative one.
    const int w = std::max(0, (width - 34) / 9);
    const int h = channelBar->height() - 6;
    for (int i = 0; i <= 8; ++i)
        channelButtons_[i]->setGeometry(5 + i * (w + 3), 3, w, std::max(h, 0));
}

void MainWindow::StartProgram()
{
    setAcceptDrops(true);
    PlaceChannelButtons();
    core_.Start();
    // The configuration has set the options (and put the fonts and colours
    // on the panes) by now; the menu's check marks follow.
    ShowOptions();
}

void MainWindow::ConfirmClose(bool& canClose) { canClose = CloseQuery(core_); }

void MainWindow::EndProgram() { RunEndProgram(core_); }

void MainWindow::exitTriggered() { close(); }

void MainWindow::SetStatusField(StatusField field, const QString& text)
{
    statusFields_[int(field)]->setText(text);
}

QString MainWindow::StatusFieldText(StatusField field) const
{
    return statusFields_[int(field)]->text();
}

void MainWindow::showYappButtons()
{
    yappAbortButton->setEnabled(core_.Yapp.AbortEnabled);
    yappSendButton->setEnabled(core_.Yapp.SendEnabled);
}

void MainWindow::showTransferDisplay()
{
    const TYappState::TransferDisplay& d = core_.Yapp.Display;
    PaintYappProgress(YappBarWidth(d.Done, d.Total, transferDisplay->width()), d.Text);
}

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

void MainWindow::beaconButtonClicked()
{
    core_.terminal.beacon.SendUnproto(core_.terminal.beacon.text);
    typingPane->setFocus();
}

void MainWindow::sendYappTriggered()
{
    const QString path = dialogs_.OpenFileName(this, QStringLiteral("Send YAPP file"), QString(),
                                               QLatin1String(YappOpenFilter));
    if (path.isEmpty())
        return;
    // The dialog was modal: the channel shown now, as it stands now.
    SendYappFile(core_, path);
}

void MainWindow::yappSendButtonClicked() { sendYappTriggered(); }

void MainWindow::yappAbortButtonClicked() { AbortYappTransfer(core_); }

void MainWindow::openYappDirectoryTriggered() { OpenYappDirectory(core_); }

void MainWindow::yappAutoReceiveTriggered()
{
    core_.terminal.options.yappAutoReceive = !core_.terminal.options.yappAutoReceive;
}

void MainWindow::yappFileDropped(const QString& path)
{
    if (QFileInfo(path).isFile())
        SendYappFile(core_, path);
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
        yappFileDropped(path);
}

// Heights come from the configuration too: whatever it holds, the panes stay
// visible and leave room for the rest of the window.
int MainWindow::TxPaneHeight() const { return typingPane->WantedHeight(); }
void MainWindow::SetTxPaneHeight(int h) { typingPane->SetWantedHeight(h); }
int MainWindow::MonPaneHeight() const { return monitorPane->WantedHeight(); }
void MainWindow::SetMonPaneHeight(int h) { monitorPane->SetWantedHeight(h); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!core_.Closing) {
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
    PlaceChannelButtons();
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
        core_.terminal.panes.ApplicationMinimized();
    else
        core_.terminal.panes.ApplicationRestored();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!alive_)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == typingPane && typingPaneKeyPressed(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusIn:
        if (watched == monitorPane)
            monitorPaneFocusIn();
        else if (watched == receivePane)
            receivePaneFocusIn();
        break;
    case QEvent::FocusOut:
        if (watched == monitorPane)
            monitorPaneFocusOut();
        else if (watched == receivePane)
            receivePaneFocusOut();
        break;
    case QEvent::Resize:
        if (watched == channelBar)
            PlaceChannelButtons();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::stationSetupTriggered()
{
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
        typingPane->setFocus();
}

void MainWindow::disconnectButtonClicked()
{
    const int c = core_.terminal.panes.ShownChannel();
    // The monitor has no link to end.
    if (c < LinkChannels)
        core_.terminal.channels.DisconnectChannel(c);
    typingPane->setFocus();
}

void MainWindow::heardListTriggered()
{
    if (program_.heardListWindow && program_.heardListWindow->Run() == QDialog::Accepted)
        typingPane->setFocus();
}

void MainWindow::aboutTriggered()
{
    if (program_.aboutDialog)
        program_.aboutDialog->Run();
}
