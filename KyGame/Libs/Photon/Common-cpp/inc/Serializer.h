#pragma once
// Writes typed values into one growing buffer, reused for a whole message.
#include "SerializerImplementation.h"

namespace ExitGames {
namespace Common {

class Serializer : public Base {
public:
    // The value with its type code (typed) or its layout alone; false, with
    // nothing written, when the format cannot carry it.
    bool push(const Object& value, bool typed = true) { return mImpl.push(value, typed); }
    const nByte* getData() const { return mImpl.getData(); }
    int getSize() const { return mImpl.getSize(); }
    int getCapacity() const { return mImpl.getCapacity(); }
    // Forgets the bytes and keeps the buffer.
    void reset() { mImpl.reset(); }
    Helpers::SerializerImplementation& implementation() { return mImpl; }

    // The written bytes as a byte array's text.
    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;

private:
    Helpers::SerializerImplementation mImpl;
};

}  // namespace Common
}  // namespace ExitGames
