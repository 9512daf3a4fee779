/*
 * Lets a player's name and custom properties be changed locally, then passes the change to the
 * client for sending. Without a client the change stays local.
 */
#include "MutablePlayer.h"

#include "Client.h"
#include "ParameterCode.h"
#include "Utils.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

MutablePlayer::MutablePlayer(int number, const Hashtable& properties, const MutableRoom* room, Client* client)
    : Player(number, properties, room), mpClient(client) {}

MutablePlayer::MutablePlayer(const MutablePlayer& other) : Player(other), mpClient(nullptr) { assign(other); }

MutablePlayer::~MutablePlayer() = default;

Player& MutablePlayer::assign(const Player& other) {
    Player::assign(other);
    // The cast is valid only for a mutable source; a plain Player leaves the current client
    // pointer in place.
    if (other.getIsMutable()) mpClient = static_cast<const MutablePlayer&>(other).mpClient;
    return *this;
}

void MutablePlayer::setName(const JString& name) {
    if (name == mName) return;
    mName = name;
    Hashtable h;
    h.put(makeByteKeyObject(Properties::Player::PLAYERNAME), makeStringObject(name));
    if (mpClient) mpClient->opSetPlayerProperties(mNumber, h);
}

void MutablePlayer::updateCustomProperties(const Hashtable& properties) {
    const Hashtable changes = Utils::filterCustomProperties(properties);
    if (!changes.getSize()) return;
    // The copy taken before the merge shows whether anything really changed: merging a=1 into a=1
    // sends nothing, while a=2 sends only the filtered changes, not the whole table.
    const Hashtable before = mCustomProperties;
    mergeCustomProperties(changes);
    if (!(mCustomProperties == before) && mpClient) mpClient->opSetPlayerProperties(mNumber, changes);
}

void MutablePlayer::putCustomProperties(const Hashtable& properties) {
    updateCustomProperties(Utils::removeNullValues(properties));
}

}  // namespace LoadBalancing
}  // namespace ExitGames
