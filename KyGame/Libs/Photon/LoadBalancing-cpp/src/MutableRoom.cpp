/*
 * Keeps a room's state and its list of raw player pointers. Players created from a number and
 * properties belong to the room, while the one passed to addLocalPlayer stays the caller's. Each
 * removal path asks ownsPlayer before freeing. The master client is tracked as players come and
 * go, with 0 meaning none is set.
 */
#include "MutableRoom.h"

#include "MutablePlayer.h"
#include "ParameterCode.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

// No listed player has this number before the local player is added.
constexpr int kMutableRoomNoLocalPlayer = -1;

MutableRoom::MutableRoom(const JString& name, const Hashtable& properties, Client* client,
                         const JVector<JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl)
    : Room(name, Hashtable()),
      mpClient(client),
      mIsVisible(true),
      mMasterClientID(0),
      mPropsListedInLobby(propsListedInLobby),
      mLocalPlayerNumber(kMutableRoomNoLocalPlayer),
      mOwnsLocalPlayer(false),
      mPlayerTtl(playerTtl),
      mEmptyRoomTtl(emptyRoomTtl) {
    // The base gets an empty table and the properties are cached here, once the members are
    // initialised; a base constructor cannot reach this class's override.
    MutableRoom::cacheProperties(properties);
}

MutableRoom::MutableRoom(const MutableRoom& other)
    : Room(other),
      mpClient(nullptr),
      mIsVisible(true),
      mMasterClientID(0),
      mLocalPlayerNumber(kMutableRoomNoLocalPlayer),
      mOwnsLocalPlayer(false),
      mPlayerTtl(0),
      mEmptyRoomTtl(0) {
    // The list is still empty here, so assign has no former players to destroy.
    MutableRoom::assign(other);
}

MutableRoom::~MutableRoom() { destroyListedPlayers(); }

MutableRoom& MutableRoom::operator=(const MutableRoom& other) {
    assign(other);
    return *this;
}

Room& MutableRoom::operator=(const Room& other) { return assign(other); }

nByte MutableRoom::getPlayerCount() const { return nByte(mPlayers.getSize()); }

bool MutableRoom::ownsPlayer(const Player& player) const {
    // A listed player is spared only if it has the local number and the list holds the caller's
    // object. With local number 3 and mOwnsLocalPlayer false, player 3 is spared and player 5 is
    // owned.
    return mOwnsLocalPlayer || player.getNumber() != mLocalPlayerNumber;
}

void MutableRoom::destroyListedPlayers() {
    for (unsigned i = 0; i < mPlayers.getSize(); ++i)
        if (ownsPlayer(*mPlayers[i])) destroyPlayer(mPlayers[i]);
    mPlayers.removeAllElements();
}

Room& MutableRoom::assign(const Room& other) {
    // Without this check, self-assignment would destroy the very players about to be copied.
    if (this == &other) return *this;
    Room::assign(other);
    if (!other.getIsMutable()) return *this;
    const MutableRoom& source = static_cast<const MutableRoom&>(other);
    mpClient = source.mpClient;
    mIsVisible = source.mIsVisible;
    // The former players are this room's (but the client's local player):
    // letting go of them without destroying them would lose them.
    destroyListedPlayers();
    for (unsigned i = 0; i < source.mPlayers.getSize(); ++i) {
        const Player& p = *source.mPlayers[i];
        // Only the local player is copied as a MutablePlayer, keeping its ability to send changes;
        // the rest become plain players.
        Player* copy = p.getNumber() == source.mLocalPlayerNumber && p.getIsMutable()
                           ? MemoryManagement::allocateObject<MutablePlayer>(static_cast<const MutablePlayer&>(p))
                           : MemoryManagement::allocateObject<Player>(p);
        // The copy now lives in this room's list, so it must refer to this room and not to the
        // source.
        copy->setRoom(this);
        mPlayers.addElement(copy);
    }
    mMasterClientID = source.mMasterClientID;
    mPropsListedInLobby = source.mPropsListedInLobby;
    // Must come after destroyListedPlayers, which needs the old number and ownership flag to spare
    // the former local player.
    mLocalPlayerNumber = source.mLocalPlayerNumber;
    // The copies are this room's own, the local player's copy too.
    mOwnsLocalPlayer = true;
    mPlayerTtl = source.mPlayerTtl;
    mEmptyRoomTtl = source.mEmptyRoomTtl;
    return *this;
}

void MutableRoom::cacheProperties(const Hashtable& properties) {
    // A missing key leaves visibility unchanged. A present value that is not a single boolean
    // makes the room invisible, and the type checks run before the data is read as bool.
    if (const Object* v = properties.getValue(makeByteKeyObject(Properties::Room::IS_VISIBLE)))
        mIsVisible = v->getType() == TypeCode::BOOLEAN && v->getDimensions() == 0 && *static_cast<const bool*>(v->getData());
    Room::cacheProperties(properties);
}

