/*
 * Shows the stored messages under a chosen filter above a preview of the selected one, and starts
 * the operator's tasks on them in a shared editor window. A filter change refills the whole list
 * from the store, while signals from the mailbox view add, refresh or remove single rows. A
 * selection runs through ShowSelected, which loads the preview and may mark the message read, and
 * that refreshes its row in turn. Reply, forward, edit and read take their text from the preview,
 * so it has to follow the selection. Without a message editor set, the tasks end without doing
 * anything.
 */
#include "dialogs/mailbox_window.h"

#include "core/core.h"
#include "dialogs/message_editor.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/menu_bar_keys.h"
#include "platform/text_fit.h"
#include "terminal/filters.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DesignWidth = 777;
constexpr int DesignHeight = 525;
constexpr int LeftColumnWidth = 129;
constexpr int PreviewHeight = 223;

// The design width goes into the measuring as the starting point, and the widest text lets the
// column grow where the font needs it. A null text is used for the title, whose sample WidestCell
// builds.
struct ColumnLayout {
    int width;
    const char* widest; // the widest content the column is made room for
};
// A message number and a size have at most six digits (the numbers wrap at
// a million, a message is far below one), a call at most six characters.
constexpr ColumnLayout Columns[MailListModel::ColumnCount] = {
    {43, "999999"},         {37, "PN"},     {75, "WWWWWW"}, {75, "WWWWWW"},
    {85, "00-00-00 00:00"}, {55, "999999"}, {200, nullptr},
};

// Titles in capitals are common on the air: the column is made room for a
// title of full length in the widest capital.
QString WidestCell(int column)
{
    return column == MailListModel::TitleColumn ? QString(TitleWidth, QLatin1Char('W'))
                                                : QLatin1String(Columns[column].widest);
}

// The mailbox works with ANSI bytes and the widgets with Unicode; texts are converted by these two
// where they pass from one to the other.
QString Screen(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }
QByteArray Bytes(const QString& text) { return platform::UnicodeToAnsi(text); }

// The operator's work on the messages.

const QStringList NewTypes = {QStringLiteral("Personal"), QStringLiteral("Bulletin"),
                              QStringLiteral("Traffic")};
// EditTypeItem returns positions in this list, so the order of the two must stay in step.
const QStringList EditTypes = {QStringLiteral("Personal Unread"), QStringLiteral("Personal Read"),
                               QStringLiteral("Bulletin"), QStringLiteral("Traffic")};

// The values index the Missing table in CheckAction: a new task needs its warning at the same
// position. Compose is 0 and returns before the table is read.
enum class Task { Compose, Reply, Forward, Edit, Delete, Open };

// The checks before an action; the selected row, or -1 when the action stops.
// Compose needs no row and gets 0 when it may go on.
int CheckAction(const MessageEditor* editor, platform::Dialogs& dialogs, const MailboxWindow& w,
                Task task)
{
    if (!editor)
        return -1;
    // Reading is let through while a message is being written. Deleting is refused as well,
    // although it does not use the editor.
    if (task != Task::Open && editor->busy) {
        dialogs.Warning(QStringLiteral("You must finished your last message"));
        return -1;
    }
    if (task == Task::Compose)
        return 0;
    const int row = w.SelectedRow();
    if (row < 0) {
        static constexpr const char* Missing[] = {"",
                                                  "Message for reply is not selected!",
                                                  "Message for forward is not selected!",
                                                  "Message for edit is not selected!",
                                                  "Message for delete is not selected!",
                                                  "Message for read is not selected!"};
        dialogs.Warning(QLatin1String(Missing[int(task)]));
        return -1;
    }
    return row < w.messageRows.Count() ? row : -1;
}

// The Type item for a row's status in the compose, reply, forward and read lists.
int NewTypeItem(const MailRecord& r)
{
    // The first letter decides, so what follows it in the status plays no part; a status with
    // neither letter counts as Personal.
    const QByteArray status = StatusText(r.type);
    if (status.startsWith('B'))
        return 1;
    if (status.startsWith('T'))
        return 2;
    return 0;
}

int EditTypeItem(const MailRecord& r)
{
    // Here the whole status counts, because this list tells read from unread: "PY" gives 1, while
    // "PN" and unknown texts end at 0, Personal Unread.
    const QByteArray s = TrimText(StatusText(r.type));
    if (s == "PY")
        return 1;
    if (s == "B")
        return 2;
    if (s == "T")
        return 3;
    return 0;
}

