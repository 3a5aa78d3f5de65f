// The mailbox in the whole program: the Mailbox tool button counts the
// station's unread mail, and closing the main window ends the mailbox.
#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "support/mail_records.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QToolButton>

namespace {

// The program with a mailbox call against the fake server.
class MbxLink : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The settings are written but the program is not started yet: each test first adds its
        // own mail files and then starts, so that the start finds both.
        SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    }

    void Open(int s, const QByteArray& remote, quint8 port = 0)
    {
        Z().mailbox.MbxOpen(s, port, "N0CALL-7", remote);
    }
};

} // namespace

TEST_F(MbxLink, TheStartLoadsTheStoreAndShowsTheStationsUnreadMail)
{
    // Two of the four records count as unread mail of the station. The one addressed in lower case
    // and the one with 4 as its second argument are left out, so the button says 2.
    WriteFile("mailbox.idx",
              MailIndexRecord(1, 0, "A", "N0CALL") + MailIndexRecord(2, 0, "A", "N0CALL") +
                  MailIndexRecord(3, 0, "A", "n0call") + MailIndexRecord(4, 4, "A", "N0CALL"));
    StartConnected();
    EXPECT_EQ(Z().mailbox.store.Count(), 4);
    EXPECT_EQ(Z().mailbox.store.MailForList(), " N0CALL");
    EXPECT_EQ(P().mainWindow->ToolButton("mailboxButton")->text(), "Mailbox (2)");
    // MarkRead takes positions from 0, so these are the first two records; with them read, the
    // number leaves the caption.
    ASSERT_TRUE(Z().mailbox.store.MarkRead({0, 1}));
    Z().mailbox.UpdateMailInfo();
    EXPECT_EQ(P().mainWindow->ToolButton("mailboxButton")->text(), "Mailbox");
}

TEST_F(MbxLink, AnEndWithBodiesStillToDeleteLeavesNoneOfThemBehind)
{
    QByteArray index;
    for (qint32 n = 1; n <= 4; ++n) {
        index += MailIndexRecord(n, 0, "DL2CD", n == 4 ? "DL3EF" : "DL1ABC");
        QDir().mkpath(Path(QStringLiteral("MAIL/%1").arg(n)));
        WriteFile(QStringLiteral("MAIL/%1/%1.msg").arg(n), "Body\r");
    }
    WriteFile("mailbox.idx", index);
    Start();
    Open(0, "DL1ABC");
    // The command takes the three messages to DL1ABC out of the store, but their bodies are still
    // queued. No events run before the window closes, so the close itself has to finish the queue.
    // Message 4 is for another station and keeps its record and body.
    Z().mailbox.MbxReceive(0, "KM\r");
    ASSERT_EQ(Z().mailbox.store.PendingDeletions().Count(), 3)
        << "still waiting for the event loop";
    CloseMainWindow();
    for (qint32 n = 1; n <= 3; ++n)
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("MAIL/%1/%1.msg").arg(n)))) << n;
    EXPECT_TRUE(QFile::exists(Path("MAIL/4/4.msg")));
    EXPECT_EQ(ReadFile("mailbox.idx"), MailIndexRecord(4, 0, "DL2CD", "DL3EF"));
}
