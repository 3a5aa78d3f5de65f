#include "yapp/yapp.h"

#include "app/zelk.h"
#include "yapp/file_routines.h"

void YappFlushReceived(Zelk& z, int c) { YappFlushReceived(z.ChannelTable[c]); }
// No state machine yet: the latest received bytes stay unconsumed.
void YappInput(Zelk& z, int c, const QByteArray& data)
{
    if (c >= 0 && c < LinkChannels)
        z.ChannelTable[c].YappRxBuffer = data;
}
void YappPumpSend(Zelk&, int) {}
void UpdateYappButtons(Zelk&) {}
void DrawYappProgress(Zelk&, int) {}
void SendYAPP1Click(Zelk&) {}
void OpenYAPPdirectory1Click(Zelk&) {}
void RxSpeedButton13Click(Zelk&) {}
void RxSpeedButton14Click(Zelk&) {}
void YappFileDropped(Zelk&, const QString&) {}
void YAPPautoreceive1Click(Zelk& z) { z.Options.YappAutoReceive = !z.Options.YappAutoReceive; }
