#pragma once

#include "terminal/station_setup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class Core;
namespace platform {
class Dialogs;
}

// "Station Setup": the station's call signs, the beacon and the address of
// the TNC server.
class StationSetupDialog : public QDialog {
    Q_OBJECT
public:
    StationSetupDialog(Core& core, platform::Dialogs& dialogs, QWidget* parent);

    // Opens the dialog on the values configured now and takes what OK
    // confirmed.
    void Run();
    // The fields as bytes.
    StationSetupFields Typed() const;

    // OK: runs the checks in their order and names the first fault; the
    // dialog closes with OK only when every check passes.
    void okClicked();
    // Cancel.
    void cancelClicked();

    QLineEdit* terminalCallField = nullptr;
    QLineEdit* mailboxCallField = nullptr; // mailbox call sign, empty for none
    QLineEdit* beaconCallField = nullptr;
    QLineEdit* beaconDigiField = nullptr;
    QLineEdit* beaconIntervalField = nullptr; // beacon interval, minutes
    QLineEdit* beaconPortsField = nullptr;
    QLineEdit* tncHostField = nullptr;
    QLineEdit* tncPortField = nullptr;
    QLineEdit* paclenField = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void ShowValues(const StationSetupFields& values);

    Core& core_;
    platform::Dialogs& dialogs_;
};
