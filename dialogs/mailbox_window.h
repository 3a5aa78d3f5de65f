#pragma once

#include "dialogs/mailbox_window_base.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QWidget;
struct TMailIndex;
struct Core;
struct Program;
namespace platform {
class Dialogs;
}

// Filter items of the message list.
constexpr quint8 FilterAll = 0;
constexpr quint8 FilterMine = 1;
constexpr quint8 FilterPersonal = 2;
constexpr quint8 FilterBulletins = 3;
constexpr quint8 FilterTraffic = 4;
constexpr quint8 NoFilter = 255; // no filter item selected: everything is shown

// Modes of MailboxWindow::UpdateRow.
constexpr quint8 RowRefresh = 0;
constexpr quint8 RowAdd = 1;
constexpr quint8 RowRemove = 2;

// The values of the rows shown in the message list, entry i of every list
// belonging to row i. From, To and Title are trimmed; Number, Date and Size
// are the raw bytes of the index.
struct TMailView {
    QList<QByteArray> Number, Date, Status, Title, From, To, Size;

    int Count() const { return int(Number.size()); }
    void Clear();
    void RemoveAt(int row);
    // Removes every row marked in gone (one flag per row) in one pass.
    void RemoveRows(const std::vector<bool>& gone);
    // The row whose Number bytes equal these exactly, or -1.
    int Find(const QByteArray& number) const;
};

// Whether a record of the index is shown under the filter.
bool PassesFilter(const TMailIndex& index, int record, quint8 filter, const QByteArray& mineCall);

// The "Mailbox" window: the stored messages under a filter, a preview of
// the selected one and the stations connected to the mailbox call sign.
class MailboxWindow : public MailboxWindowBase {
    Q_OBJECT
public:
    MailboxWindow(Program& program, QWidget* parent);

    // Opens the window as the Mailbox tool button does: in front, its list
    // refilled, and open to the callers' changes until it closes.
    void OpenWindow();
    void SelectAllFilter();
    void exitTriggered();
    void filterListClicked();
    void messageListSelectionChanged(int row, bool selected);
    void disconnectTriggered();
    // The operator's work on the messages (tool bar, the list's menu, the
    // Delete key, a double click). Each refusal is a warning; the message
    // editor is filled for one task and shown.
    void composeTriggered();
    void replyTriggered();
    void forwardTriggered();
    void editTriggered();
    void deleteTriggered();
    void readTriggered();

    void FillList(quint8 filter);
    // markRead false: a selected row is previewed again but not marked read
    // (the operator has just chosen its type).
    void UpdateRow(const QByteArray& number, quint8 mode, bool markRead = true);
    // UpdateRow's remove mode for each of these messages, in one pass.
    void RemoveRows(const QList<QByteArray>& numbers);
    // UpdateRow's refresh mode for the messages of these records (positions
    // in the index), in one pass.
    void RefreshRecords(const QList<int>& records, bool markRead = true);
    void ShowSelected(int row, bool markRead = true);
    void MarkReadIfMine(const QByteArray& number, int row);
    void ClearPreview();
    // The filter list's item 1: "Mine" or "Mine (n)"; the selection stays.
    void ShowMineCount(int unread);
    // The active-connections list from the sessions' list.
    void ShowActiveConnections();

    // The selected filter item, NoFilter when none is selected.
    quint8 FilterIndex() const;
    // The selected row of the message list, or -1.
    int SelectedRow() const;
    // Selects, focuses and shows a row (which previews it).
    void SelectRow(int row);
    // The preview text: the previewed body with CR LF line ends.
    const QByteArray& PreviewText() const { return previewText_; }
    // The lines of the preview as it breaks them on the screen (wrapped
    // lines count as several), without a last empty line.
    QStringList PreviewLines() const;
    // Shows the window centred on the screen, or brings it to the front.
    void ShowOnTop();

    TMailView MailView;

    QMenuBar* mainMenu = nullptr;
    QAction* exitAction = nullptr;
    QListWidget* filterList = nullptr;
    QLabel* connectionsLabel = nullptr;
    QListWidget* connectionList = nullptr;
    QMenu* connectionMenu = nullptr;
    QAction* disconnectAction = nullptr;
    QWidget* toolBar = nullptr;
    QToolButton* composeButton = nullptr;
    QToolButton* replyButton = nullptr;
    QToolButton* forwardButton = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QTreeWidget* messageList = nullptr;
    QMenu* messageMenu = nullptr;
    QAction* composeAction = nullptr;
    QAction* replyAction = nullptr;
    QAction* forwardAction = nullptr;
    QAction* editAction = nullptr;
    QAction* deleteAction = nullptr;
    QLabel* previewHeader = nullptr;
    QPlainTextEdit* previewPane = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WindowClosed() override;
    void BuildToolBar(QWidget* parent);
    // Removes the marked rows (one flag per row) from MailView and the list.
    void RemoveMarkedRows(const std::vector<bool>& gone, int count);
    void ScrollToSelected();

    Program& program_;
    Core& core_;
    platform::Dialogs& dialogs_;
    QByteArray previewText_;
    bool placed_ = false;
    int columnMinimum_[7] = {};
};
