#include "KyTypeRegistries.h"

#include "KyCameraBoxCounterEntity.h"
#include "KyEntityFactory.h"
#include "KyScriptLogicTypes.h"
#include "KyGenericEventEntity.h"
#include "KyKeyframeEntity.h"
#include "KyKeyframeMotionEntity.h"
#include "KyLocatorEntity.h"
#include "KyOnKeyboardEventEntity.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyOnProjectReleaseEntity.h"
#include "KyRotateMotionEntity.h"
#include "KyTransformEntity.h"
#include "KyTransformSceneEntity.h"
#include "KyTriggerBoxCounterEntity.h"
#include "KyTriggerBoxEntity.h"
#include "KyTriggerPlaneEntity.h"
#include "KyTriggerSphereEntity.h"
#include "KyTriggerInstigatorTypes.h"

void registerEntityTypes() {
    KyEntityFactory* factory = KyEntityFactory::instance();
    if (!factory) return;
    // Engine types first, then the game's, each in its fixed order:
    // factory->registerType<KyClassName>();
    int32_t logicCount = 0;
    const KyScriptLogicType* logic = getScriptLogicTypes(logicCount);
    for (int32_t i = 0; i < logicCount; ++i) factory->registerCreateFunction(logic[i].name, logic[i].create);
    factory->registerType<KyTransformSceneEntity>();
    factory->registerType<KyOnProjectInitializedEntity>();
    factory->registerType<KyOnProjectReleaseEntity>();
    factory->registerType<KyOnKeyboardEventEntity>();
    factory->registerType<KyGenericEventEntity>();
    factory->registerType<KyLocatorEntity>();
    factory->registerType<KyTriggerPlaneEntity>();
    factory->registerType<KyTriggerSphereEntity>();
    factory->registerType<KyTriggerBoxEntity>();
    factory->registerType<KyTriggerBoxCounterEntity>();
    factory->registerType<KyCameraBoxCounterEntity>();
    factory->registerType<KyRotateMotionEntity>();
    factory->registerType<KyKeyframeMotionEntity>();
    factory->registerType<KyKeyframeEntity>();
    factory->registerType<KyTransformEntity>();
}

void registerPfxTypes() {
    // The particle system registers its patterns and processes here once it
    // exists.
}

void registerTriggerTypes() {
    KyTriggerInstigatorTypes::clear();
    for (const char* name : {"<none>", "Any Boat", "Nuisance Boat", "Local Racer", "Any Racer", "Local Competitor",
                             "Any Competitor"})
        KyTriggerInstigatorTypes::add(name);
}

void registerTimelineTypes() {
    // The timeline factory registers its layers, tracks and keys here once it
    // exists.
}
