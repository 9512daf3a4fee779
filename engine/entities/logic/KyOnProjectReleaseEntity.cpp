/*
 * Turns the project's release event into a script trigger, with all the wiring done in the
 * constructor.
 */
#include "KyOnProjectReleaseEntity.h"

#include "KyScriptComponent.h"

#include <new>

const KyTypeRecord KyOnProjectReleaseEntity::kTypeRecord{"KyOnProjectReleaseEntity", &KyEntity::kTypeRecord};

KyEntity* KyOnProjectReleaseEntity::create() { return new (std::nothrow) KyOnProjectReleaseEntity(); }

KyOnProjectReleaseEntity::KyOnProjectReleaseEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    m_script->addOutputPlug("Trigger", KyParamDecl());
    // Tied to neither onPostLoad nor onPreRelease, so listening does not depend on those calls.
    getEventMap().registerHandler("OnProjectRelease", [this](const KyParams&) { m_script->fire("Trigger"); });
}
