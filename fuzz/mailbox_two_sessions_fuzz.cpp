// Two stations connected to the mailbox at the same time, with the
// operator's Mailbox window open. The input holds one frame per line (a line
// feed, which the mailbox drops from what it receives, ends each): a line
// beginning "A" or "B" is data from the first or the second station, "a" or
// "b" ends that station's link, and any other line is data from the first.

#include "support/mailbox_callers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    MailboxCallers callers(true);
    while (!in.AtEnd()) {
        const QByteArray line = in.Line();
        const char first = line.isEmpty() ? '\0' : line.at(0);
        if (first == 'A' || first == 'B')
            callers.Data(first == 'B', line.mid(1));
        else if (first == 'a' || first == 'b')
            callers.LinkEnds(first == 'b');
        else
            callers.Data(0, line);
    }
    callers.End();
    return 0;
}
