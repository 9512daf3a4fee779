#pragma once
// What the game's script nodes ask of the race and the career: the boat an
// event's parameters name, the local player's boat, the viewport a node sits
// in and the boat that viewport follows. Every answer is null or 0 while the
// service behind it is missing. Main thread only.
#include <cstdint>

class KyBoatEntity;
class KyEntity;
class KyHumanDriver;
class KyParams;

namespace KyScriptNodeContext {
// The boat the first value of `params` names (an entity value resolving to a
// live boat); null otherwise.
KyBoatEntity* boatInParams(const KyParams& params);
// The first of the boat manager's local human boats; null when none.
KyBoatEntity* playerBoat();
// The player's boat's driver when it is a human driver; null otherwise.
KyHumanDriver* playerHumanDriver();
// The viewport of the nearest viewport container above `node`; 0 when none.
int32_t viewportOf(const KyEntity* node);
// The boat the boat manager assigns to the viewport; null when none.
KyBoatEntity* viewportBoat(int32_t viewport);
}  // namespace KyScriptNodeContext
