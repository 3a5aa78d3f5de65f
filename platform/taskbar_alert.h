#pragma once

class QWidget;

namespace platform {

// Draws the operator's attention to a window: where the desktop has a task
// bar, the window's button flashes until the operator brings it forward. Each
// request is counted, so a test sees that the operator was called.
class TaskbarAlert {
public:
    void Flash(QWidget* window);
    int Flashes() const { return flashes_; }

private:
    int flashes_ = 0;
};

} // namespace platform
