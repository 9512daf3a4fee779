#pragma once
// The writer of typed values: a one-byte type code and the value's layout, all
// numbers big-endian. Each value is measured first (the same walk without a
// buffer), so the buffer grows at most once per value and a value that cannot
// be written leaves nothing behind.
#include <cstdint>

#include "Object.h"

namespace ExitGames {
namespace Common {

class DictionaryBase;

namespace Helpers {

class SerializerImplementation {
public:
    SerializerImplementation() = default;
    SerializerImplementation(const SerializerImplementation&) = delete;
    SerializerImplementation& operator=(const SerializerImplementation&) = delete;
    ~SerializerImplementation();

    // Writes the value (with its type code when typed); false, with nothing
    // written, for a value the format cannot carry: an unsupported or scalar
    // 'z' type, a string over 32,767 UTF-8 bytes, an array dimension, object
    // array, hashtable or dictionary over 32,767 entries, a custom value of an
    // unregistered code, nesting deeper than kMaxDepth.
    bool push(const Object& value, bool typed);
    // Bytes the value takes, or -1 when it cannot be written.
    int64_t sizeOfValue(const Object& value, bool typed) const;
    // Room for n more bytes: when short, the capacity grows by the smallest
    // power of two above n.
    void ensureRoom(int n);
    // n bytes of a host value in reverse order (little-endian host to
    // big-endian); the caller made room.
    void writeInvertedData(const void* bytes, int n);
    void writeBytes(const void* bytes, int n);
    void writeByte(nByte b);
    // The next n bytes, for the caller to fill; the caller made room.
    nByte* claim(int n);

    const nByte* getData() const { return mpBuffer; }
    int getSize() const { return mLength; }
    int getCapacity() const { return mCapacity; }
    void reset() { mLength = 0; }

    static constexpr int kMaxDepth = 32;

private:
    int mCapacity = 0;
    int mLength = 0;
    nByte* mpBuffer = nullptr;
};

}  // namespace Helpers
}  // namespace Common
}  // namespace ExitGames