// One task's contents for the editor. fromEditable stands for the sender field alone, editable for
// the rest: editing in place sets both, a new message only the second, reading neither.
struct EditorContent {
    QString caption;
    const QStringList* types; // null: the list stays as the last action left it
    int typeItem;
    QByteArray from, to, title;
    QString body;
    bool fromEditable, editable;
};

void ShowEditor(MessageEditor& f, const EditorContent& c)
{
    if (c.types) {
        f.typeBox->clear();
        f.typeBox->addItems(*c.types);
    }
    // Must follow the filling of the box, because clear() loses the current item. With a null list
    // the index applies to the items already there.
    f.typeBox->setCurrentIndex(c.typeItem);
    f.fromField->setText(Screen(c.from));
    f.toField->setText(Screen(c.to));
    f.SetTitle(Screen(c.title));
    f.bodyEdit->setPlainText(c.body);
    f.fromField->setEnabled(c.fromEditable);
    f.toField->setEnabled(c.editable);
    f.titleField->setEnabled(c.editable);
    f.typeBox->setEnabled(c.editable);
    f.bodyEdit->setReadOnly(!c.editable);
    f.setWindowTitle(c.caption);
    f.show();
    f.raise();
    f.activateWindow();
}

// The row's fields as the list shows them.
struct RowFields {
    QByteArray from, to, title;
};

// Trimmed in one place, so that reply, forward, edit and read start from the same texts.
RowFields FieldsOf(const MailRecord& r)
{
    return {TrimText(r.From()), TrimText(r.To()), TrimText(r.Title())};
}

