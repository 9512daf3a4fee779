/*
 * Fills a type registry with the entity types of this library, then with the trigger instigator
 * names. Script logic types come from a table that pairs a name with a create function; the others
 * are added class by class. The position of an instigator name decides its mask bit, 1 shifted
 * left by the position: "Nuisance Boat" at position 2 is 4. Inserting or reordering names would
 * therefore change what an existing mask means, so a new name belongs at the end.
 */
#include "KyEntitiesRegistration.h"

#include "KyCameraBoxCounterEntity.h"
#include "KyAttachEntity.h"
#include "KyContainerEntity.h"
#include "KyFadeEntity.h"
#include "KyGenericEventEntity.h"
#include "KyKeyframeEntity.h"
#include "KyKeyframeMotionEntity.h"
#include "KyLocatorEntity.h"
#include "KyOnKeyboardEventEntity.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyOnProjectReleaseEntity.h"
#include "KyRotateMotionEntity.h"
#include "KyScriptLogicTypes.h"
#include "KyTransformEntity.h"
#include "KyTransformSceneEntity.h"
#include "KyTriggerBoxCounterEntity.h"
#include "KyTriggerBoxEntity.h"
#include "KyTriggerPlaneEntity.h"
#include "KyTriggerSphereEntity.h"
#include "KyTypeRegistry.h"

void registerEntitiesTypes(KyTypeRegistry& registry) {
    int32_t logicCount = 0;
    // The call also sets logicCount, which bounds the loop below.
    const KyScriptLogicType* logic = getScriptLogicTypes(logicCount);
    for (int32_t i = 0; i < logicCount; ++i) registry.addEntityType(logic[i].name, logic[i].create);
    registry.addEntityType<KyContainerEntity>();
    registry.addEntityType<KyTransformSceneEntity>();
    registry.addEntityType<KyOnProjectInitializedEntity>();
    registry.addEntityType<KyOnProjectReleaseEntity>();
    registry.addEntityType<KyOnKeyboardEventEntity>();
    registry.addEntityType<KyGenericEventEntity>();
    registry.addEntityType<KyLocatorEntity>();
    registry.addEntityType<KyTriggerPlaneEntity>();
    registry.addEntityType<KyTriggerSphereEntity>();
    registry.addEntityType<KyTriggerBoxEntity>();
    registry.addEntityType<KyTriggerBoxCounterEntity>();
    registry.addEntityType<KyCameraBoxCounterEntity>();
    registry.addEntityType<KyRotateMotionEntity>();
    registry.addEntityType<KyKeyframeMotionEntity>();
    registry.addEntityType<KyKeyframeEntity>();
    registry.addEntityType<KyTransformEntity>();
    // These two pass the name and create function themselves; taking the name from the type record
    // keeps it the same as the one the entity reports.
    registry.addEntityType(KyAttachEntity::kTypeRecord.className, &KyAttachEntity::create);
    registry.addEntityType(KyFadeEntity::kTypeRecord.className, &KyFadeEntity::create);

    // Instigator kinds in mask order: "<none>" is 1, "Any Competitor" 64.
    for (const char* name : {"<none>", "Any Boat", "Nuisance Boat", "Local Racer", "Any Racer", "Local Competitor",
                             "Any Competitor"})
        registry.addTriggerInstigatorType(name);
}
