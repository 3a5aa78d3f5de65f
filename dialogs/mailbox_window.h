#pragma once

#include "dialogs/mailbox_window_base.h"
#include "mailbox/mail_list_model.h"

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
class QTreeView;
class QWidget;
class MessageEditor;
class Core;
namespace platform {
class Dialogs;
}

// What UpdateRow does to the row of a message.
enum class RowUpdate { Refresh, Add, Remove };

// The "Mailbox" window: the stored messages under a filter, a preview of
// the selected one and the stations connected to the mailbox call sign.
class MailboxWindow : public MailboxWindowBase {
    Q_OBJECT
public:
    MailboxWindow(Core& core, platform::Dialogs& dialogs, QWidget* parent);
    // The editor that the actions fill; the program sets it once both exist.
    void SetMessageEditor(MessageEditor* editor) { messageEditor_ = editor; }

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

    void FillList(MailFilter filter);
    // markRead false: a selected row is previewed again but not marked read
    // (the operator has just chosen its type).
    void UpdateRow(qint32 number, RowUpdate mode, bool markRead = true);
    // UpdateRow's remove mode for each of these messages, in one pass.
    void RemoveRows(const QList<qint32>& numbers);
    // UpdateRow's refresh mode for the messages of these records (positions
    // in the index), in one pass.
    void RefreshRecords(const QList<int>& records, bool markRead = true);
    void ShowSelected(int row, bool markRead = true);
    void MarkReadIfMine(qint32 number, int row);
    void ClearPreview();
    // The filter list's item 1: "Mine" or "Mine (n)"; the selection stays.
    void ShowMineCount(int unread);
    // The active-connections list from the sessions' list.
    void ShowActiveConnections();

    // The selected filter item, MailFilter::None when none is selected.
    MailFilter FilterIndex() const;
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

    // The rows of the message list.
    MailListModel messageRows;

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
    QTreeView* messageList = nullptr;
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
    // Removes the marked rows (one flag per row) from the list.
    void RemoveMarkedRows(const std::vector<bool>& gone);
    void ScrollToSelected();

    Core& core_;
    platform::Dialogs& dialogs_;
    MessageEditor* messageEditor_ = nullptr;
    QByteArray previewText_;
    bool placed_ = false;
    int columnMinimum_[7] = {};
};