QString PreviewBody(const MailboxWindow& w)
{
    QString text = Screen(w.PreviewText());
    // Pairs first, then the single '\r' that are left. The other way round "a\r\nb" would become
    // "a\n\nb", with an empty line between.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

// Works in an order that matters: the widgets are built, the columns measured, the start size
// worked out from them, the signals connected, and the filter, mail count and connections set
// last. The message list is not filled here; OpenWindow does that.
MailboxWindow::MailboxWindow(Core& core, platform::Dialogs& dialogs, QWidget* parent)
    : MailboxWindowBase(parent), messageRows(this), core_(core), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Mailbox"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mainMenu = new QMenuBar(this);
    QMenu* file = mainMenu->addMenu(QStringLiteral("File"));
    exitAction = file->addAction(QStringLiteral("Exit"));
    layout->setMenuBar(mainMenu);
    platform::EnableMenuBarKeys(mainMenu);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(2, 2, 2, 2);
    body->setSpacing(3);
    layout->addLayout(body, 1);

    // Left column: the filters over the active connections.
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    filterList = new QListWidget(left);
    QFont filterFont = filterList->font();
    filterFont.setPointSize(10);
    filterList->setFont(filterFont);
    filterList->addItems({QStringLiteral("All"), QStringLiteral("Mine"), QStringLiteral("Personal"),
                          QStringLiteral("Bulletins"), QStringLiteral("Traffic")});
    filterList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for five rows at the height of the first, the frame at top and bottom and 4 pixels to
    // spare. The font and the items must be set before, since the height hint depends on them, and
    // a sixth filter would need the 5 raised.
    filterList->setFixedHeight(filterList->sizeHintForRow(0) * 5 + 2 * filterList->frameWidth() +
                               4);
    leftLayout->addWidget(filterList);
    connectionsLabel = new QLabel(QStringLiteral("Active connections"), left);
    connectionsLabel->setAlignment(Qt::AlignCenter);
    connectionsLabel->setFrameShape(QFrame::StyledPanel);
    connectionsLabel->setMargin(3);
    leftLayout->addWidget(connectionsLabel);
    // The label is the measure for the whole column, and the result is used again below for the
    // start width of the window.
    const int leftWidth = platform::LabelWidthFor(connectionsLabel, LeftColumnWidth);
    left->setFixedWidth(leftWidth);
    connectionList = new QListWidget(left);
    connectionList->setSelectionMode(QAbstractItemView::SingleSelection);
    leftLayout->addWidget(connectionList, 1);
    connectionMenu = new QMenu(this);
    disconnectAction = connectionMenu->addAction(QStringLiteral("Disconnect"));
    connectionList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(connectionList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position of this signal counts from the viewport of a scrolling widget, so the
        // viewport has to translate it, not the list.
        connectionMenu->popup(connectionList->viewport()->mapToGlobal(at));
    });
    body->addWidget(left);

    // Right: tool bar, message list and preview.
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    BuildToolBar(right);
    rightLayout->addWidget(toolBar);

    auto* split = new QSplitter(Qt::Vertical, right);
    split->setChildrenCollapsible(false);
    messageList = new QTreeView(split);
    messageList->setModel(&messageRows);
    messageList->setRootIsDecorated(false);
    messageList->setItemsExpandable(false);
    // Lets the view measure one row for all of them, which keeps long lists quick; it holds as
    // long as the rows have one height.
    messageList->setUniformRowHeights(true);
    messageList->setAllColumnsShowFocus(true);
    messageList->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    messageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messageList->setAlternatingRowColors(true);
    QHeaderView* header = messageList->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    // Column 1 has the smallest design width, 37. A larger minimum in the header would keep that
    // column from its own width.
    header->setMinimumSectionSize(Columns[1].width);
    int columnsWidth = 0;
    for (int c = 0; c < int(std::size(Columns)); ++c) {
        // Kept beyond the constructor, because the resize handler below holds the columns to these
        // widths.
        columnMinimum_[c] = platform::ColumnWidthFor(
            messageList, messageRows.headerData(c, Qt::Horizontal).toString(), WidestCell(c),
            Columns[c].width);
        messageList->setColumnWidth(c, columnMinimum_[c]);
        columnsWidth += columnMinimum_[c];
    }
    // The header knows one minimum for all columns; each column keeps its own
    // width as its minimum. The last one stretches over the rest anyway.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        // resizeSection sends this signal again, but then with the minimum itself, so the second
        // call finds nothing to do. With a minimum of 43, a drag to 40 is set back to 43 and ends
        // there. The last column is left out, as forcing a width on it would work against its
        // stretching.
        if (section < int(std::size(Columns)) - 1 && width < columnMinimum_[section])
            messageList->header()->resizeSection(section, columnMinimum_[section]);
    });
    // The selected row stays marked while another widget has the focus.
    QPalette pal = messageList->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    messageList->setPalette(pal);
    messageMenu = new QMenu(this);
    composeAction = messageMenu->addAction(QStringLiteral("Compose"));
    replyAction = messageMenu->addAction(QStringLiteral("Reply"));
    forwardAction = messageMenu->addAction(QStringLiteral("Forward"));
    editAction = messageMenu->addAction(QStringLiteral("Edit"));
    deleteAction = messageMenu->addAction(QStringLiteral("Delete"));
    messageList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(messageList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        messageMenu->popup(messageList->viewport()->mapToGlobal(at));
    });
    // The view gets the keys and its viewport the mouse, so eventFilter has to watch both.
    messageList->installEventFilter(this);
    messageList->viewport()->installEventFilter(this);

    auto* preview = new QWidget(split);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(1);
    previewHeader = new QLabel(preview);
    previewHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    previewHeader->setFrameShape(QFrame::StyledPanel);
    previewHeader->setMargin(3);
    // A title is text from a message. By default a label guesses the format, and a title that
    // looks like HTML would be drawn as rich text.
    previewHeader->setTextFormat(Qt::PlainText);
    // With its width ignored, a long title is cut at the edge instead of forcing the window wider.
    previewHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    previewLayout->addWidget(previewHeader);
    previewPane = new QPlainTextEdit(preview);
    previewPane->setReadOnly(true);
    previewPane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar that came and went would change the width of the text and with it the line breaks that
    // PreviewLines reads.
    previewPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(10);
    previewPane->setFont(fixed);
    previewLayout->addWidget(previewPane, 1);
    // Both are children of the splitter already. Adding them again puts the list at index 0 and
    // the preview at 1, which the stretch factors and sizes below rely on.
    split->addWidget(messageList);
    split->addWidget(preview);
    // Extra height goes to the list, while the preview keeps its size. At the start the list gets
    // 525 - 223 = 302 parts and the preview 223.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({DesignHeight - PreviewHeight, PreviewHeight});
    rightLayout->addWidget(split, 1);
    body->addWidget(right, 1);

    // The window starts at its design size, wider where the left column or
    // the columns of a full list (with its scroll bar) need more room in
    // this platform's fonts; the operator may still make it narrower.
    const QMargins margins = body->contentsMargins();
    const int listWidth = columnsWidth + platform::FrameAndScrollBarWidth(messageList);
    resize(std::max(DesignWidth,
                    margins.left() + leftWidth + body->spacing() + listWidth + margins.right()),
           DesignHeight);

    connect(exitAction, &QAction::triggered, this, [this] { exitTriggered(); });
    connect(filterList, &QListWidget::itemClicked, this, [this] { filterListClicked(); });
    // Moving through the filters with the keys changes the filter as a click does;
    // a mouse press moves the current row too, and its click follows.
    connect(filterList, &QListWidget::currentRowChanged, this, [this] {
        if (QApplication::mouseButtons() == Qt::NoButton)
            filterListClicked();
    });
    connect(messageList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // A selected row brings one index for each of its columns; taking column 0 alone
                // calls the handler once for the row and not once for each cell.
                for (const QModelIndex& i : selected.indexes())
                    if (i.column() == 0)
                        messageListSelectionChanged(i.row(), true);
                for (const QModelIndex& i : deselected.indexes())
                    if (i.column() == 0)
                        messageListSelectionChanged(i.row(), false);
            });
    connect(disconnectAction, &QAction::triggered, this, [this] { disconnectTriggered(); });
    // Ties a menu action or a tool button to the same method, since the two have different
    // signals. A sender of another kind would stay unconnected without a word.
    const auto hook = [this](QObject* sender, void (MailboxWindow::*action)()) {
        if (auto* a = qobject_cast<QAction*>(sender))
            connect(a, &QAction::triggered, this, [this, action] { (this->*action)(); });
        else if (auto* b = qobject_cast<QToolButton*>(sender))
            connect(b, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    };
    hook(composeButton, &MailboxWindow::composeTriggered);
    hook(replyButton, &MailboxWindow::replyTriggered);
    hook(forwardButton, &MailboxWindow::forwardTriggered);
    hook(editButton, &MailboxWindow::editTriggered);
    hook(deleteButton, &MailboxWindow::deleteTriggered);
    hook(composeAction, &MailboxWindow::composeTriggered);
    hook(replyAction, &MailboxWindow::replyTriggered);
    hook(forwardAction, &MailboxWindow::forwardTriggered);
    hook(editAction, &MailboxWindow::editTriggered);
    hook(deleteAction, &MailboxWindow::deleteTriggered);

    // The callers' changes while the window is open, the mail count and the
    // connections.
    const MailboxView* view = &core_.mailbox.view;
    connect(view, &MailboxView::RowAdded, this,
            [this](qint32 number) { UpdateRow(number, RowUpdate::Add); });
    connect(view, &MailboxView::RowsRefreshed, this,
            [this](const QList<int>& records) { RefreshRecords(records); });
    connect(view, &MailboxView::RowsRemoved, this, &MailboxWindow::RemoveRows);
    connect(&core_.mailbox.store, &MailStore::MailCountChanged, this,
            &MailboxWindow::ShowMineCount);
    connect(view, &MailboxView::ActiveConnectionsChanged, this,
            &MailboxWindow::ShowActiveConnections);

    SelectAllFilter();
    // The start counted the mail and reset the sessions before this window existed.
    ShowMineCount(core_.mailbox.store.UnreadCount());
    ShowActiveConnections();
}

