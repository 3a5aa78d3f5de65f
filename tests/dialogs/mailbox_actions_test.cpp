#include "mailbox_window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

using Kind = platform::ScriptedDialogs::Kind;

class MailActions : public MailWindow {
protected:
    void PressDelete(Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, mods);
        QApplication::sendEvent(W().messageList, &press);
    }
    void DoubleClick(QPoint at)
    {
        QWidget* view = W().messageList->viewport();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &click);
    }
    QStringList TypeItems() const
    {
        QStringList out;
        for (int i = 0; i < program.messageEditor->typeBox->count(); ++i)
            out << program.messageEditor->typeBox->itemText(i);
        return out;
    }
    // One message, opened and selected.
    void One(quint8 type, const QByteArray& title, const QByteArray& body = "Body\r")
    {
        Put(1, type, "DL1ABC", type == 1 ? "ALL" : "DL2XYZ", title, body);
        Open();
        Select(0);
    }
};

TEST_F(MailActions, ComposeOnAnEmptyList)
{
    W().composeTriggered();
    EXPECT_EQ(E().windowTitle(), "Message Editor - Compose new message");
    EXPECT_EQ(E().fromField->text(), "DL9MB");
    EXPECT_FALSE(E().fromField->isEnabled());
    EXPECT_TRUE(E().toField->text().isEmpty());
    EXPECT_TRUE(E().titleField->text().isEmpty());
    EXPECT_TRUE(E().bodyEdit->toPlainText().isEmpty());
    EXPECT_EQ(TypeItems(), (QStringList{"Personal", "Bulletin", "Traffic"}));
    EXPECT_EQ(E().typeBox->currentIndex(), 0);
    EXPECT_TRUE(E().busy);
    EXPECT_EQ(E().editMode, EditorMode::New);
    EXPECT_EQ(E().editKey, NoEditKey);
    EXPECT_TRUE(E().isVisible());
    EXPECT_TRUE(E().windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MailActions, BusyEditorRefusesAllButOpen)
{
    One(1, "Title");
    W().composeTriggered();
    dialogs.Clear();
    for (void (MailboxWindow::*action)() :
         {&MailboxWindow::composeTriggered, &MailboxWindow::replyTriggered,
          &MailboxWindow::forwardTriggered, &MailboxWindow::editTriggered,
          &MailboxWindow::deleteTriggered})
        (W().*action)();
    EXPECT_EQ(Warnings(), QStringList(5, "You must finished your last message"));
    EXPECT_EQ(Index().Count(), 1);
    EXPECT_EQ(E().windowTitle(), "Message Editor - Compose new message");
}

TEST_F(MailActions, ActionsWithoutASelectionAreRefused)
{
    Put(1, 1, "DL1ABC", "ALL");
    Open();
    const struct {
        void (MailboxWindow::*action)();
        QString warning;
    } cases[] = {{&MailboxWindow::replyTriggered, "Message for reply is not selected!"},
                 {&MailboxWindow::forwardTriggered, "Message for forward is not selected!"},
                 {&MailboxWindow::editTriggered, "Message for edit is not selected!"},
                 {&MailboxWindow::deleteTriggered, "Message for delete is not selected!"},
                 {&MailboxWindow::readTriggered, "Message for read is not selected!"}};
    for (const auto& c : cases) {
        dialogs.Clear();
        (W().*c.action)();
        EXPECT_EQ(Warnings(), QStringList{c.warning});
        EXPECT_FALSE(E().isVisible());
        EXPECT_FALSE(E().busy);
    }
    EXPECT_EQ(Index().Count(), 1);
    EXPECT_TRUE(dialogs.Texts(Kind::Confirm).isEmpty());
}

TEST_F(MailActions, ReplyTitleGetsReOnlyOnce)
{
    const struct {
        QByteArray title, reply;
    } cases[] = {{"Hello", "RE:Hello"},
                 {"re: Hello", "re: Hello"},
                 {"Answer Re:x", "Answer Re:x"},
                 {"Rex", "RE:Rex"},
                 {QByteArray(30, 'A'), "RE:" + QByteArray(30, 'A')}}; // shown whole
    for (const auto& c : cases) {
        E().busy = false;
        W().hide();
        z.mailbox.store.SetRecords({});
        One(0, c.title);
        W().replyTriggered();
        EXPECT_EQ(E().titleField->text().toLatin1(), c.reply) << c.title.constData();
    }
}

TEST_F(MailActions, ReplyToABulletinGoesToItsSender)
{
    One(1, "News", "Line one\rLine two\r");
    W().replyTriggered();
    EXPECT_EQ(E().windowTitle(), "Message Editor - Reply message");
    EXPECT_EQ(E().fromField->text(), "DL9MB");
    EXPECT_EQ(E().toField->text(), "DL1ABC");
    EXPECT_EQ(E().typeBox->currentText(), "Bulletin");
    EXPECT_EQ(E().bodyEdit->toPlainText(), ">Line one\n>Line two\n");
    EXPECT_TRUE(E().busy);
    EXPECT_EQ(E().editMode, EditorMode::New);

    E().saveTriggered();
    ASSERT_EQ(Index().Count(), 2);
    EXPECT_EQ(Index().At(1).Title(), "RE:News" + QByteArray(23, ' '));
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("2"), ">Line one\r>Line two\r");
    EXPECT_EQ(Index().At(1).type, 1);
}

