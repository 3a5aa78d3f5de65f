#pragma once

#include "platform/file_share.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The program's INI file ("zelk.ini"), read and written with the rules of
// the Windows profile functions it was first kept with:
// - "[name]" lines open sections; "key=value" lines hold keys; section and
//   key names match without regard to ASCII letter case; names and values
//   are taken without their leading and trailing blanks and control bytes,
//   and a value in double quotes without the quotes.
// - Writing is key by key: a key the file holds is replaced in its line (its
//   first occurrence) as "key=value" with the key as the file spells it, a
//   new key goes after the last key of its section, a new section at the end
//   of the file. A key whose value stays keeps its line as it is.
// - Every other line stays byte for byte: comments (";"), blank lines, keys
//   and sections the program does not know, lines it cannot parse, keys
//   before the first section (they belong to no section and cannot be read),
//   and each line's own ending (CR LF, LF or CR).
// - A UTF-8 byte-order mark at the start of the file, as many editors save
//   it, is no part of the first line: it is passed over on reading and
//   written back where it was.
// Names and values are bytes: the file is 8-bit and has no encoding.
class IniFile {
public:
    // How Load reads the whole of an existing file: false when it cannot be
    // read. A test gives one that fails as a disk or a permission would,
    // which no file can be made to do for root.
    using FileReader = bool (*)(const QString& path, QByteArray& contents);
    explicit IniFile(FileReader reader = platform::ReadRegularFile) : reader(reader) {}

    // Reads the file. A missing file reads as empty and is no error. A file
    // that exists but cannot be read gives false, and Save then refuses to
    // write: the settings that could not be read must not be overwritten.
    bool Load(const QString& path, QString* error = nullptr);
    const QString& Path() const { return path; }

    // Takes the text of a file as if it had been read from Path().
    void SetContents(const QByteArray& contents);
    // The file as Save would write it.
    QByteArray Contents() const;

    bool HasKey(const QByteArray& section, const QByteArray& key) const;
    QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue) const;
    // Signed decimal or "0x" hexadecimal (up to 0xFFFFFFFF, taken as its
    // 32-bit pattern, as colours are). Anything else, or a number outside
    // 32 bits, gives the default.
    qint32 ReadInteger(const QByteArray& section, const QByteArray& key, qint32 defaultValue) const;
    // Read as an integer: 0 is false, every other number true.
    bool ReadBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const;

    // The value's line breaks are dropped: a value is one line.
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    // Signed decimal.
    void WriteInteger(const QByteArray& section, const QByteArray& key, qint32 value);
    // "1" or "0".
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);

    // Writes the whole file to Path() through a temporary file in the same
    // directory that replaces the old file only once it is complete, so a
    // crash or a full disk leaves the old file whole. A file without any
    // write permission is read-only and stays. False, with "Unable to write
    // to " and the path in error, when the file was not written.
    bool Save(QString* error = nullptr);

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        QByteArray text;   // the line without its ending
        QByteArray ending; // "\r\n", "\n", "\r", or empty on a last line without one
        Kind kind = Kind::Other;
        QByteArray name;  // section or key name, trimmed
        QByteArray value; // key value, trimmed
    };

    static Line ParseLine(const QByteArray& text, const QByteArray& ending);
    // Index of the key's first line, or -1.
    qsizetype FindKey(const QByteArray& section, const QByteArray& key) const;
    // Index of the section's first header, or -1.
    qsizetype FindSection(const QByteArray& section) const;
    QByteArray NewLineEnding() const;
    void InsertLine(qsizetype at, const QByteArray& text);

    FileReader reader;
    QString path;
    QList<Line> lines;
    bool byteOrderMark = false;
    bool unreadable = false;
};
