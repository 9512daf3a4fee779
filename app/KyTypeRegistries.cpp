#include "KyTypeRegistries.h"

#include "KyEntityFactory.h"
#include "KyScriptLogicTypes.h"
#include "KyTriggerInstigatorTypes.h"

void registerEntityTypes() {
    KyEntityFactory* factory = KyEntityFactory::instance();
    if (!factory) return;
    // Engine types first, then the game's, each in its fixed order:
    // factory->registerType<KyClassName>();
    int32_t logicCount = 0;
    const KyScriptLogicType* logic = getScriptLogicTypes(logicCount);
    for (int32_t i = 0; i < logicCount; ++i) factory->registerCreateFunction(logic[i].name, logic[i].create);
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
