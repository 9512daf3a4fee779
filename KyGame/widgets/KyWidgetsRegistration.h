#pragma once
// The game widgets' types in the program's type table.
class KyTypeRegistry;

void registerWidgetTypes(KyTypeRegistry& registry);
