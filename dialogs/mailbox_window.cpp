#include "dialogs/mailbox_window.h"

#include "app/program.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_sessions.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/menu_bar_keys.h"
#include "platform/text_fit.h"
#include "terminal/filters.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

constexpr int DesignWidth = 777;
constexpr int DesignHeight = 525;
constexpr int LeftColumnWidth = 129;
constexpr int PreviewHeight = 223;

struct ColumnLayout {
    const char* caption;
    int width;
    const char* widest; // the widest content the column is made room for
};
// A message number and a size have at most six digits (the numbers wrap at
// a million, a message is far below one), a call at most six characters.
constexpr ColumnLayout Columns[] = {
    {"MSG#", 43, "999999"},
    {"Type", 37, "PN"},
    {"From", 75, "WWWWWW"},
    {"To", 75, "WWWWWW"},
    {"Date/time", 85, "00-00-00 00:00"},
    {"Size", 55, "999999"},
    {"Title", 200, nullptr},
};
constexpr int TitleColumn = 6;

// Titles in capitals are common on the air: the column is made room for a
// title of full length in the widest capital.
QString WidestCell(int column)
{
    return column == TitleColumn ? QString(TitleWidth, QLatin1Char('W'))
                                 : QLatin1String(Columns[column].widest);
}

QString Screen(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }
QByteArray Bytes(const QString& text) { return platform::UnicodeToAnsi(text); }

// The six column texts and the caption of an index record.
struct RowContent {
    QByteArray number, status, from, to, date, size, title;
};

RowContent ContentOf(const TMailIndex& m, int i)
{
    return {m.Number[i], StatusText(m.TypeOf(i)), TrimText(m.From[i]), TrimText(m.To[i]), m.Date[i],
            m.Size[i],   TrimText(m.Title[i])};
}

// The column texts of a row; the caption only for a new row (an updated row
// keeps it).
void ShowRow(QTreeWidgetItem* item, const RowContent& r, bool caption)
{
    if (caption)
        item->setText(0, QString::number(NumberValue(r.number)));
    item->setText(1, Screen(r.status));
    item->setText(2, Screen(r.from));
    item->setText(3, Screen(r.to));
    item->setText(4, Screen(FormatMailDate(r.date)));
    item->setText(5, QString::number(NumberValue(r.size)));
    item->setText(6, Screen(r.title));
    item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
}

// Up to this many rows leave the list one by one; beyond, taking each out
// would move all the rows after it every time, and the list is put
// together again in one go instead.
constexpr int FewRows = 16;

} // namespace

void TMailView::Clear()
{
    for (QList<QByteArray>* l : {&Number, &Date, &Status, &Title, &From, &To, &Size})
        l->clear();
}

void TMailView::RemoveAt(int row)
{
    if (row < 0 || row >= Count())
        return;
    for (QList<QByteArray>* l : {&Number, &Date, &Status, &Title, &From, &To, &Size})
        l->removeAt(row);
}

void TMailView::RemoveRows(const std::vector<bool>& gone)
{
    for (QList<QByteArray>* l : {&Number, &Date, &Status, &Title, &From, &To, &Size})
        RemoveMarked(*l, gone);
}

int TMailView::Find(const QByteArray& number) const
{
    for (int i = 0; i < Count(); ++i)
        if (Number[i] == number)
            return i;
    return -1;
}

bool PassesFilter(const TMailIndex& index, int record, quint8 filter, const QByteArray& mineCall)
{
    const int kind = index.TypeOf(record) & 3;
    switch (filter) {
    case FilterMine:
        return kind == 0 && TrimText(index.To[record]) == mineCall;
    case FilterPersonal:
        return kind == 0;
    case FilterBulletins:
        return kind == 1;
    case FilterTraffic:
        return kind == 2;
    default:
        return true;
    }
}

