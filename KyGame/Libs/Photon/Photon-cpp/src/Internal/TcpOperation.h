#pragma once
// One message queued by the TCP peer: its bytes, owned, from the client's
// allocator. Copies copy the bytes.
#include "Common.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class TcpOperation : public Common::Base {
public:
    TcpOperation() = default;
    TcpOperation(const Common::nByte* bytes, unsigned size);
    TcpOperation(const TcpOperation& other);
    TcpOperation& operator=(const TcpOperation& other);
    ~TcpOperation() override;

    Common::nByte* getBytes() { return mpBytes; }
    const Common::nByte* getBytes() const { return mpBytes; }
    unsigned getSize() const { return mSize; }

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using ToString::toString;

private:
    Common::nByte* mpBytes = nullptr;
    unsigned mSize = 0;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
