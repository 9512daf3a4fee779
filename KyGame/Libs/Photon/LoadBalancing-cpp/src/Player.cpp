/*
 * Holds the client's copy of a player: number, name, inactive flag, custom properties and a
 * pointer to the room. Property tables come in through cacheProperties(), which updates only what
 * a table mentions, and the text forms are built on payloadToString(). The room pointer is only
 * stored and copied, never freed here.
 */
#include "Player.h"

#include "ParameterCode.h"
#include "Utils.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

Player::Player(int number, const Hashtable& properties, const MutableRoom* room)
    : mNumber(number), mpRoom(room), mIsInactive(false) {
    cacheProperties(properties);
}

// Sets neutral values and leaves the copying to assign(), so a new field has to be added there to
// be copied.
Player::Player(const Player& other) : Base(), mNumber(0), mpRoom(nullptr), mIsInactive(false) { assign(other); }

Player::~Player() = default;

JString& Player::toString(JString& retStr, bool withTypes) const {
    retStr += toString(withTypes, false);
    return retStr;
}

JString Player::toString(bool withCustomProperties, bool withTypes) const {
    JString s;
    s.append(mNumber);
    return s + u"={" + payloadToString(withTypes, withCustomProperties) + u"}";
}

Player& Player::operator=(const Player& other) { return assign(other); }

Player& Player::assign(const Player& other) {
    if (this == &other) return *this;
    mNumber = other.mNumber;
    mName = other.mName;
    mCustomProperties = other.mCustomProperties;
    mpRoom = other.mpRoom;
    mIsInactive = other.mIsInactive;
    return *this;
}

void Player::setRoom(const MutableRoom* room) { mpRoom = room; }

void Player::setIsInactive(bool isInactive) { mIsInactive = isInactive; }

// A null value deletes a property: {a:1, b:2} merged with {a:null, c:3} gives {b:2, c:3}. Nulls
// must be removed after the merge, or the old a would survive.
void Player::mergeCustomProperties(const Hashtable& properties) {
    mCustomProperties.putAll(Utils::filterCustomProperties(properties));
    mCustomProperties = Utils::removeNullValues(mCustomProperties);
}

void Player::cacheProperties(const Hashtable& properties) {
    // Keys match by type and value: only the byte keys 255 and 254 count.
    if (const Object* name = properties.getValue(makeByteKeyObject(Properties::Player::PLAYERNAME)))
        mName = name->getType() == TypeCode::STRING && name->getDimensions() == 0 ? name->stringValue() : JString();
    // Without the key the flag stays as it was; a value of another type makes it false. The type
    // is checked before the cast reads the data.
    if (const Object* inactive = properties.getValue(makeByteKeyObject(Properties::Player::IS_INACTIVE)))
        mIsInactive = inactive->getType() == TypeCode::BOOLEAN && inactive->getDimensions() == 0 &&
                      *static_cast<const bool*>(inactive->getData());
    mergeCustomProperties(properties);
}

JString Player::payloadToString(bool withTypes, bool withCustomProperties) const {
    JString s(u"num: ");
    s.append(mNumber);
    s += JString(u" name: ") + mName;
    if (withCustomProperties && mCustomProperties.getSize()) {
        s += JString(u" props: ");
        mCustomProperties.toString(s, withTypes);
    }
    return s;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