void MailboxWindow::BuildToolBar(QWidget* parent)
{
    toolBar = new QWidget(parent);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    const auto add = [&](const char* hint, QStyle::StandardPixmap glyph) {
        auto* b = new QToolButton(toolBar);
        b->setText(QLatin1String(hint));
        b->setToolTip(QLatin1String(hint));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // A click on a button leaves the focus in the message list, so the Delete key goes on
        // working there.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    composeButton = add("Compose", QStyle::SP_FileIcon);
    replyButton = add("Reply", QStyle::SP_ArrowBack);
    forwardButton = add("Forward", QStyle::SP_ArrowForward);
    editButton = add("Edit", QStyle::SP_FileDialogContentsView);
    deleteButton = add("Delete", QStyle::SP_TrashIcon);
    bar->addStretch();
}

// With the signals of the list blocked, the change does not reach filterListClicked, which would
// clear the preview and fill the list. The item is selected all the same, so FilterIndex finds it.
void MailboxWindow::SelectAllFilter()
{
    const QSignalBlocker quiet(filterList);
    filterList->setCurrentRow(int(MailFilter::All));
}

// The counterpart of OpenWindow, which sets the same flag to true.
void MailboxWindow::WindowClosed() { core_.mailbox.view.SetWindowOpen(false); }

// Catches Delete in the message list and a double click on its rows before the view handles them.
// Both count as taken even when the list is empty, so the view does not act on them in its own
// way.
bool MailboxWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == messageList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (messageRows.Count() > 0)
            deleteTriggered();
        return true;
    }
    if (watched == messageList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (messageRows.Count() > 0)
            readTriggered();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MailboxWindow::exitTriggered() { done(QDialog::Rejected); }

void MailboxWindow::filterListClicked()
{
    // The refilled list need not hold the message shown so far, so the preview is emptied along
    // with it.
    ClearPreview();
    FillList(FilterIndex());
}

void MailboxWindow::messageListSelectionChanged(int row, bool selected)
{
    // The deselected row is passed over: when the selection moves, the newly selected row replaces
    // the preview.
    if (selected)
        ShowSelected(row);
}

void MailboxWindow::disconnectTriggered()
{
    const QList<QListWidgetItem*> chosen = connectionList->selectedItems();
    if (chosen.isEmpty())
        return;
    // The list holds nothing but texts, so the session is found by building the same text, port,
    // colon and call, as in "1:W0ABC". It must match the form used in activeConnections. Free
    // sessions are skipped, and when the connection has ended meanwhile nothing matches and
    // nothing happens.
    const QByteArray item = Bytes(chosen.first()->text());
    Mailbox& mailbox = core_.mailbox;
    for (int s = 0; s < MailboxSessionCount; ++s) {
        const MailboxSession& m = mailbox.sessions[s];
        if (m.linkState != LinkState::Free &&
            QByteArray::number(m.port) + ':' + m.remoteCall == item) {
            mailbox.MbxDisconnect(s);
            return;
        }
    }
}

// The row number is taken as the filter's value, so the items of filterList must stand in the
// order of MailFilter. With nothing selected the result is None.
MailFilter MailboxWindow::FilterIndex() const
{
    const QList<QListWidgetItem*> chosen = filterList->selectedItems();
    return chosen.isEmpty() ? MailFilter::None : MailFilter(filterList->row(chosen.first()));
}

// Gives the row in the filtered list, which is not the record's position in the store; -1 when
// none is selected.
int MailboxWindow::SelectedRow() const
{
    const QModelIndexList chosen = messageList->selectionModel()->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

void MailboxWindow::SelectRow(int row)
{
    if (row < 0 || row >= messageRows.Count())
        return;
    const QModelIndex at = messageRows.index(row, 0);
    messageList->setCurrentIndex(at);
    // Selecting a row that was not selected before sends selectionChanged, and that loads the
    // preview. A row outside the list was turned away above.
    messageList->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    messageList->setFocus();
    messageList->scrollTo(at, QAbstractItemView::EnsureVisible);
}

void MailboxWindow::FillList(MailFilter filter)
{
    messageRows.Fill(core_.mailbox.store.Records(), filter, core_.mailbox.MineCall());
}

// Brings one message of the list in line with the store. Add does not look at the number: it takes
// the last record of the store, so it must be called right after a record was appended. Refresh
// and Remove look the message up by its number.
void MailboxWindow::UpdateRow(qint32 number, RowUpdate mode, bool markRead)
{
    const MailStore& store = core_.mailbox.store;
    if (mode == RowUpdate::Add && store.Count() > 0) {
        const MailRecord& last = store.At(store.Count() - 1);
        if (PassesFilter(last, FilterIndex(), core_.mailbox.MineCall())) {
            // A number that the store gave again replaced its old record:
            // the list keeps one row per message, as the store does.
            messageRows.RemoveRow(messageRows.Find(last.number));
            // New messages go on top, so a row's place says nothing about the record's place in
            // the store.
            messageRows.InsertFirst(last);
        }
    } else if (mode == RowUpdate::Remove) {
        RemoveRows({number});
        return;
    } else if (mode == RowUpdate::Refresh) {
        // Find gives a negative position for an unknown number, which RefreshRecords drops. This
        // branch and the one above return early because the methods they call do the scrolling.
        RefreshRecords({store.Find(number)}, markRead);
        return;
    }
    ScrollToSelected();
}

// Takes positions in the store, not message numbers. The records are gathered by number first, so
// that one pass over the rows finds them all, and the pass ends early once none is left to find.
void MailboxWindow::RefreshRecords(const QList<int>& records, bool markRead)
{
    const MailFilter filter = FilterIndex();
    const MailStore& store = core_.mailbox.store;
    const QByteArray mine = core_.mailbox.MineCall();
    // A record that no longer passes the filter keeps its old row.
    QHash<qint32, int> wanted; // number -> record
    wanted.reserve(records.size());
    // Positions below 0 or past the end are dropped before At is called with them.
    for (const int record : records)
        if (record >= 0 && record < store.Count() && PassesFilter(store.At(record), filter, mine))
            wanted.insert(store.At(record).number, record);
    const int selected = wanted.isEmpty() ? -1 : SelectedRow();
    bool selectedChanged = false;
    QList<std::pair<int, MailRecord>> changed;
    for (int row = 0; row < messageRows.Count() && !wanted.isEmpty(); ++row) {
        const auto at = wanted.constFind(messageRows.Row(row).number);
        if (at == wanted.constEnd())
            continue;
        // Collected here and handed over in one call after the loop, so the rows stay unchanged
        // while they are searched.
        changed.append({row, store.At(*at)});
        selectedChanged = selectedChanged || row == selected;
        wanted.erase(at);
    }
    messageRows.SetRows(changed);
    // The preview shows fields and text of the selected message, so it is loaded again when that
    // row changed. This may mark the message read, which leads back here for one more round; that
    // round stops in MarkReadIfMine, as the status is no longer "PN".
    if (selectedChanged)
        ShowSelected(selected, markRead);
    ScrollToSelected();
}

// Turns the numbers into one flag for each row. With rows 7, 5, 3 and the numbers 5 and 9, the
// middle row is flagged; 9 has no row and is ignored. The list is left alone when no flag is set.
void MailboxWindow::RemoveRows(const QList<qint32>& numbers)
{
    const QSet<qint32> wanted(numbers.begin(), numbers.end());
    std::vector<bool> gone(size_t(messageRows.Count()));
    bool any = false;
    for (int row = 0; row < messageRows.Count(); ++row) {
        if (wanted.contains(messageRows.Row(row).number)) {
            gone[size_t(row)] = true;
            any = true;
        }
    }
    if (any)
        RemoveMarkedRows(gone);
    ScrollToSelected();
}

// Expects one flag for each row now in the list, since the selected row is used as an index into
// them.
void MailboxWindow::RemoveMarkedRows(const std::vector<bool>& gone)
{
    const int selected = SelectedRow();
    // The list would move the selection to a neighbour of a removed
    // selected row, unseen by the preview: nothing stays selected.
    const bool selectedGone = selected >= 0 && gone[size_t(selected)];
    {
        // Blocked so that the neighbour's selection does not load the preview, which could mark a
        // message read that the operator did not choose. The view does not hear of the change
        // either, hence the update of its viewport below.
        const QSignalBlocker quiet(messageList->selectionModel());
        messageRows.RemoveRows(gone);
        // Also drops the current row, so a later SelectRow counts as a new selection and loads the
        // preview.
        if (selectedGone)
            messageList->selectionModel()->clear();
    }
    messageList->viewport()->update();
}

void MailboxWindow::ScrollToSelected()
{
    const int row = SelectedRow();
    // EnsureVisible moves the list only when the row is out of sight, so an update does not make
    // it jump.
    if (row >= 0)
        messageList->scrollTo(messageRows.index(row, 0), QAbstractItemView::EnsureVisible);
}

// Loads the message file of a row into the preview. A row outside the list leaves the preview as
// it is.
void MailboxWindow::ShowSelected(int row, bool markRead)
{
    if (row < 0 || row >= messageRows.Count())
        return;
    const MailRecord r = messageRows.Row(row);
    const QByteArray caption = QByteArray::number(r.number);
    const QByteArray body = core_.mailbox.store.ReadMsgFile(caption);
    previewText_ = body;
    // The kept text has "\r\n" where the file has '\r': "a\rb" becomes "a\r\nb". It must be set
    // before the next line, because PreviewBody works from this text and folds each pair into one
    // '\n' for the pane.
    previewText_.replace('\r', "\r\n");
    previewPane->setPlainText(PreviewBody(*this));
    previewHeader->setText(Screen("MSG#:" + caption + " - From: " + TrimText(r.From()) + " - To: " +
                                  TrimText(r.To()) + " - Title: " + TrimText(r.Title())));
    // Comes last, because marking refreshes the row and can run this method again for it.
    if (markRead)
        MarkReadIfMine(r.number, row);
}

// Marks a message read when it is personal, unread and addressed to the operator's own call.
// Looking at the mail of another station leaves it unread.
void MailboxWindow::MarkReadIfMine(qint32 number, int row)
{
    MailStore& store = core_.mailbox.store;
    if (store.Count() == 0 || row < 0 || row >= messageRows.Count())
        return;
    const MailRecord& r = messageRows.Row(row);
    if (StatusText(r.type) != "PN" || core_.mailbox.MineCall() != TrimText(r.To()))
        return;
    // Looked up by number, because the list is filtered and newest first, so its row is not the
    // record's position.
    const int record = store.Find(number);
    if (record < 0)
        return;
    // Read only once "mailbox.idx" says so: otherwise the message would come
    // back unread at the next start, while this run counted it read. It is
    // marked read again at its next preview.
    if (!store.MarkRead({record}))
        return;
    // The row still shows the old status until it is copied anew from the store, and the mail
    // count follows after it.
    UpdateRow(number, RowUpdate::Refresh);
    core_.mailbox.UpdateMailInfo();
}

// The pane and the kept text must be emptied together: reply quotes the pane, while forward, edit
// and read take the kept text.
void MailboxWindow::ClearPreview()
{
    previewHeader->clear();
    previewPane->clear();
    previewText_.clear();
}

void MailboxWindow::ShowMineCount(int unread)
{
    // Three unread messages give "Mine (3)", none gives the plain name again.
    if (QListWidgetItem* item = filterList->item(int(MailFilter::Mine)))
        item->setText(unread == 0 ? QStringLiteral("Mine")
                                  : QStringLiteral("Mine (%1)").arg(unread));
}

void MailboxWindow::ShowActiveConnections()
{
    // The list is built anew and clear() deletes its items, so the choice is remembered by its
    // text and not by pointer or row. If that connection is gone, nothing is selected afterwards.
    const QList<QListWidgetItem*> chosen = connectionList->selectedItems();
    const QString keep = chosen.isEmpty() ? QString() : chosen.first()->text();
    connectionList->clear();
    for (const QByteArray& item : core_.mailbox.activeConnections)
        connectionList->addItem(Screen(item));
    if (!keep.isEmpty()) {
        const QList<QListWidgetItem*> same = connectionList->findItems(keep, Qt::MatchExactly);
        if (!same.isEmpty())
            same.first()->setSelected(true);
    }
}

// Gives the preview line by line for quoting, with a wrapped paragraph cut where the screen breaks
// it. A paragraph shown on three screen lines gives three entries, so each gets its own '>' in a
// reply.
QStringList MailboxWindow::PreviewLines() const
{
    QStringList lines;
    const QTextDocument* doc = previewPane->document();
    // The screen's line breaks are known only once the preview has its width.
    const bool laidOut = previewPane->isVisible();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        // A line break at the end leaves an empty last block: "a\nb\n" has the blocks "a", "b" and
        // "". It is dropped, or the reply would end in a bare '>'. An empty preview gives no lines
        // for the same reason.
        if (!b.next().isValid() && text.isEmpty())
            break;
        if (laidOut) {
            // Called for its effect, not its result: the layout of a plain text edit works out a
            // block's lines when asked, and the line count below is not known before that.
            doc->documentLayout()->blockBoundingRect(b);
            const QTextLayout* layout = b.layout();
            if (layout && layout->lineCount() > 1) {
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    lines << text.mid(line.textStart(), line.textLength());
                }
                continue;
            }
        }
        // Reached by a block that fits on one screen line, and by every block while the preview is
        // hidden; the text then goes in uncut.
        lines << text;
    }
    return lines;
}

