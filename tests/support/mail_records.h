#pragma once

#include "mailbox/mail_store.h"

#include <QByteArray>

// One record of "mailbox.idx" as the file holds it, built byte by byte:
// number, size 0, date 0, type, the calls, the reserved field and a blank
// title.
inline QByteArray MailIndexRecord(qint32 number, quint8 type, const QByteArray& from,
                                  const QByteArray& to)
{
    return RawNumber(number) + RawNumber(0) + QByteArray(8, '\0') + char(type) +
           from.leftJustified(6) + to.leftJustified(6) + "      " + QByteArray(30, ' ');
}
