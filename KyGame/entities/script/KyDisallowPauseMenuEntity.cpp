/*
 * A script node that turns two input plugs into one balanced count on the pause block KyGameUtil
 * keeps. m_disallowing remembers whether this node's count is outstanding, and both handlers test
 * it before they touch the shared count.
 */
#include "KyDisallowPauseMenuEntity.h"

#include "KyGameUtil.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyDisallowPauseMenuEntity::kTypeRecord{"KyDisallowPauseMenuEntity", &KyEntity::kTypeRecord};

KyDisallowPauseMenuEntity::KyDisallowPauseMenuEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Disallow", KyParamDecl(), this, &KyDisallowPauseMenuEntity::onDisallow);
    m_script->addInputPlug("Allow", KyParamDecl(), this, &KyDisallowPauseMenuEntity::onAllow);
}

// Reuses the "Allow" handler, which does nothing unless the count is held. Without this call a
// node released while disallowing would leave its count behind.
void KyDisallowPauseMenuEntity::onPreRelease() { onAllow(KyParams()); }

KyRetVal KyDisallowPauseMenuEntity::onDisallow(const KyParams&) {
    KyGameUtil* util = KyGameUtil::instance();
    // One "Allow" takes back just 1, so a repeated "Disallow" must not add again.
    if (m_disallowing || !util) return KyRetVal::none();
    util->addPauseBlock(1);
    m_disallowing = true;
    return KyRetVal::none();
}

KyRetVal KyDisallowPauseMenuEntity::onAllow(const KyParams&) {
    KyGameUtil* util = KyGameUtil::instance();
    if (!m_disallowing || !util) return KyRetVal::none();
    util->addPauseBlock(-1);
    m_disallowing = false;
    return KyRetVal::none();
}
