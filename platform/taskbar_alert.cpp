#include "platform/taskbar_alert.h"

#include <QApplication>

namespace platform {

void TaskbarAlert::Flash(QWidget* window)
{
    ++flashes_;
    // Without an end time the button stays marked until the window is
    // active again, so an operator away from the screen still sees it.
    if (window)
        QApplication::alert(window, 0);
}

} // namespace platform
