#include "remote/remote_settings.h"

#include <gtest/gtest.h>

TEST(MHLinesValue, AcceptsOneToAHundredAndNamesEachFault)
{
    const QString invalid = "Invalid MH-lines value!";
    const QString range = "MH-lines value must be in range of [1..100] bytes!";
    struct Case {
        QByteArray typed;
        QString fault;
        qint32 value;
    };
    // Blanks around the number are dropped first, so three blanks are reported as ''. 2147483647
    // still fits a signed 32-bit integer and gets the range fault, while one more no longer fits
    // and gets the integer fault. A minus sign counts as an invalid character, not as a value
    // below the range.
    const Case cases[] = {
        {" 20 ", "", 20},
        {"\t1", "", 1},
        {"100", "", 100},
        {"007", "", 7},
        {"0", range, 0},
        {"101", range, 0},
        {"2147483647", range, 0},
        {"-5", invalid, 0},
        {"2a", invalid, 0},
        {"1 0", invalid, 0},
        {"", "'' is not a valid integer value!", 0},
        {"   ", "'' is not a valid integer value!", 0},
        {"2147483648", "'2147483648' is not a valid integer value!", 0},
    };
    for (const Case& k : cases) {
        qint32 value = 0;
        EXPECT_EQ(MHLinesFault(k.typed, &value), k.fault) << k.typed.constData();
        EXPECT_EQ(value, k.value) << k.typed.constData();
    }
}
