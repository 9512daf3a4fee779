#pragma once
// The asset types of the graphics library, in registration order.
class KyTypeRegistry;

void registerGfxTypes(KyTypeRegistry& registry);
