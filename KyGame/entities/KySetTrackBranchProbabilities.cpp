/*
 * Packs two flags and two weights into one parameter list and sends it through an output plug on
 * each trigger; the weights go out as set, even one whose flag is off.
 */
#include "KySetTrackBranchProbabilities.h"

#include "KyBasicProperty.h"
#include "KyScriptComponent.h"

const KyTypeRecord KySetTrackBranchProbabilities::kTypeRecord{"KySetTrackBranchProbabilities", &KyGameActionEntity::kTypeRecord};

KySetTrackBranchProbabilities::KySetTrackBranchProbabilities() {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    KyProperties& p = getProperties();
    p.add(new Bool("Set Branch A", setBranchA));
    p.add(new Bool("Set Branch B", setBranchB));
    p.add(new Float("Branch A Prob.", branchA));
    p.add(new Float("Branch B Prob.", branchB));
    m_script->addOutputPlug("Set", KyParamDecl(4, KyParams::kBool, KyParams::kBool, KyParams::kFloat, KyParams::kFloat));
}

KyRetVal KySetTrackBranchProbabilities::onTrigger(const KyParams&) {
    // Order and types must match the plug's declaration in the constructor: bool, bool, float,
    // float.
    KyParams out;
    out.addBool(setBranchA);
    out.addBool(setBranchB);
    out.addFloat(branchA);
    out.addFloat(branchB);
    m_script->fire("Set", out);
    return KyRetVal::none();
}
