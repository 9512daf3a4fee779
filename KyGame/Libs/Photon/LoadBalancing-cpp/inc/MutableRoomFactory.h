#pragma once
#include "MutableRoom.h"

namespace ExitGames {
namespace LoadBalancing {

// Makes and releases the client's current room.
class MutableRoomFactory {
public:
    virtual ~MutableRoomFactory();
    virtual MutableRoom* create(const Common::JString& name, const Common::Hashtable& properties, Client* client,
                                const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl,
                                int emptyRoomTtl) const;
    virtual void destroy(const MutableRoom* room) const;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
