#pragma once

#include <QPalette>
#include <QToolButton>

#include <vector>

// A button of the channel bar. Its text colour changes with every text that
// arrives on a hidden channel and every switch, and each change gives it a
// palette of its own; the style keeps the pictures it draws under the
// palette's key, so each new palette would cache pictures never used again,
// and the cache of this Qt keeps the name of every picture it drops. The
// button paints with the palette it painted with before whenever the colours
// are the same.
class ChannelBarButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPalette& Steady(const QPalette& palette);

    // A few are enough: the colours go back and forth between two.
    std::vector<QPalette> painted_;
};
