#pragma once

class QAbstractItemView;
class QAbstractScrollArea;
class QLabel;
class QString;
class QWidget;

namespace platform {

// Widths and sizes that show a text whole in this platform's fonts and
// style. The windows keep the pixel sizes they were designed with where
// those are enough, and grow where the text needs more room.

// A column of a list or grid whose heading and widest cell are these texts,
// with the style's margins around each; never less than least.
int ColumnWidthFor(const QAbstractItemView* view, const QString& heading, const QString& widestCell,
                   int least);

// What of a list's or grid's width its columns cannot use: its frame on
// both sides and its vertical scroll bar, whether or not that is shown.
int FrameAndScrollBarWidth(const QAbstractScrollArea* view);

// A one-line label's width for its text inside its frame, margin and
// indent; never less than least.
int LabelWidthFor(const QLabel* label, int least);

// Places a widget at its design position with its design size, grown to
// what its text needs (the width of a label's, check box's or button's
// text, the height of a line); returns the right and bottom edges it then
// has.
struct Edges {
    int right = 0;
    int bottom = 0;
};
Edges PlaceGrown(QWidget* widget, int left, int top, int width, int height);

} // namespace platform
