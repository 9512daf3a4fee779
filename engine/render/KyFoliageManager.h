#pragma once
// The foliage batching manager: a stand-in until its entities are built. It
// holds no buckets, so submitting them queues nothing.
#include "KySystemComponent.h"

class KyFoliageManager final : public KySystemComponentT<KyFoliageManager> {
public:
    static constexpr const char* kComponentName = "KyFoliageManager";

    bool init() { return true; }
    bool isEnabled() const { return false; }
    void submitBuckets();
};