MailboxWindow::MailboxWindow(Program& program, QWidget* parent)
    : MailboxWindowBase(parent), program_(program), core_(program.core), dialogs_(program.dialogs)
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
    filterList->setFixedHeight(filterList->sizeHintForRow(0) * 5 + 2 * filterList->frameWidth() +
                               4);
    leftLayout->addWidget(filterList);
    connectionsLabel = new QLabel(QStringLiteral("Active connections"), left);
    connectionsLabel->setAlignment(Qt::AlignCenter);
    connectionsLabel->setFrameShape(QFrame::StyledPanel);
    connectionsLabel->setMargin(3);
    leftLayout->addWidget(connectionsLabel);
    const int leftWidth = platform::LabelWidthFor(connectionsLabel, LeftColumnWidth);
    left->setFixedWidth(leftWidth);
    connectionList = new QListWidget(left);
    connectionList->setSelectionMode(QAbstractItemView::SingleSelection);
    leftLayout->addWidget(connectionList, 1);
    connectionMenu = new QMenu(this);
    disconnectAction = connectionMenu->addAction(QStringLiteral("Disconnect"));
    connectionList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(connectionList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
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
    messageList = new QTreeWidget(split);
    messageList->setColumnCount(int(std::size(Columns)));
    QStringList captions;
    for (const ColumnLayout& c : Columns)
        captions << QLatin1String(c.caption);
    messageList->setHeaderLabels(captions);
    messageList->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    messageList->setRootIsDecorated(false);
    messageList->setItemsExpandable(false);
    messageList->setUniformRowHeights(true);
    messageList->setAllColumnsShowFocus(true);
    messageList->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    messageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messageList->setAlternatingRowColors(true);
    QHeaderView* header = messageList->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(Columns[1].width);
    int columnsWidth = 0;
    for (int c = 0; c < int(std::size(Columns)); ++c) {
        columnMinimum_[c] = platform::ColumnWidthFor(messageList, QLatin1String(Columns[c].caption),
                                                     WidestCell(c), Columns[c].width);
        messageList->setColumnWidth(c, columnMinimum_[c]);
        columnsWidth += columnMinimum_[c];
    }
    // The header knows one minimum for all columns; each column keeps its own
    // width as its minimum. The last one stretches over the rest anyway.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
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
    previewHeader->setTextFormat(Qt::PlainText);
    previewHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    previewLayout->addWidget(previewHeader);
    previewPane = new QPlainTextEdit(preview);
    previewPane->setReadOnly(true);
    previewPane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    previewPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(10);
    previewPane->setFont(fixed);
    previewLayout->addWidget(previewPane, 1);
    split->addWidget(messageList);
    split->addWidget(preview);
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
                for (const QModelIndex& i : selected.indexes())
                    if (i.column() == 0)
                        messageListSelectionChanged(i.row(), true);
                for (const QModelIndex& i : deselected.indexes())
                    if (i.column() == 0)
                        messageListSelectionChanged(i.row(), false);
            });
    connect(disconnectAction, &QAction::triggered, this, [this] { disconnectTriggered(); });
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
    const MailboxView* view = &core_.Mbx.View;
    connect(view, &MailboxView::RowAdded, this,
            [this](const QByteArray& number) { UpdateRow(number, RowAdd); });
    connect(view, &MailboxView::RowsRefreshed, this,
            [this](const QList<int>& records) { RefreshRecords(records); });
    connect(view, &MailboxView::RowsRemoved, this, &MailboxWindow::RemoveRows);
    connect(view, &MailboxView::MailCountChanged, this, &MailboxWindow::ShowMineCount);
    connect(view, &MailboxView::ActiveConnectionsChanged, this,
            &MailboxWindow::ShowActiveConnections);

    SelectAllFilter();
    // The start counted the mail and reset the sessions before this window existed.
    ShowMineCount(core_.Mbx.Store.UnreadCount);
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

void MailboxWindow::SelectAllFilter()
{
    const QSignalBlocker quiet(filterList);
    filterList->setCurrentRow(FilterAll);
}

