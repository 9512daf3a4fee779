#pragma once
// The game-world entities library's registration entry: its entity types.
class KyTypeRegistry;

void registerGameEntitiesTypes(KyTypeRegistry& registry);
