/*
 * Wires the terminal's parts together by reference and stores the pane fonts and colours that are
 * chosen.
 */
#include "terminal/terminal.h"

#include "platform/message_boxes.h"

#include <QDir>

Terminal::Terminal(AgwLinkListener& listener, const QString& programDir,
                   platform::MessageBoxes& boxes)
    : boxes(boxes), programDir(QDir(programDir).absolutePath()), link(listener),
      channels(link, settings, options, panes, beacon, boxes, hooks),
      panes(channels.table, options, appDir, hooks), heardList(appDir, clock),
      beacon(link, settings, heardList, clock), connectHistory(appDir), texts(appDir, beacon, boxes)
{
}

// Unlike a colour, a font is not written to the file here; a later SaveSettings does that.
void Terminal::StorePaneFont(PaneFont& stored, const PaneFont& chosen)
{
    stored = chosen;
    panes.ApplyPaneFonts();
    panes.ApplyOemCharset();
}

// Pass the field inside settings itself, not a copy: its address tells the selection colour apart.
void Terminal::StorePaneColor(qint32& stored, qint32 chosen)
{
    stored = chosen;
    // The selection colour shows at the next change of focus.
    if (&stored != &settings.focusedPaneColor)
        panes.ApplyPaneColors();
    QString error;
    if (!SaveSettings(&error))
        boxes.Warning(error);
}
