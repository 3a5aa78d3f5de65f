// The text editor, Save Channel, the pane fonts and colours and the About
// box: the main window's commands over the terminal's texts and settings.
#include "dialogs/about_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "platform/colors.h"
#include "support/fifo_watch.h"
#include "support/program_fixture.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "terminal/text_files.h"

#include <QDir>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

using Kind = platform::ScriptedDialogs::Kind;

using TextFileContents = ProgramTest;

// Runs every test against a started program, so a test can replace or remove a file afterwards and
// see what the command itself does with it. The other groups here call Start() in each test
// instead.
class TextEditor : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
    }
    // Opens the editor with the command; the editor gets the text and the
    // given answer. Gives what the editor showed when it opened.
    QString Edit(void (MainWindow::*command)(), const QString& text, bool save)
    {
        QString loaded;
        // The handler stands in for the operator while the dialog is open. It captures locals of
        // this call by reference, so it serves just the command run below.
        dialogs.onExec = [&](QDialog* d) {
            // The cast is unchecked: the command passed in must be one that opens a
            // TextEditorDialog.
            auto* f = static_cast<TextEditorDialog*>(d);
            // Must be read before the next line replaces the text.
            loaded = f->textEdit->toPlainText();
            f->textEdit->setPlainText(text);
            if (save)
                f->saveClicked();
            else
                f->cancelClicked();
            // Hands the dialog's own result back as that of the modal run, so the command sees the
            // outcome of the button that was clicked.
            return f->result();
        };
        (P().mainWindow.get()->*command)();
        return loaded;
    }
};

TEST_F(TextEditor, EachCommandEditsItsFileAndItsText)
{
    struct Target {
        void (MainWindow::*command)();
        QString file;
        // Points at the live text in the terminal, so the test can both seed it and see what the
        // command made of it.
        QByteArray* text;
    };
    const Target targets[] = {
        {&MainWindow::editWelcomeTriggered, "welcome.txt", &Z().terminal.texts.welcomeText},
        {&MainWindow::editBeaconTriggered, "beacon.txt", &Z().terminal.beacon.text},
        {&MainWindow::editInfoTriggered, "info.txt", &Z().terminal.texts.infoText},
        {&MainWindow::editByeTriggered, "bye.txt", &Z().terminal.texts.byeText},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.file.toStdString());
        // Drops the dialogs recorded for the previous target; the comparison below expects exactly
        // one title.
        dialogs.Clear();
        // File and memory get different contents, so the check on the loaded text shows that the
        // editor is filled from the file and not from the terminal's text.
        WriteFile(t.file, "old\r\nfile\r\n");
        *t.text = "in memory";
        // The editor sees LF where the file has CRLF. After a cancel both the text in memory and
        // the bytes on disk must be as they were.
        EXPECT_EQ(Edit(t.command, "changed", false), "old\nfile\n");
        EXPECT_EQ(dialogs.Texts(Kind::Dialog), QStringList{"Edit \"" + t.file + "\" file"});
        EXPECT_EQ(*t.text, "in memory");
        EXPECT_EQ(ReadFile(t.file), "old\r\nfile\r\n");

        Edit(t.command, QString::fromLatin1("new\ntext\tend\x07\xe9"), true);
        // Memory and file part ways here: in memory LF becomes CR and the 0x07 is dropped while
        // the tab stays; the file keeps the 0x07, gets CRLF, and gains a line end after the last
        // line.
        EXPECT_EQ(*t.text, "new\rtext\tend\xe9");
        EXPECT_EQ(ReadFile(t.file), "new\r\ntext\tend\x07\xe9\r\n");
        EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());
    }
}

