/*
 * Turns a boat's trigger into a broadcast that carries a viewport number and a sky model. The
 * input plug passes its params to trigger(), which checks the entity, looks up the viewport that
 * follows the boat and sends both values as one event. The swap itself is left to whoever listens.
 */
#include "KySwapSkyBoxEntity.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

#include <new>

const KyTypeRecord KySwapSkyBoxEntity::kTypeRecord{"KySwapSkyBoxEntity", &KyEntity::kTypeRecord};

KyEntity* KySwapSkyBoxEntity::create(const char*) { return new (std::nothrow) KySwapSkyBoxEntity(); }

KySwapSkyBoxEntity::KySwapSkyBoxEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_modelProperty = new KyAssetProperty<KyStaticModelAsset>("Model Asset", modelAsset);
    getProperties().add(m_modelProperty);
    m_script->addInputPlug("Trigger", KyParamDecl(1, KyParams::kEntity), [this](const KyParams& params) {
        trigger(params);
        return KyRetVal::none();
    });
}

bool KySwapSkyBoxEntity::trigger(const KyParams& params) {
    KyParams::KyAccessor in(params);
    KyEntity* entity = in.verifyNextType(KyParams::kEntity) ? in.getEntity() : nullptr;
    // Accepts subclasses of the boat as well, and makes the static_cast below valid.
    if (!entity || !entity->getTypeRecord()->isA(&KyBoatEntity::kTypeRecord)) return false;
    KyBoatManager* boats = KyBoatManager::instance();
    KyEventManager* events = KyEventManager::instance();
    int32_t viewport = 0;
    if (!boats || !events || !boats->getCameraViewport(static_cast<KyBoatEntity*>(entity), viewport)) return false;
    KyParams out;
    out.addInt(viewport);
    // The model may be null and is still added, so listeners get two values.
    out.addAsset(getModel());
    events->broadcast("OnSwapSkyBox", out);
    return true;
}
