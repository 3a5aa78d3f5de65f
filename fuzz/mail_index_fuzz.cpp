// The loader of the mailbox index "mailbox.idx": the input is the file.
//
// The index in memory is the file's records whose message number is in range,
// in order and byte for byte; every record lists in one line of the
// listing's width; saving writes the index as it is in memory and keeps the
// old file as the backup; loading what was saved gives the same index, and
// saving that gives the same file.

#include "mailbox/mail_store.h"
#include "mailbox/mailbox_text.h"
#include "support/fuzz_support.h"

namespace {

QByteArray ValidRecords(const QByteArray& file)
{
    QByteArray out;
    for (qsizetype at = 0; at + MailRecordSize <= file.size(); at += MailRecordSize) {
        const QByteArray record = file.mid(at, MailRecordSize);
        const qint32 n = NumberValue(record.left(NumberWidth));
        if (n >= 0 && n <= MaxMsgNumber)
            out += record;
    }
    return out;
}

QByteArray LoadAndSave(BareCore& p)
{
    p.z.terminal.settings.mailboxCall = FuzzMailboxCall;
    p.z.mailbox.MailboxInit();
    MailStore& s = p.z.mailbox.store;
    p.z.mailbox.UpdateMailInfo();
    FUZZ_CHECK(s.MailForList().startsWith(' '), "the mail summary is a list of calls");
    const QByteArray before = p.dir.Read(QStringLiteral("mailbox.idx"));
    FUZZ_CHECK(MailIndexBytes(s.Records()) == ValidRecords(before),
               "the index holds the file's valid records, in order");
    FUZZ_CHECK(s.LastMsgNumber() == (s.Count() ? s.Records().last().number : 0),
               "numbering goes on from the last record");
    for (const MailRecord& r : s.Records()) {
        const QByteArray line = FormatListLine(r);
        FUZZ_CHECK(line.size() == 78 && line.endsWith('\r'),
                   "a listing line keeps its 77 columns whatever a record holds");
    }
    FUZZ_CHECK(s.SaveIndex(), "the index can be saved");
    FUZZ_CHECK(p.dir.Read(QStringLiteral("mailbox.idx.bak")) == before,
               "the file before the save is the backup");
    const QByteArray saved = p.dir.Read(QStringLiteral("mailbox.idx"));
    FUZZ_CHECK(saved == MailIndexBytes(s.Records()), "the file is the index in memory");
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Reloaded r = LoadSaveLoad(QStringLiteral("mailbox.idx"), data, size, LoadAndSave);
    const MailStore& a = r.first->z.mailbox.store;
    const MailStore& b = r.second->z.mailbox.store;
    FUZZ_CHECK(a.LastMsgNumber() == b.LastMsgNumber() && a.MailForList() == b.MailForList() &&
                   a.UnreadCount() == b.UnreadCount(),
               "the reloaded store numbers and counts alike");
    return 0;
}