JString MutableRoom::payloadToString(bool withTypes, bool withCustomProperties) const {
    return payloadToString(withTypes, withCustomProperties, false);
}

JString MutableRoom::toString(bool withTypes, bool withCustomProperties, bool withPlayers) const {
    return mName + u"={" + payloadToString(withTypes, withCustomProperties, withPlayers) + u"}";
}

JString MutableRoom::payloadToString(bool withTypes, bool withCustomProperties, bool withPlayers) const {
    JString s(u"masterClient: ");
    s.append(mMasterClientID);
    // The base is asked to leave out custom properties because they are added further down under
    // their own label.
    s += JString(u" ") + Room::payloadToString(false, false) + u" visible: ";
    s.append(mIsVisible);
    if (mPropsListedInLobby.getSize()) {
        s += JString(u" propsListedInLobby: ");
        mPropsListedInLobby.toString(s, false);
    }
    if (withCustomProperties && mCustomProperties.getSize()) {
        s += JString(u" props: ");
        mCustomProperties.toString(s, withTypes);
    }
    if (withPlayers && mPlayers.getSize()) {
        s += JString(u" players: ");
        for (unsigned i = 0; i < mPlayers.getSize(); ++i) {
            if (i) s += JString(u", ");
            s += mPlayers[i]->toString(withTypes, withCustomProperties);
        }
    }
    return s;
}

Player* MutableRoom::createPlayer(int number, const Hashtable& properties) const {
    return MemoryManagement::allocateObject<Player>(number, properties, this);
}

// Counterpart of createPlayer: the player must have come from allocateObject.
void MutableRoom::destroyPlayer(const Player* player) const {
    MemoryManagement::deallocateObject(const_cast<Player*>(player));
}

Player* MutableRoom::findPlayer(int number) const {
    for (unsigned i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers[i]->getNumber() == number) return mPlayers[i];
    return nullptr;
}

const Player* MutableRoom::getPlayerForNumber(int number) const { return findPlayer(number); }

void MutableRoom::addLocalPlayer(Player& player) {
    mLocalPlayerNumber = player.getNumber();
    // From here on the list holds the caller's object, which must outlive its stay in the list.
    mOwnsLocalPlayer = false;
    addPlayer(player);
}

void MutableRoom::addPlayer(Player& player) {
    mPlayers.addElement(&player);
    // The lowest number becomes master: adding 3, 5 and then 2 gives master 3, 3 and then 2.
    if (!mMasterClientID || mMasterClientID > player.getNumber()) mMasterClientID = player.getNumber();
}

void MutableRoom::addPlayer(int number, const Hashtable& properties) { addPlayer(*createPlayer(number, properties)); }

void MutableRoom::addOrUpdatePlayer(int number, const Hashtable& properties) {
    // A number already listed is reused and marked active again, so no second entry is added for
    // it.
    if (findPlayer(number)) {
        setPlayerInactive(number, false);
        updatePlayerProperties(number, properties);
    } else {
        addPlayer(number, properties);
    }
}

// Returns false if no player has this number.
bool MutableRoom::setPlayerInactive(int number, bool inactive) {
    Player* p = findPlayer(number);
    if (p) p->setIsInactive(inactive);
    return p != nullptr;
}

void MutableRoom::updatePlayerProperties(int number, const Hashtable& properties) {
    for (unsigned i = 0; i < mPlayers.getSize(); ++i)
        if (mPlayers[i]->getNumber() == number) mPlayers[i]->cacheProperties(properties);
}

// Removes each entry with this number and returns whether there was one.
bool MutableRoom::removePlayer(int number) {
    bool removed = false;
    for (unsigned i = 0; i < mPlayers.getSize();) {
        if (mPlayers[i]->getNumber() != number) {
            // The index moves on only when nothing is removed, because removal shifts the next
            // player into the current slot.
            ++i;
            continue;
        }
        // Ownership is read from the player itself, so this has to happen before the entry goes.
        if (ownsPlayer(*mPlayers[i])) destroyPlayer(mPlayers[i]);
        mPlayers.removeElementAt(i);
        removed = true;
    }
    if (removed && number == mMasterClientID) {
        // Resetting to 0 lets the first remaining player be taken, then lower numbers replace it.
        // With 3, 5 and 2 listed, removing 2 makes 3 master; with nobody left it stays 0.
        mMasterClientID = 0;
        for (unsigned i = 0; i < mPlayers.getSize(); ++i)
            if (!mMasterClientID || mPlayers[i]->getNumber() < mMasterClientID) mMasterClientID = mPlayers[i]->getNumber();
    }
    return removed;
}

bool MutableRoom::removeAllPlayers() {
    destroyListedPlayers();
    return true;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
