#include "app/text_files.h"

#include "app/zelk.h"

void LoadBeaconText(Zelk&) {}
void LoadWelcomeText(Zelk&) {}
void LoadByeText(Zelk&) {}
void LoadInfoText(Zelk&) {}
