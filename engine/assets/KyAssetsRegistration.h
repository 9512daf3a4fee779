#pragma once
// The asset library's registration entry: its asset types and the bake
// ranks of the asset pipeline. The asset factory falls back on this entry
// alone when no program table was handed to it.
class KyTypeRegistry;

void registerAssetsTypes(KyTypeRegistry& registry);
