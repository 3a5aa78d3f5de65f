#pragma once

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class Core;
namespace platform {
class Dialogs;
}

// "Remote Commands": how many rows an /MH reply lists, and whether stations
// on links that we started may use the slash commands too.
class RemoteSettingsDialog : public QDialog {
    Q_OBJECT
public:
    RemoteSettingsDialog(Core& core, platform::Dialogs& dialogs, QWidget* parent);

    // Opens the dialog on the settings in effect and takes what OK confirmed.
    void Run();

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
    Core& core_;
    platform::Dialogs& dialogs_;
};
