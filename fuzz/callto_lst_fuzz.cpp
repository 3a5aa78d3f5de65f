// The loader of the connect history "callto.lst": the input is the file.
// Every entry has a call sign and its digipeaters, neither holding what the
// file cannot; saving and loading again gives the same history, and saving
// that gives the same file.

#include "support/fuzz_support.h"
#include "terminal/connect_history.h"

namespace {

QByteArray LoadAndSave(BareCore& p)
{
    FUZZ_CHECK(LoadCallToList(p.z), "a file that is there is read");
    const TCallToHistory& h = p.z.CallTo;
    FUZZ_CHECK(h.CallToCalls.size() == h.CallToDigis.size(), "every call has its digipeaters");
    for (int i = 0; i < h.CallToCalls.size(); ++i) {
        FUZZ_CHECK(!h.CallToCalls[i].isEmpty(), "an entry has a call sign");
        for (const QByteArray* text : {&h.CallToCalls[i], &h.CallToDigis[i]})
            FUZZ_CHECK(!text->contains(';') && !text->contains('\r') && !text->contains('\n'),
                       "an entry holds no field or line break");
        FUZZ_CHECK(FindCallTo(h, h.CallToCalls[i]) >= 0, "every call is found again");
    }
    FUZZ_CHECK(SaveCallToList(p.z), "the history can be saved");
    return p.dir.Read(QStringLiteral("callto.lst"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Reloaded r = LoadSaveLoad(QStringLiteral("callto.lst"), data, size, LoadAndSave);
    const TCallToHistory& a = r.first->z.CallTo;
    const TCallToHistory& b = r.second->z.CallTo;
    FUZZ_CHECK(a.CallToCalls == b.CallToCalls && a.CallToDigis == b.CallToDigis,
               "the reloaded history is the same");
    return 0;
}
