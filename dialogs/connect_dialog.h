#pragma once

#include "terminal/connect_request.h"

#include <QByteArray>
#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class Core;
namespace platform {
class Dialogs;
}

// The "Connect" dialog: CallFrom, CallTo with the connect history, the
// digipeaters and the radio port.
class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    ConnectDialog(Core& core, platform::Dialogs& dialogs, QWidget* parent);

    // Opens the dialog with the last CallFrom and the server's radio ports,
    // and connects as it closed. False when the connect was refused.
    bool Run();

    // "Connect": checks the fields and closes with Accepted when all pass.
    void connectClicked();
    // "Cancel".
    void cancelClicked();
    // The history buttons: "Add callsign", "Delete callsign", "Update record".
    void addCallClicked();
    void deleteCallClicked();
    void updateRecordClicked();
    // A pick from the CallTo list brings the stored path with it.
    void callToChanged();

    // The fields as bytes.
    QByteArray CallFromText() const;
    QByteArray CallToText() const;
    QByteArray DigisText() const;
    ConnectFields Typed() const;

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
    // Enter acts as "Connect"; true when the key was taken.
    bool TakeEnterKey(int key);
    // The CallTo list from the history, keeping the typed text.
    void FillCallToCombo();
    // The radio port picked in the list; nothing when none is.
    std::optional<quint8> ChosenPort() const;

    Core& core_;
    platform::Dialogs& dialogs_;
};