// The operator never sees the mark and it never goes on the air; the file
// keeps it for the editor that wrote it, and a file without one gets none.
TEST_F(TextEditor, AFileWithAByteOrderMarkIsEditedWithoutItAndKeepsIt)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    WriteFile("welcome.txt", mark + "Old\r\n");
    EXPECT_EQ(Edit(&MainWindow::editWelcomeTriggered, "New\nline", true), "Old\n");
    EXPECT_EQ(Z().terminal.texts.welcomeText, "New\rline");
    EXPECT_EQ(ReadFile("welcome.txt"), mark + "New\r\nline\r\n");

    // The same file, now without a mark: the one kept by the save above must not be carried over
    // to this save.
    WriteFile("welcome.txt", "Old\r\n");
    Edit(&MainWindow::editWelcomeTriggered, "New", true);
    EXPECT_EQ(ReadFile("welcome.txt"), "New\r\n");

    // A text that begins with the characters of the mark keeps them.
    const QString odd = QString::fromLatin1("\xEF\xBB\xBFOdd");
    // In Latin-1 these three characters are exactly the bytes EF BB BF, so a file that simply
    // began with them would read back as marked and lose them.
    Edit(&MainWindow::editWelcomeTriggered, odd, true);
    // The cancelled second edit serves to read the file back; the extra "\n" is the line end that
    // the save added.
    EXPECT_EQ(Edit(&MainWindow::editWelcomeTriggered, "", false), odd + "\n");
}

TEST_F(TextEditor, LineEndsOfTheEditorTextAndTheFile)
{
    struct Case {
        QString editor;
        QByteArray memory, file;
    };
    // In memory each LF becomes one CR and nothing is added. The file gets CRLF, plus a final one
    // where the text does not end with a line end: "A\nB" and "A\nB\n" give the same file but
    // differ in memory. An empty text stays an empty file, without a line end.
    const Case cases[] = {
        {"A\nB", "A\rB", "A\r\nB\r\n"},
        {"A\nB\n", "A\rB\r", "A\r\nB\r\n"},
        {"A\n\nB", "A\r\rB", "A\r\n\r\nB\r\n"},
        {"", "", ""},
        {"\n", "\r", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor.toStdString());
        Edit(&MainWindow::editBeaconTriggered, c.editor, true);
        EXPECT_EQ(Z().terminal.beacon.text, c.memory);
        EXPECT_EQ(ReadFile("beacon.txt"), c.file);
    }
}

TEST_F(TextEditor, AFileThatIsGoneOpensAnEmptyEditor)
{
    // The file is removed after the start, so the command itself meets the gap. It must treat it
    // as an empty text without failing, and the save creates the file again.
    QFile::remove(Path("bye.txt"));
    EXPECT_EQ(Edit(&MainWindow::editByeTriggered, "Bye\n", true), "");
    EXPECT_EQ(ReadFile("bye.txt"), "Bye\r\n");
}

TEST_F(TextEditor, AFileThatCannotBeSavedIsReportedAndTheTextStillChanges)
{
    QFile::remove(Path("info.txt"));
    // A directory under the file's name makes the write fail whatever the user's permissions are.
    ASSERT_TRUE(QDir(dir.path()).mkdir("info.txt"));
    Edit(&MainWindow::editInfoTriggered, "New info", true);
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Can't write the \"info.txt\" file!"});
    // The new text takes effect for the session even though the write failed.
    EXPECT_EQ(Z().terminal.texts.infoText, "New info");
}

TEST_F(TextEditor, AFileThatIsNoRegularFileOpensAnEmptyEditorAndIsNotReplaced)
{
    QFile::remove(Path("welcome.txt"));
    // Opening a FIFO that has no peer can block, which would hang the program. So the path must be
    // left unopened on both load and save, and the save must not put a regular file in its place.
    FifoWatch fifo(Path("welcome.txt"));
    ASSERT_TRUE(fifo.Created());
    EXPECT_EQ(Edit(&MainWindow::editWelcomeTriggered, "Hello", true), "");
    EXPECT_FALSE(fifo.Opened());
    EXPECT_TRUE(fifo.StillThere());
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Can't write the \"welcome.txt\" file!"});
    EXPECT_EQ(Z().terminal.texts.welcomeText, "Hello");
}

using SaveChannel = TextFileContents;

