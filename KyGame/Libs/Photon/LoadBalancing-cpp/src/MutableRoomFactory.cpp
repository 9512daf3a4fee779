/*
 * Allocates and frees rooms through the library's MemoryManagement, so a room from create() must
 * go back through destroy() and not through plain delete.
 */
#include "MutableRoomFactory.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

MutableRoomFactory::~MutableRoomFactory() = default;

MutableRoom* MutableRoomFactory::create(const JString& name, const Hashtable& properties, Client* client,
                                        const JVector<JString>& propsListedInLobby, int playerTtl,
                                        int emptyRoomTtl) const {
    return MemoryManagement::allocateObject<MutableRoom>(name, properties, client, propsListedInLobby, playerTtl,
                                                         emptyRoomTtl);
}

void MutableRoomFactory::destroy(const MutableRoom* room) const {
    // A null room is ignored; the cast drops the const of the parameter so that the room can be
    // freed.
    if (room) MemoryManagement::deallocateObject(const_cast<MutableRoom*>(room));
}

}  // namespace LoadBalancing
}  // namespace ExitGames
