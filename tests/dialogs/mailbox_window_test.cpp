/*
 * Drives the mailbox window over a real store in a program directory, without the main window.
 * Tests put messages into the store, act through the window's handlers or as a caller sending
 * lines to a session, and then compare three things that must agree: the rows in the view, the
 * window's own messageRows and the index file. Rows run from the newest message to the oldest, so
 * row 0 is the highest number, while records in the store stand in the order they were added. A
 * change to the store alone does not move a row; that takes UpdateRow, a refill or a caller's
 * command while the window is open.
 */
#include "mailbox_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using Kind = platform::ScriptedDialogs::Kind;

TEST_F(MailWindow, ToolButtonOpensTheWindowWithTheNewestMessageFirst)
{
    Put(1, 0, "DL1ABC", "DL9MB");
    Put(2, 1, "DL2XYZ", "ALL");
    Put(3, 2, "DL3QQ", "DB0XX");
    Open();
    EXPECT_TRUE(z.mailbox.view.WindowOpen());
    EXPECT_TRUE(W().isVisible());
    EXPECT_TRUE(z.mailbox.view.WindowOpen());
    EXPECT_EQ(Rows(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(W().messageRows.Count(), 3);
    // Message 1 alone is personal and addressed to the mailbox call. The call is set as DL9MB-8,
    // so its suffix does not count in the comparison.
    EXPECT_EQ(W().filterList->item(1)->text(), "Mine (1)");
    EXPECT_EQ(W().SelectedRow(), -1);

    W().close();
    EXPECT_FALSE(z.mailbox.view.WindowOpen());
    EXPECT_FALSE(W().isVisible());
    EXPECT_FALSE(z.mailbox.view.WindowOpen());
}

TEST_F(MailWindow, RowShowsTheStoredFieldsTrimmed)
{
    Put(42, 0, " DL1A ", "DL9MB", "  Hello there  ", "Hi\r");
    // A date that is no date-time shows as the date-time 0.
    EditRecord(0, [](MailRecord& r) { r.date = DateValue(QByteArray(8, '\xff')); });
    Open();
    ASSERT_EQ(Rows(), QList<int>{42});
    // The size is the body's length in bytes: "Hi" and its carriage return give 3.
    const QStringList expected = {"42", "PN",         "DL1A", "DL9MB", "30-12-99 00:00",
                                  "3",  "Hello there"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(Cell(0, c), expected[c]) << c;
    EXPECT_EQ(TrimText(W().messageRows.Row(0).Title()), "Hello there");
    EXPECT_EQ(TrimText(W().messageRows.Row(0).From()), "DL1A");
    EXPECT_EQ(W().messageRows.Row(0).number, 42);

    EditRecord(0, [](MailRecord& r) { r.date = When(); });
    // EditRecord changes the store behind the window's back, so the row shows the new date once
    // the list is filled again.
    W().FillList(MailFilter::All);
    EXPECT_EQ(Cell(0, 4), "20-12-26 08:30");
}

TEST_F(MailWindow, FiltersSelectByKindAndOwnCall)
{
    struct Msg {
        qint32 n;
        quint8 type;
        QByteArray to;
    };
    // Types 4 to 7 are types 0 to 3 with the read mark of 4 added, so 0 and 4 are personal, 1 and
    // 5 bulletins, 2 and 6 traffic, and 3 and 7 belong to no kind. "Mine" asks for a personal
    // message whose recipient is exactly the call without suffix: DL9MB-1 and dl9mb fail on the
    // call, messages 7 and 9 on the type.
    const Msg msgs[] = {{1, 0, "DL9MB"}, {2, 4, "DL9MB"}, {3, 0, "DL9MB-1"}, {4, 0, "dl9mb"},
                        {5, 1, "ALL"},   {6, 2, "DB0XX"}, {7, 3, "DL9MB"},   {8, 5, "ALL"},
                        {9, 6, "DL9MB"}, {10, 7, "X"}};
    for (const Msg& m : msgs)
        Put(m.n, m.type, "DL1ABC", m.to);
    struct Case {
        MailFilter filter;
        QList<int> rows;
    } const cases[] = {
        {MailFilter::All, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {MailFilter::Mine, {2, 1}},
        {MailFilter::Personal, {4, 3, 2, 1}},
        {MailFilter::Bulletins, {8, 5}},
        {MailFilter::Traffic, {9, 6}},
        {MailFilter::None, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    // None filters nothing and gives the same rows as All. Messages 7 and 10, which have no kind,
    // appear under these two alone.
    for (const Case& c : cases) {
        W().FillList(c.filter);
        EXPECT_EQ(Rows(), c.rows) << int(c.filter);
        EXPECT_EQ(W().messageRows.Count(), c.rows.size());
    }
    W().FillList(MailFilter::All);
    // With all ten rows shown, row 3 is message 7 and row 2 is message 8. A type without a text
    // gives an empty string in one case and two blanks in the other.
    EXPECT_EQ(Cell(3, 1), "");   // Type 3
    EXPECT_EQ(Cell(2, 1), "  "); // Type 5
}

TEST_F(MailWindow, EmptyStoreGivesAnEmptyListUnderEveryFilter)
{
    for (MailFilter f : {MailFilter::All, MailFilter::Mine, MailFilter::Personal,
                         MailFilter::Bulletins, MailFilter::Traffic}) {
        W().FillList(f);
        EXPECT_EQ(RowCount(), 0);
        EXPECT_EQ(W().messageRows.Count(), 0);
    }
}

// A preview has a side effect: unread mail to the mailbox call becomes read in the row, the store,
// the index file and the count on the "Mine" item. Mail to another call is previewed without any
// of this.
TEST_F(MailWindow, SelectingOwnUnreadMailMarksItReadAndSavesTheIndex)
{
    Put(1, 0, "DL1ABC", "DL9MB", "For me", "Line one\rLine two\r");
    Put(2, 0, "DL1ABC", "DL2XYZ", "For him");
    z.mailbox.UpdateMailInfo();
    Open();
    ASSERT_EQ(z.mailbox.store.UnreadCount(), 1);

    Select(1); // message 1
    // Bodies are stored with a bare carriage return at each line end. The pane gives them back as
    // line feeds, and PreviewText gives the same text with both characters.
    EXPECT_EQ(W().previewPane->toPlainText(), "Line one\nLine two\n");
    EXPECT_EQ(W().PreviewText(), "Line one\r\nLine two\r\n");
    EXPECT_EQ(W().previewHeader->text(), "MSG#:1 - From: DL1ABC - To: DL9MB - Title: For me");
    EXPECT_EQ(Cell(1, 1), "PY");
    EXPECT_EQ(Index().At(Record(1)).type, 4);
    // An index record takes 65 bytes and holds its type at byte 16. Reading the file shows that
    // the mark of 4 was saved and not just set in memory.
    EXPECT_EQ(ReadFile("mailbox.idx").at(16), '\x04');
    EXPECT_EQ(z.mailbox.store.UnreadCount(), 0);
    EXPECT_EQ(W().filterList->item(1)->text(), "Mine");

    Select(0); // message 2, to another call
    EXPECT_EQ(Cell(0, 1), "PN");
    EXPECT_EQ(Index().At(Record(2)).type, 0);
    // The second record starts at byte 65, so its type is at byte 81.
    EXPECT_EQ(ReadFile("mailbox.idx").at(65 + 16), '\0');
}

// The index file decides what counts as read. When it cannot be written, the change is taken back
// in memory, in the row and in the count, so that the window does not show a state that a restart
// would lose.
TEST_F(MailWindow, OwnMailStaysUnreadWhileTheIndexCannotBeSaved)
{
    Put(1, 0, "DL1ABC", "DL9MB", "For me", "Line one\r");
    Put(2, 1, "DL1ABC", "ALL");
    z.mailbox.UpdateMailInfo();
    Open();
    const QByteArray before = ReadFile("mailbox.idx");
    // A read-only index makes the save fail, while the body file can still be read for the
    // preview.
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));

    Select(1); // message 1
    EXPECT_EQ(W().previewPane->toPlainText(), "Line one\n") << "previewed all the same";
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
    EXPECT_EQ(Index().At(Record(1)).type, 0) << "as the file still has it";
    EXPECT_EQ(Cell(1, 1), "PN");
    EXPECT_EQ(StatusText(W().messageRows.Row(1).type), "PN");
    EXPECT_EQ(z.mailbox.store.UnreadCount(), 1);
    EXPECT_EQ(W().filterList->item(1)->text(), "Mine (1)");

    // Once the index can be written, previewing it again marks it read.
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Row 1 is still selected, and selecting it again would be no change. Going to the other row
    // first makes the next selection start a new preview.
    Select(0);
    Select(1);
    EXPECT_EQ(Cell(1, 1), "PY");
    EXPECT_EQ(ReadFile("mailbox.idx").at(16), '\x04');
    EXPECT_EQ(z.mailbox.store.UnreadCount(), 0);
}

TEST_F(MailWindow, MissingBodyPreviewsEmpty)
{
    Put(5, 1, "DL1ABC", "ALL", "No body", "");
    Open();
    // Without this text the pane would be empty anyway, and the test could not tell a cleared pane
    // from an untouched one.
    W().previewPane->setPlainText("old");
    Select(0);
    EXPECT_EQ(W().previewPane->toPlainText(), "");
    EXPECT_EQ(W().previewHeader->text(), "MSG#:5 - From: DL1ABC - To: ALL - Title: No body");
}

TEST_F(MailWindow, FilterClickClearsSelectionAndPreview)
{
    Put(1, 1, "DL1ABC", "ALL");
    Open();
    Select(0);
    ASSERT_FALSE(W().previewPane->toPlainText().isEmpty());
    // The message is a bulletin and passes the new filter as well. Its row stays in the list, so
    // the selection and preview go because of the click and not because the row disappeared.
    ClickFilter(MailFilter::Bulletins);
    EXPECT_EQ(W().FilterIndex(), MailFilter::Bulletins);
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_EQ(W().SelectedRow(), -1);
    EXPECT_TRUE(W().previewPane->toPlainText().isEmpty());
    EXPECT_TRUE(W().previewHeader->text().isEmpty());
}

TEST_F(MailWindow, ReopeningKeepsTheFilterAndThePreview)
{
    Put(1, 1, "DL1ABC", "ALL");
    Put(2, 0, "DL1ABC", "DL2XYZ");
    Open();
    ClickFilter(MailFilter::Bulletins);
    Select(0);
    W().close();
    // The new label must not disturb the current item, since the filter is taken from it when the
    // window opens again.
    z.mailbox.UpdateMailInfo(); // relabels item 1 while the window is closed
    Open();
    EXPECT_EQ(W().FilterIndex(), MailFilter::Bulletins);
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_EQ(W().previewPane->toPlainText(), "Body\n");
}

// UpdateRow takes a message number and a mode, and reads the record from the store, so the store
// has to be changed first. The active filter decides whether an added or refreshed record reaches
// the list.
TEST_F(MailWindow, RowsFollowTheStoreOneByOne)
{
    Put(1, 0, "DL1ABC", "DL9MB");
    Open();
    ClickFilter(MailFilter::Personal);

    // A bulletin does not pass "Personal" and adds nothing.
    Put(2, 1, "DL1ABC", "ALL");
    W().UpdateRow(2, RowUpdate::Add);
    EXPECT_EQ(Rows(), QList<int>{1});
    Put(3, 0, "DL1ABC", "DL2XYZ", "New");
    W().UpdateRow(3, RowUpdate::Add);
    EXPECT_EQ(Rows(), (QList<int>{3, 1}));
    EXPECT_EQ(TrimText(W().messageRows.Row(0).Title()), "New");

    // A change that still passes replaces the row's texts.
    EditRecord(Record(3), [](MailRecord& r) { r.SetTitle("Changed"); });
    W().UpdateRow(3, RowUpdate::Refresh);
    EXPECT_EQ(Cell(0, 6), "Changed");
    // One that no longer passes keeps the old row.
    EditRecord(Record(3), [](MailRecord& r) {
        r.type = TrafficType;
        r.SetTitle("Traffic");
    });
    W().UpdateRow(3, RowUpdate::Refresh);
    EXPECT_EQ(Cell(0, 6), "Changed");
    EXPECT_EQ(Cell(0, 1), "PN");

    // Unknown numbers and modes change nothing.
    W().UpdateRow(99, RowUpdate::Refresh);
    W().UpdateRow(99, RowUpdate::Remove);
    W().UpdateRow(3, RowUpdate(7));
    EXPECT_EQ(Rows(), (QList<int>{3, 1}));

    // Remove does not ask the store: record 3 is still there, and its row goes all the same.
    W().UpdateRow(3, RowUpdate::Remove);
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_EQ(W().messageRows.Count(), 1);
    EXPECT_EQ(W().messageRows.Row(0).number, 1);
}

TEST_F(MailWindow, AReplacedNumberKeepsOneRow)
{
    Put(1, 1, "DL1ABC", "ALL", "Old");
    Open();
    Put(1, 1, "DL1ABC", "ALL", "New");
    // Adding a number that already has a row renews that row instead of placing a second one
    // beside it.
    W().UpdateRow(1, RowUpdate::Add);
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_EQ(Cell(0, 6), "New");
}

TEST_F(MailWindow, UpdatingTheSelectedRowPreviewsItAgain)
{
    Put(1, 1, "DL1ABC", "ALL", "Title", "First\r");
    Open();
    Select(0);
    // This changes the body file and nothing in the record, so the new text can reach the pane
    // only if the refresh reads the file again.
    z.mailbox.store.WriteMsgFile("1", "Second\r");
    W().UpdateRow(1, RowUpdate::Refresh);
    EXPECT_EQ(W().previewPane->toPlainText(), "Second\n");
}

TEST_F(MailWindow, MineCountLabelKeepsTheFilterSelection)
{
    Put(1, 0, "DL1ABC", "DL9MB");
    Put(2, 0, "DL1ABC", "DL9MB");
    ClickFilter(MailFilter::Mine);
    // The count changes the text of the very item that is selected, from "Mine" to "Mine (2)", and
    // the filter must stay on it.
    z.mailbox.UpdateMailInfo();
    EXPECT_EQ(W().filterList->item(1)->text(), "Mine (2)");
    EXPECT_EQ(W().FilterIndex(), MailFilter::Mine);
}

TEST_F(MailWindow, DisconnectTakesTheSessionOfTheSelectedItem)
{
    z.terminal.link.tncState = TncState::Active;
    z.mailbox.MbxOpen(0, 0, "DL9MB-8", "DL1ABC");
    z.mailbox.MbxOpen(3, 1, "DL9MB-8", "DL2XYZ-5");
    ASSERT_EQ(W().connectionList->count(), 2);
    // The number in an item is the second argument of MbxOpen, not the index of the session:
    // session 3 was opened with 1 and shows as "1:". Disconnecting therefore has to find the
    // session from the item and cannot use the number or the row as an index.
    EXPECT_EQ(W().connectionList->item(1)->text(), "1:DL2XYZ-5");

    W().disconnectTriggered(); // nothing selected
    EXPECT_EQ(z.mailbox.sessions[0].linkState, LinkState::Linked);
    EXPECT_EQ(z.mailbox.sessions[3].linkState, LinkState::Linked);

    W().connectionList->item(1)->setSelected(true);
    W().disconnectTriggered();
    EXPECT_EQ(z.mailbox.sessions[3].linkState, LinkState::Disconnecting);
    EXPECT_EQ(z.mailbox.sessions[0].linkState, LinkState::Linked);

    // An item that no session gives any more.
    W().connectionList->addItem("2:NOBODY");
    W().connectionList->item(2)->setSelected(true);
    W().disconnectTriggered();
    EXPECT_EQ(z.mailbox.sessions[0].linkState, LinkState::Linked);

    z.mailbox.MbxReset(3);
    EXPECT_EQ(W().connectionList->count(), 1);
    EXPECT_EQ(W().connectionList->item(0)->text(), "0:DL1ABC");

    // A free session reads "0:" too; the item is the occupied one's.
    z.mailbox.MbxReset(0);
    z.mailbox.MbxOpen(5, 0, "DL9MB-8", "");
    ASSERT_EQ(W().connectionList->count(), 1);
    W().connectionList->item(0)->setSelected(true);
    W().disconnectTriggered();
    EXPECT_EQ(z.mailbox.sessions[5].linkState, LinkState::Disconnecting);
}

// Being visible and being open to callers are two separate states. OpenWindow sets WindowOpen and
// exitTriggered clears it, while leaving the editor brings back the visible window without
// touching WindowOpen.
TEST_F(MailWindow, CallerChangesReachOnlyAnOpenWindow)
{
    EXPECT_FALSE(z.mailbox.view.WindowOpen());
    Open();
    EXPECT_TRUE(z.mailbox.view.WindowOpen());
    W().exitTriggered();
    EXPECT_FALSE(z.mailbox.view.WindowOpen());
    // The editor shows the window again without opening it for the callers.
    E().show();
    E().exitTriggered();
    EXPECT_TRUE(W().isVisible());
    EXPECT_FALSE(z.mailbox.view.WindowOpen());
}

TEST_F(MailWindow, RemovingTheSelectedRowLeavesNothingSelected)
{
    Put(1, 1, "DL1ABC", "ALL");
    Put(2, 1, "DL1ABC", "ALL");
    Put(3, 1, "DL1ABC", "ALL");
    Open();
    Select(2); // message 1
    // The rows are messages 3, 2 and 1 with message 1 selected in row 2. Taking out message 2
    // above it moves the selection to row 1.
    W().UpdateRow(2, RowUpdate::Remove);
    EXPECT_EQ(W().SelectedRow(), 1); // the selection moves with its row
    // Now the selected row itself goes. The selection must not pass to message 3, since selecting
    // a row previews it and can mark it read.
    W().UpdateRow(1, RowUpdate::Remove);
    EXPECT_EQ(W().SelectedRow(), -1);
    EXPECT_EQ(Rows(), QList<int>{3});
}

TEST_F(MailWindow, ControlsCarryTheirTexts)
{
    EXPECT_EQ(W().windowTitle(), "Mailbox");
    EXPECT_TRUE(W().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(W().isModal());
    ASSERT_EQ(W().mainMenu->actions().size(), 1);
    EXPECT_EQ(W().mainMenu->actions()[0]->text(), "File");
    EXPECT_EQ(W().exitAction->text(), "Exit");

    QStringList filters;
    for (int i = 0; i < W().filterList->count(); ++i)
        filters << W().filterList->item(i)->text();
    // The order matters as well as the texts: a filter's number is used as its row in this list.
    EXPECT_EQ(filters, (QStringList{"All", "Mine", "Personal", "Bulletins", "Traffic"}));
    EXPECT_EQ(W().FilterIndex(), MailFilter::All);
    EXPECT_EQ(W().filterList->font().pointSize(), 10);
    EXPECT_EQ(W().connectionsLabel->text(), "Active connections");
    EXPECT_EQ(W().disconnectAction->text(), "Disconnect");

    QStringList hints, popup;
    // The buttons are listed in the order of the popup menu, and both are held against one list,
    // so each action keeps the same name in both places.
    for (QToolButton* b :
         {W().composeButton, W().replyButton, W().forwardButton, W().editButton, W().deleteButton})
        hints << b->toolTip();
    for (QAction* a : W().messageMenu->actions())
        popup << a->text();
    const QStringList actions = {"Compose", "Reply", "Forward", "Edit", "Delete"};
    EXPECT_EQ(hints, actions);
    EXPECT_EQ(popup, actions);

    QStringList columns;
    for (int c = 0; c < W().messageList->model()->columnCount(); ++c)
        columns << W().messageList->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(columns, (QStringList{"MSG#", "Type", "From", "To", "Date/time", "Size", "Title"}));
    EXPECT_EQ(W().messageList->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(W().messageList->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(W().messageList->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(W().previewPane->isReadOnly());
    EXPECT_EQ(W().previewPane->font().family(), "Courier New");
    EXPECT_EQ(W().previewPane->font().pointSize(), 10);
    EXPECT_EQ(W().previewPane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(MailWindow, ColumnsKeepTheirWidthAsMinimum)
{
    // These are the first six columns. The title column has no entry here and is checked on its
    // own at the end.
    const int widths[] = {43, 37, 75, 75, 85, 55};
    QHeaderView* header = W().messageList->header();
    for (int c = 0; c < int(std::size(widths)); ++c) {
        // QHeaderView has one minimum size for all its sections, so a separate minimum for each
        // column has to be kept by the window. Shrinking to 5 must stop at the column's own width,
        // and widening to 300 must be left alone.
        header->resizeSection(c, 5);
        EXPECT_GE(header->sectionSize(c), widths[c]) << c;
        header->resizeSection(c, 300);
        EXPECT_EQ(header->sectionSize(c), 300) << c;
    }
    // Even with the other six columns at 300, the title keeps at least 200.
    EXPECT_GE(W().messageList->columnWidth(6), 200);
}

TEST_F(MailWindow, EscapeDoesNotCloseTheWindow)
{
    Open();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Qt passes a key that a widget does not accept on to its parent. The key sent to the list can
    // thus reach the window, where a QDialog would by default take Escape as a wish to close.
    QApplication::sendEvent(W().messageList, &escape);
    EXPECT_TRUE(W().isVisible());
    EXPECT_TRUE(z.mailbox.view.WindowOpen());
}

// While the window is open, what a caller reads, kills or sends shows up in the rows at once.
// While it is closed, the store changes and the rows stay as they were until OpenWindow fills them
// again.
TEST_F(MailWindow, CallerChangesReachTheRowsOnlyWhileTheWindowIsOpen)
{
    Put(1, 0, "DL2CD", "DL1ABC", "For the caller");
    Put(2, 1, "DL1ABC", "ALL", "Old news");
    z.mailbox.MbxOpen(0, 0, z.terminal.settings.mailboxCall, "DL1ABC");
    z.mailbox.sessions[0].outstanding = 20; // replies stay in the send buffer
    // Sends several lines as the caller would, each ended by a carriage return. A bar separates
    // the lines in the argument, so it cannot be part of the text.
    const auto say = [this](const QByteArray& lines) {
        for (const QByteArray& line : lines.split('|'))
            z.mailbox.MbxReceive(0, line + "\r");
    };

    Open();
    say("R 1"); // read by its recipient
    EXPECT_EQ(Cell(1, 1), "PY");
    say("K 2");
    EXPECT_EQ(Rows(), QList<int>{1});
    // Four lines make one bulletin: the command with the recipient, the title, one line of text
    // and the end mark. It becomes message 3, one above the last number used.
    say("SB ALL|News|Text|/EX");
    EXPECT_EQ(Rows(), (QList<int>{3, 1}));
    EXPECT_EQ(Cell(0, 6), "News");
    Put(4, 0, "DL2CD", "DL1ABC", "Second");
    W().UpdateRow(4, RowUpdate::Add);

    W().exitTriggered();
    say("R 4|K 3|SB ALL|More|Text|/EX");
    // These three checks show that the store did change: 4 is read, 3 is gone and 5 has arrived.
    // Without them, unchanged rows could also mean that the commands had failed.
    ASSERT_EQ(Index().At(Record(4)).type, 4);
    ASSERT_EQ(Record(3), -1);
    ASSERT_GE(Record(5), 0);
    EXPECT_EQ(Rows(), (QList<int>{4, 3, 1}));
    EXPECT_EQ(Cell(0, 1), "PN");

    // Shown again by the editor, the window is still closed to the callers.
    E().show();
    E().exitTriggered();
    ASSERT_TRUE(W().isVisible());
    say("K 4");
    EXPECT_EQ(Rows(), (QList<int>{4, 3, 1}));

    Open(); // the tool button refills it and opens it to them again
    // The refill catches up with everything missed: 3 and 4 were killed and 5 was added, which
    // leaves 5 and 1.
    EXPECT_EQ(Rows(), (QList<int>{5, 1}));
    say("K 5");
    EXPECT_EQ(Rows(), QList<int>{1});
}

TEST_F(MailWindow, ACallersKillOfManyMessagesTakesTheirRowsAndKeepsTheSelection)
{
    // Odd numbers are personal mail to the caller and even ones bulletins to all, 20 of each.
    // Every second row belongs to the caller, so the rows to be removed do not form one block.
    for (qint32 n = 1; n <= 40; ++n)
        Put(n, n % 2 ? 0 : 1, "DL2CD", n % 2 ? "DL1ABC" : "ALL");
    z.mailbox.MbxOpen(0, 0, z.terminal.settings.mailboxCall, "DL1ABC");
    z.mailbox.sessions[0].outstanding = 20; // replies stay in the send buffer
    Open();
    // Reads the numbers from messageRows, while Rows reads them from the view's model. Both must
    // lose the same rows, or a selected row would stand for another message than the one shown.
    const auto shown = [this] {
        QList<int> out;
        for (int row = 0; row < W().messageRows.Count(); ++row)
            out << W().messageRows.Row(row).number;
        return out;
    };
    QList<int> bulletins;
    for (int n = 40; n >= 2; n -= 2)
        bulletins << n;

    // Row 0 is message 40, so row 20 is message 20, a bulletin that the kill spares. Ten of the
    // caller's messages lie above it (39, 37 and so on down to 21), so it ends up in row 10.
    Select(20); // message 20
    z.mailbox.MbxReceive(0, "KM\r");
    EXPECT_EQ(Rows(), bulletins);
    EXPECT_EQ(shown(), bulletins);
    ASSERT_EQ(W().SelectedRow(), 10);
    EXPECT_EQ(Cell(10, 0), "20") << "the selection stays on its message";

    // Twenty new personal messages come on top of the bulletins, so row 0 is message 60 and goes
    // with the next kill.
    for (qint32 n = 41; n <= 60; ++n) {
        Put(n, 0, "DL2CD", "DL1ABC");
        W().UpdateRow(n, RowUpdate::Add);
    }
    Select(0); // message 60
    z.mailbox.MbxReceive(0, "KM\r");
    EXPECT_EQ(Rows(), bulletins);
    EXPECT_EQ(shown(), bulletins);
    EXPECT_EQ(W().SelectedRow(), -1) << "the selected row went";
}

TEST_F(MailWindow, ACallersReadOfAllHisMailTurnsEachRowReadAndPreviewsTheSelectedOneAgain)
{
    // Few rows and many rows change by different ways.
    for (const qint32 count : {6, 40}) {
        for (qint32 n = 1; n <= count; ++n)
            Put(n, n % 2 ? 0 : 1, "DL2CD", n % 2 ? "DL1ABC" : "ALL", "Title", "First\r");
        z.mailbox.MbxOpen(0, 0, z.terminal.settings.mailboxCall, "DL1ABC");
        z.mailbox.sessions[0].outstanding = 20; // replies stay in the send buffer
        Open();
        // Both counts are even, so row 3 is message 3 or 37. An odd number is personal mail to the
        // caller and will be changed by the command below.
        Select(3); // message count - 3, the caller's
        // The preview already shows "First". Changing the file after the selection means that
        // "Second" can appear only through a second preview.
        z.mailbox.store.WriteMsgFile(QByteArray::number(count - 3), "Second\r");
        z.mailbox.MbxReceive(0, "RM\r");
        for (int row = 0; row < count; ++row) {
            // Rows at odd positions are the caller's mail and turn to "PY". The bulletins between
            // them keep their text, which has a blank as its second character.
            const QString status = row % 2 ? "PY" : "B "; // the newest is a bulletin
            EXPECT_EQ(Cell(row, 1), status) << count << " " << row;
            EXPECT_EQ(StatusText(W().messageRows.Row(row).type), status.toLatin1())
                << count << " " << row;
        }
        EXPECT_EQ(W().SelectedRow(), 3);
        EXPECT_EQ(W().previewPane->toPlainText(), "Second\n") << count;
        // Frees session 0, which the next pass opens again.
        z.mailbox.MbxReset(0);
    }
}
