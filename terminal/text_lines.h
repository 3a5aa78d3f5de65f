#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The lines of a text file: a line ends at a carriage return, a line feed or
// the pair of both, as the files of the program are read everywhere.
QList<QByteArray> SplitTextLines(const QByteArray& text);

// The text without ";", carriage return and line feed: what a field of a
// ";"-separated line file may hold.
QByteArray DropFieldBreaks(const QByteArray& text);

// Replaces the file with the bytes, or keeps the old file whole when
// anything fails; false on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
