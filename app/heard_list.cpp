/*
 * Defines the heard list's functions; each returns at once without effect.
 */
#include "app/heard_list.h"

#include "app/zelk.h"

void CreateHeardList(Zelk&) {}
void FreeHeardList(Zelk&) {}
void LoadHeardList(Zelk&) {}
void SaveHeardList(Zelk&) {}
void UpdateHeardList(Zelk&, quint8, const QByteArray&, const QByteArray&, char) {}
