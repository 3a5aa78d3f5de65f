#pragma once

#include <QDialog>

class QAction;
class QTableWidget;
class Core;
namespace platform {
class Dialogs;
}

// The "MHeard list" window: the heard stations in a grid.
class HeardListWindow : public QDialog {
    Q_OBJECT
public:
    HeardListWindow(Core& core, platform::Dialogs& dialogs, QWidget* parent);

    // Opens the window on the heard list; its result is Accepted once
    // "Connect to station" closed it (a refused connect does too).
    int Run();

    void connectTriggered();
    void copyTriggered();
    void clearListTriggered();

    QTableWidget* heardGrid = nullptr;
    QAction* copyAction = nullptr;
    QAction* clearListAction = nullptr;
    QAction* connectAction = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fills the grid from the heard list (left as it is when the list is empty).
    void FillGrid();
    // The grid back to its header and one empty row.
    void EmptyGrid();
    // Width of the fourth column: the rest of the grid.
    void FitLastColumn();

    Core& core_;
    platform::Dialogs& dialogs_;
};
