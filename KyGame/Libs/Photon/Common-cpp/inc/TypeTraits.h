#pragma once
// The type code and dimension count of a native type: 'b' unsigned char, 'o'
// bool, 'k' short, 'i' int, 'f' float, 'l' 64-bit, 'd' double, 's' JString,
// 'h' Hashtable, 'z' Object, 'D' a Dictionary; each pointer level adds a dimension.
#include <cstdint>
#include <type_traits>

namespace ExitGames {
namespace Common {

typedef unsigned char nByte;
class JString;
class Hashtable;
class Object;
template <typename K, typename V>
class Dictionary;

template <typename T, typename Enable = void>
struct TypeTraits;
#define EG_TYPE_TRAIT(T, c)                  \
    template <>                              \
    struct TypeTraits<T> {                   \
        static constexpr nByte code = c;     \
        static constexpr unsigned dims = 0;  \
    }
EG_TYPE_TRAIT(nByte, 'b');
EG_TYPE_TRAIT(bool, 'o');
EG_TYPE_TRAIT(int16_t, 'k');
EG_TYPE_TRAIT(int32_t, 'i');
EG_TYPE_TRAIT(float, 'f');
EG_TYPE_TRAIT(long, 'l');
EG_TYPE_TRAIT(long long, 'l');
EG_TYPE_TRAIT(double, 'd');
EG_TYPE_TRAIT(JString, 's');
EG_TYPE_TRAIT(Hashtable, 'h');
EG_TYPE_TRAIT(Object, 'z');
#undef EG_TYPE_TRAIT
template <typename K, typename V>
struct TypeTraits<Dictionary<K, V>> {
    static constexpr nByte code = 'D';
    static constexpr unsigned dims = 0;
};
template <typename T>
struct TypeTraits<T*> {
    static constexpr nByte code = TypeTraits<std::remove_const_t<T>>::code;
    static constexpr unsigned dims = TypeTraits<std::remove_const_t<T>>::dims + 1;
};
template <typename T>
struct TypeTraits<T* const> : TypeTraits<T*> {};

}  // namespace Common
}  // namespace ExitGames
