#include "dialogs/connect_dialog.h"

#include "agw/frames.h"
#include "app/callto.h"
#include "app/channels.h"
#include "app/filters.h"
#include "app/zelk.h"
#include "dialogs/upper_case_field.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* HistoryButton(QWidget* parent, QStyle::StandardPixmap icon, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAccessibleName(QString::fromLatin1(name));
    // Not a stop of the Tab key: Tab and Space on the way from CallTo to the
    // digipeaters would change the history unasked. A click leaves the
    // keyboard in the field being typed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ConnectDialog::ConnectDialog(Zelk& z) : QDialog(z.MainWin.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Connect"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Edit2 = new QLineEdit(this);
    KeepUpperCase(Edit2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    KeepUpperCase(ComboBox1->lineEdit());
    RxSpeedButton1 = HistoryButton(this, QStyle::SP_FileDialogNewFolder, "Add callsign");
    RxSpeedButton2 = HistoryButton(this, QStyle::SP_TrashIcon, "Delete callsign");
    RxSpeedButton3 = HistoryButton(this, QStyle::SP_DialogSaveButton, "Update record");
    Edit1 = new QLineEdit(this);
    KeepUpperCase(Edit1);

    grid->addWidget(new QLabel(QStringLiteral("CallFrom:"), this), 0, 0);
    grid->addWidget(Edit2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("CallTo:"), this), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    auto* history = new QHBoxLayout;
    history->setSpacing(0);
    history->addWidget(RxSpeedButton1);
    history->addWidget(RxSpeedButton2);
    history->addWidget(RxSpeedButton3);
    grid->addLayout(history, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Digipeaters"), this), 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Separate with comma)"), this), 3, 1);
    layout->addLayout(grid);

    GroupBox1 = new QGroupBox(QStringLiteral("Radio Ports"), this);
    auto* portsLayout = new QVBoxLayout(GroupBox1);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    portsLayout->addWidget(ListBox1);
    layout->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Connect"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter is taken by FormShortCut, never by a default button.
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(Edit2, ComboBox1);
    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, ListBox1);
    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(RxSpeedButton1, &QToolButton::clicked, this, [this] { RxSpeedButton1Click(); });
    connect(RxSpeedButton2, &QToolButton::clicked, this, [this] { RxSpeedButton2Click(); });
    connect(RxSpeedButton3, &QToolButton::clicked, this, [this] { RxSpeedButton3Click(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });

    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // FormCreate: the history of earlier runs. A file that could not be read
    // whole leaves the list to the next change of the history.
    if (LoadCallToList(z_) && !z_.CallTo.CallToCalls.isEmpty())
        FillCallToCombo();
}

QByteArray ConnectDialog::CallFromText() const { return platform::UnicodeToAnsi(Edit2->text()); }
QByteArray ConnectDialog::CallToText() const
{
    return platform::UnicodeToAnsi(ComboBox1->currentText());
}
QByteArray ConnectDialog::DigisText() const { return platform::UnicodeToAnsi(Edit1->text()); }

void ConnectDialog::Button1Click()
{
    const QByteArray callTo = TrimText(CallToText());
    const QByteArray callFrom = TrimText(CallFromText());
    const char* fault = nullptr;
    if (callTo.isEmpty())
        fault = "Enter \"CallTo\" callsign!";
    else if (callFrom.isEmpty())
        fault = "Enter \"CallFrom\" callsign!";
    else if (!IsValidCallsign(callTo))
        fault = "Invalid \"CallTo\" callsign!";
    else if (!IsValidCallsign(callFrom))
        fault = "Invalid \"CallFrom\" callsign!";
    else if (const QByteArray digis = DigisText(); !digis.isEmpty()) {
        for (const QByteArray& piece : digis.split(','))
            if (!IsValidCallsign(TrimText(piece))) {
                fault = "Invalid digi callsign!";
                break;
            }
    }
    if (fault) {
        z_.Dlg.Warning(QString::fromLatin1(fault));
        return;
    }
    accept();
}

void ConnectDialog::Button2Click() { reject(); }

bool ConnectDialog::FormShortCut(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Button1Click();
    return true;
}

