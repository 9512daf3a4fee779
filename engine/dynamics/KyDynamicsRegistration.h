#pragma once
// The physics library's registration entry: its entity types and the collision-mesh asset.
class KyTypeRegistry;

void registerDynamicsTypes(KyTypeRegistry& registry);