TEST_F(MailActions, ReplyToAnEmptyBodyIsEmpty)
{
    One(2, "Traffic", "");
    W().replyTriggered();
    EXPECT_EQ(E().bodyEdit->toPlainText(), "");
    EXPECT_EQ(E().typeBox->currentText(), "Traffic");
}

TEST_F(MailActions, ReplyQuotesEveryLineAsThePreviewWrapsIt)
{
    const QByteArray word = "word ";
    One(1, "Long", word.repeated(60) + "\rshort\r");
    W().resize(500, 400);
    QCoreApplication::processEvents();
    W().replyTriggered();
    const QStringList lines = E().bodyEdit->toPlainText().split('\n');
    ASSERT_GT(lines.size(), 3); // the long line took several screen lines
    QString joined;
    for (int i = 0; i + 2 < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].startsWith('>')) << i;
        joined += lines[i].mid(1);
    }
    EXPECT_EQ(joined, QString::fromLatin1(word.repeated(60)));
    EXPECT_EQ(lines[lines.size() - 2], ">short");
    EXPECT_EQ(lines.last(), "");
}

TEST_F(MailActions, ForwardAlwaysPutsFwInFront)
{
    One(4, "FW:Old", "Text\r");
    W().forwardTriggered();
    EXPECT_EQ(E().windowTitle(), "Message Editor - Forward message");
    EXPECT_EQ(E().titleField->text(), "FW:FW:Old");
    EXPECT_TRUE(E().toField->text().isEmpty());
    EXPECT_EQ(E().fromField->text(), "DL9MB");
    EXPECT_EQ(E().typeBox->currentIndex(), 0);
    EXPECT_EQ(E().bodyEdit->toPlainText(), "-- Forward message from DL1ABC:\n\nText\n");
    EXPECT_TRUE(E().busy);
}

TEST_F(MailActions, ATitleTheProgramSetsIsShownWholeAndOnlyTypingIsHeldToThirty)
{
    const auto type = [&](const QString& keys) {
        for (const QChar c : keys) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(E().titleField, &key);
        }
    };
    One(1, QByteArray(30, 'T'));
    W().forwardTriggered();
    EXPECT_EQ(E().titleField->text(), "FW:" + QString(30, 'T'));
    type("x");
    EXPECT_EQ(E().titleField->text().size(), 33) << "nothing is typed beyond the width";
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(E().titleField, &back);
    type("y");
    EXPECT_EQ(E().titleField->text(), "FW:" + QString(29, 'T')) << "what is deleted stays deleted";
    E().toField->setText("DL2XYZ");
    E().saveTriggered();
    ASSERT_EQ(Index().Count(), 2);
    EXPECT_EQ(Index().At(1).Title(), "FW:" + QByteArray(27, 'T')) << "the store cuts it";

    W().composeTriggered();
    type(QString(35, 'a'));
    EXPECT_EQ(E().titleField->text(), QString(30, 'a'));
}

