#pragma once

#include <QByteArray>

#include <array>

struct Zelk;

// One session of a station connected to the mailbox call sign.
struct TMailBox {
    quint8 LinkState = 0; // 0 free, otherwise a link of the mailbox call
    quint8 Port = 0;
    QByteArray OwnCall;
    QByteArray RemoteCall;
};

constexpr int MailBoxCount = 8;

struct TMailboxState {
    std::array<TMailBox, MailBoxCount> MailBoxes;
};

void MailboxInit(Zelk& z);
void MailboxDone(Zelk& z);
void MbxReset(Zelk& z, int session);
void UpdateMailInfo(Zelk& z);
