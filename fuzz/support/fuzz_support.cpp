/*
 * Builds the throwaway programs the fuzz targets run against, hands out their input bytes and
 * aborts the process when an invariant fails. The application object is made once per process,
 * while each core gets its own temporary directory, which must outlive it. Small targets load and
 * save one file through a bare core; larger ones start a whole core, feed it received bytes and
 * check buffers and files between steps. Every failed check ends in FuzzFail, whose abort is what
 * libFuzzer records as a crash.
 */
#include "support/fuzz_support.h"

#include "agw/engine_link.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_dialogue.h"
#include "remote/remote_commands.h"
#include "yapp/yapp_frames.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#include <cstdio>
#include <cstdlib>

const QByteArray FuzzTerminalCall = "N0TRM";
const QByteArray FuzzMailboxCall = "N0MBX-1";

namespace {

// Qt's own warnings would drown libFuzzer's report; they tell nothing about
// the input.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // This handler replaces Qt's own output, so a fatal text must be printed here or it would be
    // lost.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::abort();
    }
}

} // namespace

// The sanitizers' settings are built into every target, so that a target
// run by hand (a finding replayed) reports exactly what scripts/fuzz.sh
// reports.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
// Without halt_on_error, UBSan could report undefined behaviour and let the run go on, so the
// input would not count as a crash.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// One application for the whole process, as in the tests: the core's timers
// and sockets need one, and each input gets a fresh core. It stays to the
// end of the process.
extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    // Installed before the application exists, so that warnings from its construction are dropped
    // too.
    qInstallMessageHandler(QuietMessages);
    // Only the program's name: the options are libFuzzer's, not Qt's.
    static int qtArgc = 1;
    // Static because QCoreApplication keeps references to argc and argv for as long as it lives.
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static QCoreApplication* const app = new QCoreApplication(qtArgc, qtArgv);
    (void)app;
    return 0;
}

void FuzzFail(const char* file, int line, const char* cond, const QByteArray& what)
{
    std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  %s\n", file, line, cond,
                 what.constData());
    std::fflush(stderr);
    std::abort();
}

// The end is tested before the position moves, so pos_ never passes the size. A Piece() at the end
// reads length 0 and is empty.
quint8 FuzzInput::Byte() { return AtEnd() ? 0 : quint8(bytes_.at(pos_++)); }

quint16 FuzzInput::Word()
{
    // Read in a statement of its own, since the operands of | have no fixed order of evaluation.
    // Bytes 34 12 (hex) give 0x1234; a lone last byte 34 gives 0x0034.
    const quint8 low = Byte();
    return quint16(low | (quint16(Byte()) << 8));
}

QByteArray FuzzInput::Take(qsizetype n)
{
    const QByteArray out = bytes_.mid(pos_, n);
    // Advances by what was really taken: asking for 10 bytes with 3 left moves on by 3.
    pos_ += out.size();
    return out;
}

QByteArray FuzzInput::Line(char separator)
{
    const qsizetype end = bytes_.indexOf(separator, pos_);
    if (end < 0)
        return Rest();
    const QByteArray out = bytes_.mid(pos_, end - pos_);
    // Stepping over the separator makes even an empty line use up a byte, so a loop until AtEnd()
    // finishes. "A\n\nB" gives "A", an empty line and "B"; "A\n" gives just "A".
    pos_ = end + 1;
    return out;
}

ProgramDir::ProgramDir()
{
    if (!dir_.isValid())
        FuzzFail(__FILE__, __LINE__, "dir_.isValid()", "no temporary directory");
}

