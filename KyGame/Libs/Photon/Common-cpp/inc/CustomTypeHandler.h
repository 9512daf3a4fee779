#pragma once
// The six operations of one custom type, and a handler for a class that
// provides them itself.
#include "CustomTypeBase.h"
#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

class CustomTypeHandler {
public:
    virtual ~CustomTypeHandler() = default;
    // A count-prefixed array of n instances (n may be 0).
    virtual CustomTypeBase* create(unsigned int n) const = 0;
    virtual void destroy(CustomTypeBase* instances) const = 0;
    // Bytes of one instance: the element stride of arrays.
    virtual unsigned int sizeOf() const = 0;
    virtual void copy(const CustomTypeBase& source, CustomTypeBase& target) const = 0;
    // Bytes of the instance's wire form; written to buffer when it is not null.
    virtual int serialize(const CustomTypeBase& instance, nByte* buffer) const = 0;
    // Reads length bytes into the instance; false when they do not form one.
    virtual bool deserialize(const nByte* data, int length, CustomTypeBase& instance) const = 0;
};

// A handler for a custom class T (default-constructible, copy-assignable, with
// int serialize(nByte*) const and bool deserialize(const nByte*, int)).
template <typename T>
class CustomTypeHandlerFor : public CustomTypeHandler {
public:
    CustomTypeBase* create(unsigned int n) const override { return MemoryManagement::allocateArray<T>(n); }
    void destroy(CustomTypeBase* instances) const override { MemoryManagement::deallocateArray(static_cast<T*>(instances)); }
    unsigned int sizeOf() const override { return sizeof(T); }
    void copy(const CustomTypeBase& source, CustomTypeBase& target) const override {
        static_cast<T&>(target) = static_cast<const T&>(source);
    }
    int serialize(const CustomTypeBase& instance, nByte* buffer) const override {
        return static_cast<const T&>(instance).serialize(buffer);
    }
    bool deserialize(const nByte* data, int length, CustomTypeBase& instance) const override {
        return static_cast<T&>(instance).deserialize(data, length);
    }
};

}  // namespace Common
}  // namespace ExitGames