TEST_F(MailActions, EditSelectsTheTypeByStatus)
{
    const struct {
        quint8 type;
        QString item;
    } cases[] = {{4, "Personal Read"},   {0, "Personal Unread"}, {3, "Personal Unread"},
                 {5, "Personal Unread"}, {1, "Bulletin"},        {2, "Traffic"}};
    for (const auto& c : cases) {
        E().busy = false;
        z.mailbox.store.SetRecords({});
        z.terminal.settings.mailboxCall = "NOBODY"; // previewing must not mark it read
        One(c.type, "Title");
        W().editTriggered();
        EXPECT_EQ(E().typeBox->currentText(), c.item) << int(c.type);
    }
    EXPECT_EQ(TypeItems(),
              (QStringList{"Personal Unread", "Personal Read", "Bulletin", "Traffic"}));
    EXPECT_EQ(E().windowTitle(), "Message Editor - Edit message");
    EXPECT_TRUE(E().fromField->isEnabled());
    EXPECT_EQ(E().fromField->text(), "DL1ABC");
    EXPECT_EQ(E().toField->text(), "DL2XYZ");
    EXPECT_EQ(E().editMode, EditorMode::InPlace);
    EXPECT_EQ(E().editKey, 1);

    // Compose keeps the list of the last action.
    E().busy = false;
    W().composeTriggered();
    EXPECT_EQ(TypeItems(),
              (QStringList{"Personal Unread", "Personal Read", "Bulletin", "Traffic"}));
    EXPECT_EQ(E().typeBox->currentIndex(), 0);
}

TEST_F(MailActions, OpenWhileReplyingMakesTheEditorReadOnly)
{
    One(1, "News", "Text\r");
    W().replyTriggered();
    W().readTriggered();
    EXPECT_EQ(E().windowTitle(), "Message Editor - Read message");
    EXPECT_EQ(E().editMode, EditorMode::ReadOnly);
    EXPECT_TRUE(E().busy);
    EXPECT_EQ(E().toField->text(), "ALL");
    EXPECT_EQ(E().titleField->text(), "News");
    EXPECT_EQ(E().bodyEdit->toPlainText(), "Text\n");
    for (QWidget* w : {static_cast<QWidget*>(E().fromField), static_cast<QWidget*>(E().toField),
                       static_cast<QWidget*>(E().titleField), static_cast<QWidget*>(E().typeBox)})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(E().bodyEdit->isReadOnly());
    E().saveTriggered();
    EXPECT_EQ(Index().Count(), 1);
    E().exitTriggered();
    EXPECT_FALSE(E().busy);
}

TEST_F(MailActions, DeleteAnsweredNoChangesNothing)
{
    One(1, "Keep");
    dialogs.confirmAnswers = {false};
    W().deleteTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Confirm), QStringList{"Delete selected message?"});
    EXPECT_EQ(Index().Count(), 1);
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("1"), "Body\r");
}

TEST_F(MailActions, DeleteWithAnIndexThatCannotBeWrittenWarnsAndKeepsTheMessage)
{
    One(1, "Keep");
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));
    W().deleteTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Message #1 could not be deleted!"});
    EXPECT_EQ(Index().Count(), 1);
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("1"), "Body\r");
}

TEST_F(MailActions, DeleteSelectsTheNextRowOrTheLast)
{
    Put(1, 0, "DL1ABC", "DL9MB", "Mine");
    Put(2, 1, "DL1ABC", "ALL");
    Put(3, 1, "DL1ABC", "ALL");
    z.mailbox.UpdateMailInfo();
    Open();
    Select(1); // message 2
    W().deleteTriggered();
    EXPECT_EQ(Rows(), (QList<int>{3, 1}));
    EXPECT_EQ(Index().Find(2), -1);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 130);
    EXPECT_FALSE(QFile::exists(Path("MAIL/2/2.msg")));
    // The row that took its place is previewed, and so read.
    EXPECT_EQ(W().SelectedRow(), 1);
    EXPECT_EQ(Cell(1, 1), "PY");
    EXPECT_EQ(z.mailbox.store.UnreadCount(), 0);
    EXPECT_EQ(W().filterList->item(1)->text(), "Mine");

    W().deleteTriggered(); // the last row: the new last row is selected
    EXPECT_EQ(Rows(), QList<int>{3});
    EXPECT_EQ(W().SelectedRow(), 0);
    W().deleteTriggered(); // the only row
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(W().SelectedRow(), -1);
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 0);
}

