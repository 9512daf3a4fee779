#pragma once
// The flotsam batching manager: a stand-in until its entities are built. It
// holds no buckets, so submitting them queues nothing.
#include "KySystemComponent.h"

class KyFlotsamManager final : public KySystemComponentT<KyFlotsamManager> {
public:
    static constexpr const char* kComponentName = "KyFlotsamManager";

    bool init() { return true; }
    bool isEnabled() const { return false; }
    void submitBuckets();
};
