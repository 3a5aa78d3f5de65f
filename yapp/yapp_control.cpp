#include "yapp/yapp_control.h"

#include <algorithm>
#include <cmath>

// Qt takes the patterns from the last parentheses of each entry, separated by
// blanks; "*" stands for every file, as "*.*" does on Windows (here "*.*"
// would leave out the names without a dot).
const char* const YappOpenFilter = "All files (*);;"
                                   "Archives (*.rar, *.zip, *.arj, *.7z) (*.rar *.zip *.arj *.7z);;"
                                   "Documents (*.txt, *.doc, *.pdf) (*.txt *.doc *.pdf);;"
                                   "Images (*.jpg, *.bmp, *.gif, *.png) (*.jpg *.bmp *.gif *.png);;"
                                   "Sounds (*.wav, *.mid, *.mp3) (*.wav *.mid *.mp3)";

QString FormatByteSize(qint64 count, const QLocale& locale)
{
    static constexpr const char* Units[] = {"Kb", "Mb", "Gb", "Tb"};
    QLocale numbers = locale;
    // Rounding can reach four digits before the decimal separator: 1048575 is still below 1 Mb and
    // gives "1024.00Kb", which must not get a group separator.
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = QString::number(count) + QLatin1Char('b');
    double divisor = 1024.0;
    for (const char* unit : Units) {
        // Stops at the first unit the count does not fill, keeping the text of the pass before.
        // 23456 passes 1024, becomes 23456 / 1024 = "22.91Kb", then stops at 1048576. Counts below
        // 1024 stay in whole bytes.
        if (double(count) < divisor)
            break;
        text = numbers.toString(double(count) / divisor, 'f', 2) + QLatin1String(unit);
        divisor *= 1024.0;
    }
    return text;
}

int YappBarWidth(qint64 done, qint64 total, int width)
{
    // Also keeps the division below from a zero total.
    if (total <= 0)
        return 0;
    const float scale = float(width) / float(total);
    const long bar = std::lround(double(done) * double(scale));
    // For 5000 of 20000 bytes in 200 pixels the scale is 0.01 and the bar 50. The clamp holds the
    // bar inside the display should done pass total or be negative.
    return int(std::clamp<long>(bar, 0, width));
}
