// The loader of the connect history "callto.lst": the input is the file.
// Every entry has a call sign and its digipeaters, neither holding what the
// file cannot; saving and loading again gives the same history, and saving
// that gives the same file.

#include "support/fuzz_support.h"
#include "terminal/connect_history.h"

namespace {

QByteArray LoadAndSave(BareCore& p)
{
    FUZZ_CHECK(p.z.terminal.connectHistory.LoadCallToList(), "a file that is there is read");
    const ConnectHistory& h = p.z.terminal.connectHistory;
    for (int i = 0; i < h.entries.size(); ++i) {
        FUZZ_CHECK(!h.entries[i].call.isEmpty(), "an entry has a call sign");
        for (const QByteArray* text : {&h.entries[i].call, &h.entries[i].digipeaters})
            FUZZ_CHECK(!text->contains(';') && !text->contains('\r') && !text->contains('\n'),
                       "an entry holds no field or line break");
        FUZZ_CHECK(h.FindCallTo(h.entries[i].call) >= 0, "every call is found again");
    }
    FUZZ_CHECK(p.z.terminal.connectHistory.SaveCallToList(), "the history can be saved");
    return p.dir.Read(QStringLiteral("callto.lst"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Reloaded r = LoadSaveLoad(QStringLiteral("callto.lst"), data, size, LoadAndSave);
    const ConnectHistory& a = r.first->z.terminal.connectHistory;
    const ConnectHistory& b = r.second->z.terminal.connectHistory;
    FUZZ_CHECK(a.entries == b.entries, "the reloaded history is the same");
    return 0;
}
