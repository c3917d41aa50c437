// The millisecond clock on Windows, over the performance counter.
#include "platform/clock.h"

#include <windows.h>

namespace {

long long nowms()
{
    static const long long hz = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    // Whole seconds and the rest apart, so the product never overflows.
    return t.QuadPart / hz * 1000 + t.QuadPart % hz * 1000 / hz;
}

const long long start = nowms();

}  // namespace

std::int32_t msclock()
{
    // Wraps as a 32-bit count would, without overflowing a signed type.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nowms() - start));
}
