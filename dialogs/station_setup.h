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
    void Button1Click();
    // Cancel.
    void Button2Click();

    QLineEdit* Edit1 = nullptr; // terminal call sign
    QLineEdit* Edit9 = nullptr; // mailbox call sign, empty for none
    QLineEdit* Edit4 = nullptr; // beacon destination
    QLineEdit* Edit3 = nullptr; // beacon digipeaters
    QLineEdit* Edit2 = nullptr; // beacon interval, minutes
    QLineEdit* Edit5 = nullptr; // beacon ports
    QLineEdit* Edit6 = nullptr; // TNC host
    QLineEdit* Edit7 = nullptr; // TNC port
    QLineEdit* Edit8 = nullptr; // Paclen
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    // The warning of the first check that fails, empty when all pass.
    QString FirstFault() const;

    Zelk& z_;
};

// Settings -> Station Setup.
void Stationsetup1Click(Zelk& z);
