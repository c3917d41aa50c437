// The speaker tone, over timer channel 2 and the speaker gate.
#include "console/console.h"

#include "platform/clock.h"
#include "platform/ports.h"

namespace {

constexpr std::int32_t timerhz = 1193180;  // the numerator the tone was tuned with
constexpr int squarewave = 0xB6;  // channel 2, low then high byte, mode 3, binary
constexpr int speakeron = 3;      // gate channel 2 and connect the speaker
constexpr int speakeroff = 0xFC;

}  // namespace

void tone(std::int16_t frequency, std::int32_t duration)
{
    if (frequency < 19)
        return;
    auto divisor = static_cast<std::uint16_t>(timerhz / frequency);
    outp(port_timercmd, squarewave);
    outp(port_timer2, divisor & 0xFF);
    outp(port_timer2, divisor >> 8);
    std::int32_t start = msclock();
    outp(port_system, inp(port_system) | speakeron);
    // The difference is taken as the 32-bit clock wraps, never overflowing.
    auto elapsed = [start] {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(msclock())
                                         - static_cast<std::uint32_t>(start));
    };
    while (elapsed() < duration) {
    }
    outp(port_system, inp(port_system) & speakeroff);
}
