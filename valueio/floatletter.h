// The float letters e E f F g G, shared by the facility's files.
#pragma once

#include <cstring>

constexpr const char *floatletters = "eEfFgG";

// The first float letter of spec, or null when it has none.
inline const char *firstfloat(const char *spec)
{
    return std::strpbrk(spec, floatletters);
}
