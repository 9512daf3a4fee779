/*
 * Owns the zero-terminated byte buffer of the narrow string classes; the length field is left to
 * the derived class to set after each change.
 */
#include "BaseCharString.h"

#include <cstring>

#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

using MemoryManagement::allocateArray;
using MemoryManagement::deallocateArray;
using MemoryManagement::getArrayCount;

BaseCharString::BaseCharString() : mBuffer(nullptr), mLength(0) {}

BaseCharString::~BaseCharString() { release(); }

void BaseCharString::allocate(unsigned int n) {
    release();
    mBuffer = allocateArray<char>(size_t(n) + 1);
}

void BaseCharString::release() {
    deallocateArray(mBuffer);
    mBuffer = nullptr;
}

// The new buffer is filled before the old one is released, so bytes may lie inside the current
// text. With n = 0 the bytes pointer is not read.
void BaseCharString::copyBytes(const char* bytes, unsigned int n) {
    char* b = allocateArray<char>(size_t(n) + 1);
    if (n) std::memcpy(b, bytes, n);
    b[n] = 0;
    release();
    mBuffer = b;
}

JString& BaseCharString::toString(JString& retStr, bool) const { return retStr += toJString(); }

const char* BaseCharString::cstr() const { return mBuffer ? mBuffer : ""; }

BaseCharString::operator JString() const { return toJString(); }

}  // namespace Common
}  // namespace ExitGames
