#pragma once
// The particle library's entry in the program's type table.
class KyTypeRegistry;

// The particle asset type and the level effect entities.
void registerPfxTypes(KyTypeRegistry& registry);
