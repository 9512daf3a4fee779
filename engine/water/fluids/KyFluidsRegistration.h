#pragma once
// The fluids types in the program's type table.
class KyTypeRegistry;

void registerFluidsTypes(KyTypeRegistry& registry);
