#pragma once
// Registers the render-pass layer's entity types (the graphics-settings
// entities) in a type registry.
class KyTypeRegistry;

void registerRenderTypes(KyTypeRegistry& registry);
