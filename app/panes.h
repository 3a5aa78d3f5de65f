#pragma once

#include <QByteArray>

struct Zelk;

void SetAppIcon(Zelk& z, int icon);
void FormResize(Zelk& z);
void FlushChannelLog(Zelk& z, int c);
