#pragma once

#include <QByteArray>

struct Zelk;

// The stations monitored on each radio port, newest first.
struct THeardList {
};

void CreateHeardList(Zelk& z);
void FreeHeardList(Zelk& z);
void LoadHeardList(Zelk& z);
void SaveHeardList(Zelk& z);
// A monitored frame's source call and header text, for the heard list.
void UpdateHeardList(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& data,
                     char kind);
