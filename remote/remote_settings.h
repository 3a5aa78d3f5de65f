#pragma once

#include <QByteArray>
#include <QString>

// The warning for an MH-lines text as typed, empty when it is valid; *value
// gets the number then.
QString MHLinesFault(const QByteArray& typed, qint32* value = nullptr);
