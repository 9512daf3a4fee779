#pragma once
// Watches the UI buttons for the hidden access sequence (Right, Left, Up,
// Down, Right, Left, Up, Down, UIAction1: codes 3 2 0 1 3 2 0 1 6). Each
// press (held directions repeat, each repeat a press) joins a history of the
// last 16; when its last nine are the sequence the history is cleared, the
// game's big-head mode goes on for the rest of the run and "OnCheatApplied"
// fires. Main thread only.
#include "KyEntity.h"

#include <array>
#include <cstdint>
#include <deque>

class KyParams;
class KyScriptComponent;

class KyCheatCodeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr size_t kHistorySize = 16;
    static constexpr std::array<int32_t, 9> kAccessSequence{3, 2, 0, 1, 3, 2, 0, 1, 6};

    KyCheatCodeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // A UI button going down (`pressed`) or up.
    void onButton(int32_t button, bool pressed);

    const std::deque<int32_t>& getHistory() const { return m_history; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    std::deque<int32_t> m_history;
    KyScriptComponent* m_script;
};
