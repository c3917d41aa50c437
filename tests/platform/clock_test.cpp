// The real millisecond clock: it follows the time that passes.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"

namespace {

TEST(Clock, ReadsTheMillisecondsThatPass)
{
    std::int32_t start = msclock();
    timespec pause{0, 100 * 1000 * 1000};
    while (nanosleep(&pause, &pause) != 0) {
    }
    std::int32_t passed = msclock() - start;
    EXPECT_GE(passed, 99);  // both readings are cut to the millisecond
    EXPECT_LT(passed, 1000);
}

}  // namespace
