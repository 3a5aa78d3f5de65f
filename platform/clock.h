#pragma once

#include <QDateTime>

namespace platform {

// The system's current UTC time. A test may stop the clock at a moment of
// its choosing; the program never does.
class Clock {
public:
    QDateTime NowUtc() const { return fixed_.isValid() ? fixed_ : QDateTime::currentDateTimeUtc(); }
    // From now on NowUtc gives this moment (an invalid one restores the system time).
    void SetUtc(const QDateTime& utc) { fixed_ = utc.toUTC(); }

private:
    QDateTime fixed_;
};

} // namespace platform
