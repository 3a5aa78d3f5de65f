#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
struct Zelk;

// "Remote Commands": how many rows an /MH reply lists, and whether stations
// on links that we started may use the slash commands too.
class RemoteSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemoteSettingsDialog(Zelk& z);

    // OK: closes with OK only when the MH-lines value is valid, else names
    // the fault and stays open.
    void okClicked();
    // Cancel.
    void cancelClicked();

    QLabel* mhLinesLabel = nullptr;
    QLineEdit* mhLinesField = nullptr;
    QCheckBox* outgoingCommandsBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    // Neither button answers the Escape key.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Zelk& z_;
};

// The warning for an MH-lines text as typed, empty when it is valid; *value
// gets the number then.
QString MHLinesFault(const QByteArray& typed, qint32* value = nullptr);

// Settings -> Remote Commands.
void remoteCommandsTriggered(Zelk& z);
