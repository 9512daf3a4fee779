#pragma once
// The platform library's types named in data: the audio entities.
class KyTypeRegistry;

void registerPlatformTypes(KyTypeRegistry& registry);
