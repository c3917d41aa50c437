// The timer and speaker ports, emulated. Channel 2 takes its divisor as a
// low and a high byte after the command byte; the speaker sounds while
// bits 0 and 1 of the system port are both set. On a Linux virtual console
// the real speaker plays the divisor; on any other terminal the start of a
// sound rings the bell once; into a pipe or a file nothing is written.
#include "platform/ports.h"

#include <cstdint>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/term.h"

namespace {

int latch[256];             // the byte last written to each port
std::uint16_t divisor;      // channel 2's count
bool highnext;              // the next count byte is the high one
bool sounding;

// The console's tone ioctl takes the timer divisor itself, 0 for silence.
bool vtsound(std::uint16_t count)
{
    return ioctl(STDOUT_FILENO, KIOCSOUND, static_cast<unsigned long>(count)) == 0;
}

void speaker(bool on)
{
    if (on == sounding)
        return;
    sounding = on;
    if (vtsound(on ? divisor : 0))
        return;
    if (on)
        termbell();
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
