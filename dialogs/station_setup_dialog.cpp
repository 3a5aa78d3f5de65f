#include "dialogs/station_setup_dialog.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "app/main_window.h"
#include "app/zelk.h"
#include "dialogs/upper_case_field.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "terminal/filters.h"
#include "terminal/settings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QByteArray Bytes(const QLineEdit* edit) { return platform::UnicodeToAnsi(edit->text()); }
QByteArray Trimmed(const QLineEdit* edit) { return TrimText(Bytes(edit)); }
QString Shown(const QByteArray& text) { return platform::AnsiToUnicode(text); }

bool OnlyDigits(const QByteArray& text) { return text == KeepDigits(text); }

// The value of a text of digits, false when it is empty, holds anything but
// digits or is above highest. Any number of digits is looked at without
// overflow.
bool DigitsValue(const QByteArray& text, quint32 highest, quint32& value)
{
    if (text.isEmpty() || !OnlyDigits(text))
        return false;
    quint64 v = 0;
    for (char c : text) {
        v = v * 10 + quint64(c - '0');
        if (v > highest)
            return false;
    }
    value = quint32(v);
    return true;
}

quint32 ValueOrZero(const QByteArray& text, quint32 highest)
{
    quint32 value = 0;
    return DigitsValue(text, highest, value) ? value : 0;
}

QWidget* WithNote(QLineEdit* edit, const QString& note, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(new QLabel(note, row));
    return row;
}

} // namespace

