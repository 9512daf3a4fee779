/*
 * Adds five audio entity types, two of them reverb shapes, to the registry the caller passes in,
 * and keeps no state of its own.
 */
#include "KyPlatformRegistration.h"

#include "KyAudioEmitterEntity.h"
#include "KyAudioEventEntity.h"
#include "KyAudioReverbEntity.h"
#include "KyDolbyAudioEntity.h"
#include "KyTypeRegistry.h"

void registerPlatformTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyAudioEventEntity>();
    registry.addEntityType<KyAudioEmitterEntity>();
    registry.addEntityType<KyAudioReverbBoxEntity>();
    registry.addEntityType<KyAudioReverbEllipseEntity>();
    registry.addEntityType<KyDolbyAudioEntity>();
}
