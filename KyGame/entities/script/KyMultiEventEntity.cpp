/*
 * Answers script questions about the current multi-event, asking KyGameUtil afresh on each call,
 * so the node keeps no progress of its own. Three of the queries share progress() and differ only
 * in how they compare the two numbers it returns. "IsMultiEvent" and "Trigger" ask the active flag
 * instead; the first returns it as a bool, the second turns it into a choice of output and passes
 * its params on.
 */
#include "KyMultiEventEntity.h"

#include "KyGameUtil.h"
#include "KyScriptComponent.h"

#include <string>

const KyTypeRecord KyMultiEventEntity::kTypeRecord{"KyMultiEventEntity", &KyEntity::kTypeRecord};

KyMultiEventEntity::KyMultiEventEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("IsFirstEvent", KyParamDecl(), this, &KyMultiEventEntity::onIsFirstEvent,
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("IsFinalEvent", KyParamDecl(), this, &KyMultiEventEntity::onIsFinalEvent,
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("IsInProgress", KyParamDecl(), this, &KyMultiEventEntity::onIsInProgress,
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("IsMultiEvent", KyParamDecl(), this, &KyMultiEventEntity::onIsMultiEvent,
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyMultiEventEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

void KyMultiEventEntity::progress(int32_t& done, int32_t& count) {
    // These zeros are the answer when there is no KyGameUtil or no current multi-event, so callers
    // can leave their own variables unset.
    done = count = 0;
    const KyGameUtil* util = KyGameUtil::instance();
    std::string name;
    if (util && util->getCurrentMultiEvent(name)) util->getMultiEventProgress(name, done, count);
}

KyRetVal KyMultiEventEntity::onIsFirstEvent(const KyParams&) {
    int32_t done, count;
    progress(done, count);
    return KyRetVal::fromBool(done == 0);
}

KyRetVal KyMultiEventEntity::onIsFinalEvent(const KyParams&) {
    int32_t done, count;
    progress(done, count);
    // True once every event is done, as in 5 of 5; 0 of 0 is equal too, so without a multi-event
    // this answers true, as "IsFirstEvent" does.
    return KyRetVal::fromBool(done == count);
}

KyRetVal KyMultiEventEntity::onIsInProgress(const KyParams&) {
    int32_t done, count;
    progress(done, count);
    // Both bounds are strict: 2 of 5 is in progress, 0 of 5 and 5 of 5 are not.
    return KyRetVal::fromBool(done > 0 && done < count);
}

KyRetVal KyMultiEventEntity::onIsMultiEvent(const KyParams&) {
    const KyGameUtil* util = KyGameUtil::instance();
    return KyRetVal::fromBool(util && util->isMultiEventActive());
}

KyRetVal KyMultiEventEntity::onTrigger(const KyParams& params) {
    const KyGameUtil* util = KyGameUtil::instance();
    m_script->fire(util && util->isMultiEventActive() ? "True" : "False", params);
    return KyRetVal::none();
}
