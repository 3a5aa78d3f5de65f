/*
 * Turns the bytes of an INI file into a list of parsed lines, answers lookups from that list and
 * writes it back out. Each line keeps its raw text and ending beside the parsed kind, name and
 * value: lookups use the parsed parts, output uses only the raw ones. Load comes first, since it
 * sets the path that Save writes to and the flag that can forbid saving. Reads go through FindKey,
 * and the typed reads and writes convert to and from the string form. Writes change only the list
 * in memory until Save puts it on disk.
 */
#include "platform/ini_file.h"

#include "platform/codepage.h"
#include "platform/file_share.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there and count as
// blanks, so accented letters at the ends of a value would be cut off.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

QByteArray Trimmed(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A value in double quotes is read without them, as the Windows profile
// functions and Qt's INI reader take a hand-written `Host="127.0.0.1"`.
QByteArray Unquoted(const QByteArray& value)
{
    // The size check keeps a lone quote from serving as both opening and closing one. Only the
    // outer pair goes, and blanks inside the quotes stay, because trimming was done before.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

// Bytes outside A to Z pass unchanged, whatever the locale, so names with other letters match only
// byte for byte.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

int DecimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

int HexDigit(char c)
{
    if (DecimalDigit(c) >= 0)
        return DecimalDigit(c);
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The whole text must be the number; a magnitude is built in 64 bits and
// checked digit by digit, so no length of digits can overflow it.
bool ParseInteger(const QByteArray& raw, qint32& result)
{
    const QByteArray text = Trimmed(raw);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // More than two characters must remain, so a bare "0x" is taken as decimal and fails at the x.
    // The sign is already passed: "-0x10" gives -16.
    const bool hex = text.size() - i > 2 && text[i] == '0' && AsciiLower(text[i + 1]) == 'x';
    if (hex)
        i += 2;
    // Empty text or a sign alone is no number.
    if (i == text.size())
        return false;
    const int base = hex ? 16 : 10;
    // Without a sign, hexadecimal may use all 32 bits; otherwise the signed range.
    const quint64 limit = hex && !negative ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexDigit(text[i]) : DecimalDigit(text[i]);
        if (digit < 0)
            return false;
        // Before this step magnitude is at most 0xFFFFFFFF, so one more digit cannot overflow 64
        // bits.
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }
    const qint64 value = negative ? -qint64(magnitude) : qint64(magnitude);
    // Going through quint32 keeps the bit pattern: "0xFFFFFFFF" has the magnitude 4294967295 and
    // becomes -1.
    result = static_cast<qint32>(static_cast<quint32>(value));
    return true;
}

} // namespace

bool IniFile::Load(const QString& filePath, QString* error)
{
    path = filePath;
    lines.clear();
    byteOrderMark = false;
    unreadable = false;
    if (!QFileInfo::exists(filePath))
        return true;
    QByteArray contents;
    if (!reader(filePath, contents)) {
        // Stays set until the next Load; SetContents does not clear it.
        unreadable = true;
        if (error)
            *error = QStringLiteral("Unable to read %1").arg(filePath);
        return false;
    }
    SetContents(contents);
    return true;
}

void IniFile::SetContents(const QByteArray& fileBytes)
{
    lines.clear();
    byteOrderMark = platform::StartsWithByteOrderMark(fileBytes);
    const QByteArray contents = platform::WithoutByteOrderMark(fileBytes);
    qsizetype start = 0;
    const qsizetype size = contents.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = contents[i];
        if (c != '\n' && c != '\r')
            continue;
        // CR LF counts as one ending. In "a\r\nb" the CR at index 1 gives length 2, i moves on to
        // 2 and the next line starts at 3.
        const qsizetype endLength = (c == '\r' && i + 1 < size && contents[i + 1] == '\n') ? 2 : 1;
        lines.append(ParseLine(contents.mid(start, i - start), contents.mid(i, endLength)));
        i += endLength - 1;
        start = i + 1;
    }
    // Only text after the last ending makes a further line, so a file that ends in a line break
    // gets no extra empty one.
    if (start < size)
        lines.append(ParseLine(contents.mid(start), QByteArray()));
}

QByteArray IniFile::Contents() const
{
    QByteArray out;
    for (const Line& line : lines)
        out += line.text + line.ending;
    return platform::WithByteOrderMark(out, byteOrderMark);
}

IniFile::Line IniFile::ParseLine(const QByteArray& text, const QByteArray& ending)
{
    Line line;
    line.text = text;
    line.ending = ending;
    const QByteArray trimmed = Trimmed(text);
    if (trimmed.isEmpty()) {
        line.kind = Kind::Blank;
        return line;
    }
    if (trimmed.startsWith(';')) {
        line.kind = Kind::Comment;
        return line;
    }
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        // Without a closing bracket the line goes on to the key test: "[a=b" becomes a key named
        // "[a". Text after the bracket is kept in the line but is not part of the name.
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = Trimmed(trimmed.mid(1, close - 1));
            return line;
        }
    }
    // The first equals sign splits the line, so "a=b=c" has the value "b=c". With no name before
    // it the line is Other.
    const qsizetype equals = text.indexOf('=');
    if (equals >= 0) {
        line.name = Trimmed(text.left(equals));
        if (!line.name.isEmpty()) {
            line.kind = Kind::Key;
            line.value = Unquoted(Trimmed(text.mid(equals + 1)));
            return line;
        }
    }
    line.kind = Kind::Other;
    return line;
}

