/*
 * Makes one weighted choice per trigger by walking a scaled random number down a scratch copy of
 * the weights. The index of the last winner is the only state carried from one trigger to the
 * next.
 */
#include "KyRandomTriggerEntity.h"

#include "KyBasicProperty.h"
#include "KyRand.h"

#include <new>

const KyTypeRecord KyRandomTriggerEntity::kTypeRecord{"KyRandomTriggerEntity", &KyEntity::kTypeRecord};

KyEntity* KyRandomTriggerEntity::create(const char*) { return new (std::nothrow) KyRandomTriggerEntity(); }

KyRandomTriggerEntity::KyRandomTriggerEntity() : KyScriptEntity(100) {
    static const char* const kNames[kOutputs] = {"Weight 1", "Weight 2", "Weight 3", "Weight 4",
                                                 "Weight 5", "Weight 6", "Weight 7", "Weight 8"};
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Net Game Sync", m_netGameSync));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("No Repeat", m_noRepeat));
    for (int32_t i = 0; i < kOutputs; ++i)
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>(kNames[i], m_weights[i]));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyRandomTriggerEntity::onTrigger);
    for (int32_t i = 1; i <= kOutputs; ++i) addOutput(numberName(i));
}

KyRetVal KyRandomTriggerEntity::onTrigger(const KyParams& params) {
    float w[kOutputs];
    for (int32_t i = 0; i < kOutputs; ++i) w[i] = m_weights[i];
    // Only the copy is zeroed, so the configured weight counts again once another output has won.
    if (m_noRepeat && m_lastIndex >= 0) w[m_lastIndex] = 0.0f;
    float sum = 0.0f;
    for (float x : w) sum += x;
    // Written as a negation so that a NaN sum is refused as well.
    if (!(sum > 0.0f)) return KyRetVal::none();

    KyRand& rand = m_netGameSync ? KyRand::netGame() : KyRand::global();
    float r = rand.rand() * sum;
    for (int32_t i = 0; i < kOutputs; ++i) {
        // With weights 1 and 3 and r = 2.5, the first is passed, leaving 1.5, and the second wins.
        if (r > w[i]) {
            r -= w[i];
            continue;
        }
        // Recorded before firing, so a trigger fed back from the output already excludes it.
        m_lastIndex = i;
        return fire(numberName(i + 1), params);
    }
    return KyRetVal::none();
}