TEST_F(SaveChannel, OffersTheShownChannelsNameAndWritesThePaneWithCrLf)
{
    Start();
    // Channels count from 0 in the code and from 1 in the file name: index 2 gives "Channel3.txt".
    Z().terminal.panes.SelectChannel(2);
    EXPECT_EQ(SaveChannelFileName(Z().terminal.panes.ShownChannel()), "Channel3.txt");
    Z().terminal.panes.SelectChannel(MonitorChannel);
    EXPECT_EQ(SaveChannelFileName(Z().terminal.panes.ShownChannel()), "Monitor.txt");

    // The file gets the bytes the pane shows, through either code page.
    Z().terminal.panes.SelectChannel(2);
    // The pane text ends lines with CR. 0x82 and 0xE9 are non-ASCII bytes that the two code pages
    // show differently, so a save that used the wrong page on the way back would change them.
    Z().terminal.panes.AddChannelText(2, "first\rsecond \x82\xe9", false);
    for (const bool oem : {true, false}) {
        SCOPED_TRACE(oem);
        // The menu item toggles the option, so it is triggered only when the option differs from
        // the wanted one.
        if (Z().terminal.options.oem != oem)
            P().mainWindow->MenuItem("oemAction")->trigger();
        ASSERT_EQ(Z().terminal.panes.oemPanes, oem);
        // The answer has no extension, and the file is expected as "saved.txt". Removing that file
        // first keeps the second pass from reading the result of the first.
        dialogs.fileAnswers = {Path("saved")};
        QFile::remove(Path("saved.txt"));
        P().mainWindow->saveChannelTriggered();
        EXPECT_EQ(ReadFile("saved.txt"), "first\r\nsecond \x82\xe9\r\n");
    }

    // The old content is 26 bytes and the new one 18, so a save that did not truncate the file
    // would leave a tail behind.
    WriteFile("old.txt", "much older and longer text");
    // The pane text now ends with its own CR, and the file must still end with a single CRLF.
    Z().terminal.panes.AddChannelText(2, "\r", false);
    dialogs.fileAnswers = {Path("old.txt")};
    P().mainWindow->saveChannelTriggered();
    EXPECT_EQ(ReadFile("old.txt"), "first\r\nsecond \x82\xe9\r\n");
    EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());

    // Without a prepared answer the dialog is still shown and counted: two in the loop, one for
    // old.txt and this one make four.
    dialogs.fileAnswers.clear();
    P().mainWindow->saveChannelTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::SaveFile).size(), 4);
}

TEST_F(SaveChannel, AFileThatCannotBeWrittenIsReported)
{
    Start();
    // The parent directory is missing, so the file cannot be created; the warning names the full
    // path.
    dialogs.fileAnswers = {Path("no such dir/x.txt")};
    P().mainWindow->saveChannelTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Warning),
              QStringList{"Cannot create file \"" + Path("no such dir/x.txt") + "\"."});
}

using PaneLook = TextFileContents;

TEST_F(PaneLook, ColourCommandsStoreTheChosenColourAndCancelKeepsIt)
{
    Start();
    MainWindow& f = *P().mainWindow;
    struct Target {
        void (MainWindow::*command)();
        qint32* value;
    };
    const Target targets[] = {
        {&MainWindow::receiveColorTriggered, &Z().terminal.settings.receivePaneColor},
        {&MainWindow::typingColorTriggered, &Z().terminal.settings.typingPaneColor},
        {&MainWindow::monitorColorTriggered, &Z().terminal.settings.monitorPaneColor},
        {&MainWindow::selectedColorTriggered, &Z().terminal.settings.focusedPaneColor},
    };
    for (const Target& t : targets) {
        *t.value = 0x00EEF4F7;
        QColor offered;
        dialogs.onColor = [&](QColor& c) {
            offered = c;
            return false;
        };
        (f.*t.command)();
        // The stored value holds red in its lowest byte: 0x00EEF4F7 is red F7, green F4, blue EE.
        // Back the other way, the choice of 12, 34, 56 below is stored as 0x00563412.
        EXPECT_EQ(offered, QColor(0xF7, 0xF4, 0xEE));
        EXPECT_EQ(*t.value, 0x00EEF4F7);
        dialogs.onColor = [](QColor& c) {
            c = QColor(0x12, 0x34, 0x56);
            return true;
        };
        (f.*t.command)();
        EXPECT_EQ(*t.value, 0x00563412);
    }
}

