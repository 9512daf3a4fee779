#pragma once
// The standard opponent brain: brakes for bendy stretches (bit 0, at most
// once per throttle-down period) and holds back when it leads the humans by
// more than its maximum lead (bit 1).
#include "KyAiBrain.h"

class KyAiBrainDefault final : public KyAiBrain {
public:
    static KyAiBrain* create() { return new KyAiBrainDefault(); }
    int32_t decide(uint32_t flags) override;
};
