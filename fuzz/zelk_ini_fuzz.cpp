// The loader of the configuration "zelk.ini": the input is the file.
//
// The file reads back byte for byte as it was; the settings read keep the
// ranges the program relies on; saving and loading again gives the same
// settings, and saving that gives the same file.

#include "platform/ini_file.h"
#include "support/fuzz_support.h"
#include "terminal/settings.h"

namespace {

QByteArray Font(const TPaneFont& f)
{
    return f.Name + '|' + QByteArray::number(f.Size) + '|' + QByteArray::number(f.Color) + '|' +
           QByteArray::number(f.Style);
}

// Everything that loading the file sets, as one text.
QByteArray Settings(const Core& z)
{
    const TSettings& s = z.Cfg;
    const TBeacon& b = z.Beacon;
    const TMenuOptions& o = z.Options;
    QList<QByteArray> v = {
        s.IncomingCall, s.MbxIncomingCall, s.TerminalCall,     s.MbxCall,         s.LastCallFrom,
        s.TncHost,      Font(s.TXWinFont), Font(s.MonWinFont), Font(s.RXWinFont), b.BeaconDigi,
        b.BeaconCall,   b.BeaconPorts,     b.BeaconCallsign};
    for (const qint64 n : {qint64(s.TncPort),
                           qint64(s.Paclen),
                           qint64(s.MHLines),
                           qint64(s.RMTOutgoing),
                           qint64(s.TXWinColor),
                           qint64(s.MonWinColor),
                           qint64(s.RXWinColor),
                           qint64(s.SelWinColor),
                           qint64(s.DoubleBuffered),
                           qint64(b.BeaconInterval),
                           qint64(b.NrCallsInBcn),
                           qint64(b.LimCallsHrd),
                           qint64(b.TimePeriod),
                           qint64(b.BeaconHeard),
                           qint64(b.SortedList),
                           qint64(o.YappAutoReceive),
                           qint64(o.AutosaveChannels),
                           qint64(o.ChatKeepalive),
                           qint64(o.Oem),
                           qint64(o.Echo)})
        v << QByteArray::number(n);
    return v.join('\n');
}

QByteArray LoadAndSave(BareCore& p)
{
    LoadSettings(p.z);
    const TSettings& s = p.z.Cfg;
    FUZZ_CHECK(s.Paclen >= 1 && s.MHLines >= 1, "a Paclen and a heard-list length of at least 1");
    for (const TPaneFont* f : {&s.TXWinFont, &s.MonWinFont, &s.RXWinFont})
        FUZZ_CHECK(f->Size >= 1 && f->Size <= 999, "a font size a pane can show");
    FUZZ_CHECK(p.z.Beacon.NrCallsInBcn < 222 || p.z.Beacon.NrCallsInBcn > 254,
               "a count of calls per heard beacon that fits a frame");
    QString error;
    FUZZ_CHECK(SaveSettings(p.z, &error), error.toUtf8());
    return p.dir.Read(QStringLiteral("zelk.ini"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile ini;
    ini.SetContents(file);
    FUZZ_CHECK(ini.Contents() == file, "every line of the file stays as it is");
    const Reloaded r = LoadSaveLoad(QStringLiteral("zelk.ini"), data, size, LoadAndSave);
    FUZZ_CHECK(Settings(r.first->z) == Settings(r.second->z), "the reloaded settings are the same");
    return 0;
}
