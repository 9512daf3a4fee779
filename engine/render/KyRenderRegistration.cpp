/*
 * Adds the layer's entity classes to a registry supplied by the caller, passing each class as the
 * template argument of addEntityType.
 */
#include "KyRenderRegistration.h"

#include "KyBox2dGfxSettingsEntity.h"
#include "KyBox3dGfxSettingsEntity.h"
#include "KyEllipse2dGfxSettingsEntity.h"
#include "KyEllipse3dGfxSettingsEntity.h"
#include "KyFlotsamEntity.h"
#include "KyFoliageEntity.h"
#include "KyGlobalGfxSettingsEntity.h"
#include "KyHeatHazeEntity.h"
#include "KyLeafEntity.h"
#include "KyLensWaterEmitterEntity.h"
#include "KyTreeEntity.h"
#include "KyTypeRegistry.h"

// A new entity type needs its header included above and a line here. The registry is only borrowed
// for the call, and the function keeps no state of its own.
void registerRenderTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyGlobalGfxSettingsEntity>();
    registry.addEntityType<KyEllipse2dGfxSettingsEntity>();
    registry.addEntityType<KyEllipse3dGfxSettingsEntity>();
    registry.addEntityType<KyBox2dGfxSettingsEntity>();
    registry.addEntityType<KyBox3dGfxSettingsEntity>();
    registry.addEntityType<KyFoliageEntity>();
    registry.addEntityType<KyFlotsamEntity>();
    registry.addEntityType<KyTreeEntity>();
    registry.addEntityType<KyLeafEntity>();
    registry.addEntityType<KyLensWaterEmitterEntity>();
    registry.addEntityType<KyHeatHazeEntity>();
}