TEST_F(MailActions, KeysAndDoubleClicksOnTheList)
{
    Open();
    PressDelete();
    DoubleClick(QPoint(5, 5));
    EXPECT_TRUE(dialogs.shown.isEmpty()); // an empty list does nothing

    Put(1, 1, "DL1ABC", "ALL");
    W().FillList(W().FilterIndex());
    DoubleClick(QPoint(5, 200));
    EXPECT_EQ(Warnings(), QStringList{"Message for read is not selected!"});

    Select(0);
    PressDelete(Qt::ShiftModifier);
    EXPECT_EQ(dialogs.Texts(Kind::Confirm), QStringList{"Delete selected message?"});
    EXPECT_EQ(Index().Count(), 0);
}

TEST_F(MailActions, ButtonsAndPopupItemsRunTheActions)
{
    One(1, "News");
    W().forwardButton->click();
    EXPECT_EQ(E().windowTitle(), "Message Editor - Forward message");
    E().exitTriggered();
    W().editAction->trigger();
    EXPECT_EQ(E().windowTitle(), "Message Editor - Edit message");
    E().exitTriggered();
    EXPECT_EQ(W().deleteButton->toolTip(), "Delete");
    dialogs.confirmAnswers = {false};
    W().deleteAction->trigger();
    EXPECT_EQ(dialogs.Texts(Kind::Confirm).size(), 1);
}

TEST_F(MailActions, EachActionSetsItsCaptionTaskAndEditableFields)
{
    One(1, "News");
    const struct {
        void (MailboxWindow::*action)();
        QString caption;
        bool busy;
        EditorMode mode;
        qint32 key;
    } cases[] = {
        // Read first: every later action makes its fields editable again.
        {&MailboxWindow::readTriggered, "Message Editor - Read message", false,
         EditorMode::ReadOnly, 77},
        {&MailboxWindow::composeTriggered, "Message Editor - Compose new message", true,
         EditorMode::New, NoEditKey},
        {&MailboxWindow::replyTriggered, "Message Editor - Reply message", true, EditorMode::New,
         NoEditKey},
        {&MailboxWindow::readTriggered, "Message Editor - Read message", false,
         EditorMode::ReadOnly, 77},
        {&MailboxWindow::forwardTriggered, "Message Editor - Forward message", true,
         EditorMode::New, NoEditKey},
        {&MailboxWindow::editTriggered, "Message Editor - Edit message", true, EditorMode::InPlace,
         1},
        {&MailboxWindow::composeTriggered, "Message Editor - Compose new message", true,
         EditorMode::New, NoEditKey},
    };
    for (const auto& c : cases) {
        const std::string name = c.caption.toStdString();
        E().exitTriggered();
        E().editMode = EditorMode::InPlace; // as an earlier edit left them
        E().editKey = 77;
        (W().*c.action)();
        EXPECT_TRUE(Warnings().isEmpty()) << name;
        EXPECT_TRUE(E().isVisible());
        EXPECT_EQ(E().windowTitle(), c.caption);
        EXPECT_EQ(E().busy, c.busy) << name;
        EXPECT_EQ(E().editMode, c.mode) << name;
        EXPECT_EQ(E().editKey, c.key) << name;
        const bool writable = c.mode != EditorMode::ReadOnly;
        EXPECT_EQ(E().fromField->isEnabled(), c.mode == EditorMode::InPlace) << name;
        EXPECT_EQ(E().toField->isEnabled(), writable) << name;
        EXPECT_EQ(E().titleField->isEnabled(), writable) << name;
        EXPECT_EQ(E().typeBox->isEnabled(), writable) << name;
        EXPECT_EQ(E().bodyEdit->isReadOnly(), !writable) << name;
    }
}
