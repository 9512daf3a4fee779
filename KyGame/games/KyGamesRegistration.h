#pragma once
// The game-rules library's registration entry: its entity types.
class KyTypeRegistry;

void registerGamesTypes(KyTypeRegistry& registry);
