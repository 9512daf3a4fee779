/*
 * Compares the tick manager's frame rate with a threshold at the moment of the trigger and fires
 * one of two outputs; no result is kept.
 */
#include "KyCheckFPSEntity.h"

#include "KyBasicProperty.h"
#include "KyTickManager.h"

#include <new>

const KyTypeRecord KyCheckFPSEntity::kTypeRecord{"KyCheckFPSEntity", &KyEntity::kTypeRecord};

KyEntity* KyCheckFPSEntity::create(const char*) { return new (std::nothrow) KyCheckFPSEntity(); }

KyCheckFPSEntity::KyCheckFPSEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Threshold", m_threshold));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyCheckFPSEntity::onTrigger);
    addOutput("Pass");
    addOutput("Fail");
}

KyRetVal KyCheckFPSEntity::onTrigger(const KyParams&) {
    const KyTickManager* ticks = KyTickManager::instance();
    // With the rate at 0 for want of a manager, the default threshold of 30 gives "Fail", while a
    // threshold of 0 or less gives "Pass".
    const int32_t fps = ticks ? ticks->getFps() : 0;
    fire(fps >= m_threshold ? "Pass" : "Fail", noParams());
    return KyRetVal::none();
}
