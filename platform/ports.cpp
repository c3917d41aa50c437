// The timer and speaker ports, emulated. Channel 2 takes its divisor as a
// low and a high byte after the command byte; the speaker sounds while
// bits 0 and 1 of the system port are both set, through the system's own
// sound (speaker_*.cpp).
#include "platform/ports.h"

#include <cstdint>

#include "platform/speaker.h"

namespace {

int latch[256];             // the byte last written to each port
std::uint16_t divisor;      // channel 2's count
bool highnext;              // the next count byte is the high one
bool sounding;

void speaker(bool on)
{
    if (on == sounding)
        return;
    sounding = on;
    speakerset(on, divisor);
}

}  // namespace

void outp(unsigned port, int value)
{
    int byte = value & 0xFF;
    latch[port & 0xFF] = byte;
    switch (port) {
    case port_timercmd:
        highnext = false;
        break;
    case port_timer2:
        if (highnext)
            divisor = static_cast<std::uint16_t>((divisor & 0x00FF) | byte << 8);
        else
            divisor = static_cast<std::uint16_t>((divisor & 0xFF00) | byte);
        highnext = !highnext;
        break;
    case port_system:
        speaker((byte & 3) == 3);
        break;
    }
}

int inp(unsigned port)
{
    return latch[port & 0xFF];
}
