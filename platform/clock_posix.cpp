// The millisecond clock over the monotonic clock.
#include "platform/clock.h"

#include <ctime>

namespace {

long long nowms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

const long long start = nowms();

}  // namespace

std::int32_t msclock()
{
    // Wraps as a 32-bit count would, without overflowing a signed type.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nowms() - start));
}
