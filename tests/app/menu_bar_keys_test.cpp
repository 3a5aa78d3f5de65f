#include "app/main_window.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "mailbox/mail_store.h"
#include "support/program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <functional>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

// Every window of the program with a menu bar, the widget that has the
// focus when the operator reaches for the bar, and the bar's first title.
struct BarWindow {
    const char* name;
    std::function<QWidget*(Program&)> window;
    std::function<QWidget*(Program&)> focus;
    const char* firstTitle;
};

const BarWindow Windows[] = {
    {"main window", [](Program& p) -> QWidget* { return p.mainWindow.get(); },
     [](Program& p) -> QWidget* { return p.mainWindow->TypingPane(); }, "File"},
    {"Mailbox", [](Program& p) -> QWidget* { return p.mailboxWindow.get(); },
     [](Program& p) -> QWidget* { return p.mailboxWindow->messageList; }, "File"},
    {"Message Editor", [](Program& p) -> QWidget* { return p.messageEditor.get(); },
     [](Program& p) -> QWidget* { return p.messageEditor->bodyEdit; }, "File"},
    {"MHeard list", [](Program& p) -> QWidget* { return p.heardListWindow.get(); },
     [](Program& p) -> QWidget* { return p.heardListWindow->heardGrid; }, "Copy to Clipboard"},
};

// The keys that take the keyboard into the bar, pressed in the given widget.
using Opener = std::function<void(QWidget*)>;
void PressF10(QWidget* at) { QTest::keyClick(at, Qt::Key_F10); }
void TapAlt(QWidget* at)
{
    QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(at, Qt::Key_Alt, Qt::NoModifier);
}
const struct {
    const char* name;
    Opener open;
} Openers[] = {{"F10", PressF10}, {"Alt", TapAlt}};

std::string ActiveTitle(const QMenuBar* bar)
{
    return bar->activeAction() ? bar->activeAction()->text().toStdString() : std::string();
}

QImage TitleImage(QMenuBar* bar, QAction* title)
{
    return bar->grab(bar->actionGeometry(title)).toImage();
}

} // namespace

