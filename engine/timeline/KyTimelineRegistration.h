#pragma once
// The timeline library's registration entry: its layer, track and key
// classes in the timeline factory's order of registration.
class KyTypeRegistry;

void registerTimelineTypes(KyTypeRegistry& registry);
