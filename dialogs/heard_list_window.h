#pragma once

#include "dialogs/connect_dialog.h"

#include <QByteArray>
#include <QDialog>

#include <optional>

class QAction;
class QTableWidget;
struct Zelk;

// The "MHeard list" window: the heard stations in a grid.
class HeardListWindow : public QDialog {
    Q_OBJECT
public:
    explicit HeardListWindow(Zelk& z);

    // Fills the grid from the heard list (left as it is when the list is empty).
    void FillGrid();
    // The grid back to its header and one empty row.
    void EmptyGrid();
    void connectTriggered();
    void copyTriggered();
    void clearListTriggered();
    // Width of the fourth column: the rest of the grid.
    void FitLastColumn();

    QTableWidget* heardGrid = nullptr;
    QAction* copyAction = nullptr;
    QAction* clearListAction = nullptr;
    QAction* connectAction = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Zelk& z_;
};

// Checks a connect to a heard station from its grid cells (the call as shown,
// with its digipeater mark); shows the refusal, if any, and gives the direct
// connect from the terminal call sign that may be made.
std::optional<TConnectRequest> HeardConnectRequest(Zelk& z, const QByteArray& portText,
                                                   const QByteArray& callText);
// Connects as HeardConnectRequest allows; false when the port text is no
// whole number (the window then stays open).
bool ConnectToHeardStation(Zelk& z, const QByteArray& portText, const QByteArray& callText);

void heardListTriggered(Zelk& z); // also the MHeard tool button
