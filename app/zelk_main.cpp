/*
 * Builds the main window and hands its events to the program's routines, which work on the shared
 * Zelk state. The constructor lays out the panes, channel buttons and status labels and starts the
 * timer. A timeout reaches SecondTick only between the end of the start and the beginning of the
 * close, and a close request passes the query before the orderly end runs.
 */
#include "app/zelk_main.h"

#include "app/start_end.h"
#include "app/tick.h"
#include "app/zelk.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TForm1::TForm1(Zelk& z) : z_(z)
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* bar = new QWidget(central);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    channelGroup_ = new QButtonGroup(this);
    channelGroup_->setExclusive(true);
    // The group id equals the array index: ids 0 to 7 carry the labels "1 ..." to "8 ...", and id
    // 8 is "Monitor".
    for (int c = 0; c <= 8; ++c) {
        auto* b = new QToolButton(bar);
        b->setCheckable(true);
        b->setText(c == 8 ? QStringLiteral("Monitor") : QStringLiteral("%1 ...").arg(c + 1));
        channelGroup_->addButton(b, c);
        barLayout->addWidget(b);
        channelButtons_[c] = b;
    }
    Memo3 = new QPlainTextEdit(central);
    Memo3->setReadOnly(true);
    Memo1 = new QPlainTextEdit(central);
    Memo2 = new QPlainTextEdit(central);
    Memo2->setReadOnly(true);
    // Only this pane has a stretch factor, so it takes the height the others leave.
    layout->addWidget(Memo3, 1);
    layout->addWidget(Memo1);
    layout->addWidget(bar);
    layout->addWidget(Memo2);
    setCentralWidget(central);

    for (int i = 0; i < 6; ++i) {
        panels_[i] = new QLabel(this);
        statusBar()->addWidget(panels_[i], 1);
    }

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Exit"), this, [this] { Exit1Click(); });

    // The tick is armed as soon as the window exists; it does nothing until
    // the start has run to its end.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

// Every widget, the button group and the timer descend from this window, so Qt deletes them with
// it.
TForm1::~TForm1() = default;

void TForm1::FormCreate() { RunFormCreate(z_); }

void TForm1::FormCloseQuery(bool& canClose) { canClose = CloseQuery(z_); }

void TForm1::FormClose() { RunFormClose(z_); }

void TForm1::CloseTerminal() { RunCloseTerminal(z_); }

void TForm1::Exit1Click() { close(); }

void TForm1::Timer1Timer()
{
    if (z_.Closing || !z_.Started)
        return;
    SecondTick(z_);
}

void TForm1::SetPanelText(int panel, const QString& text)
{
    // Panel 4 is the label at index 0 and panel 9 the one at index 5; other numbers are ignored.
    if (panel >= 4 && panel <= 9)
        panels_[panel - 4]->setText(text);
}

QString TForm1::PanelText(int panel) const
{
    return panel >= 4 && panel <= 9 ? panels_[panel - 4]->text() : QString();
}

int TForm1::TxPaneHeight() const { return Memo1->height(); }
void TForm1::SetTxPaneHeight(int h) { Memo1->setFixedHeight(h); }
int TForm1::MonPaneHeight() const { return Memo2->height(); }
void TForm1::SetMonPaneHeight(int h) { Memo2->setFixedHeight(h); }

int TForm1::DownChannelButton() const
{
    // checkedId() gives -1 when no button is down, which becomes channel 0.
    const int id = channelGroup_->checkedId();
    return id < 0 ? 0 : id;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // With Closing already set, the window closes without asking and without running the end a
    // second time.
    if (!z_.Closing) {
        bool canClose = true;
        FormCloseQuery(canClose);
        if (!canClose) {
            event->ignore();
            return;
        }
        FormClose();
    }
    event->accept();
}
