#include "dialogs/heard_list_window.h"
#include "support/program_fixture.h"
#include "terminal/heard_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <QToolButton>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

// A cell without an item reads as a null string, which compares equal to "", so an expected row
// can write "" for both kinds of empty cell.
QStringList GridRow(const QTableWidget* grid, int r)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

} // namespace

class HeardWindow : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WriteFile("mheard.lst", "1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;12;0;3;\r\n"
                                "2;XY9ZZ;04.03.2024 23:00:00;;04.03 23:00;;1;0;0;\r\n");
        StartConnected();
        Z().terminal.settings.terminalCall = "N0CALL";
        Z().terminal.settings.mailboxCall = "N0CALL-7";
        Z().terminal.link.radioPorts = {"P1", "P2"};
    }
    HeardListWindow& Window() { return *P().heardListWindow; }
};

TEST_F(HeardWindow, OpensWithTheCountInTheCaptionAndOneGridRowPerStation)
{
    QStringList header;
    dialogs.onExec = [&](QDialog* d) {
        auto* grid = static_cast<HeardListWindow*>(d)->heardGrid;
        for (int c = 0; c < grid->columnCount(); ++c)
            header << grid->horizontalHeaderItem(c)->text();
        return int(QDialog::Rejected);
    };
    P().mainWindow->heardListTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Dialog), QStringList{"MHeard List (2 stns)"});
    EXPECT_EQ(header, (QStringList{"Port", "Callsign", "Date/Time (UTC)", "Digipeaters"}));
    ASSERT_EQ(Window().heardGrid->rowCount(), 2);
    EXPECT_EQ(GridRow(Window().heardGrid, 0),
              (QStringList{"1", "AB1CD-5*", "05.03.2024 07:08:09", "WIDE1-1*"}));
    EXPECT_EQ(GridRow(Window().heardGrid, 1),
              (QStringList{"2", "XY9ZZ", "04.03.2024 23:00:00", ""}));
}

TEST_F(HeardWindow, CopyPutsTheListTextOnTheClipboardByteForByte)
{
    Z().terminal.heardList.UpdateHeardList(0, "NEW1", " 1:Fm NEW1 To CQ <UI>", HeardKind::UI);
    Window().copyAction->trigger();
    // Rows the grid does not show yet count too: the text comes from the list.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toLatin1(),
              "Callsign    Date       Time     Digi\r\n"
              "--------    ---------- --------\r\n"
              "1:NEW1      " +
                  Z().terminal.heardList.rows[0].TimeText() +
                  " \r\n"
                  "1:AB1CD-5   05.03.2024 07:08:09 WIDE1-1*\r\n"
                  "2:XY9ZZ     04.03.2024 23:00:00 \r\n");
}

TEST_F(HeardWindow, ClearListAsksFirstThenEmptiesListGridAndFile)
{
    P().mainWindow->heardListTriggered();
    dialogs.confirmAnswers = {false};
    Window().clearListAction->trigger();
    EXPECT_EQ(dialogs.Texts(Kind::Confirm), QStringList{"Do you want to delete all entries?"});
    EXPECT_EQ(Z().terminal.heardList.Count(), 2);
    EXPECT_EQ(Window().heardGrid->rowCount(), 2);

    dialogs.confirmAnswers = {true};
    Window().clearListAction->trigger();
    EXPECT_EQ(Z().terminal.heardList.Count(), 0);
    EXPECT_EQ(ReadFile("mheard.lst"), "");
    EXPECT_EQ(Window().windowTitle(), "MHeard List (0 stns)");
    ASSERT_EQ(Window().heardGrid->rowCount(), 1);
    EXPECT_EQ(GridRow(Window().heardGrid, 0), (QStringList{"", "", "", ""}));

    Window().copyAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    dialogs.Clear();
    P().mainWindow->heardListTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Dialog), QStringList{"MHeard List (0 stns)"});
    EXPECT_EQ(Window().heardGrid->rowCount(), 1);
}

TEST_F(HeardWindow, ConnectToStationClosesTheWindowAfterARefusalToo)
{
    Z().terminal.heardList.rows[1].port = 7;
    P().mainWindow->heardListTriggered();
    Window().heardGrid->setCurrentCell(1, 0);
    Window().setResult(QDialog::Rejected);
    Window().connectAction->trigger();
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Radio port 7 does not exist!"});
    EXPECT_EQ(Window().result(), QDialog::Accepted);
}

TEST_F(HeardWindow, APortThatIsNoNumberKeepsTheWindowOpen)
{
    Z().terminal.heardList.rows[0].asRead.port = "x";
    P().mainWindow->heardListTriggered();
    Window().heardGrid->setCurrentCell(0, 0);
    Window().setResult(QDialog::Rejected);
    Window().connectAction->trigger();
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"'x' is not a valid integer value"});
    EXPECT_EQ(Window().result(), QDialog::Rejected);
}

TEST_F(HeardWindow, ConnectToStationSendsTheConnectFrameToTheServer)
{
    // The monitor is shown: the heard station still gets the first free channel.
    Z().terminal.panes.SelectChannel(MonitorChannel);
    Z().terminal.channels[0].linkState = LinkState::Linked;
    P().mainWindow->heardListTriggered();
    Window().heardGrid->setCurrentCell(0, 1);
    server.frames.clear();
    Window().connectAction->trigger();
    ASSERT_TRUE(server.WaitForFrames(1));
    const ReceivedFrame& f = server.frames[0];
    EXPECT_EQ(f.kind, 'C');
    EXPECT_EQ(f.port, 0);
    EXPECT_EQ(f.callFrom, "N0CALL");
    EXPECT_EQ(f.callTo, "AB1CD-5");
    EXPECT_EQ(Z().terminal.channels[1].linkState, LinkState::Connecting);
    EXPECT_EQ(Window().result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.Texts(Kind::Warning).isEmpty());
}

TEST_F(HeardWindow, TheListOfTheRunIsWrittenAtTheEnd)
{
    Z().terminal.heardList.UpdateHeardList(2, "NEW1", " 1:Fm NEW1 To CQ <UI>", HeardKind::UI);
    const HeardStation& heard = Z().terminal.heardList.rows[0];
    const QByteArray time = heard.TimeText(), shortTime = heard.ShortTimeText();
    CloseMainWindow();
    ASSERT_TRUE(WaitUntil([this] { return Z().closing; }));
    EXPECT_EQ(ReadFile("mheard.lst"),
              "3;NEW1;" + time + ";;" + shortTime +
                  ";;1;0;0;\r\n"
                  "1;AB1CD-5;05.03.2024 07:08:09;WIDE1-1*;05.03 07:08;*;12;0;3;\r\n"
                  "2;XY9ZZ;04.03.2024 23:00:00;;04.03 23:00;;1;0;0;\r\n");
}
