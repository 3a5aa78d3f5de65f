#include "agw/frames.h"
AgwFrame ParseAgwFrame(const QByteArray&) { return {}; }
QByteArray AgwRegisterFrame(const QByteArray&) { return {}; }
QByteArray AgwPortInfoFrame() { return {}; }
QByteArray AgwMonitorOnFrame() { return {}; }
void AgwClose() {}
