/*
 * Shuffles once at post-load and then only steps through the result. The permutation is filtered
 * down to the connected outputs, so connections must be in place before post-load runs, and each
 * trigger just advances a cursor over that list.
 */
#include "KyRandomShuffleEntity.h"

#include "KyBasicProperty.h"
#include "KyRand.h"
#include "KyScriptPlug.h"

#include <new>

const KyTypeRecord KyRandomShuffleEntity::kTypeRecord{"KyRandomShuffleEntity", &KyEntity::kTypeRecord};

KyEntity* KyRandomShuffleEntity::create(const char*) { return new (std::nothrow) KyRandomShuffleEntity(); }

KyRandomShuffleEntity::KyRandomShuffleEntity() : KyScriptEntity(100) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Net Game Sync", m_netGameSync));
    addInput("Trigger", KyRetVal::kNone, KyParamDecl(), &KyRandomShuffleEntity::onTrigger);
    for (int32_t i = 0; i < kOutputs; ++i) m_outputs[i] = addOutput(numberName(i + 1));
}

void KyRandomShuffleEntity::onPostLoad() {
    int perm[kOutputs];
    KyRand& rand = m_netGameSync ? KyRand::netGame() : KyRand::global();
    // Drawn whether or not anything is connected, so wiring does not change how this entity uses
    // the shared generator.
    rand.createShuffleArray(kOutputs, perm);
    for (int32_t i = 0; i < kOutputs; ++i) {
        KyScriptPlug* out = m_outputs[perm[i]];
        if (!out->getConnections().empty()) m_order.push_back(out);
    }
}

KyRetVal KyRandomShuffleEntity::onTrigger(const KyParams&) {
    const int32_t n = int32_t(m_order.size());
    if (n == 0) return KyRetVal::none();
    // The cursor starts at -1, so three entries play as 0, 1, 2, 0.
    m_position = (m_position + 1) % n;
    return fire(m_order[size_t(m_position)], noParams());
}
