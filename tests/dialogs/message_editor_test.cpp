/*
 * Checks the message editor together with the mailbox window that opens it and the store it saves
 * to. The window's compose, read and edit handlers put the editor into one of its modes, the tests
 * fill the fields, and saving writes a body file and an index record and then updates the window's
 * row. A refused or failed save has to leave the store as it was and the text in the editor, with
 * busy still set, whereas a finished save or a close hides the editor, clears busy and shows the
 * mailbox window.
 */
#include "mailbox_window_fixture.h"
#include "support/full_disk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>

class MessageEditorTest : public MailWindow {
protected:
    // The editor filled as Compose fills it, then written to.
    void Write(const QString& to, const QString& title, const QString& body,
               const QString& type = "Personal")
    {
        W().composeTriggered();
        E().toField->setText(to);
        E().titleField->setText(title);
        E().bodyEdit->setPlainText(body);
        // The type has to be one of the texts the box offers at this moment. For any other text
        // findText gives -1, which leaves the box without a selection.
        E().typeBox->setCurrentIndex(E().typeBox->findText(type));
    }
};

TEST_F(MessageEditorTest, SavesANewMessageAsTheNextNumber)
{
    z.terminal.clock.SetUtc(QDateTime(QDate(2026, 12, 21), QTime(10, 15), Qt::UTC));
    Write("dl2xyz", "Hello", "First line\nSecond line");
    E().saveTriggered();

    ASSERT_EQ(Index().Count(), 1);
    EXPECT_EQ(Index().At(0).number, 1);
    // The sender is the mailbox call DL9MB-8 without its suffix, filled up with a blank to the six
    // bytes of the field.
    EXPECT_EQ(Index().At(0).From(), "DL9MB ");
    EXPECT_EQ(Index().At(0).To(), "DL2XYZ");
    // Five letters and 25 blanks fill the 30 bytes of the title.
    EXPECT_EQ(Index().At(0).Title(), "Hello" + QByteArray(25, ' '));
    EXPECT_EQ(Index().At(0).Reserved(), QByteArray(6, ' '));
    EXPECT_EQ(Index().At(0).type, 0);
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("1"), "First line\rSecond line");
    // Ten characters, one carriage return and eleven characters make 22. The line feed of the
    // editor becomes a single byte in the file.
    EXPECT_EQ(Index().At(0).size, 22);
    // The clock is set in UTC but the record holds local time, so the expected text is converted
    // and the test holds in any time zone.
    EXPECT_EQ(FormatMailDate(Index().At(0).date),
              QDateTime(QDate(2026, 12, 21), QTime(10, 15), Qt::UTC)
                  .toLocalTime()
                  .toString("dd-MM-yy hh:mm")
                  .toLatin1());
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65);
    // The row arrives also while the window is closed.
    EXPECT_EQ(Rows(), QList<int>{1});
    EXPECT_FALSE(E().busy);
    EXPECT_FALSE(E().isVisible());
    EXPECT_TRUE(W().isVisible());
}

// Message numbers have at most six digits, so the one after 999999 starts over at 0.
TEST_F(MessageEditorTest, NumberAfter999999IsZero)
{
    Put(999999, 1, "DL1ABC", "ALL");
    Write("ALL", "Wrap", "x");
    E().saveTriggered();
    // Record looks up a message number and gives -1 if there is none. The 0 here is the number of
    // the new message, not its place in the store.
    EXPECT_GE(Record(0), 0);
    EXPECT_EQ(Index().Count(), 2);
}

TEST_F(MessageEditorTest, StoresTheFieldsAtTheirWidths)
{
    Write("      ", QString(30, 'T'), "a\n\nb\n");
    E().titleField->setText(QString(30, 'T'));
    E().saveTriggered();
    ASSERT_EQ(Index().Count(), 1);
    EXPECT_EQ(Index().At(0).To(), QByteArray(6, ' ')); // blanks pass the check
    EXPECT_EQ(Index().At(0).Title(), QByteArray(30, 'T'));
    // Each line feed becomes a carriage return, including the empty line and the one at the end:
    // two letters and three returns make the 5 bytes checked next.
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("1"), "a\r\rb\r");
    EXPECT_EQ(Index().At(0).size, 5);
}

