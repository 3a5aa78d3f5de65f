// The loader of the heard list "mheard.lst": the input is the file.
//
// Every line of the file gives one row, the nine columns in step and no field
// holding what the file cannot; the slash command "/MH", the heard beacon and
// the next monitored frame work on what was loaded; saving and loading again
// gives the same list, and saving that gives the same file.

#include "agw/engine_link.h"
#include "platform/codepage.h"
#include "remote/remote.h"
#include "support/fuzz_support.h"
#include "terminal/beacon.h"
#include "terminal/heard_list.h"
#include "terminal/text_lines.h"

namespace {

QByteArray LoadAndSave(BareCore& p)
{
    LoadHeardList(p.z);
    const THeardList& h = p.z.HeardList;
    CheckHeardColumns(h);
    // A byte-order mark before the first line is no part of it.
    const QByteArray file =
        platform::WithoutByteOrderMark(p.dir.Read(QStringLiteral("mheard.lst")));
    int lines = 0;
    for (const QByteArray& line : SplitTextLines(file))
        lines += line.isEmpty() ? 0 : 1;
    FUZZ_CHECK(h.Count() == lines, "every line of the file is a row");
    for (int i = 0; i < h.Count(); ++i)
        FUZZ_CHECK(HeardLine(h, i).count(';') == 9 && HeardLine(h, i).count('\n') == 1,
                   "a row is one line of nine fields");
    SaveHeardList(p.z);
    return p.dir.Read(QStringLiteral("mheard.lst"));
}

bool SameList(const THeardList& a, const THeardList& b)
{
    return a.Call == b.Call && a.Via == b.Via && a.Port == b.Port && a.Time == b.Time &&
           a.DigiFlag == b.DigiFlag && a.ShortTime == b.ShortTime && a.SCount == b.SCount &&
           a.UICount == b.UICount && a.ICount == b.ICount;
}

// What the program does with the list it loaded: answers "/MH", sends the
// heard beacon (into no socket) and records the next monitored frame.
void UseList(Core& z)
{
    z.Link.radioPorts = {"Port1", "Port2"};
    z.Link.tncState = TncState::Active;
    z.Beacon.ports = "1,2";
    z.Beacon.heardBeaconOn = true;
    z.Beacon.heardPeriodHours = 24;
    z.Beacon.callsPerFrame = 33;
    HeardListReply(z.HeardList, z.Link.radioPorts, 100, "MH F");
    SendHeardBeacon(z);
    UpdateHeardList(z, 0, "W1AW", " 1:Fm W1AW To CQ Via DIGI1* <UI pid=F0 Len=4 >\r", HeardUI);
    const THeardList& h = z.HeardList;
    CheckHeardColumns(h);
    FUZZ_CHECK(h.Call.first() == "W1AW" && h.Port.first() == "1", "the newest station is first");
    int onPort = 0;
    for (int i = 0; i < h.Count(); ++i)
        onPort += h.Port[i] == "1" && h.Call[i] == "W1AW" ? 1 : 0;
    FUZZ_CHECK(onPort == 1, "a station is listed once per port");
    onPort = 0;
    for (int i = 0; i < h.Count(); ++i)
        onPort += h.Port[i] == "1" ? 1 : 0;
    FUZZ_CHECK(onPort <= HeardRowsPerPort, "the port of the new frame keeps at most 100 stations");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Reloaded r = LoadSaveLoad(QStringLiteral("mheard.lst"), data, size, LoadAndSave);
    FUZZ_CHECK(SameList(r.first->z.HeardList, r.second->z.HeardList),
               "the reloaded list is the same");
    UseList(r.first->z);
    return 0;
}
