// The tone, as the ports and the clock see it.
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/ports.h"
#include "tests/console/fakeplatform.h"

namespace {

void reset(int port61, std::int32_t start, std::int32_t step)
{
    portlog.clear();
    systemport = port61;
    fakenow = start;
    fakestep = step;
    clockreads = 0;
}

TEST(Tone, ProgramsTheTimerAndGatesTheSpeaker)
{
    reset(0xA4, 1000, 7);
    tone(440, 100);
    ASSERT_EQ(portlog.size(), 5u);
    EXPECT_EQ(portlog[0].port, port_timercmd);
    EXPECT_EQ(portlog[0].value, 0xB6);
    EXPECT_EQ(portlog[1].port, port_timer2);
    EXPECT_EQ(portlog[1].value, 0x97);  // 1193180 / 440 = 2711 = 0x0A97
    EXPECT_EQ(portlog[2].port, port_timer2);
    EXPECT_EQ(portlog[2].value, 0x0A);
    EXPECT_EQ(portlog[3].port, port_system);
    EXPECT_EQ(portlog[3].value, 0xA7);  // bits 0 and 1 on, the rest as read
    EXPECT_EQ(portlog[4].port, port_system);
    EXPECT_EQ(portlog[4].value, 0xA4);  // off with 0xFC, the rest unchanged
    // The start is read before the speaker goes on; it stays on until the
    // clock has moved by at least the duration.
    EXPECT_EQ(portlog[3].at, 1007);
    EXPECT_GE(portlog[4].at - portlog[3].at, 100);
    EXPECT_LT(portlog[4].at - portlog[3].at, 100 + 7);
    EXPECT_EQ(clockreads, 1 + 15);  // the start, then 7 ms a reading up to 105
}

TEST(Tone, EdgesOfDurationClockAndPitch)
{
    // No duration: on, one more reading, off.
    reset(0, 0, 10);
    tone(440, 0);
    EXPECT_EQ(clockreads, 2);
    ASSERT_EQ(portlog.size(), 5u);
    EXPECT_EQ(portlog[3].value, 3);
    EXPECT_EQ(portlog[4].value, 0);

    // The clock wraps past its largest value in the middle of the tone.
    reset(0, 0x7FFFFFF0, 5);
    tone(440, 100);
    EXPECT_EQ(clockreads, 1 + 20);  // the difference wraps with the clock

    // 19 Hz is the lowest pitch with a 16-bit divisor: 62798 = 0xF54E.
    reset(0, 0, 50);
    tone(19, 10);
    ASSERT_EQ(portlog.size(), 5u);
    EXPECT_EQ(portlog[1].value, 0x4E);
    EXPECT_EQ(portlog[2].value, 0xF5);

    // Below it there is no divisor: silence, the ports untouched.
    for (std::int16_t f : {18, 0, -440}) {
        reset(0, 0, 1);
        tone(f, 100);
        EXPECT_TRUE(portlog.empty()) << f;
    }
}

}  // namespace
