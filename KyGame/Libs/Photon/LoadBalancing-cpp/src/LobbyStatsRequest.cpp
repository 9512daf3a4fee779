/*
 * Pairs a lobby name with a type and appends both as text to whatever retStr already holds, so
 * several requests can share one string.
 */
#include "LobbyStatsRequest.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

LobbyStatsRequest::LobbyStatsRequest(const JString& name, nByte type) : mName(name), mType(type) {}

JString& LobbyStatsRequest::toString(JString& retStr, bool withTypes) const {
    (void)withTypes;
    retStr += JString(u"{name=") + mName + u", type=" + mType + u"}";
    return retStr;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
