// The slash commands with the Remote Commands window that permits them.
#include "dialogs/remote_settings_dialog.h"
#include "remote/remote_commands.h"
#include "support/program_fixture.h"
#include "support/remote_on_the_air.h"

#include <QCheckBox>

namespace {

using RemoteOnTheAir = RemoteOnTheAirOf<ProgramTest>;

TEST_F(RemoteOnTheAir, LinksWeStartedTakeCommandsOnlyOnceThatIsPermitted)
{
    server.SendFrame('C', 0, "EF2GH", "N0CALL", "*** CONNECTED With Station EF2GH\r");
    ASSERT_TRUE(WaitUntil([&] { return Z().terminal.channels[1].linkState == LinkState::Linked; }));
    const Channel& ch = Z().terminal.channels[1];
    ASSERT_TRUE(ch.outgoing);
    server.SendFrame('D', 0, "EF2GH", "N0CALL", "/V\r");
    ASSERT_TRUE(WaitUntil([&] { return ch.receiveText.contains("/V"); }));
    EXPECT_EQ(ch.outstanding, 0);
    EXPECT_FALSE(ch.receiveText.contains("Version of"));

    dialogs.onExec = [](QDialog* d) {
        auto* f = static_cast<RemoteSettingsDialog*>(d);
        f->outgoingCommandsBox->setChecked(true);
        f->okClicked();
        return f->result();
    };
    P().mainWindow->remoteCommandsTriggered();
    ASSERT_TRUE(Z().terminal.settings.remoteCommandsOnOutgoing);
    server.SendFrame('D', 0, "EF2GH", "N0CALL", "/V\r");
    ASSERT_TRUE(WaitUntil([&] { return DataSent() == VersionReply(); }));
    EXPECT_EQ(server.FramesOfKind('D').last().callTo, "EF2GH");
}

} // namespace
