#pragma once
// The boats library's entry in the program's type table.
class KyTypeRegistry;

void registerBoatsTypes(KyTypeRegistry& registry);
