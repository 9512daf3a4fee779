#pragma once
// Base of the narrow strings: a zero-terminated byte buffer from the client's
// allocator (count prefix: bytes with the terminator) and a length.
#include "Base.h"

namespace ExitGames {
namespace Common {

class BaseCharString : public Base {
public:
    BaseCharString();
    BaseCharString(const BaseCharString&) = delete;
    ~BaseCharString() override;

    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;
    virtual const char* cstr() const;
    virtual operator JString() const;
    virtual JString toJString() const = 0;
    // Bytes without the terminator.
    virtual unsigned int size() const = 0;
    unsigned int length() const { return mLength; }

protected:
    // A zeroed buffer of n + 1 bytes (count prefix n + 1).
    void allocate(unsigned int n);
    void release();
    void copyBytes(const char* bytes, unsigned int n);

    char* mBuffer;
    unsigned int mLength;
};

}  // namespace Common
}  // namespace ExitGames
