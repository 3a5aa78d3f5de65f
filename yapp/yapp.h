#pragma once

struct Zelk;

// Writes a channel's received file data that is still buffered to its file.
void YappFlushReceived(Zelk& z, int c);
