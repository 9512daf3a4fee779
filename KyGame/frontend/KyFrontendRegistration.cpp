#include "KyFrontendRegistration.h"

#include "KyShowTipUIAction.h"
#include "KySkipLoadingScreenUIAction.h"
#include "KyTypeRegistry.h"

void registerFrontendTypes(KyTypeRegistry& registry) {
    registry.addEntityType<KySkipLoadingScreenUIAction>();
    registry.addEntityType<KyShowTipUIAction>();
}
