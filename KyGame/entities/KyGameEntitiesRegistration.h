#pragma once
// The game-world entity types of KyGame/entities.
class KyTypeRegistry;

void registerGameEntitiesTypes(KyTypeRegistry& registry);
