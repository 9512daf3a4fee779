#pragma once
// The two property filters of rooms, players and the request builders.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {
namespace Utils {

// The entries whose key is a string, in their order.
Common::Hashtable filterCustomProperties(const Common::Hashtable& properties);
// The entries whose value is not null, in their order.
Common::Hashtable removeNullValues(const Common::Hashtable& properties);

}  // namespace Utils
}  // namespace LoadBalancing
}  // namespace ExitGames
