/*
 * Gives the text loaders and the menu commands empty bodies: a call returns at once and leaves the
 * Zelk it is given, its texts included, as it was.
 */
#include "app/text_files.h"

#include "app/zelk.h"

void LoadBeaconText(Zelk&) {}
void LoadWelcomeText(Zelk&) {}
void LoadByeText(Zelk&) {}
void LoadInfoText(Zelk&) {}
void Editbeacontxt1Click(Zelk&) {}
void Editbeacontxt2Click(Zelk&) {}
void Editinfotxt1Click(Zelk&) {}
void Editbyetxt1Click(Zelk&) {}
void SaveChannel1Click(Zelk&) {}
void RXWindowfont1Click(Zelk&) {}
void TXWindowfont1Click(Zelk&) {}
void Monitorfont1Click(Zelk&) {}
void RXwindowcolor1Click(Zelk&) {}
void TXwindowcolor1Click(Zelk&) {}
void Monitorwindowcolor1Click(Zelk&) {}
void Selectedwindowcolor1Click(Zelk&) {}
