#pragma once
// The physics library's registration entry: its entity types.
class KyTypeRegistry;

void registerDynamicsTypes(KyTypeRegistry& registry);