class MenuBarKeys : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartConnected();
        Z().terminal.settings.mailboxCall = "DL9MB";
    }
    void TearDown() override
    {
        // A menu that a failed check left open would take the next test's keys.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ProgramTest::TearDown();
    }

    // Shows the window as the operator has it: active, the focus in its
    // working widget.
    QMenuBar* Show(const BarWindow& w)
    {
        QWidget* window = w.window(P());
        window->show();
        // What showing the other windows asked of the window system first.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(window);
        w.focus(P())->setFocus();
        return window->findChild<QMenuBar*>();
    }

    // Where the window system delivers a key: to an open menu, else to the
    // widget with the focus.
    static QWidget* KeyTarget()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget();
    }
    static void Press(Qt::Key key)
    {
        QWidget* target = KeyTarget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

TEST_F(MenuBarKeys, F10AndALoneAltHighlightTheFirstTitleAndEscapeGivesTheFocusBack)
{
    for (const BarWindow& w : Windows)
        for (const auto& opener : Openers) {
            SCOPED_TRACE(std::string(w.name) + ", " + opener.name);
            QMenuBar* bar = Show(w);
            ASSERT_NE(bar, nullptr);
            QWidget* start = w.focus(P());
            ASSERT_EQ(QApplication::focusWidget(), start);
            QAction* first = bar->actions().first();
            const QImage idle = TitleImage(bar, first);

            opener.open(start);
            EXPECT_EQ(ActiveTitle(bar), w.firstTitle);
            EXPECT_TRUE(bar->hasFocus());
            EXPECT_EQ(OpenMenu(), nullptr);
            // The operator sees which title holds the keyboard.
            EXPECT_TRUE(TitleImage(bar, first) != idle);

            Press(Qt::Key_Escape);
            EXPECT_EQ(ActiveTitle(bar), "");
            EXPECT_EQ(QApplication::focusWidget(), start);
            EXPECT_TRUE(TitleImage(bar, first) == idle);

            // The same key again leaves the bar as Escape does.
            opener.open(start);
            EXPECT_EQ(ActiveTitle(bar), w.firstTitle);
            opener.open(bar);
            EXPECT_EQ(ActiveTitle(bar), "");
            EXPECT_EQ(QApplication::focusWidget(), start);
            w.window(P())->hide();
        }
}

TEST_F(MenuBarKeys, ArrowsMoveAlongTheBarAndEscapeClosesAMenuBeforeTheBar)
{
    QMenuBar* bar = Show(Windows[0]);
    PressF10(P().mainWindow->TypingPane());
    Press(Qt::Key_Right);
    EXPECT_EQ(ActiveTitle(bar), "Settings");
    Press(Qt::Key_Left);
    Press(Qt::Key_Left); // past the first title to the last
    EXPECT_EQ(ActiveTitle(bar), "About");
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(OpenMenu()->title().toStdString(), "Settings");
    EXPECT_EQ(OpenMenu()->activeAction()->text().toStdString(), "Station Setup");
    Press(Qt::Key_Right); // an open menu moves along the bar open
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(OpenMenu()->title().toStdString(), "View");
    Press(Qt::Key_Escape);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(ActiveTitle(bar), "View");
    Press(Qt::Key_Escape);
    EXPECT_EQ(ActiveTitle(bar), "");
    EXPECT_EQ(QApplication::focusWidget(), P().mainWindow->TypingPane());
}

TEST_F(MenuBarKeys, DownAndEnterChooseAnEntryInEachWindow)
{
    P().mailboxWindow->composeTriggered();
    P().messageEditor->toField->setText("DL2XYZ");
    P().messageEditor->titleField->setText("Keys");
    P().messageEditor->bodyEdit->setPlainText("Saved from the keyboard");
    P().mainWindow->mailboxButtonClicked();

    const struct {
        const BarWindow& window;
        Opener open;
        QList<Qt::Key> keys;
        std::function<bool()> chosen;
    } cases[] = {
        {Windows[0],
         PressF10,
         {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return},
         [&] { return dialogs.Texts(Kind::Dialog).contains("Station Setup"); }},
        {Windows[0],
         TapAlt,
         {Qt::Key_Left, Qt::Key_Return},
         [&] { return dialogs.Texts(Kind::Dialog).contains("About"); }},
        // The editor's Save is a title without a menu.
        {Windows[2],
         PressF10,
         {Qt::Key_Right, Qt::Key_Return},
         [&] { return Z().mailbox.store.Count() == 1 && !P().messageEditor->isVisible(); }},
        {Windows[1],
         TapAlt,
         {Qt::Key_Down, Qt::Key_Return},
         [&] { return !P().mailboxWindow->isVisible(); }},
        {Windows[3],
         PressF10,
         {Qt::Key_Right, Qt::Key_Return},
         [&] {
             return dialogs.Texts(Kind::Confirm).contains("Do you want to delete all entries?");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        QMenuBar* bar = Show(c.window);
        dialogs.Clear();
        c.open(c.window.focus(P()));
        for (Qt::Key key : c.keys)
            Press(key);
        EXPECT_TRUE(c.chosen());
        EXPECT_EQ(ActiveTitle(bar), "");
        EXPECT_EQ(OpenMenu(), nullptr);
    }
}

// A box that a title's command opens takes the focus while it is up; when
// it closes, the window gives the focus back to the widget it was in
// before, not to the bar, where typing would go nowhere.
TEST_F(MenuBarKeys, ABoxFromATitleWithoutAMenuLeavesTheFocusWhereTheOperatorWas)
{
    P().mailboxWindow->composeTriggered();
    MessageEditor& editor = *P().messageEditor;
    editor.toField->clear();
    QWidget box;
    dialogs.onWarning = [&](const QString&) {
        box.show();
        QApplication::setActiveWindow(&box);
        box.hide();
        QApplication::setActiveWindow(&editor);
    };
    Show(Windows[2]);
    PressF10(editor.bodyEdit);
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);
    EXPECT_EQ(dialogs.Texts(Kind::Warning).join('|').toStdString(), "You must fill \"To\" field!");
    EXPECT_EQ(QApplication::focusWidget(), editor.bodyEdit);
    QTest::keyClicks(KeyTarget(), "abc");
    EXPECT_EQ(editor.bodyEdit->toPlainText().toStdString(), "abc");
}

// Alt with another key is that key as before: the bar stays out of it, even
// when Alt is released alone afterwards.
TEST_F(MenuBarKeys, AltWithAnotherKeyLeavesTheBarAlone)
{
    const struct {
        const BarWindow& window;
        std::function<QString()> typed;
        const char* expected;
    } cases[] = {
        {Windows[0], [&] { return P().mainWindow->TypingPane()->toPlainText(); }, "f"},
        {Windows[2], [&] { return P().messageEditor->bodyEdit->toPlainText(); }, "f"},
    };
    P().mailboxWindow->composeTriggered();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        QMenuBar* bar = Show(c.window);
        QWidget* start = c.window.focus(P());
        QTest::keyPress(start, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(start, Qt::Key_F, Qt::AltModifier);
        QTest::keyRelease(start, Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(ActiveTitle(bar), "");
        EXPECT_EQ(QApplication::focusWidget(), start);
        EXPECT_EQ(c.typed().toStdString(), c.expected);
    }
}