void MailboxWindow::ShowOnTop()
{
    // The window is centred on the primary screen the first time only. Later it opens where the
    // operator left it.
    if (!placed_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

// Opens the window with the filter chosen last. The list is filled anew each time, so it does not
// depend on changes having reached it while the window was closed.
void MailboxWindow::OpenWindow()
{
    core_.mailbox.view.SetWindowOpen(true);
    ShowOnTop();
    FillList(FilterIndex());
    core_.mailbox.UpdateMailInfo();
}

void MailboxWindow::composeTriggered()
{
    // Composing needs no selected row: CheckAction gives 0 when it may go on, and a negative
    // result stops it.
    if (CheckAction(messageEditor_, dialogs_, *this, Task::Compose) < 0)
        return;
    ShowEditor(*messageEditor_, {QStringLiteral("Message Editor - Compose new message"),
                                 nullptr,
                                 0,
                                 core_.mailbox.MineCall(),
                                 {},
                                 {},
                                 {},
                                 false,
                                 true});
    messageEditor_->BeginTask(EditorMode::New);
}

void MailboxWindow::replyTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Reply);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    // The mark is looked for anywhere and in either case, so answers do not pile it up: "Re: test"
    // stays, "test" becomes "RE:test".
    const QByteArray title = UpperCaseText(v.title).contains("RE:") ? v.title : "RE:" + v.title;
    QString body;
    // Quotes the screen lines and not the kept text, so the quoted lines are as long as they were
    // in the preview.
    for (const QString& line : PreviewLines())
        body += QLatin1Char('>') + line + QLatin1Char('\n');
    ShowEditor(*messageEditor_,
               {QStringLiteral("Message Editor - Reply message"), &NewTypes, NewTypeItem(r),
                core_.mailbox.MineCall(), v.from, title, body, false, true});
    messageEditor_->BeginTask(EditorMode::New);
}

