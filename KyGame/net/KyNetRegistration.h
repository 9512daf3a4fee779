#pragma once
// The online races' widget types in the program's type table.
class KyTypeRegistry;

void registerNetTypes(KyTypeRegistry& registry);