bool ConnectDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormShortCut(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ConnectDialog::keyPressEvent(QKeyEvent* event)
{
    if (FormShortCut(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

void ConnectDialog::FillCallToCombo()
{
    const QString typed = ComboBox1->currentText();
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const QByteArray& call : z_.CallTo.CallToCalls)
        ComboBox1->addItem(platform::AnsiToUnicode(call));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(typed);
}

void ConnectDialog::RxSpeedButton1Click()
{
    if (CallToText().isEmpty())
        return;
    AddCallTo(z_.CallTo, CallToText(), DigisText());
    FillCallToCombo();
    SaveCallToList(z_);
}

void ConnectDialog::RxSpeedButton2Click()
{
    if (z_.CallTo.CallToCalls.isEmpty() || CallToText().isEmpty())
        return;
    if (DeleteCallTo(z_.CallTo, CallToText())) {
        ComboBox1->setEditText(QString());
        Edit1->clear();
    }
    FillCallToCombo();
    SaveCallToList(z_);
}

void ConnectDialog::RxSpeedButton3Click()
{
    if (UpdateCallToDigis(z_.CallTo, ComboBox1->currentIndex(), DigisText()))
        SaveCallToList(z_);
}

void ConnectDialog::ComboBox1Change()
{
    const int i = ComboBox1->currentIndex();
    if (i >= 0 && i < z_.CallTo.CallToDigis.size())
        Edit1->setText(platform::AnsiToUnicode(z_.CallTo.CallToDigis[i]));
}

std::optional<TConnectRequest> ConnectDialogRequest(Zelk& z)
{
    ConnectDialog& f = *z.ConnectWin;
    TConnectRequest r;
    r.Channel = CurrentChannel(z);
    if (r.Channel == MonitorChannel)
        r.Channel = FindFreeChannel(z);
    if (r.Channel < 0) {
        z.Dlg.Warning(QStringLiteral("There are no free channels!"));
        return std::nullopt;
    }
    z.Cfg.LastCallFrom = StripSsidZero(TrimText(f.CallFromText()));
    r.OwnCall = z.Cfg.LastCallFrom;
    r.RemoteCall = StripSsidZero(TrimText(f.CallToText()));
    r.Digipeaters = TrimText(f.DigisText());
    const QList<QListWidgetItem*> picked = f.ListBox1->selectedItems();
    r.Port = quint8(picked.isEmpty() ? f.ListBox1->currentRow() : f.ListBox1->row(picked.first()));
    const char* refusal = nullptr;
    if (SameCallSign(r.RemoteCall, z.Cfg.TerminalCall))
        refusal = "You can't connect to your own callsign!";
    else if (SameCallSign(r.RemoteCall, z.Cfg.MbxCall) || SameCallSign(r.OwnCall, z.Cfg.MbxCall))
        refusal = "You can't connect to your own MBX callsign!";
    else if (FindChannel(z, r.OwnCall, r.RemoteCall, r.Port) >= 0)
        refusal = "Station is already connected!";
    if (refusal) {
        z.Dlg.Warning(QString::fromLatin1(refusal));
        return std::nullopt;
    }
    return r;
}

void RxSpeedButton9Click(Zelk& z)
{
    if (!z.ConnectWin)
        return;
    ConnectDialog& f = *z.ConnectWin;
    f.Edit2->setText(platform::AnsiToUnicode(TrimText(z.Cfg.LastCallFrom)));

    const QList<QByteArray>& ports = z.Link.RadioPorts;
    bool same = f.ListBox1->count() == ports.size();
    for (int i = 0; same && i < ports.size(); ++i)
        same = f.ListBox1->item(i)->text() == platform::AnsiToUnicode(ports[i]);
    if (ports.isEmpty()) {
        f.ListBox1->clear();
    } else if (!same) {
        f.ListBox1->clear();
        for (const QByteArray& p : ports)
            f.ListBox1->addItem(platform::AnsiToUnicode(p));
        f.ListBox1->setCurrentRow(0);
    }

    if (z.Dlg.Exec(&f) == QDialog::Accepted && !f.ListBox1->selectedItems().isEmpty()) {
        const std::optional<TConnectRequest> r = ConnectDialogRequest(z);
        if (!r)
            return;
        if (!r->OwnCall.isEmpty() && !r->RemoteCall.isEmpty())
            ConnectChannel(z, r->Channel, r->OwnCall, r->RemoteCall, r->Digipeaters, r->Port);
    }
    z.Cfg.LastCallFrom = TrimText(f.CallFromText());
    if (z.MainWin)
        z.MainWin->typingPane->setFocus();
}

void RxSpeedButton10Click(Zelk& z)
{
    const int c = CurrentChannel(z);
    // The monitor has no link to end.
    if (c < LinkChannels)
        DisconnectChannel(z, c);
    if (z.MainWin)
        z.MainWin->typingPane->setFocus();
}
