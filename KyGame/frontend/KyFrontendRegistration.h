#pragma once
// The front end's types in the program's type table.
class KyTypeRegistry;

void registerFrontendTypes(KyTypeRegistry& registry);