void MailboxWindow::forwardTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Forward);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    // Unlike a reply, this takes the kept text with its own line breaks, without the wrapping of
    // the screen.
    const QString body = QStringLiteral("-- Forward message from ") + Screen(v.from) +
                         QStringLiteral(":\n\n") + PreviewBody(*this);
    // The receiver is left empty for the operator to fill in. "FW:" is put in front each time, so
    // "FW:test" goes on as "FW:FW:test".
    ShowEditor(*messageEditor_, {QStringLiteral("Message Editor - Forward message"),
                                 &NewTypes,
                                 NewTypeItem(r),
                                 core_.mailbox.MineCall(),
                                 {},
                                 "FW:" + v.title,
                                 body,
                                 false,
                                 true});
    messageEditor_->BeginTask(EditorMode::New);
}

void MailboxWindow::editTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Edit);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    ShowEditor(*messageEditor_,
               {QStringLiteral("Message Editor - Edit message"), &EditTypes, EditTypeItem(r),
                v.from, v.to, v.title, PreviewBody(*this), true, true});
    // The number says which message the edit belongs to; compose, reply and forward begin their
    // task without one.
    messageEditor_->BeginTask(EditorMode::InPlace, r.number);
}

void MailboxWindow::readTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Open);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    ShowEditor(*messageEditor_,
               {QStringLiteral("Message Editor - Read message"), &NewTypes, NewTypeItem(r), v.from,
                v.to, v.title, PreviewBody(*this), false, false});
    // Sets the mode directly and does not call BeginTask, since the fields are locked and no
    // message is being written.
    messageEditor_->editMode = EditorMode::ReadOnly;
}

void MailboxWindow::deleteTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Delete);
    if (row < 0)
        return;
    if (!dialogs_.Confirm(QStringLiteral("Delete selected message?")))
        return;
    // Looked at again, because the list may have become shorter while the question was open.
    if (row >= messageRows.Count())
        return;
    // Copied out before the row is removed, as the warning and the update below still need it.
    const qint32 number = messageRows.Row(row).number;
    // The store goes first. If it refuses, the row stays in the list and the operator is told.
    if (!core_.mailbox.store.DeleteMessage(number)) {
        dialogs_.Warning(
            QStringLiteral("Message #%1 could not be deleted!").arg(QString::number(number)));
        return;
    }
    UpdateRow(number, RowUpdate::Remove);
    // The following message has moved up into the same row and is selected, or the one before when
    // the last row went: with row 4 of five deleted, qMin(4, 3) picks row 3. An emptied list has
    // nothing to select.
    const int rows = messageRows.Count();
    if (rows > 0)
        SelectRow(qMin(row, rows - 1));
    core_.mailbox.UpdateMailInfo();
}
