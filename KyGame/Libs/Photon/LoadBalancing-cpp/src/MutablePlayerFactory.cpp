/*
 * Creates and frees mutable players through the library's memory management, so both calls must
 * stay a matched pair.
 */
#include "MutablePlayerFactory.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

MutablePlayerFactory::~MutablePlayerFactory() = default;

MutablePlayer* MutablePlayerFactory::create(int number, const Hashtable& properties, const MutableRoom* room,
                                            Client* client) const {
    return MemoryManagement::allocateObject<MutablePlayer>(number, properties, room, client);
}

void MutablePlayerFactory::destroy(const MutablePlayer* player) const {
    // A null player is skipped. The const_cast is needed because freeing takes a non-const
    // pointer.
    if (player) MemoryManagement::deallocateObject(const_cast<MutablePlayer*>(player));
}

}  // namespace LoadBalancing
}  // namespace ExitGames
