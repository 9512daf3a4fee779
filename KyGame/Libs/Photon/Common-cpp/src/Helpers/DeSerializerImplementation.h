#pragma once
// The reader of typed values over a received payload of known length. A value
// that runs past the payload, carries a count the format does not allow, or
// nests deeper than kMaxDepth fails as a whole: the target stays as it was and
// the position is back where the value began.
#include <cstdint>

#include "Object.h"

namespace ExitGames {
namespace Common {
namespace Helpers {

class DeSerializerImplementation : public Base {
public:
    // data is not owned and must outlive the reader.
    DeSerializerImplementation(const nByte* data, int length);

    // A type code and its value; false for an unrecognised code or a value
    // that does not read (the target unchanged).
    bool popValue(Object& target);
    // A value of a known type code.
    bool popType(nByte type, Object& target);
    bool popByte(nByte& out);
    // Two bytes as an unsigned big-endian 16-bit value.
    bool popShort(uint16_t& out);

    // Index of the last byte read; -1 at the start.
    int getPosition() const { return mPosition; }
    int getLength() const { return mLength; }
    int remaining() const { return mLength - 1 - mPosition; }
    bool atEnd() const { return remaining() <= 0; }

    // The consecutive typed values from the start, separated by ", ", up to the
    // first that does not read or the payload's end; the position is kept.
    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;

    static constexpr int kMaxDepth = 32;

private:
    int mPosition;
    int mLength;
    const nByte* mpData;
};

}  // namespace Helpers
}  // namespace Common
}  // namespace ExitGames
