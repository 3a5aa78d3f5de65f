#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
struct Zelk;

// "Station Setup": the station's call signs, the beacon and the address of
// the TNC server.
class StationSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit StationSetupDialog(Zelk& z);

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
    // The warning of the first check that fails, empty when all pass.
    QString FirstFault() const;

    Zelk& z_;
};

// Settings -> Station Setup.
void stationSetupTriggered(Zelk& z);
