// What the page's compiler lacks of C++20, given to every file of the
// page's build (and no other): its C++ library has no std::bit_cast, and
// the compiler's builtin is the same operation.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From &from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
