/*
 * Keeps the client's view of a room: its name, player count, player limit, open flag and custom
 * properties. The constructor and later updates both go through cacheProperties(), which changes
 * only what the given table mentions. The text forms are built on payloadToString().
 */
#include "Room.h"

#include "ParameterCode.h"
#include "Utils.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

namespace {

// The value when it is a scalar of the type, else the fallback.
template <typename T>
T roomScalar(const Object& o, nByte type, T fallback) {
    // Both checks are needed before the cast: an array of the same type has dimensions above 0,
    // and its data is no single value.
    return o.getType() == type && o.getDimensions() == 0 ? *static_cast<const T*>(o.getData()) : fallback;
}

}  // namespace

Room::Room(const JString& name, const Hashtable& properties)
    : mName(name), mPlayerCount(0), mMaxPlayers(0), mIsOpen(true) {
    // Overrides in a derived class do not run while the base is being constructed; the qualified
    // call makes that plain.
    Room::cacheProperties(properties);
}

Room::Room(const Room& other)
    : Base(), mName(other.mName), mPlayerCount(other.mPlayerCount), mMaxPlayers(other.mMaxPlayers),
      mIsOpen(other.mIsOpen), mCustomProperties(other.mCustomProperties) {}

Room::~Room() = default;

JString& Room::toString(JString& retStr, bool withTypes) const {
    retStr += toString(withTypes, false);
    return retStr;
}

JString Room::toString(bool withTypes, bool withCustomProperties) const {
    return mName + u"={" + payloadToString(withTypes, withCustomProperties) + u"}";
}

Room& Room::operator=(const Room& other) { return assign(other); }

// The copy constructor lists the same fields on its own, so a new field must be added in both
// places.
Room& Room::assign(const Room& other) {
    if (this == &other) return *this;
    mName = other.mName;
    mPlayerCount = other.mPlayerCount;
    mMaxPlayers = other.mMaxPlayers;
    mIsOpen = other.mIsOpen;
    mCustomProperties = other.mCustomProperties;
    return *this;
}

// A table holding only MAX_PLAYERS 8 sets the limit to 8 and leaves the player count and open flag
// alone. A value of the wrong type resets its field to 0 or false.
void Room::cacheProperties(const Hashtable& properties) {
    if (const Object* v = properties.getValue(makeByteKeyObject(Properties::Room::MAX_PLAYERS)))
        mMaxPlayers = roomScalar<nByte>(*v, TypeCode::BYTE, 0);
    if (const Object* v = properties.getValue(makeByteKeyObject(Properties::Room::IS_OPEN)))
        mIsOpen = roomScalar<bool>(*v, TypeCode::BOOLEAN, false);
    if (const Object* v = properties.getValue(makeByteKeyObject(Properties::Room::PLAYER_COUNT)))
        mPlayerCount = roomScalar<nByte>(*v, TypeCode::BYTE, 0);
    mCustomProperties.putAll(Utils::filterCustomProperties(properties));
    // Runs after the merge so that a null in the update removes the stored property.
    mCustomProperties = Utils::removeNullValues(mCustomProperties);
}

JString Room::payloadToString(bool withTypes, bool withCustomProperties) const {
    JString s = mName + u" pl: " + mPlayerCount + u" max: " + mMaxPlayers + u" open: ";
    s.append(mIsOpen);
    if (withCustomProperties && mCustomProperties.getSize()) {
        s += JString(u" props:");
        mCustomProperties.toString(s, withTypes);
    }
    return s;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
