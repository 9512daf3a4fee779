#pragma once
// The water library's types in the program's type table: the wave entities.
class KyTypeRegistry;

void registerWaterTypes(KyTypeRegistry& registry);
