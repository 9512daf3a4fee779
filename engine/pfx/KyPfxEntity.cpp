/*
 * Connects a pooled entity's draw component to whichever effect system it currently carries, and
 * resets its display flags for each new use.
 */
#include "KyPfxEntity.h"

#include "Ky3dDrawComponent.h"
#include "KyPfxSystemInstance.h"

const KyTypeRecord KyPfxEntity::kTypeRecord{"KyPfxEntity", &KyEntity::kTypeRecord};

KyPfxEntity::KyPfxEntity() : KyEntity(kFlagNotRegistered) {
    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    // The system is looked up at each draw, so setSystemInstance needs no new callback, and a free
    // entity draws nothing.
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) {
        if (m_system) m_system->draw(params);
    };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) {
        if (m_system) m_system->drawShadow(params);
    };
}

void KyPfxEntity::onPostLoad() {
    setReflect(false);
    setShadow(false);
}

void KyPfxEntity::onPreRelease() { m_draw->hide(); }

void KyPfxEntity::setReflect(bool reflect) { m_draw->reflect = reflect; }

void KyPfxEntity::setShadow(bool shadow) { m_draw->shadow = shadow; }
