/*
 * Gathers type descriptions from the libraries into one table, then copies parts of it into the
 * factories and registries that use them at run time. The entries in kEntries only fill the table;
 * the register functions at the end read it through getTypeRegistry, so whichever runs first
 * causes it to be built. Those for entities, particles and timelines need their target component
 * to exist already and otherwise do nothing, with no later retry here.
 */
#include "KyTypeRegistries.h"

#include "KyAssetsRegistration.h"
#include "KyBoatsRegistration.h"
#include "KyDynamicsRegistration.h"
#include "KyEntitiesRegistration.h"
#include "KyEntityFactory.h"
#include "KyFluidsRegistration.h"
#include "KyFrontendRegistration.h"
#include "KyGamePfxRegistration.h"
#include "KyGamesRegistration.h"
#include "KyGameEntitiesRegistration.h"
#include "KyAiRegistration.h"
#include "KyCinematicsRegistration.h"
#include "KyGfxRegistration.h"
#include "KyModelsRegistration.h"
#include "KyNetRegistration.h"
#include "KyPfx.h"
#include "KyPfxRegistration.h"
#include "KyPlatformRegistration.h"
#include "KyRenderRegistration.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTriggerInstigatorTypes.h"
#include "KyUIRegistration.h"
#include "KyWaterRegistration.h"
#include "KyWidgetsRegistration.h"

namespace {
// One line per library that registers types, in the order of building.
constexpr KyRegistrationEntry kEntries[] = {
    &registerEntitiesTypes,
    &registerPlatformTypes,
    &registerAssetsTypes,
    &registerGfxTypes,
    &registerModelsTypes,
    &registerDynamicsTypes,
    &registerPfxTypes,
    &registerWaterTypes,
    &registerFluidsTypes,
    &registerRenderTypes,
    &registerUITypes,
    &registerGamePfxTypes,
    &registerTimelineTypes,
    &registerBoatsTypes,
    &registerGamesTypes,
    &registerGameEntitiesTypes,
    &registerWidgetTypes,
    &registerFrontendTypes,
    &registerAiTypes,
    &registerCinematicsTypes,
    &registerNetTypes,
};
}  // namespace

void fillTypeRegistry(KyTypeRegistry& registry) {
    for (KyRegistrationEntry entry : kEntries) entry(registry);
}

// The lambda fills a local registry that then initialises the const static, so callers never see a
// half-filled table and the entries run for it only once, even with several threads calling.
const KyTypeRegistry& getTypeRegistry() {
    static const KyTypeRegistry table = [] {
        KyTypeRegistry r;
        fillTypeRegistry(r);
        return r;
    }();
    return table;
}

void registerEntityTypes() {
    KyEntityFactory* factory = KyEntityFactory::instance();
    if (!factory) return;
    for (const KyTypeRegistry::EntityType& type : getTypeRegistry().getEntityTypes())
        factory->registerCreateFunction(type.name.c_str(), type.create);
}

// Shares its name with an entry of kEntries; the element type of that table selects the overload
// that takes a registry, not this one.
void registerPfxTypes() {
    KyPfx* pfx = KyPfx::instance();
    if (!pfx) return;
    KyPfxRegistry& registry = pfx->getRegistry();
    for (const KyTypeRegistry::PfxClass& c : getTypeRegistry().getPfxClasses()) {
        // A null processClass marks a pattern; otherwise the row is a process, registered under
        // both its pattern's class and its own.
        if (!c.processClass) registry.registerPattern(c.patternClass, c.displayName, c.createPattern);
        else registry.registerProcess(c.patternClass, c.processClass, c.displayName, c.createProcess);
    }
}

void registerTriggerTypes() {
    // Emptying the list first lets a repeated call rebuild it instead of appending the names a
    // second time.
    KyTriggerInstigatorTypes::clear();
    for (const std::string& name : getTypeRegistry().getTriggerInstigatorTypes())
        KyTriggerInstigatorTypes::add(name.c_str());
}

void registerTimelineTypes() {
    if (KyTimelineFactory* factory = KyTimelineFactory::instance()) factory->registerAll(getTypeRegistry());
}
