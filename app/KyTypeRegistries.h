#pragma once
// The program's type registries. The table is filled once, from every
// subsystem's registration entry in the fixed order of the libraries
// (engine first, then the game); the game and the content tools read the
// same table. Data names types by its strings.
#include "KyTypeRegistry.h"

// The filled table; built on first use, lives until exit.
const KyTypeRegistry& getTypeRegistry();
// Fills `registry` from every subsystem's entry, in order.
void fillTypeRegistry(KyTypeRegistry& registry);

// Applied once between the engine and game component lists, in this order:
// Entity create functions (the factory keeps only names its database lists).
void registerEntityTypes();
// The game's particle patterns and processes, into the particle system's
// registry after its built-in classes; nothing without the particle system.
void registerPfxTypes();
// Trigger instigator type names: "<none>" mask 1 ... "Any Competitor" 64.
void registerTriggerTypes();
// Timeline layer, track and key types.
void registerTimelineTypes();
