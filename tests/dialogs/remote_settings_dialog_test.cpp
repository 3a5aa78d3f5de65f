/*
 * Drives the remote commands dialog through the running program and checks which values reach the
 * terminal settings. Open puts a script into dialogs.onExec and then triggers the main window's
 * action; the script notes what the dialog shows, lets the test edit it, and presses OK or Cancel.
 * Afterwards the tests compare the settings and warnings with the baseline that SetUp wrote. The
 * ini file changes in a separate step, when the settings are saved.
 */
#include "dialogs/remote_settings_dialog.h"
#include "support/program_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using Kind = platform::ScriptedDialogs::Kind;

class RemoteSettings : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        // 37 differs from each number the tests type (20, 101, 5, 55), so a value stored by
        // mistake shows up in the comparison.
        Z().terminal.settings.heardReplyLines = 37;
        Z().terminal.settings.remoteCommandsOnOutgoing = false;
    }

    // Opens the dialog; the answer fills it, then OK is pressed (through
    // the checks) as often as it takes, or Cancel.
    void Open(const std::function<void(RemoteSettingsDialog&)>& answer, bool ok = true)
    {
        // The script outlives this call inside dialogs.onExec, so it holds its own copies of
        // answer and ok.
        dialogs.onExec = [this, answer, ok](QDialog* d) {
            auto* f = static_cast<RemoteSettingsDialog*>(d);
            // Read before the answer runs, so these hold what the dialog loaded and not what the
            // test typed.
            shownLines = f->mhLinesField->text();
            shownOutgoing = f->outgoingCommandsBox->isChecked();
            answer(*f);
            if (!ok)
                return int(QDialog::Rejected);
            // With Rejected set first, an Accepted returned from here can come from nowhere but
            // okClicked.
            f->setResult(QDialog::Rejected);
            f->okClicked();
            return f->result();
        };
        P().mainWindow->remoteCommandsTriggered();
    }

    QString shownLines;
    bool shownOutgoing = false;
};

TEST_F(RemoteSettings, OpensWithTheValuesInEffectAndStoresWhatIsConfirmed)
{
    Open([](RemoteSettingsDialog& f) {
        f.mhLinesField->setText(" 20 ");
        f.outgoingCommandsBox->setChecked(true);
    });
    EXPECT_EQ(shownLines, "37");
    EXPECT_FALSE(shownOutgoing);
    EXPECT_EQ(Z().terminal.settings.heardReplyLines, 20);
    EXPECT_TRUE(Z().terminal.settings.remoteCommandsOnOutgoing);
    EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());

    // An empty answer confirms the dialog unchanged; the point is what it shows on opening a
    // second time.
    Open([](RemoteSettingsDialog&) {});
    EXPECT_EQ(shownLines, "20");
    EXPECT_TRUE(shownOutgoing);
}

TEST_F(RemoteSettings, AFaultKeepsTheDialogOpenAndTheSettings)
{
    Open([](RemoteSettingsDialog& f) {
        f.mhLinesField->setText("101");
        f.outgoingCommandsBox->setChecked(true);
    });
    // 101 is one above the range. The ticked box is valid in itself, yet it is not stored either:
    // one fault holds back the whole dialog.
    EXPECT_EQ(dialogs.Texts(Kind::Warning),
              QStringList{"MH-lines value must be in range of [1..100] bytes!"});
    EXPECT_EQ(Z().terminal.settings.heardReplyLines, 37);
    EXPECT_FALSE(Z().terminal.settings.remoteCommandsOnOutgoing);
    EXPECT_EQ(P().remoteSettingsDialog->mhLinesField->text(), "101");
}

TEST_F(RemoteSettings, CancelAfterEditingChangesNothing)
{
    Open(
        [](RemoteSettingsDialog& f) {
            f.mhLinesField->setText("5");
            f.outgoingCommandsBox->setChecked(true);
        },
        false);
    EXPECT_EQ(Z().terminal.settings.heardReplyLines, 37);
    EXPECT_FALSE(Z().terminal.settings.remoteCommandsOnOutgoing);
}

TEST_F(RemoteSettings, NeitherEscapeNorEnterClosesTheDialog)
{
    RemoteSettingsDialog& f = *P().remoteSettingsDialog;
    EXPECT_EQ(f.windowTitle(), "Remote Commands");
    // The design size, grown where the fonts need more room.
    EXPECT_EQ(f.size().expandedTo(QSize(336, 114)), f.size());
    f.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &escape);
    EXPECT_TRUE(f.isVisible());
    // QDialog by default closes on Escape and presses its default button on Return. Return is
    // tried on the field and on the OK button, since a key the widget leaves unhandled travels up
    // to the dialog. sendEvent delivers at once, so visibility can be checked right after it.
    for (QWidget* w : {static_cast<QWidget*>(f.mhLinesField), static_cast<QWidget*>(f.okButton)}) {
        w->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &enter);
        EXPECT_TRUE(f.isVisible());
    }
    f.cancelClicked();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(RemoteSettings, TheSettingsReachZelkIniWithTheNextWrite)
{
    Open([](RemoteSettingsDialog& f) {
        f.mhLinesField->setText("55");
        f.outgoingCommandsBox->setChecked(true);
    });
    // The dialog itself writes nothing.
    EXPECT_FALSE(ReadFile("zelk.ini").contains("MHLines=55"));
    ASSERT_TRUE(Z().terminal.SaveSettings());
    const QByteArray ini = ReadFile("zelk.ini");
    EXPECT_TRUE(ini.contains("MHLines=55")) << ini.constData();
    EXPECT_TRUE(ini.contains("RMTOutgoing=1"));
}