TEST_F(PaneLook, FontDialogsOfferTheFontThePaneShowsAndStoreTheChosenOne)
{
    Start();
    MainWindow& f = *P().mainWindow;
    struct Target {
        void (MainWindow::*command)();
        PaneFont* font;
        QPlainTextEdit* pane;
    };
    const Target targets[] = {
        {&MainWindow::receiveFontTriggered, &Z().terminal.settings.receivePaneFont,
         f.ReceivePane()},
        {&MainWindow::typingFontTriggered, &Z().terminal.settings.typingPaneFont, f.TypingPane()},
        {&MainWindow::monitorFontTriggered, &Z().terminal.settings.monitorPaneFont,
         f.MonitorPane()},
    };
    for (const Target& t : targets) {
        *t.font = PaneFont{"Courier New", 10, 0x0000FF, 4};
        // Brings the stored fonts to the panes first, because the expected family is read from the
        // pane itself.
        Z().terminal.panes.ApplyPaneFonts();
        // The family the pane really shows: where "Courier New" is missing,
        // the substitute that the dialog can find and select.
        const QString shown = QFontInfo(t.pane->font()).family();
        QFont offered;
        dialogs.onFont = [&](QFont& font) {
            offered = font;
            return false;
        };
        (f.*t.command)();
        EXPECT_EQ(offered.family(), shown);
        EXPECT_EQ(offered.pointSize(), 10);
        EXPECT_TRUE(offered.underline());
        EXPECT_EQ(t.font->name, "Courier New");

        // OK without a change in the real dialog leaves the pane and the
        // stored font as they were.
        dialogs.onFont = [](QFont& font) {
            // The dialog is built but never shown; its current font is what a real one would
            // return when OK is pressed at once.
            const QFontDialog dialog(font);
            font = dialog.currentFont();
            return true;
        };
        (f.*t.command)();
        EXPECT_EQ(QFontInfo(t.pane->font()).family(), shown);
        EXPECT_FALSE(QFontInfo(t.pane->font()).italic());
        EXPECT_EQ(t.pane->font().pointSize(), 10);
        // The dialog returned the family shown, which may be a substitute, yet the stored name
        // must remain the one that was asked for.
        EXPECT_EQ(t.font->name, "Courier New");
        EXPECT_EQ(t.font->size, 10);
        EXPECT_EQ(t.font->style, 4);

        dialogs.onFont = [](QFont& font) {
            font = QFont("Monospace", 14);
            font.setBold(true);
            font.setItalic(true);
            return true;
        };
        (f.*t.command)();
        EXPECT_EQ(t.font->name, "Monospace");
        EXPECT_EQ(t.font->size, 14);
        // The style is a set of bits: bold and italic together give 3, and the underline, 4, is
        // gone because the new font has none. The colour is not part of a QFont, so the stored one
        // must survive.
        EXPECT_EQ(t.font->style, 3);
        EXPECT_EQ(t.font->color, 0x0000FF);
    }
}

