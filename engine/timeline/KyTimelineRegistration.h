#pragma once
// The timeline library's registration entry: its layer, track and key
// classes in the timeline factory's order of registration.
class KyTypeRegistry;

void registerTimelineTypes(KyTypeRegistry& registry);
// The UI cinematics' classes, the last of the engine's (registerTimelineTypes
// ends with them).
void registerUICinematicTypes(KyTypeRegistry& registry);
