#pragma once
// The client's copy of one actor of the current room: its number, name,
// custom properties (string keys, never a null value) and inactive flag, with
// a link to the room that lists it (not owned). Filled and refreshed from
// property hashtables: byte key 255 is the name, 254 the inactive flag.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class MutableRoom;

class Player : public Common::Base {
public:
    Player(int number, const Common::Hashtable& properties, const MutableRoom* room);
    Player(const Player& other);
    ~Player() override;

    // The two-flag text with (withTypes as the custom-properties flag, false).
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;
    // "number={payload}": the first flag prints the custom properties, the
    // second their types.
    virtual Common::JString toString(bool withCustomProperties, bool withTypes) const;
    virtual Player& operator=(const Player& other);
    virtual bool getIsMutable() const { return false; }
    virtual Player& assign(const Player& other);
    virtual void setRoom(const MutableRoom* room);
    virtual void setIsInactive(bool isInactive);
    virtual void cacheProperties(const Common::Hashtable& properties);
    // "num: N name: NAME", then " props: ..." when asked and there are any.
    virtual Common::JString payloadToString(bool withTypes, bool withCustomProperties) const;

    int getNumber() const { return mNumber; }
    const Common::JString& getName() const { return mName; }
    const Common::Hashtable& getCustomProperties() const { return mCustomProperties; }
    bool getIsInactive() const { return mIsInactive; }
    const MutableRoom* getRoom() const { return mpRoom; }

protected:
    // Puts the string-keyed entries in, then drops the keys holding null.
    void mergeCustomProperties(const Common::Hashtable& properties);

    int mNumber;
    Common::JString mName;
    Common::Hashtable mCustomProperties;
    const MutableRoom* mpRoom;
    bool mIsInactive;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
