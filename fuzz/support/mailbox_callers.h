#pragma once

#include "support/fuzz_support.h"

#include <QByteArray>

// Stations connected to the mailbox call of a whole core whose store
// already holds a few messages, with the engine played by the harness: it
// reports each caller's link, carries the caller's data, reports every reply
// as delivered, and ends a link that the mailbox asks to end.
//
// After every frame the index in memory is the one on disk, the sessions'
// buffers keep their limits and nothing reaches a socket; at the end the
// program ends as a logout does and leaves only its own files.
class MailboxCallers {
public:
    // With the operator's Mailbox window open, the callers' changes are
    // signalled to it too.
    explicit MailboxCallers(bool windowOpen);

    static constexpr int Count = 2;
    // A data frame of the caller (0 or 1); a caller without a link connects first.
    void Data(int caller, const QByteArray& bytes);
    // The caller's link ends.
    void LinkEnds(int caller);
    void End() { p.End(); }

private:
    int Session(int caller);
    void Receive(char kind, int caller, const QByteArray& data = {});

    WholeCore p;
};
