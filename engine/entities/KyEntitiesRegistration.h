#pragma once
// The entity library's registration entry: the entity types it implements,
// in their fixed order (script logic first, then scene, event, trigger and
// motion types), and the trigger instigator names.
class KyTypeRegistry;

void registerEntitiesTypes(KyTypeRegistry& registry);
