#pragma once
// The program's type registries, filled once between the engine and game
// component lists, in this order. Data names types by these strings.

// Entity create functions (the factory keeps only names its database lists).
void registerEntityTypes();
// Particle patterns and processes; nothing without the particle system.
void registerPfxTypes();
// Trigger instigator type names: "<none>" mask 1 ... "Any Competitor" 64.
void registerTriggerTypes();
// Timeline layer, track and key types.
void registerTimelineTypes();
