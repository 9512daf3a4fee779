/*
 * Routes a trigger to one of two outputs by asking the asset service whether a named rule holds.
 * The service is looked up once at construction, to list the rule names, and again on each
 * trigger, so the answer follows the service's present state.
 */
#include "KyAssetRuleEntity.h"

#include "KyAssetServiceIF.h"
#include "KySortedFastObjectEnumProperty.h"

#include <new>

const KyTypeRecord KyAssetRuleEntity::kTypeRecord{"KyAssetRuleEntity", &KyEntity::kTypeRecord};

KyEntity* KyAssetRuleEntity::create(const char*) { return new (std::nothrow) KyAssetRuleEntity(); }

KyAssetRuleEntity::KyAssetRuleEntity() : KyScriptEntity(100) {
    KyAssetServiceIF* assets = KyAssetServiceIF::instance();
    const KyFastContainer rules = assets ? assets->getMetaData()["AssetRules"] : KyFastContainer::null;
    getProperties().add(new KySortedFastObjectEnumProperty("Rule", m_rule, rules));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyAssetRuleEntity::onTrigger);
    addOutput("True");
    addOutput("False");
}

KyRetVal KyAssetRuleEntity::onTrigger(const KyParams& params) {
    KyAssetServiceIF* assets = KyAssetServiceIF::instance();
    // The order matters: the service pointer is tested before it is used, and an empty name is
    // never passed to the service.
    const bool holds = assets && !m_rule.empty() && assets->testAssetRule(m_rule.c_str());
    fire(holds ? "True" : "False", params);
    return KyRetVal::none();
}
