#pragma once
// The models library's types in the program's type table.
class KyTypeRegistry;

void registerModelsTypes(KyTypeRegistry& registry);