void MailboxWindow::WindowClosed() { core_.Mbx.View.SetWindowOpen(false); }

bool MailboxWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == messageList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (messageList->topLevelItemCount() > 0)
            deleteTriggered();
        return true;
    }
    if (watched == messageList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (messageList->topLevelItemCount() > 0)
            readTriggered();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MailboxWindow::exitTriggered() { done(QDialog::Rejected); }

void MailboxWindow::filterListClicked()
{
    ClearPreview();
    FillList(FilterIndex());
}

void MailboxWindow::messageListSelectionChanged(int row, bool selected)
{
    if (selected)
        ShowSelected(row);
}

void MailboxWindow::disconnectTriggered()
{
    const QList<QListWidgetItem*> chosen = connectionList->selectedItems();
    if (chosen.isEmpty())
        return;
    const QByteArray item = Bytes(chosen.first()->text());
    for (int s = 0; s < MailBoxCount; ++s) {
        const TMailBox& m = core_.Mbx.MailBoxes[s];
        if (m.linkState != LinkState::Free &&
            QByteArray::number(m.Port) + ':' + m.RemoteCall == item) {
            MbxDisconnect(core_, s);
            return;
        }
    }
}

quint8 MailboxWindow::FilterIndex() const
{
    const QList<QListWidgetItem*> chosen = filterList->selectedItems();
    return chosen.isEmpty() ? NoFilter : quint8(filterList->row(chosen.first()));
}

int MailboxWindow::SelectedRow() const
{
    const QList<QTreeWidgetItem*> chosen = messageList->selectedItems();
    return chosen.isEmpty() ? -1 : messageList->indexOfTopLevelItem(chosen.first());
}

void MailboxWindow::SelectRow(int row)
{
    QTreeWidgetItem* item = messageList->topLevelItem(row);
    if (!item)
        return;
    messageList->setCurrentItem(item);
    item->setSelected(true);
    messageList->setFocus();
    messageList->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void MailboxWindow::FillList(quint8 filter)
{
    MailView.Clear();
    messageList->setUpdatesEnabled(false);
    messageList->clear();
    const TMailIndex& m = core_.Mbx.Store.MailIndex;
    const QByteArray mine = MineCall(core_);
    QList<QTreeWidgetItem*> rows;
    for (int i = m.Count() - 1; i >= 0; --i) {
        if (!PassesFilter(m, i, filter, mine))
            continue;
        const RowContent r = ContentOf(m, i);
        MailView.Number.append(r.number);
        MailView.Date.append(r.date);
        MailView.Status.append(r.status);
        MailView.Title.append(r.title);
        MailView.From.append(r.from);
        MailView.To.append(r.to);
        MailView.Size.append(r.size);
        // Texts set while the row is not in the list yet cost no notice to the view.
        auto* item = new QTreeWidgetItem;
        ShowRow(item, r, true);
        rows.append(item);
    }
    messageList->addTopLevelItems(rows);
    messageList->setUpdatesEnabled(true);
}

void MailboxWindow::UpdateRow(const QByteArray& number, quint8 mode, bool markRead)
{
    const quint8 filter = FilterIndex();
    const TMailIndex& m = core_.Mbx.Store.MailIndex;
    const QByteArray mine = MineCall(core_);
    if (mode == RowAdd && m.Count() > 0) {
        const int last = m.Count() - 1;
        if (PassesFilter(m, last, filter, mine)) {
            const RowContent r = ContentOf(m, last);
            // A number that the store gave again replaced its old record:
            // the list keeps one row per message, as the store does.
            const int old = MailView.Find(r.number);
            if (old >= 0) {
                MailView.RemoveAt(old);
                delete messageList->takeTopLevelItem(old);
            }
            MailView.Number.insert(0, r.number);
            MailView.Date.insert(0, r.date);
            MailView.Status.insert(0, r.status);
            MailView.Title.insert(0, r.title);
            MailView.From.insert(0, r.from);
            MailView.To.insert(0, r.to);
            MailView.Size.insert(0, r.size);
            auto* item = new QTreeWidgetItem;
            ShowRow(item, r, true);
            messageList->insertTopLevelItem(0, item);
        }
    } else if (mode == RowRemove) {
        RemoveRows({number});
        return;
    } else if (mode == RowRefresh) {
        RefreshRecords({m.Find(number)}, markRead);
        return;
    }
    ScrollToSelected();
}

void MailboxWindow::RefreshRecords(const QList<int>& records, bool markRead)
{
    const quint8 filter = FilterIndex();
    const TMailIndex& m = core_.Mbx.Store.MailIndex;
    const QByteArray mine = MineCall(core_);
    // A record that no longer passes the filter keeps its old row.
    QHash<QByteArray, int> wanted; // number -> record
    wanted.reserve(records.size());
    for (const int record : records)
        if (record >= 0 && record < m.Count() && PassesFilter(m, record, filter, mine))
            wanted.insert(m.Number[record], record);
    const int selected = wanted.isEmpty() ? -1 : SelectedRow();
    bool selectedChanged = false;
    // The list tells its view of a row's first change after looking the row
    // up from its end: for many rows that is a walk along the list for each.
    // Quiet, the texts change in place and the view is drawn once.
    const bool many = wanted.size() > FewRows;
    std::optional<QSignalBlocker> quiet;
    if (many)
        quiet.emplace(messageList->model());
    for (int row = 0; row < MailView.Count() && !wanted.isEmpty(); ++row) {
        const auto at = wanted.constFind(MailView.Number[row]);
        if (at == wanted.constEnd())
            continue;
        const RowContent r = ContentOf(m, *at);
        MailView.Status[row] = r.status;
        MailView.From[row] = r.from;
        MailView.To[row] = r.to;
        MailView.Date[row] = r.date;
        MailView.Size[row] = r.size;
        MailView.Title[row] = r.title;
        ShowRow(messageList->topLevelItem(row), r, false);
        selectedChanged = selectedChanged || row == selected;
        wanted.erase(at);
    }
    if (many) {
        quiet.reset();
        messageList->viewport()->update();
    }
    if (selectedChanged)
        ShowSelected(selected, markRead);
    ScrollToSelected();
}

void MailboxWindow::RemoveRows(const QList<QByteArray>& numbers)
{
    const QSet<QByteArray> wanted(numbers.begin(), numbers.end());
    std::vector<bool> gone(size_t(MailView.Count()));
    int count = 0;
    for (int row = 0; row < MailView.Count(); ++row) {
        if (wanted.contains(MailView.Number[row])) {
            gone[size_t(row)] = true;
            ++count;
        }
    }
    if (count > 0)
        RemoveMarkedRows(gone, count);
    ScrollToSelected();
}

void MailboxWindow::RemoveMarkedRows(const std::vector<bool>& gone, int count)
{
    const int selected = SelectedRow();
    // The list would move the selection to a neighbour of a removed
    // selected row, unseen by the preview: nothing stays selected.
    const bool selectedGone = selected >= 0 && gone[size_t(selected)];
    MailView.RemoveRows(gone);
    {
        const QSignalBlocker quiet(messageList->selectionModel());
        if (count <= FewRows) {
            for (int row = int(gone.size()) - 1; row >= 0; --row)
                if (gone[size_t(row)])
                    delete messageList->takeTopLevelItem(row);
        } else {
            QTreeWidgetItem* keep =
                selected >= 0 && !selectedGone ? messageList->topLevelItem(selected) : nullptr;
            QScrollBar* bar = messageList->verticalScrollBar();
            const int scrolled = bar->value();
            const QList<QTreeWidgetItem*> rows = messageList->invisibleRootItem()->takeChildren();
            QList<QTreeWidgetItem*> kept;
            kept.reserve(rows.size() - count);
            for (qsizetype row = 0; row < rows.size(); ++row) {
                if (size_t(row) < gone.size() && gone[size_t(row)])
                    delete rows[row];
                else
                    kept.append(rows[row]);
            }
            messageList->addTopLevelItems(kept);
            if (keep) {
                messageList->setCurrentItem(keep);
                keep->setSelected(true);
            } else {
                messageList->doItemsLayout();
                bar->setValue(scrolled);
            }
        }
        if (selectedGone)
            messageList->selectionModel()->clear();
    }
    messageList->viewport()->update();
}

void MailboxWindow::ScrollToSelected()
{
    const QList<QTreeWidgetItem*> chosen = messageList->selectedItems();
    if (!chosen.isEmpty())
        messageList->scrollToItem(chosen.first(), QAbstractItemView::EnsureVisible);
}

void MailboxWindow::ShowSelected(int row, bool markRead)
{
    const QTreeWidgetItem* item = messageList->topLevelItem(row);
    if (!item || row >= MailView.Count())
        return;
    const QByteArray caption = Bytes(item->text(0));
    const QByteArray body = ReadMsgFile(core_, caption);
    previewText_ = body;
    previewText_.replace('\r', "\r\n");
    QString shown = Screen(previewText_);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    previewPane->setPlainText(shown);
    previewHeader->setText(Screen("MSG#:" + caption + " - From: " + MailView.From[row] + " - To: " +
                                  MailView.To[row] + " - Title: " + MailView.Title[row]));
    if (markRead)
        MarkReadIfMine(MailView.Number[row], row);
}

void MailboxWindow::MarkReadIfMine(const QByteArray& number, int row)
{
    const TMailIndex& m = core_.Mbx.Store.MailIndex;
    if (m.Count() == 0 || row < 0 || row >= MailView.Count())
        return;
    if (MailView.Status[row] != "PN" || MineCall(core_) != MailView.To[row])
        return;
    const int record = m.Find(number);
    if (record < 0)
        return;
    // Read only once "mailbox.idx" says so: otherwise the message would come
    // back unread at the next start, while this run counted it read. It is
    // marked read again at its next preview.
    if (!MarkRead(core_, {record}))
        return;
    UpdateRow(number, RowRefresh);
    UpdateMailInfo(core_);
}

void MailboxWindow::ClearPreview()
{
    previewHeader->clear();
    previewPane->clear();
    previewText_.clear();
}

void MailboxWindow::ShowMineCount(int unread)
{
    if (QListWidgetItem* item = filterList->item(FilterMine))
        item->setText(unread == 0 ? QStringLiteral("Mine")
                                  : QStringLiteral("Mine (%1)").arg(unread));
}

void MailboxWindow::ShowActiveConnections()
{
    const QList<QListWidgetItem*> chosen = connectionList->selectedItems();
    const QString keep = chosen.isEmpty() ? QString() : chosen.first()->text();
    connectionList->clear();
    for (const QByteArray& item : core_.Mbx.ActiveConnections)
        connectionList->addItem(Screen(item));
    if (!keep.isEmpty()) {
        const QList<QListWidgetItem*> same = connectionList->findItems(keep, Qt::MatchExactly);
        if (!same.isEmpty())
            same.first()->setSelected(true);
    }
}

QStringList MailboxWindow::PreviewLines() const
{
    QStringList lines;
    const QTextDocument* doc = previewPane->document();
    // The screen's line breaks are known only once the preview has its width.
    const bool laidOut = previewPane->isVisible();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!b.next().isValid() && text.isEmpty())
            break;
        if (laidOut) {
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
        lines << text;
    }
    return lines;
}

void MailboxWindow::ShowOnTop()
{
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

void MailboxWindow::OpenWindow()
{
    core_.Mbx.View.SetWindowOpen(true);
    ShowOnTop();
    FillList(FilterIndex());
    UpdateMailInfo(core_);
}
