#pragma once
#include "MutablePlayer.h"

namespace ExitGames {
namespace LoadBalancing {

// Makes and releases the client's local player; a derived client may supply
// another factory and player class.
class MutablePlayerFactory {
public:
    virtual ~MutablePlayerFactory();
    virtual MutablePlayer* create(int number, const Common::Hashtable& properties, const MutableRoom* room,
                                  Client* client) const;
    virtual void destroy(const MutablePlayer* player) const;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
