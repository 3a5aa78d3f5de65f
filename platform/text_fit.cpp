#include "platform/text_fit.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

const QHeaderView* HeaderOf(const QAbstractItemView* view)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    return nullptr;
}

// The whole pixels a line of text covers: the views lay text out in
// fractions of a pixel and cut it short when it is wider than their room.
int TextWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// A push button's width for its text and the style's margins; never less
// than least.
int ButtonWidthFor(const QPushButton* button, int least)
{
    const QStyle* style = button->style();
    int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (button->autoDefault())
        frame += style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return std::max(least, TextWidth(button->font(), button->text()) + margin + 2 * frame);
}

} // namespace

int ColumnWidthFor(const QAbstractItemView* view, const QString& heading, const QString& widestCell,
                   int least)
{
    const QStyle* style = view->style();
    int width = least;
    if (const QHeaderView* header = HeaderOf(view)) {
        // The style draws a heading inside a margin on either side.
        const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        width = std::max(width, TextWidth(header->font(), heading) + 2 * margin);
    }
    if (!widestCell.isEmpty()) {
        // An item's text keeps a margin on either side, and a grid's cell
        // gives one pixel of the column to its grid line.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const auto* table = qobject_cast<const QTableView*>(view);
        const int grid = table && table->showGrid() ? 1 : 0;
        width = std::max(width, TextWidth(view->font(), widestCell) + 2 * margin + grid);
    }
    return width;
}

int FrameAndScrollBarWidth(const QAbstractScrollArea* view)
{
    // The view lays its scroll bar out at the bar's own size hint.
    return 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
}

int LabelWidthFor(const QLabel* label, int least)
{
    int indent = label->indent();
    // A framed label without an indent of its own keeps half an "x" free on
    // the side it is aligned to; a centred text has no such side.
    if (indent < 0)
        indent =
            label->frameWidth() > 0
                ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin()
                : 0;
    if (!(label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        indent = 0;
    return std::max(least, TextWidth(label->font(), label->text()) + 2 * label->margin() +
                               2 * label->frameWidth() + std::max(indent, 0));
}

Edges PlaceGrown(QWidget* widget, int left, int top, int width, int height)
{
    int w = width;
    // A push button's size hint has a least width of the style's own; the
    // design width stands wherever the text fits in it. A field's width is
    // the design's: its size hint is that of a long text.
    if (const auto* button = qobject_cast<const QPushButton*>(widget))
        w = ButtonWidthFor(button, width);
    else if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget))
        w = std::max(width, widget->sizeHint().width());
    const int h = std::max(height, widget->fontMetrics().height());
    widget->setGeometry(left, top, w, h);
    return {left + w, top + h};
}

} // namespace platform
