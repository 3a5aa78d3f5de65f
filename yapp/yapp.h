#pragma once

#include <QByteArray>
#include <QString>

struct Zelk;

// Writes a channel's received file data that is still buffered to its file.
void YappFlushReceived(Zelk& z, int c);
// Received connected data of a channel, watched for the start of a transfer.
void YappInput(Zelk& z, int c, const QByteArray& data);
// Tops up a channel's transmit buffer from the file being sent.
void YappPumpSend(Zelk& z, int c);
// The YAPP buttons of the tool bar and the status bar for the shown channel.
void UpdateYappButtons(Zelk& z);
// The transfer display of the status bar for a channel.
void DrawYappProgress(Zelk& z, int c);
// Menu and tool-bar commands.
void SendYAPP1Click(Zelk& z);
void OpenYAPPdirectory1Click(Zelk& z);
void RxSpeedButton13Click(Zelk& z); // abort the transfer
void RxSpeedButton14Click(Zelk& z); // YAPP
// A file dropped on the main window.
void YappFileDropped(Zelk& z, const QString& path);
void YAPPautoreceive1Click(Zelk& z);
