#include "KyTypeRegistries.h"

#include "KyEntityFactory.h"
#include "KyTriggerInstigatorTypes.h"

void registerEntityTypes() {
    KyEntityFactory* factory = KyEntityFactory::instance();
    if (!factory) return;
    // Engine types first, then the game's, each in its fixed order:
    // factory->registerType<KyClassName>();
    (void)factory;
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