// Each header switches inSection anew, so a section that appears in several places is searched in
// all of them, and the first match wins.
qsizetype IniFile::FindKey(const QByteArray& section, const QByteArray& key) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Kind::Section)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == Kind::Key && SameName(line.name, key))
            return i;
    }
    return -1;
}

qsizetype IniFile::FindSection(const QByteArray& section) const
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && SameName(lines[i].name, section))
            return i;
    return -1;
}

bool IniFile::HasKey(const QByteArray& section, const QByteArray& key) const
{
    return FindKey(section, key) >= 0;
}

QByteArray IniFile::ReadString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& defaultValue) const
{
    const qsizetype at = FindKey(section, key);
    // A key that is present with an empty value gives that empty value, not the default.
    return at < 0 ? defaultValue : lines[at].value;
}

qint32 IniFile::ReadInteger(const QByteArray& section, const QByteArray& key,
                            qint32 defaultValue) const
{
    const qsizetype at = FindKey(section, key);
    qint32 value = 0;
    if (at < 0 || !ParseInteger(lines[at].value, value))
        return defaultValue;
    return value;
}

bool IniFile::ReadBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const
{
    // The default travels as 1 or 0, so a missing key or a word such as "true" gives it back
    // unchanged.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QByteArray IniFile::NewLineEnding() const
{
    // New lines follow the file's own line ends; a new file gets the
    // platform's.
    for (const Line& line : lines)
        if (!line.ending.isEmpty())
            return line.ending;
    return QByteArrayLiteral("\n");
}

void IniFile::InsertLine(qsizetype at, const QByteArray& text)
{
    const QByteArray ending = NewLineEnding();
    // A last line without an ending would otherwise run together with the new line.
    if (at > 0 && lines[at - 1].ending.isEmpty())
        lines[at - 1].ending = ending;
    // Parsed like a line from the file, so later lookups find it at once.
    lines.insert(at, ParseLine(text, ending));
}

void IniFile::WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    // A line break in a value would start a new line, and could forge keys.
    QByteArray oneLine = value;
    oneLine.replace('\r', QByteArray()).replace('\n', QByteArray());

    const qsizetype at = FindKey(section, key);
    if (at >= 0) {
        Line& line = lines[at];
        if (line.value == oneLine)
            return; // the line stays as the file had it, spacing and quotes too
        // The key as the file spells it, written as the platform writes a key.
        line = ParseLine(line.name + '=' + oneLine, line.ending);
        return;
    }

    const QByteArray keyLine = key + '=' + oneLine;
    const qsizetype header = FindSection(section);
    if (header >= 0) {
        // Starts at the header, so a section without keys gets the new one right below it. Blank
        // lines and comments after the last key stay below the new key: with [A], x=1, a blank
        // line and [B], it goes in at index 2.
        qsizetype after = header;
        for (qsizetype i = header + 1; i < lines.size() && lines[i].kind != Kind::Section; ++i)
            if (lines[i].kind == Kind::Key)
                after = i;
        InsertLine(after + 1, keyLine);
        return;
    }

    // A blank line sets the new section apart, unless the file is empty or already ends in one.
    // Adding y=2 in B to "[A]\nx=1" gives "[A]\nx=1\n\n[B]\ny=2\n".
    if (!lines.isEmpty() && lines.last().kind != Kind::Blank)
        InsertLine(lines.size(), QByteArray());
    InsertLine(lines.size(), '[' + section + ']');
    InsertLine(lines.size(), keyLine);
}

void IniFile::WriteInteger(const QByteArray& section, const QByteArray& key, qint32 value)
{
    WriteString(section, key, QByteArray::number(value));
}

void IniFile::WriteBool(const QByteArray& section, const QByteArray& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::Save(QString* error)
{
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("Unable to write to %1").arg(path);
        return false;
    };
    // Without a path there is nothing to write to.
    if (path.isEmpty() || unreadable)
        return fail();
    // A read-only file stays read-only, for root too.
    if (!platform::MayReplace(path))
        return fail();
    // Until commit() succeeds the old file is untouched, so each early return below leaves it in
    // place. The lines in memory do not change either, and Save can be called again.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    const QByteArray contents = Contents();
    // Qt keeps a small file in its write buffer; a failure to write it out
    // shows only at the flush, which commit() does not report.
    if (file.write(contents) != contents.size() || !file.flush()) {
        file.cancelWriting(); // the temporary file goes, the old file stays
        return fail();
    }
    // commit() syncs the temporary file and renames it over the old one.
    if (!file.commit())
        return fail();
    return true;
}
