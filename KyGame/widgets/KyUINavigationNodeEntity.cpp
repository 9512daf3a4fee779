/*
 * Passes focus between two groups of widgets and remembers where it was on each side. Both
 * directions share enter(), which fromAbove() and fromBelow() call with the two references
 * swapped.
 */
#include "KyUINavigationNodeEntity.h"

#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyUI.h"

const KyTypeRecord KyUINavigationNodeEntity::kTypeRecord{"KyUINavigationNodeEntity", &KyEntity::kTypeRecord};

KyUINavigationNodeEntity::KyUINavigationNodeEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("FromAbove", KyParamDecl(), [this](const KyParams&) {
        fromAbove();
        return KyRetVal::none();
    });
    m_script->addInputPlug("FromBelow", KyParamDecl(), [this](const KyParams&) {
        fromBelow();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Reset", KyParamDecl(), [this](const KyParams&) {
        reset();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("DefaultAbove", KyParamDecl());
    m_script->addOutputPlug("DefaultBelow", KyParamDecl());
}

void KyUINavigationNodeEntity::enter(KyWeakRef<KyEntity>& from, const KyWeakRef<KyEntity>& to, const char* fallback) {
    const KyUI* ui = KyUI::instance();
    // The focus must be stored before "SetFocus" runs below, since that call is meant to move it.
    from.set(ui ? ui->getFocus() : nullptr);
    if (KyEntity* target = to.get()) {
        KyScriptComponent* script = target->getComponent<KyScriptComponent>();
        KyScriptPlug* plug = script ? script->getPlug("SetFocus") : nullptr;
        // A remembered widget without a script, or without an input plug of this name, is treated
        // like no widget at all, so the default output fires.
        if (plug && plug->isInput()) {
            plug->execute(KyParams());
            return;
        }
    }
    m_script->fire(fallback);
}

void KyUINavigationNodeEntity::fromAbove() { enter(m_above, m_below, "DefaultBelow"); }

void KyUINavigationNodeEntity::fromBelow() { enter(m_below, m_above, "DefaultAbove"); }

// After this, the next entry from either side fires its default output, as the opposite side is
// empty.
void KyUINavigationNodeEntity::reset() {
    m_above.set(nullptr);
    m_below.set(nullptr);
}
