// The loader of the configuration "zelk.ini": the input is the file.
//
// The file reads back byte for byte as it was; the settings read keep the
// ranges the program relies on; saving and loading again gives the same
// settings, and saving that gives the same file.

#include "platform/ini_file.h"
#include "support/fuzz_support.h"
#include "terminal/settings.h"

namespace {

QByteArray Font(const PaneFont& f)
{
    // The three numbers hold no '|', so even a name containing one cannot make two different fonts
    // give the same text. A font "Courier" of size 10, color 0 and style 1 gives "Courier|10|0|1".
    return f.name + '|' + QByteArray::number(f.size) + '|' + QByteArray::number(f.color) + '|' +
           QByteArray::number(f.style);
}

// Everything that loading the file sets, as one text.
QByteArray SettingsText(const Core& z)
{
    // Only what is listed below is compared after the reload, so a setting newly added to the file
    // has to be added here as well.
    const Settings& s = z.terminal.settings;
    const Beacon& b = z.terminal.beacon;
    const MenuOptions& o = z.terminal.options;
    QList<QByteArray> v = {s.configuredTerminalCall,
                           s.configuredMailboxCall,
                           s.terminalCall,
                           s.mailboxCall,
                           s.lastCallFrom,
                           s.tncHost,
                           Font(s.typingPaneFont),
                           Font(s.monitorPaneFont),
                           Font(s.receivePaneFont),
                           b.digipeaters,
                           b.destination,
                           b.ports,
                           b.heardSource};
    for (const qint64 n : {qint64(s.tncPort),
                           qint64(s.paclen),
                           qint64(s.heardReplyLines),
                           qint64(s.remoteCommandsOnOutgoing),
                           qint64(s.typingPaneColor),
                           qint64(s.monitorPaneColor),
                           qint64(s.receivePaneColor),
                           qint64(s.focusedPaneColor),
                           qint64(s.doubleBuffered),
                           qint64(b.intervalMinutes),
                           qint64(b.callsPerFrame),
                           qint64(b.callsPerPortLimit),
                           qint64(b.heardPeriodHours),
                           qint64(b.heardBeaconOn),
                           qint64(b.sortHeardCalls),
                           qint64(o.yappAutoReceive),
                           qint64(o.autosaveChannels),
                           qint64(o.chatKeepalive),
                           qint64(o.oem),
                           qint64(o.echo)})
        v << QByteArray::number(n);
    return v.join('\n');
}

// One pass of the round trip, handed to LoadSaveLoad. The ranges are checked between loading and
// saving, so they apply to the values as loading left them, whatever the input held. The bytes
// returned are those of the file just saved.
QByteArray LoadAndSave(BareCore& p)
{
    p.z.terminal.LoadSettings();
    const Settings& s = p.z.terminal.settings;
    FUZZ_CHECK(s.paclen >= 1 && s.heardReplyLines >= 1,
               "a Paclen and a heard-list length of at least 1");
    for (const PaneFont* f : {&s.typingPaneFont, &s.monitorPaneFont, &s.receivePaneFont})
        FUZZ_CHECK(f->size >= 1 && f->size <= 999, "a font size a pane can show");
    // Fails for 222 to 254 only: 221 and 255 both pass.
    FUZZ_CHECK(p.z.terminal.beacon.callsPerFrame < 222 || p.z.terminal.beacon.callsPerFrame > 254,
               "a count of calls per heard beacon that fits a frame");
    QString error;
    // The error text serves as the message of the check, so a failed save reports its cause.
    FUZZ_CHECK(p.z.terminal.SaveSettings(&error), error.toUtf8());
    return p.dir.Read(QStringLiteral("zelk.ini"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The explicit size keeps zero bytes inside the input, which would otherwise end the text
    // early.
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile ini;
    ini.SetContents(file);
    // This check concerns the line store alone, in memory, before any setting is interpreted.
    FUZZ_CHECK(ini.Contents() == file, "every line of the file stays as it is");
    const Reloaded r = LoadSaveLoad(QStringLiteral("zelk.ini"), data, size, LoadAndSave);
    // Compares two loaded states, not the input with a state: loading may correct a value, such as
    // a Paclen of 0, but a corrected value must then survive saving and loading unchanged.
    FUZZ_CHECK(SettingsText(r.first->z) == SettingsText(r.second->z),
               "the reloaded settings are the same");
    return 0;
}