void ProgramDir::Write(const QString& name, const QByteArray& bytes) const
{
    QFile f(Path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        FuzzFail(__FILE__, __LINE__, "write", name.toUtf8());
}

QByteArray ProgramDir::Read(const QString& name) const
{
    // A file that is absent and one that is empty both read as no bytes; callers cannot tell them
    // apart here.
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ProgramDir::Entries() const
{
    QStringList out;
    // Hidden and system entries are included so that a stray dot file or dangling link is seen as
    // well.
    const QDir root(dir_.path());
    QDirIterator it(dir_.path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << root.relativeFilePath(it.next());
    out.sort();
    return out;
}

void CheckOwnFilesOnly(const ProgramDir& dir, const QStringList& alsoThere)
{
    static const QStringList top = {"zelk.ini",    "mheard.lst", "callto.lst", "beacon.txt",
                                    "welcome.txt", "bye.txt",    "info.txt",   "mailbox.idx",
                                    "YAPP",        "CHANNELS",   "MAIL",       "mailbox.idx.bak"};
    static const QRegularExpression channelLog(QStringLiteral("^CHANNELS/channel[1-8]\\.txt$"));
    static const QRegularExpression mailDir(QStringLiteral("^MAIL/[0-9]$"));
    static const QRegularExpression body(
        QStringLiteral("^MAIL/([0-9])/(0|[1-9][0-9]{0,5})\\.msg$"));
    for (const QString& entry : dir.Entries()) {
        const QFileInfo info(dir.Path(entry));
        // Tested before the names, so a link fails even under a permitted name.
        if (info.isSymLink())
            FuzzFail(__FILE__, __LINE__, "!isSymLink()", entry.toUtf8());
        if (top.contains(entry) || alsoThere.contains(entry) ||
            channelLog.match(entry).hasMatch() || mailDir.match(entry).hasMatch())
            continue;
        const QRegularExpressionMatch m = body.match(entry);
        // A message body belongs in the directory of its number's last digit: "MAIL/3/123.msg"
        // passes, "MAIL/1/123.msg" does not.
        if (m.hasMatch() && m.captured(2).endsWith(m.captured(1)))
            continue;
        // A file from the air lands directly in "YAPP", whatever name it was sent under.
        if (entry.startsWith(QStringLiteral("YAPP/")) && !entry.mid(5).contains(QLatin1Char('/')) &&
            info.isFile())
            continue;
        FuzzFail(__FILE__, __LINE__, "a file of the program's own", entry.toUtf8());
    }
}

void CheckChannel(const Channel& ch)
{
    FUZZ_CHECK(ch.remoteInput.size() <= RemoteLineLimit + 1 && !ch.remoteInput.contains('\r'),
               "the slash commands keep at most one unfinished line of their limit");
    FUZZ_CHECK(ch.yappRxBuffer.size() <= YappMaxBlock + 1,
               "YAPP keeps no more than an unfinished frame");
    // Comparing the two truths catches both errors: YAPP mode with an idle transfer, and a running
    // transfer in another mode.
    FUZZ_CHECK((ch.yappState == YappState::Idle) == (ch.mode != ChannelMode::Yapp),
               "a channel is in YAPP mode exactly while a transfer runs");
}

void CheckHeardRows(const HeardList& h)
{
    for (const HeardStation& row : h.rows) {
        const QByteArray line = HeardLine(row);
        // A separator or line break inside a field would raise one of these counts.
        FUZZ_CHECK(line.count(';') == 9 && line.count('\n') == 1 && line.count('\r') == 1,
                   "a row is one line of nine fields");
    }
}

// The members are built in declaration order, so the directory and boxes exist before the core
// that uses them and go after it.
BareCore::BareCore() : z(dir.Path(), boxes) { z.terminal.appDir = dir.Path(); }

Reloaded LoadSaveLoad(const QString& name, const uint8_t* data, size_t size,
                      const std::function<QByteArray(BareCore&)>& loadAndSave)
{
    Reloaded r{std::make_unique<BareCore>(), std::make_unique<BareCore>()};
    r.first->dir.Write(name, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray saved = loadAndSave(*r.first);
    r.second->dir.Write(name, saved);
    // The comparison is with the first save, not the raw input, which may hold things the loader
    // drops or rewrites.
    FUZZ_CHECK(loadAndSave(*r.second) == saved, "loading and saving again changes nothing");
    return r;
}

WholeCore::WholeCore(const QByteArray& stationLines,
                     const std::function<void(const ProgramDir&)>& prepare)
{
    // No host: the attempt at the start fails without a name lookup or a
    // packet, and is dropped below before it reports.
    dir.Write(QStringLiteral("zelk.ini"), "[Station setup]\r\nIncomingCall=" + FuzzTerminalCall +
                                              "\r\nMbxIncomingCall=" + FuzzMailboxCall + "\r\n" +
                                              stationLines + "[TNC setup]\r\nHost=\r\n");
    dir.Write(QStringLiteral("welcome.txt"), "Welcome to " + FuzzTerminalCall + "\r");
    dir.Write(QStringLiteral("info.txt"), "A station for tests\r");
    dir.Write(QStringLiteral("bye.txt"), "73!\r");
    // Runs after the standard files are written, so it can replace them, and before the core
    // exists to read them.
    if (prepare)
        prepare(dir);
    z = std::make_unique<Core>(dir.Path(), boxes);
    z->Start();
    // The pending attempt must be dropped before the connected event is raised by hand, or its
    // failure could later be reported on a link already up.
    z->terminal.link.Socket()->abort();
    z->terminal.link.socketConnected();
    QCoreApplication::processEvents();
    FUZZ_CHECK(z->terminal.link.tncState == TncState::Active, "the link is up");
}

WholeCore::~WholeCore()
{
    // The core goes first, while its directory and boxes still exist; objects it left to
    // deleteLater() are then freed, so they do not pile up from input to input.
    z.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WholeCore::Receive(const QByteArray& bytes)
{
    z->terminal.link.AgwReceive(bytes);
    QCoreApplication::processEvents();
}

void WholeCore::CheckNothingSent() const
{
    const QTcpSocket* s = z->terminal.link.Socket();
    FUZZ_CHECK(s->state() == QAbstractSocket::UnconnectedState && s->bytesToWrite() == 0,
               "a frame sent without a socket is dropped");
}

void WholeCore::CheckIndexOnDisk() const
{
    FUZZ_CHECK(MailIndexBytes(z->mailbox.store.Records()) ==
                   dir.Read(QStringLiteral("mailbox.idx")),
               "the index in memory is the one in mailbox.idx");
}

std::array<qsizetype, MailboxSessionCount> WholeCore::SessionQueues() const
{
    std::array<qsizetype, MailboxSessionCount> out{};
    for (int s = 0; s < MailboxSessionCount; ++s)
        out[s] = z->mailbox.sessions[s].txBuffer.size();
    return out;
}

void WholeCore::CheckSessionBuffers(
    const std::array<qsizetype, MailboxSessionCount>& txBefore) const
{
    for (int s = 0; s < MailboxSessionCount; ++s) {
        const MailboxSession& m = z->mailbox.sessions[s];
        FUZZ_CHECK(m.remoteInput.size() <= MaxInputLine, "a caller's line is cut");
        FUZZ_CHECK(m.msgText.size() <= MaxMessageText, "a message text stops growing");
        // A queue below the backlog may pass it with one reply; one already at or above it may
        // only stay or shrink.
        FUZZ_CHECK(txBefore[s] < MbxReplyBacklog || m.txBuffer.size() <= txBefore[s],
                   "no reply is queued behind a full backlog");
    }
}

void WholeCore::End()
{
    // Terminating comes first so that whatever is written on the way out is checked as well.
    z->Terminate();
    CheckNothingSent();
    CheckOwnFilesOnly(dir);
}
