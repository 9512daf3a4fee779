#pragma once
// The codes of the events the servers send on their own; every other code is
// an event raised by a player.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {
namespace EventCode {

enum : Common::nByte {
    LOBBY_STATS = 224,
    APP_STATS = 226,
    GAME_LIST_UPDATE = 229,
    GAME_LIST = 230,
    CACHE_SLICE_CHANGED = 250,
    PROPERTIES_CHANGED = 253,
    LEAVE = 254,
    JOIN = 255,
};

}  // namespace EventCode
}  // namespace LoadBalancing
}  // namespace ExitGames
