#include "KyWidgetsRegistration.h"

#include "KyGameImageEntity.h"
#include "KyGameTextEntity.h"
#include "KyHorizontalListEntity.h"
#include "KyHorizontalListItemEntity.h"
#include "KyProgressBarEntity.h"
#include "KyTypeRegistry.h"

void registerWidgetTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KyGameTextEntity>();
    registry.addEntityType<KyGameImageEntity>();
    registry.addEntityType<KyProgressBarEntity>();
    registry.addEntityType<KyHorizontalListEntity>();
    registry.addEntityType<KyHorizontalListItemEntity>();
}
