#pragma once
// The game particle library's entry in the program's type table.
class KyTypeRegistry;

// The boats' thrust, hull-spray and ragdoll-splash particle classes.
void registerGamePfxTypes(KyTypeRegistry& registry);
