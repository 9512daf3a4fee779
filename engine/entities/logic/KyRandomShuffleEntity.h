#pragma once
// Fires its connected outputs ("1" to "32") one per "Trigger", with empty
// params, in one random order drawn at post-load and repeated every cycle:
// nothing is reshuffled. Outputs not connected at post-load never take
// part. A second post-load appends a second shuffled run. The draw comes
// from the net-game generator with "Net Game Sync".
#include "KyScriptEntity.h"

#include <vector>

class KyRandomShuffleEntity : public KyScriptEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int32_t kOutputs = 32;

    KyRandomShuffleEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;

    const std::vector<KyScriptPlug*>& getOrder() const { return m_order; }

private:
    KyRetVal onTrigger(const KyParams& params);

    bool m_netGameSync = false;
    KyScriptPlug* m_outputs[kOutputs] = {};
    std::vector<KyScriptPlug*> m_order;  // owned by the script component
    int32_t m_position = -1;
};
