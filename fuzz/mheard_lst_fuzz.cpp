// The loader of the heard list "mheard.lst": the input is the file.
//
// Every line of the file gives one row, no field holding what the file
// cannot; the slash command "/MH", the heard beacon and
// the next monitored frame work on what was loaded; saving and loading again
// gives the same list, and saving that gives the same file.

#include "agw/engine_link.h"
#include "platform/codepage.h"
#include "remote/remote_commands.h"
#include "support/fuzz_support.h"
#include "terminal/beacon.h"
#include "terminal/heard_list.h"
#include "terminal/text_lines.h"

namespace {

QByteArray LoadAndSave(BareCore& p)
{
    p.z.terminal.heardList.LoadHeardList();
    const HeardList& h = p.z.terminal.heardList;
    CheckHeardRows(h);
    // A byte-order mark before the first line is no part of it.
    const QByteArray file =
        platform::WithoutByteOrderMark(p.dir.Read(QStringLiteral("mheard.lst")));
    int lines = 0;
    for (const QByteArray& line : SplitTextLines(file))
        lines += line.isEmpty() ? 0 : 1;
    FUZZ_CHECK(h.Count() == lines, "every line of the file is a row");
    p.z.terminal.heardList.SaveHeardList();
    return p.dir.Read(QStringLiteral("mheard.lst"));
}

bool SameList(const HeardList& a, const HeardList& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (HeardLine(a.rows[i]) != HeardLine(b.rows[i]))
            return false;
    return true;
}

// What the program does with the list it loaded: answers "/MH", sends the
// heard beacon (into no socket) and records the next monitored frame.
void UseList(Core& z)
{
    z.terminal.link.radioPorts = {"Port1", "Port2"};
    z.terminal.link.tncState = TncState::Active;
    z.terminal.beacon.ports = "1,2";
    z.terminal.beacon.heardBeaconOn = true;
    z.terminal.beacon.heardPeriodHours = 24;
    z.terminal.beacon.callsPerFrame = 33;
    HeardListReply(z.terminal.heardList.rows, z.terminal.link.radioPorts, 100, "MH F");
    z.terminal.beacon.SendHeardBeacon();
    z.terminal.heardList.UpdateHeardList(
        0, "W1AW", " 1:Fm W1AW To CQ Via DIGI1* <UI pid=F0 Len=4 >\r", HeardKind::UI);
    const HeardList& h = z.terminal.heardList;
    CheckHeardRows(h);
    FUZZ_CHECK(h.rows.first().call == "W1AW" && h.rows.first().PortText() == "1",
               "the newest station is first");
    int onPort = 0;
    for (const HeardStation& row : h.rows)
        onPort += row.PortText() == "1" && row.call == "W1AW" ? 1 : 0;
    FUZZ_CHECK(onPort == 1, "a station is listed once per port");
    onPort = 0;
    for (const HeardStation& row : h.rows)
        onPort += row.PortText() == "1" ? 1 : 0;
    FUZZ_CHECK(onPort <= HeardRowsPerPort, "the port of the new frame keeps at most 100 stations");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Reloaded r = LoadSaveLoad(QStringLiteral("mheard.lst"), data, size, LoadAndSave);
    FUZZ_CHECK(SameList(r.first->z.terminal.heardList, r.second->z.terminal.heardList),
               "the reloaded list is the same");
    UseList(r.first->z);
    return 0;
}
