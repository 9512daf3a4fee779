#pragma once
// The UI library's types in the program's type table.
class KyTypeRegistry;

void registerUITypes(KyTypeRegistry& registry);
