/*
 * Listens for UI button events and matches the latest presses against a fixed sequence, switching
 * on a game option and firing an output plug on a match.
 */
#include "KyCheatCodeEntity.h"

#include "KyGameUtil.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

#include <algorithm>
#include <cstddef>

const KyTypeRecord KyCheatCodeEntity::kTypeRecord{"KyCheatCodeEntity", &KyEntity::kTypeRecord};

KyCheatCodeEntity::KyCheatCodeEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addOutputPlug("OnCheatApplied", KyParamDecl());
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        const int32_t button = in.getInt();
        const bool pressed = in.getBool();
        onButton(button, pressed);
    });
}

void KyCheatCodeEntity::onButton(int32_t button, bool pressed) {
    if (!pressed) return;
    m_history.push_back(button);
    if (m_history.size() > kHistorySize) m_history.pop_front();
    // The size test has to run first: with fewer than nine presses, stepping back nine from the
    // end would leave the deque. Only the tail is compared, so stray presses before the sequence
    // don't spoil it.
    if (m_history.size() < kAccessSequence.size() ||
        !std::equal(kAccessSequence.begin(), kAccessSequence.end(), m_history.end() - std::ptrdiff_t(kAccessSequence.size())))
        return;
    m_history.clear();
    if (KyGameUtil* util = KyGameUtil::instance()) util->setBigHead(true);
    kyLog("KyCheatCodeEntity: big-head mode on\n");
    m_script->fire("OnCheatApplied");
}