TEST_F(PaneLook, AColourChangeReachesItsPaneAndWritesEverySettingAtOnce)
{
    Start();
    MainWindow& f = *P().mainWindow;
    // These two settings are changed in memory alone. Finding them in the file later shows that a
    // colour command writes all settings and not just its own key.
    Z().terminal.settings.receivePaneFont = PaneFont{"Monospace", 13, 0x0000FF, 0};
    Z().terminal.settings.heardReplyLines = 7;
    struct Target {
        void (MainWindow::*command)();
        QPlainTextEdit* pane; // nullptr: no pane changes at once
        const char* key;
    };
    const Target targets[] = {
        {&MainWindow::receiveColorTriggered, f.ReceivePane(), "RXWinColor"},
        {&MainWindow::typingColorTriggered, f.TypingPane(), "TXWinColor"},
        {&MainWindow::monitorColorTriggered, f.MonitorPane(), "MonWinColor"},
        {&MainWindow::selectedColorTriggered, nullptr, "SelWinColor"},
    };
    int shade = 0x10;
    for (const Target& t : targets) {
        SCOPED_TRACE(t.key);
        const QColor before[3] = {f.TypingPane()->palette().color(QPalette::Base),
                                  f.MonitorPane()->palette().color(QPalette::Base),
                                  f.ReceivePane()->palette().color(QPalette::Base)};
        // The shade grows before it is used, 0x20 for the first target up to 0x50 for the last, so
        // a colour left by an earlier command cannot pass for the new one.
        const QColor chosen(0x20, 0x40, shade += 0x10);
        dialogs.onColor = [&](QColor& c) {
            c = chosen;
            return true;
        };
        (f.*t.command)();
        if (t.pane)
            EXPECT_EQ(t.pane->palette().color(QPalette::Base), chosen);
        else
            EXPECT_EQ((QList<QColor>{f.TypingPane()->palette().color(QPalette::Base),
                                     f.MonitorPane()->palette().color(QPalette::Base),
                                     f.ReceivePane()->palette().color(QPalette::Base)}),
                      (QList<QColor>{before[0], before[1], before[2]}));
        const QByteArray ini = ReadFile("zelk.ini");
        // The line ends on both sides make this match a whole line. For the first target the
        // colour 20, 40, 20 is 0x00204020, so the line reads RXWinColor=2113568.
        EXPECT_TRUE(ini.contains("\r\n" + QByteArray(t.key) + "=" +
                                 QByteArray::number(ColorToValue(chosen)) + "\r\n"));
        EXPECT_TRUE(ini.contains("\r\nRXWinFontName=Monospace\r\n"));
        EXPECT_TRUE(ini.contains("\r\nMHLines=7\r\n"));
    }
    // Cancel leaves the file as it is.
    const QByteArray ini = ReadFile("zelk.ini");
    // A value that differs from the one in the file, so that any write on cancel would show up in
    // the comparison.
    Z().terminal.settings.heardReplyLines = 8;
    dialogs.onColor = [](QColor&) { return false; };
    f.receiveColorTriggered();
    EXPECT_EQ(ReadFile("zelk.ini"), ini);
}

TEST_F(PaneLook, AFontChangeReachesItsPaneKeepsTheOemPageAndWaitsForTheNextSave)
{
    Start();
    MainWindow& f = *P().mainWindow;
    // The check of the accented letter at the end holds only while the OEM page is on.
    ASSERT_TRUE(Z().terminal.options.oem);
    Z().terminal.panes.AddChannelText(Z().terminal.panes.ShownChannel(), "\x82", false);
    // Taken before the changes: unlike a colour, a new font must not touch the file by itself.
    const QByteArray ini = ReadFile("zelk.ini");
    struct Target {
        void (MainWindow::*command)();
        QPlainTextEdit* pane;
    };
    const Target targets[] = {{&MainWindow::receiveFontTriggered, f.ReceivePane()},
                              {&MainWindow::typingFontTriggered, f.TypingPane()},
                              {&MainWindow::monitorFontTriggered, f.MonitorPane()}};
    for (const Target& t : targets) {
        dialogs.onFont = [](QFont& font) {
            font = QFont("Monospace", 17);
            return true;
        };
        (f.*t.command)();
        EXPECT_EQ(t.pane->font().family(), "Monospace");
        EXPECT_EQ(t.pane->font().pointSize(), 17);
    }
    // Whatever the dialog chose, the receive pane still shows the OEM page.
    EXPECT_TRUE(Z().terminal.panes.oemPanes);
    // Byte 0x82 is é, U+00E9, in the OEM page. The exact comparison also needs the shown channel
    // to have been empty before the byte was added.
    EXPECT_EQ(f.ReceivePane()->toPlainText(), QString(QChar(0xE9)));
    EXPECT_EQ(ReadFile("zelk.ini"), ini);
}

TEST_F(PaneLook, AboutBoxShowsTheProgramAndItsVersion)
{
    Start();
    P().mainWindow->aboutTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Dialog), QStringList{"About"});
    // The dialog object outlives its modal run, so its label can still be read after the command
    // has returned.
    EXPECT_EQ(P().aboutDialog->versionLabel->text(), "Marvolin by Dravik\nVer 0.41b");
}
