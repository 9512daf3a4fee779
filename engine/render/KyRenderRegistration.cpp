#include "KyRenderRegistration.h"

#include "KyBox2dGfxSettingsEntity.h"
#include "KyBox3dGfxSettingsEntity.h"
#include "KyEllipse2dGfxSettingsEntity.h"
#include "KyEllipse3dGfxSettingsEntity.h"
#include "KyGlobalGfxSettingsEntity.h"
#include "KyTypeRegistry.h"

void registerRenderTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyGlobalGfxSettingsEntity>();
    registry.addEntityType<KyEllipse2dGfxSettingsEntity>();
    registry.addEntityType<KyEllipse3dGfxSettingsEntity>();
    registry.addEntityType<KyBox2dGfxSettingsEntity>();
    registry.addEntityType<KyBox3dGfxSettingsEntity>();
}
