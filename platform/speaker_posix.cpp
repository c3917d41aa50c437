// The speaker on POSIX systems: on a Linux virtual console the real
// speaker plays the divisor; on any other terminal the start of a sound
// rings the bell once; into a pipe or a file nothing is written.
#include "platform/speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/term.h"

void speakerset(bool on, std::uint16_t divisor)
{
    // The console's tone ioctl takes the timer divisor itself, 0 for silence.
    if (ioctl(STDOUT_FILENO, KIOCSOUND, static_cast<unsigned long>(on ? divisor : 0)) == 0)
        return;
    if (on)
        termbell();
}
