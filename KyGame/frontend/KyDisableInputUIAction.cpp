/*
 * Dispatches "DisableInput" to a single entity, the root of the project that holds this action,
 * which findProjectRoot() finds by walking up the parents.
 */
#include "KyDisableInputUIAction.h"

#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyDisableInputUIAction::kTypeRecord{"KyDisableInputUIAction", &KyUIAction::kTypeRecord};

KyEntity* KyDisableInputUIAction::findProjectRoot(KyEntity* entity) {
    // The walk starts at the parent, so an entity whose own type name begins with '#' does not
    // count as its own root.
    for (KyEntity* e = entity->getParent(); e; e = e->getParent()) {
        const std::string type = e->getTypeName();
        if (!type.empty() && type[0] == '#') return e;
    }
    return entity->getRootEntity();
}

KyRetVal KyDisableInputUIAction::doAction(const KyParams&) {
    findProjectRoot(this)->getEventMap().dispatch("DisableInput", KyParams());
    return KyRetVal::none();
}