StationSetupDialog::StationSetupDialog(Zelk& z) : QDialog(z.MainWin.get()), z_(z)
{
    setWindowTitle(QStringLiteral("Station Setup"));
    setModal(true);

    terminalCallField = new QLineEdit(this);
    mailboxCallField = new QLineEdit(this);
    auto* calls = new QFormLayout;
    calls->addRow(QStringLiteral("Terminal Callsign"), terminalCallField);
    calls->addRow(QStringLiteral("Mailbox Callsign"), mailboxCallField);

    auto* beacon = new QGroupBox(QStringLiteral("Beacon Setup"), this);
    beaconCallField = new QLineEdit(beacon);
    beaconDigiField = new QLineEdit(beacon);
    beaconIntervalField = new QLineEdit(beacon);
    beaconPortsField = new QLineEdit(beacon);
    auto* beaconLayout = new QFormLayout(beacon);
    beaconLayout->addRow(QStringLiteral("Destination"), beaconCallField);
    beaconLayout->addRow(QStringLiteral("Digipeaters"), beaconDigiField);
    beaconLayout->addRow(
        QStringLiteral("Interval"),
        WithNote(beaconIntervalField, QStringLiteral("Min.  (Info in beacon.txt)"), beacon));
    beaconLayout->addRow(
        QStringLiteral("Ports"),
        WithNote(beaconPortsField, QStringLiteral("(Separated with comma)"), beacon));

    auto* tnc = new QGroupBox(QStringLiteral("TNC Setup"), this);
    tncHostField = new QLineEdit(tnc);
    tncPortField = new QLineEdit(tnc);
    paclenField = new QLineEdit(tnc);
    auto* tncLayout = new QFormLayout(tnc);
    tncLayout->addRow(QStringLiteral("Host"), tncHostField);
    tncLayout->addRow(QStringLiteral("Port"), tncPortField);
    tncLayout->addRow(QStringLiteral("Paclen"), paclenField);

    for (QLineEdit* e :
         {terminalCallField, mailboxCallField, beaconCallField, beaconDigiField, beaconPortsField})
        KeepUpperCase(e);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelClicked(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(calls);
    layout->addWidget(beacon);
    layout->addWidget(tnc);
    layout->addLayout(buttons);
    // A fixed dialog; it grows only where the system's fonts need more room.
    setFixedSize(QSize(269, 344).expandedTo(sizeHint()));
}

QString StationSetupDialog::FirstFault() const
{
    const QByteArray terminal = Trimmed(terminalCallField);
    const QByteArray mailbox = Trimmed(mailboxCallField);
    const QByteArray destination = Trimmed(beaconCallField);
    const QByteArray digis = Bytes(beaconDigiField);
    const QByteArray interval = Trimmed(beaconIntervalField);
    const QByteArray ports = Trimmed(beaconPortsField);
    const QByteArray host = Trimmed(tncHostField);
    const QByteArray port = Trimmed(tncPortField);
    const QByteArray paclen = Trimmed(paclenField);

    if (terminal.isEmpty())
        return QStringLiteral("Enter incoming callsign!");
    if (interval.isEmpty())
        return QStringLiteral("Enter beacon interval!");
    if (destination.isEmpty())
        return QStringLiteral("Enter beacon callsign!");
    if (ports.isEmpty())
        return QStringLiteral("Enter beacon ports!");
    if (!IsValidCallsign(terminal))
        return QStringLiteral("Invalid incoming callsign!");
    if (!mailbox.isEmpty() && !IsValidCallsign(mailbox))
        return QStringLiteral("Invalid incoming Mailbox callsign!");
    // Compared as they go on the air: "TEST1" and "TEST1-0" are one station.
    if (StripSsidZero(terminal) == StripSsidZero(mailbox))
        return QStringLiteral("Mailbox and Terminal callsigns should have a different SSID!");
    if (!IsValidCallsign(destination))
        return QStringLiteral("Invalid beacon callsign!");
    if (!digis.isEmpty())
        for (const QByteArray& piece : digis.split(','))
            if (!IsValidCallsign(TrimText(piece)))
                return QStringLiteral("Invalid digi callsign!");
    for (const QByteArray& piece : ports.split(',')) {
        const QByteArray p = TrimText(piece);
        if (!OnlyDigits(p))
            return QStringLiteral("Invalid beacon port value!");
        if (p.isEmpty())
            return QStringLiteral("One of the beacon port values is empty!");
    }
    quint32 value = 0;
    // The interval is kept in 16 bits: a larger one would silently become
    // another.
    if (!DigitsValue(interval, 65535, value))
        return QStringLiteral("Invalid interval value!");
    if (host.isEmpty())
        return QStringLiteral("Enter host address!");
    if (port.isEmpty())
        return QStringLiteral("Enter port number!");
    if (paclen.isEmpty())
        return QStringLiteral("Enter PacLen value!");
    // Port 0 and ports beyond 16 bits are no TCP port.
    if (!DigitsValue(port, 65535, value) || value == 0)
        return QStringLiteral("Invalid port value!");
    if (!OnlyDigits(paclen))
        return QStringLiteral("Invalid PacLen value!");
    // Any number of digits is compared as a number, however large.
    if (!DigitsValue(paclen, 255, value) || value < 20)
        return QStringLiteral("PacLen value must be in range of [20..255] bytes!");
    return {};
}

void StationSetupDialog::okClicked()
{
    const QString fault = FirstFault();
    if (!fault.isEmpty()) {
        z_.Dlg.Warning(fault);
        return;
    }
    if (Bytes(terminalCallField) != z_.Cfg.TerminalCall ||
        Bytes(mailboxCallField) != z_.Cfg.MbxCall)
        z_.Dlg.Information(QStringLiteral("Restart needed for updates to take effect!"));
    accept();
}

void StationSetupDialog::cancelClicked() { reject(); }

void stationSetupTriggered(Zelk& z)
{
    if (!z.StationSetupWin)
        return;
    StationSetupDialog& f = *z.StationSetupWin;
    TSettings& s = z.Cfg;
    TBeacon& b = z.Beacon;
    f.paclenField->setText(QString::number(s.Paclen));
    f.tncPortField->setText(QString::number(s.TncPort));
    f.beaconIntervalField->setText(QString::number(b.BeaconInterval));
    f.tncHostField->setText(Shown(s.TncHost));
    f.beaconPortsField->setText(Shown(b.BeaconPorts));
    f.beaconCallField->setText(Shown(b.BeaconCall));
    f.beaconDigiField->setText(Shown(b.BeaconDigi));
    f.terminalCallField->setText(Shown(s.IncomingCall));
    f.mailboxCallField->setText(Shown(s.MbxIncomingCall));
    if (z.Dlg.Exec(&f) != QDialog::Accepted)
        return;

    const quint32 interval = ValueOrZero(Trimmed(f.beaconIntervalField), 0xFFFFFFFFu);
    b.BeaconPorts = Trimmed(f.beaconPortsField);
    b.BeaconCall = Trimmed(f.beaconCallField);
    b.BeaconDigi = Trimmed(f.beaconDigiField);
    s.IncomingCall = Trimmed(f.terminalCallField);
    s.MbxIncomingCall = Trimmed(f.mailboxCallField);
    b.BeaconInterval = quint16(interval);
    // Plain text comparisons: a blank typed before the host counts as a change.
    const bool reopen = Bytes(f.tncHostField) != s.TncHost ||
                        Bytes(f.tncPortField) != QByteArray::number(s.TncPort);
    s.TncPort = quint16(ValueOrZero(Trimmed(f.tncPortField), 0xFFFFFFFFu));
    s.Paclen = quint16(ValueOrZero(Trimmed(f.paclenField), 0xFFFFFFFFu));
    s.TncHost = Trimmed(f.tncHostField);
    QString error;
    if (!SaveSettings(z, &error))
        z.Dlg.Warning(error);
    // The new address is in effect for this run even when it could not be
    // kept in the file, so the link follows it.
    if (reopen)
        CloseTnc(z.Link);
}
