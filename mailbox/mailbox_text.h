#pragma once

#include <QByteArray>
#include <QList>

// Text helpers of the mailbox dialogue.

// TAB, CR, Ctrl-Z and 32..255 stay; every other byte (LF, NUL) is dropped.
QByteArray FilterInput(const QByteArray& data);
// The first six digits of the text, wherever they stand, as a number; 0
// when there is none.
int DigitsToInt(const QByteArray& text);
// Up to count non-empty trimmed tokens between separators; the list always
// has count entries, those never reached empty.
QList<QByteArray> SplitStr(const QByteArray& text, const QByteArray& separator, int count);
// The prompt that ends every command reply.
QByteArray MbxPrompt();
struct MailRecord;

// One line of a listing, 77 characters and a carriage return.
QByteArray FormatListLine(const MailRecord& record);
