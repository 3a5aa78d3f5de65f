/*
 * Paints a tool button with a palette reused from earlier paints.
 */
#include "app/channel_bar_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
constexpr std::size_t KeptPalettes = 4;
}

// The reference holds only until a later call changes the store; paintEvent copies it at once.
const QPalette& ChannelBarButton::Steady(const QPalette& palette)
{
    for (const QPalette& p : painted_)
        if (p == palette)
            return p;
    // The palette added first goes, however recently it was used.
    if (painted_.size() == KeptPalettes)
        painted_.erase(painted_.begin());
    painted_.push_back(palette);
    return painted_.back();
}

void ChannelBarButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.palette = Steady(option.palette);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