TEST_F(MessageEditorTest, TypeTextsGiveTheStoredType)
{
    // A new message is offered as "Personal", while an edit tells "Personal Unread" from "Personal
    // Read". Of the personal texts just the last gives 4; an empty text falls back to 0.
    const struct {
        QByteArray text;
        char type;
    } cases[] = {{"Personal Unread", 0}, {"Personal Read", 4}, {"Bulletin", 1},
                 {"Traffic", 2},         {"Personal", 0},      {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageType(c.text), quint8(c.type)) << c.text.constData();
}

TEST_F(MessageEditorTest, EmptyToIsRefusedAndKeepsTheEditorOpen)
{
    Write("", "Title", "Text");
    E().saveTriggered();
    EXPECT_EQ(Warnings(), QStringList{"You must fill \"To\" field!"});
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_TRUE(E().isVisible());
    // The editor is still busy with this message, so the text stays and the user can fill in the
    // field and save again.
    EXPECT_TRUE(E().busy);
    EXPECT_EQ(E().bodyEdit->toPlainText(), "Text");
}

TEST_F(MessageEditorTest, SaveInReadModeDoesNothing)
{
    Put(1, 1, "DL1ABC", "ALL");
    Open();
    Select(0);
    W().readTriggered();
    // A message opened for reading cannot be stored. The call returns without a record, a warning
    // or a change of the window.
    E().saveTriggered();
    EXPECT_EQ(Index().Count(), 1);
    EXPECT_TRUE(E().isVisible());
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(MessageEditorTest, EditChangesTheMessageInItsPlace)
{
    Put(1, 0, "DL1ABC", "DL9MB", "One");
    Put(2, 4, "DL1ABC", "DL9MB", "Two", "Old\r");
    Put(3, 1, "DL1ABC", "ALL", "Three");
    // The 1 is a place in the store, which holds message 2. The date differs from the one Put
    // gives, so the check below can tell a kept date from a new one.
    EditRecord(1,
               [](MailRecord& r) { r.date = MailDate(QDateTime(QDate(2025, 1, 2), QTime(3, 4))); });
    Open();
    Select(1); // message 2
    W().editTriggered();
    ASSERT_EQ(E().typeBox->currentText(), "Personal Read");
    E().fromField->setText("DL5NEW");
    E().titleField->setText("Two changed");
    E().bodyEdit->setPlainText("New text");
    E().typeBox->setCurrentIndex(E().typeBox->findText("Personal Unread"));
    E().saveTriggered();

    EXPECT_EQ(Index().At(1).number, 2);
    EXPECT_EQ(FormatMailDate(Index().At(1).date), "02-01-25 03:04");
    EXPECT_EQ(Index().At(1).type, 0);
    EXPECT_EQ(Index().At(1).From(), "DL5NEW");
    EXPECT_EQ(Index().At(1).Title(), "Two changed" + QByteArray(19, ' '));
    // The size follows the new body: "New text" has 8 bytes, where the old one had 4.
    EXPECT_EQ(Index().At(1).size, 8);
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("2"), "New text");
    // The second record starts at byte 65 and its sender at byte 17 within it, so this reads the
    // changed call from the file itself.
    EXPECT_EQ(ReadFile("mailbox.idx").mid(65 + 17, 6), "DL5NEW");
    EXPECT_EQ(Rows(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(Cell(1, 1), "PN");
    EXPECT_EQ(Cell(1, 6), "Two changed");
    // Message 2 went from read to unread and counts again beside message 1; both are addressed to
    // the mailbox call.
    EXPECT_EQ(z.mailbox.store.UnreadCount(), 2);
}

TEST_F(MessageEditorTest, EditOfAMessageDeletedMeanwhileStoresNothing)
{
    Put(1, 1, "DL1ABC", "ALL", "Gone", "Old\r");
    Open();
    Select(0);
    W().editTriggered();
    // This takes away the record but leaves the body file, which lets the test see that saving
    // does not write "New" over it. The editor then closes as after a normal save and gives no
    // warning.
    z.mailbox.store.DeleteRecord(1);
    E().bodyEdit->setPlainText("New");
    E().saveTriggered();
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("1"), "Old\r");
    EXPECT_FALSE(E().isVisible());
    EXPECT_FALSE(E().busy);
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(MessageEditorTest, ClosingWithoutSaveStoresNothing)
{
    for (bool byMenu : {true, false}) {
        // Hidden first, so that the window can be visible at the end only because leaving the
        // editor showed it.
        W().hide();
        Write("DL2XYZ", "Title", "Text");
        ASSERT_TRUE(E().busy);
        if (byMenu)
            E().exitTriggered();
        else
            E().close();
        EXPECT_EQ(Index().Count(), 0);
        EXPECT_FALSE(E().busy);
        EXPECT_FALSE(E().isVisible());
        EXPECT_TRUE(W().isVisible()) << byMenu;
    }
}

TEST_F(MessageEditorTest, ABodyThatCannotBeWrittenKeepsTheMessageInTheEditor)
{
    // A file where the message directory should be makes the body unwritable.
    QDir(Path("MAIL/1")).removeRecursively();
    WriteFile("MAIL/1", "x");
    Write("DL2XYZ", "Title", "Precious text");
    E().saveTriggered();
    EXPECT_EQ(Warnings(), QStringList{"Message #1 could not be saved!"});
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_TRUE(E().isVisible());
    EXPECT_TRUE(E().busy);
    EXPECT_EQ(E().bodyEdit->toPlainText(), "Precious text");
}

TEST_F(MessageEditorTest, AMessageWhoseRecordCannotBeWrittenStaysInTheEditor)
{
    Put(1, 0, "DL1ABC", "DL2XYZ", "One", "First\r");
    Put(2, 1, "DL1ABC", "ALL", "Two", "Second\r");
    const QByteArray before = ReadFile("mailbox.idx");
    Write("DL2XYZ", "Title", "Precious text");
    // Room for a body, not for an index of three records.
    WithFullDiskAfter(100, [&] { E().saveTriggered(); });
    EXPECT_EQ(Warnings(), QStringList{"Message #3 could not be saved!"});
    EXPECT_EQ(Index().Count(), 2);
    // The body fits into the 100 bytes with its 13, but three records need 195. The body is
    // written before the index fails, so it has to be removed again or a file without a record
    // would remain.
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/3/3.msg")));
    EXPECT_TRUE(E().isVisible());
    EXPECT_EQ(E().bodyEdit->toPlainText(), "Precious text");

    // A change in place that cannot be saved leaves the message as it was.
    E().close();
    Open();
    Select(1); // message 1
    W().editTriggered();
    E().titleField->setText("Changed");
    E().bodyEdit->setPlainText("Changed text");
    // Two records need 130 bytes, so the index fails here too, although the new body of 12 bytes
    // fits. The old body must therefore be back in the file afterwards.
    WithFullDiskAfter(100, [&] { E().saveTriggered(); });
    // The warnings were not cleared in between, so the count includes the one from the new message
    // above.
    EXPECT_EQ(Warnings().size(), 2);
    EXPECT_EQ(Index().At(Record(1)).Title(), QByteArray("One").leftJustified(30));
    EXPECT_EQ(z.mailbox.store.ReadMsgFile("1"), "First\r");
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
    EXPECT_TRUE(E().isVisible());
}

TEST_F(MessageEditorTest, ControlsCarryTheirTexts)
{
    EXPECT_EQ(E().windowTitle(), "Message Editor");
    EXPECT_TRUE(E().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(E().isModal());
    QStringList menu;
    for (QAction* a : E().mainMenu->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"File", "Save"}));
    EXPECT_EQ(E().exitAction->text(), "Exit");
    EXPECT_EQ(E().saveAction->text(), "Save");

    QStringList labels;
    for (const QLabel* l : E().findChildren<QLabel*>())
        labels << l->text();
    // The order of findChildren follows the object tree and not the layout, so the texts are
    // sorted before they are compared.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"From", "Title", "To", "Type"}));
    // The limits equal the widths of the record's fields, six bytes for a call and 30 for the
    // title, so nothing typed has to be cut when it is stored.
    EXPECT_EQ(E().fromField->maxLength(), 6);
    EXPECT_EQ(E().toField->maxLength(), 6);
    EXPECT_EQ(E().titleField->maxLength(), 30);
    EXPECT_FALSE(E().typeBox->isEditable());
    QStringList types;
    for (int i = 0; i < E().typeBox->count(); ++i)
        types << E().typeBox->itemText(i);
    EXPECT_EQ(types, (QStringList{"Personal", "Bulletin", "Traffic"}));
    EXPECT_EQ(E().bodyEdit->font().family(), "Courier New");
    EXPECT_EQ(E().bodyEdit->font().pointSize(), 10);
    EXPECT_EQ(E().bodyEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(MessageEditorTest, CallFieldsUpperCaseWhatIsTyped)
{
    W().composeTriggered();
    // Qt does not deliver key presses to a disabled widget, so the field has to be enabled for the
    // loop to test it.
    E().fromField->setEnabled(true); // as an edit leaves it
    for (QLineEdit* field : {E().fromField, E().toField}) {
        field->clear();
        // Keys are sent one by one because setText would go past the handling of typed input. Of
        // the nine characters the first six are taken in upper case, and the field is full before
        // the hyphen.
        for (const QChar c : QStringLiteral("dl2xyz-12")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &key);
        }
        EXPECT_EQ(field->text(), "DL2XYZ");
    }
}

TEST_F(MessageEditorTest, EscapeKeepsWhatWasWritten)
{
    Write("DL2XYZ", "Title", "Half a message");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // As in the mailbox window, the key can travel from the text field to its parent. Closing
    // there would drop the unsaved message.
    QApplication::sendEvent(E().bodyEdit, &escape);
    EXPECT_TRUE(E().isVisible());
    EXPECT_TRUE(E().busy);
    EXPECT_EQ(E().bodyEdit->toPlainText(), "Half a message");
}
