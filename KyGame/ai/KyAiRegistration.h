#pragma once
// The AI library's registration entry: its entity types.
class KyTypeRegistry;

void registerAiTypes(KyTypeRegistry& registry);
