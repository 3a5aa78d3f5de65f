// One station connected to the mailbox: the input is what it sends, one
// data frame per line (a line feed, which the mailbox drops from what it
// receives, ends each frame).

#include "support/mailbox_callers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    MailboxCallers callers(false);
    while (!in.AtEnd())
        callers.Data(0, in.Line());
    callers.End();
    return 0;
}
