#pragma once
#include <QByteArray>
#include <functional>
struct AgwFrame { quint8 Port = 0; char DataKind = 0; quint8 PID = 0; QByteArray CallFrom, CallTo; quint16 DataLen = 0; QByteArray Data; };
AgwFrame ParseAgwFrame(const QByteArray& frame);
QByteArray AgwRegisterFrame(const QByteArray& call);
QByteArray AgwPortInfoFrame();
QByteArray AgwMonitorOnFrame();
void AgwClose();
class AgwStream { public: void Receive(const QByteArray&, const std::function<void(const QByteArray&)>&) {} void Clear() {} };
