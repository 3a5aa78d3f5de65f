#pragma once

#include <QByteArray>
#include <QList>

struct Zelk;

// The connect history: call signs and their digipeater paths, one pair a line.
struct TCallToHistory {
    QList<QByteArray> CallToCalls;
    QList<QByteArray> CallToDigis;
};

void CreateCallToLists(Zelk& z);
void FreeCallToLists(Zelk& z);
