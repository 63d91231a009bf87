// The bits of one value read as another type of the same size (std::bit_cast, which some
// standard libraries still lack, libc++ 13 among them; the compilers have the builtin).
#pragma once

#include <type_traits>

template <typename To, typename From>
constexpr To bit_cast_of(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "the two types have the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "both types are trivially copyable");
    return __builtin_bit_cast(To, from);
}
