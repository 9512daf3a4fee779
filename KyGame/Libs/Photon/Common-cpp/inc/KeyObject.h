#pragma once
// The ValueObject used for keys of hashtables and dictionaries.
#include "ValueObject.h"

namespace ExitGames {
namespace Common {

template <typename T>
class KeyObject : public ValueObject<T> {
public:
    using ValueObject<T>::ValueObject;
    using ValueObject<T>::operator=;
    KeyObject(const KeyObject& other) : ValueObject<T>(other) {}
};

inline Object makeByteKeyObject(nByte v) { return KeyObject<nByte>(v); }
inline Object makeStringKeyObject(const JString& s) { return KeyObject<JString>(s); }
inline Object makeStringKeyObject(const char* s) { return KeyObject<JString>(JString(s)); }

}  // namespace Common
}  // namespace ExitGames
