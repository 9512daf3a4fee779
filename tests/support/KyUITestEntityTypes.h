#pragma once
// Gives an initialised entity factory the container entity and every UI
// entity type, for tests that load screen projects.
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyTypeRegistry.h"
#include "KyUIRegistration.h"

inline void registerUITestEntityTypes(KyEntityFactory& entities) {
    KyTypeRegistry registry;
    registry.addEntityType<KyContainerEntity>();
    registerUITypes(registry);
    for (const KyTypeRegistry::EntityType& type : registry.getEntityTypes())
        entities.registerCreateFunction(type.name.c_str(), type.create);
}
