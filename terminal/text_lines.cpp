#include "terminal/text_lines.h"

#include "platform/file_share.h"

#include <QSaveFile>

QList<QByteArray> SplitTextLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = text.at(i);
        if (ch != '\r' && ch != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == '\r' && i + 1 < n && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray DropFieldBreaks(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != ';' && ch != '\r' && ch != '\n')
            out.append(ch);
    return out;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    // A pipe or a device in the file's place is not the file, and a
    // read-only file stays as it is.
    if (!platform::MayReplace(path))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short text stays in the write buffer, and commit() does not report a
    // buffer that fails to reach the disk: it would rename a cut file over
    // the old one. The flush reports it.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
