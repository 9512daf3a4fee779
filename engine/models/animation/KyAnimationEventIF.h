#pragma once
// Told by an animation control when its clip ends ("AnimDone") or wraps
// ("AnimLoop"); the name arrives as its FNV-1a-32 hash and the data is the
// shared null JSON value.
#include "KyHash.h"

#include <cstdint>

class KyJsonContainer;

class KyAnimationEventIF {
public:
    static constexpr uint32_t kAnimDone = hashFnv32("AnimDone");
    static constexpr uint32_t kAnimLoop = hashFnv32("AnimLoop");

    virtual void onAnimationEvent(uint32_t nameHash, const KyJsonContainer& data) = 0;

protected:
    ~KyAnimationEventIF() = default;
};
static_assert(KyAnimationEventIF::kAnimDone == 0xbf2db180u);
static_assert(KyAnimationEventIF::kAnimLoop == 0x45b1572eu);
