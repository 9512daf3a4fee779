#pragma once
// The load-balancing protocol's operation codes.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {
namespace OperationCode {

enum : Common::nByte {
    AUTHENTICATE = 230,
    AUTHENTICATE_ONCE = 231,
    JOIN_LOBBY = 229,
    LEAVE_LOBBY = 228,
    CREATE_ROOM = 227,
    JOIN_ROOM = 226,
    JOIN_RANDOM_ROOM = 225,
    LEAVE = 254,
    RAISE_EVENT = 253,
    SET_PROPERTIES = 252,
    CHANGE_GROUPS = 248,
    FIND_FRIENDS = 222,
    LOBBY_STATS = 221,
    GET_REGIONS = 220,
    RPC = 219,
};

}  // namespace OperationCode
}  // namespace LoadBalancing
}  // namespace ExitGames
