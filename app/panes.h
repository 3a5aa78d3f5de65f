#pragma once

#include <QByteArray>

struct Zelk;

// What the main window keeps for its panes.
struct TPaneState {
    quint8 ShownChannel = 0;
    QByteArray MonitorText;
    bool RxFrozen = false;
    bool MonitorFrozen = false;
    bool AppMinimized = false;
    bool AppInactive = false;
    qint32 AppIconIndex = -1;
};

void AddChannelText(Zelk& z, int c, const QByteArray& text, bool notice);
void AddMonitorText(Zelk& z, const QByteArray& text);
void FlushChannelLog(Zelk& z, int c);
void SelectChannel(Zelk& z);
void ShowChannelStatus(Zelk& z);
void ShowChannelMode(Zelk& z);
void UpdateConnectButtons(Zelk& z, int c);
void UpdateChannelButton(Zelk& z, int c, bool unread);
void SetAppIcon(Zelk& z, int icon);
void FormResize(Zelk& z);
// Background colours of the three panes from the settings (the focused pane
// keeps the selection colour).
void ApplyPaneColors(Zelk& z);
// Fonts of the three panes from the settings.
void ApplyPaneFonts(Zelk& z);
