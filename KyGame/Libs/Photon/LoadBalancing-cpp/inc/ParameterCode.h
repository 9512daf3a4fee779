#pragma once
// The parameter codes of load-balancing requests (and of the answers that
// carry the same meanings).
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {
namespace ParameterCode {

enum : Common::nByte {
    ROOM_NAME = 255,
    ACTOR_NR = 254,
    TARGET_ACTOR_NR = 253,
    ACTOR_LIST = 252,
    PROPERTIES = 251,
    BROADCAST = 250,
    PLAYER_PROPERTIES = 249,
    ROOM_PROPERTIES = 248,
    CACHE = 247,
    RECEIVER_GROUP = 246,
    DATA = 245,
    CODE = 244,
    CLEANUP_CACHE_ON_LEAVE = 241,
    GROUP = 240,
    REMOVE = 239,
    ADD = 238,
    EMPTY_ROOM_TTL = 236,
    PLAYER_TTL = 235,
    EVENT_FORWARD = 234,
    IS_INACTIVE = 233,
    CHECK_USER_ON_JOIN = 232,
    ADDRESS = 230,
    PEER_COUNT = 229,
    GAME_COUNT = 228,
    MASTER_PEER_COUNT = 227,
    USER_ID = 225,
    APPLICATION_ID = 224,
    MATCHMAKING_TYPE = 223,
    GAME_LIST = 222,
    SECRET = 221,
    APP_VERSION = 220,
    CLIENT_AUTHENTICATION_TYPE = 217,
    CLIENT_AUTHENTICATION_PARAMETERS = 216,
    JOIN_MODE = 215,
    CLIENT_AUTHENTICATION_DATA = 214,
    LOBBY_NAME = 213,
    LOBBY_TYPE = 212,
    LOBBY_STATS = 211,
    REGION = 210,
    URI_PATH = 209,
    RPC_CALL_PARAMS = 208,
    RPC_CALL_RET_CODE = 207,
    CACHE_SLICE_INDEX = 205,
    EXPECTED_PROTOCOL = 195,
    CUSTOM_INIT_DATA = 194,
    ENCRYPTION_MODE = 193,
    NICK_NAME = 202,
    ENCRYPTION_DATA = 192,
    FIND_FRIENDS_REQUEST_LIST = 1,
};

}  // namespace ParameterCode

// The join modes of parameter 215.
namespace JoinMode {
enum : Common::nByte { DEFAULT = 0, CREATE_IF_NOT_EXISTS = 1, JOIN_OR_REJOIN = 2, REJOIN_ONLY = 3 };
}

// Event caching modes of parameter 247 that work on cache slices.
namespace EventCache {
enum : Common::nByte {
    DO_NOT_CACHE = 0,
    SLICE_INC_INDEX = 10,
    SLICE_SET_INDEX = 11,
    SLICE_PURGE_INDEX = 12,
    SLICE_PURGE_UP_TO_INDEX = 13,
};
}

// Byte keys of room property hashtables; every string key is a custom property.
namespace Properties {
namespace Room {
enum : Common::nByte {
    MAX_PLAYERS = 255,
    IS_VISIBLE = 254,
    IS_OPEN = 253,
    PLAYER_COUNT = 252,
    REMOVED = 251,  // in the lobby's room list: the room is gone
    PROPS_LISTED_IN_LOBBY = 250,
};
}
// Byte keys of player property hashtables.
namespace Player {
enum : Common::nByte { PLAYERNAME = 255, IS_INACTIVE = 254 };
}
}  // namespace Properties

}  // namespace LoadBalancing
}  // namespace ExitGames
