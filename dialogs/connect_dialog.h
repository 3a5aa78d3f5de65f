#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
struct Zelk;

// The "Connect" dialog: CallFrom, CallTo with the connect history, the
// digipeaters and the radio port.
class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectDialog(Zelk& z);

    // "Connect": checks the fields and closes with Accepted when all pass.
    void connectClicked();
    // "Cancel".
    void cancelClicked();
    // Enter acts as "Connect"; true when the key was taken.
    bool TakeEnterKey(int key);
    // The history buttons: "Add callsign", "Delete callsign", "Update record".
    void addCallClicked();
    void deleteCallClicked();
    void updateRecordClicked();
    // A pick from the CallTo list brings the stored path with it.
    void callToChanged();
    // The CallTo list from the history, keeping the typed text.
    void FillCallToCombo();

    // The fields as bytes.
    QByteArray CallFromText() const;
    QByteArray CallToText() const;
    QByteArray DigisText() const;

    QLineEdit* callFromField = nullptr;
    QComboBox* callToBox = nullptr;
    QToolButton* addCallButton = nullptr;
    QToolButton* deleteCallButton = nullptr;
    QToolButton* updateRecordButton = nullptr;
    QLineEdit* digisField = nullptr;
    QGroupBox* portsGroup = nullptr;
    QListWidget* portList = nullptr; // radio ports; the row is the 0-based port
    QPushButton* connectButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Zelk& z_;
};

// A connect that the checks let through.
struct TConnectRequest {
    int Channel = -1;
    QByteArray OwnCall;
    QByteArray RemoteCall;
    QByteArray Digipeaters;
    quint8 Port = 0; // 0-based
};

// After the dialog closed with OK and a port is selected: picks the channel,
// takes the calls (LastCallFrom without its "-0"), refuses what may not be
// connected with its warning. Nothing when refused; the calls of the request
// may still be empty, and then nothing is connected.
std::optional<TConnectRequest> ConnectDialogRequest(Zelk& z);

void connectButtonClicked(Zelk& z);
void disconnectButtonClicked(Zelk& z);
