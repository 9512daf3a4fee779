#pragma once
// An Object whose type is fixed by a native type T: assigning another Object
// copies it only when it has T's type code and shape.
#include "Object.h"
#include "TypeTraits.h"

namespace ExitGames {
namespace Common {

template <typename T>
class ValueObject : public Object {
public:
    static constexpr nByte kCode = TypeTraits<T>::code;
    static constexpr unsigned kDims = TypeTraits<T>::dims;

    ValueObject(const Object& other) : Object() { typedAssign(other); }
    ValueObject(const ValueObject& other) : Object(other) {}
    ValueObject(const T& value)
        requires(kDims == 0)
        : Object(&value, kCode, 0, true) {}
    ValueObject(T data, int size)
        requires(kDims == 1)
        : Object(data, kCode, 0, size, true) {}
    ValueObject(T data, unsigned int dimensions, const short* sizes)
        requires(kDims >= 1)
        : Object(data, kCode, 0, dimensions, sizes, true) {}
    ~ValueObject() override = default;

    Object& operator=(const Object& other) override { return typedAssign(other); }
    ValueObject& operator=(const ValueObject& other) {
        typedAssign(other);
        return *this;
    }

    // Copies the source only when it has the type code (and shape) of T.
    ValueObject& typedAssign(const Object& other) {
        if (this != &other && other.getType() == kCode && other.getDimensions() == kDims) Object::operator=(other);
        return *this;
    }

    // The value of a scalar (a default value when this is not one).
    T getDataCopy() const
        requires(kDims == 0)
    {
        if (getType() != kCode || getDimensions() != 0) return T();
        return *static_cast<const T*>(getData());
    }
    const std::remove_pointer_t<T>* getDataAddress() const
        requires(kDims == 1)
    {
        if (getType() != kCode || getDimensions() != 1) return nullptr;
        return *static_cast<std::remove_pointer_t<T>* const*>(Object::getDataAddress());
    }
};

inline Object makeStringObject(const JString& s) { return ValueObject<JString>(s); }
inline Object makeStringObject(const char* s) { return ValueObject<JString>(JString(s)); }

}  // namespace Common
}  // namespace ExitGames
