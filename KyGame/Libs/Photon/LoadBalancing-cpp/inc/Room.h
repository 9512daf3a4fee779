#pragma once
// One room as the lobby lists it: name, player count, player limit, open
// flag and custom properties (string keys, never a null value). Filled from
// room property hashtables: byte key 252 the count, 255 the limit, 253 open.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class Room : public Common::Base {
public:
    Room(const Common::JString& name, const Common::Hashtable& properties);
    ~Room() override;

    // The two-flag text with (withTypes, false).
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;
    // "name={payload}".
    virtual Common::JString toString(bool withTypes, bool withCustomProperties) const;
    virtual Room& operator=(const Room& other);
    virtual Common::nByte getPlayerCount() const { return mPlayerCount; }
    virtual bool getIsMutable() const { return false; }
    virtual Room& assign(const Room& other);
    virtual void cacheProperties(const Common::Hashtable& properties);
    // "name pl: N max: M open: B", then " props:..." when asked and there are any.
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties) const;

    const Common::JString& getName() const { return mName; }
    Common::nByte getMaxPlayers() const { return mMaxPlayers; }
    bool getIsOpen() const { return mIsOpen; }
    const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }

protected:
    Room(const Room& other);

    Common::JString mName;
    Common::nByte mPlayerCount;
    Common::nByte mMaxPlayers;
    bool mIsOpen;
    Common::Hashtable mCustomProperties;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
