#include "KyWidgetsRegistration.h"

#include "KyGameImageEntity.h"
#include "KyGameTextEntity.h"
#include "KyProgressBarEntity.h"
#include "KyTypeRegistry.h"

void registerWidgetTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyGameTextEntity>();
    registry.addEntityType<KyGameImageEntity>();
    registry.addEntityType<KyProgressBarEntity>();
}
