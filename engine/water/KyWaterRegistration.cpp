/*
 * Enters the water entity types in the type table that the caller passes: the waves, the ramp, the
 * surface and the texture settings. The types are named one by one, so their order is the one
 * written here and does not depend on static initialisation. A new entity needs its header above
 * and its own line in the function.
 */
#include "KyWaterRegistration.h"

#include "KyBankedTurnWaveEntity.h"
#include "KyBumpWaveEntity.h"
#include "KyCircularOceanWaveEntity.h"
#include "KyDirectionalFlowWaveEntity.h"
#include "KyDirectionalWaveEntity.h"
#include "KyInfiniteOceanWaveEntity.h"
#include "KyInfinitePointWaveEntity.h"
#include "KyPointWaveEntity.h"
#include "KyRectangularOceanWaveEntity.h"
#include "KyStaticWakeWaveEntity.h"
#include "KyTypeRegistry.h"
#include "KyWakeWaveEntity.h"
#include "KyWaterRampEntity.h"
#include "KyWaterSurfaceEntity.h"
#include "KyWaterTextureSettingsEntity.h"
#include "KyWhirlpoolWaveEntity.h"

// Keeps no record of having run, so a second call on the same registry adds every type again.
void registerWaterTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyDirectionalWaveEntity>();
    registry.addEntityType<KyDirectionalFlowWaveEntity>();
    registry.addEntityType<KyWhirlpoolWaveEntity>();
    registry.addEntityType<KyStaticWakeWaveEntity>();
    registry.addEntityType<KyWakeWaveEntity>();
    registry.addEntityType<KyPointWaveEntity>();
    registry.addEntityType<KyInfinitePointWaveEntity>();
    registry.addEntityType<KyBumpWaveEntity>();
    registry.addEntityType<KyBankedTurnWaveEntity>();
    registry.addEntityType<KyWaterSurfaceEntity>();
    registry.addEntityType<KyWaterTextureSettingsEntity>();
    registry.addEntityType<KyCircularOceanWaveEntity>();
    registry.addEntityType<KyRectangularOceanWaveEntity>();
    registry.addEntityType<KyInfiniteOceanWaveEntity>();
    registry.addEntityType<KyWaterRampEntity>();
}
