/*
 * Gives the pane operations empty bodies: a call returns at once and leaves the Zelk, its pane
 * state and its settings unchanged.
 */
#include "app/panes.h"

#include "app/zelk.h"

void AddChannelText(Zelk&, int, const QByteArray&, bool) {}
void AddMonitorText(Zelk&, const QByteArray&) {}
void FlushChannelLog(Zelk&, int) {}
void SelectChannel(Zelk&) {}
void ShowChannelStatus(Zelk&) {}
void ShowChannelMode(Zelk&) {}
void UpdateConnectButtons(Zelk&, int) {}
void UpdateChannelButton(Zelk&, int, bool) {}
void SetAppIcon(Zelk&, int) {}
void FormResize(Zelk&) {}
void ApplyPaneColors(Zelk&) {}
void ApplyPaneFonts(Zelk&) {}
