/*
 * Shows the station's configuration in a modal form and hands it back as one StationSetupFields
 * value. Run loads the fields through ShowValues, waits in Exec, and applies what Typed reads once
 * the result is Accepted. okClicked stands between: it checks the same Typed bytes with
 * StationSetupFault and keeps the dialog open on a fault. Text crosses between the widgets and the
 * core as ANSI bytes, converted in Bytes and SetField.
 */
#include "dialogs/station_setup_dialog.h"

#include "core/core.h"
#include "dialogs/upper_case_field.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bytes and SetField are the two directions of one conversion; a new field needs both, in Typed
// and in ShowValues.
QByteArray Bytes(const QLineEdit* edit) { return platform::UnicodeToAnsi(edit->text()); }
void SetField(QLineEdit* edit, const QByteArray& text)
{
    edit->setText(platform::AnsiToUnicode(text));
}

// Puts a field and its explanatory text side by side, so that a form layout can take them as one
// row. Adding the field to the inner layout makes the returned widget its parent; the dialog's own
// pointer to the field stays valid.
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

StationSetupDialog::StationSetupDialog(Core& core, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs)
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

    // The fields for calls and ports are kept in capitals; the host name, the interval, the TNC
    // port and Paclen stay as typed.
    for (QLineEdit* e :
         {terminalCallField, mailboxCallField, beaconCallField, beaconDigiField, beaconPortsField})
        KeepUpperCase(e);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    // Enter in one of the fields thus presses OK and runs the checks.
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
    // The button row must be in the layout before the size is fixed below, since sizeHint() counts
    // what the layout holds. The larger value wins in each direction: a hint of 300 by 320 gives
    // 300 by 344.
    layout->addLayout(buttons);
    // A fixed dialog; it grows only where the system's fonts need more room.
    setFixedSize(QSize(269, 344).expandedTo(sizeHint()));
}

// Reads the widgets as they are, without trimming or checking, so callers other than okClicked may
// get values that would not pass.
StationSetupFields StationSetupDialog::Typed() const
{
    StationSetupFields f;
    f.terminalCall = Bytes(terminalCallField);
    f.mailboxCall = Bytes(mailboxCallField);
    f.beaconCall = Bytes(beaconCallField);
    f.beaconDigipeaters = Bytes(beaconDigiField);
    f.beaconInterval = Bytes(beaconIntervalField);
    f.beaconPorts = Bytes(beaconPortsField);
    f.tncHost = Bytes(tncHostField);
    f.tncPort = Bytes(tncPortField);
    f.paclen = Bytes(paclenField);
    return f;
}

// Replaces the text of all nine fields, so nothing typed in an earlier, cancelled run survives.
void StationSetupDialog::ShowValues(const StationSetupFields& values)
{
    SetField(paclenField, values.paclen);
    SetField(tncPortField, values.tncPort);
    SetField(beaconIntervalField, values.beaconInterval);
    SetField(tncHostField, values.tncHost);
    SetField(beaconPortsField, values.beaconPorts);
    SetField(beaconCallField, values.beaconCall);
    SetField(beaconDigiField, values.beaconDigipeaters);
    SetField(terminalCallField, values.terminalCall);
    SetField(mailboxCallField, values.mailboxCall);
}

void StationSetupDialog::okClicked()
{
    // One snapshot serves both the fault check and the restart question.
    const StationSetupFields typed = Typed();
    const QString fault = StationSetupFault(typed);
    if (!fault.isEmpty()) {
        dialogs_.Warning(fault);
        return;
    }
    // Asked before accept(), while Run has not yet applied the new values. The message only
    // informs: the dialog closes as Accepted after it either way.
    if (core_.terminal.StationSetupNeedsRestart(typed))
        dialogs_.Information(QStringLiteral("Restart needed for updates to take effect!"));
    accept();
}

void StationSetupDialog::cancelClicked() { reject(); }

void StationSetupDialog::Run()
{
    ShowValues(core_.terminal.StationSetupValues());
    // The fields are read again after the dialog has closed; the widgets belong to the dialog
    // object and keep their text. Any other result leaves the configuration untouched.
    if (dialogs_.Exec(this) == QDialog::Accepted)
        core_.terminal.ApplyStationSetup(Typed());
}
