// The sound the emulated speaker port makes, for the system beneath: on
// at the timer's divisor (1193180 / divisor hertz), or off.
#pragma once

#include <cstdint>

void speakerset(bool on, std::uint16_t divisor);
