// The speaker on Windows: Beep at the divisor's frequency for as long as
// the speaker is gated on. Beep takes its length up front, so a thread
// plays short beeps until the gate closes.
#include "platform/speaker.h"

#include <atomic>
#include <thread>
#include <windows.h>

namespace {

constexpr long timerhz = 1193180;
constexpr DWORD slice = 50;  // ms a beep: how late the sound may stop

std::atomic<bool> gated;
std::thread player;

}  // namespace

void speakerset(bool on, std::uint16_t divisor)
{
    if (!on) {
        gated = false;
        if (player.joinable())
            player.join();
        return;
    }
    // Beep plays 37 to 32767 Hz; anything else stays silent.
    const long hz = divisor ? timerhz / divisor : 0;
    if (hz < 37 || hz > 32767 || player.joinable())
        return;
    gated = true;
    player = std::thread([hz] {
        while (gated) {
            // Where Beep does not wait (some consoles ring a bell and
            // return), the slice is waited out here.
            ULONGLONG began = GetTickCount64();
            Beep(static_cast<DWORD>(hz), slice);
            ULONGLONG took = GetTickCount64() - began;
            if (took < slice)
                Sleep(static_cast<DWORD>(slice - took));
        }
    });
}
