// The millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds since the program started, monotonic, wrapping as a signed
// 32-bit count.
std::int32_t msclock();
