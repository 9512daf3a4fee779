#pragma once
// Base of every wave: a reference-counted disturbance of the water inside its
// box and its XY circle. With the initial values a wave is unbounded and binds
// to every surface. A class that moves or resizes a live wave calls
// KyWater::rebindWave. The destructor removes the wave from the manager,
// which is harmless once the manager has already dropped it.
#include "KyRefObj.h"
#include "KyTypeRecord.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>

struct KyWaterSurfaceDataParams;
class KyCamera;

class KyWaterWave : public KyRefObj {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterWave", nullptr};
    // Bind only to surfaces whose box holds the centre of the wave's box.
    static constexpr uint32_t kBindAtCenter = 1u << 0;

    explicit KyWaterWave(uint32_t bindFlags);
    ~KyWaterWave() override;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    // Advances the wave by dt; false when it is done and should be removed.
    virtual bool tick(float dt) = 0;
    // Adds the wave's share to the batch; only reads the wave (any thread).
    virtual void getSurfaceData(KyWaterSurfaceDataParams& params) const = 0;
    virtual void debugDraw3d(const KyCamera&) const {}
    virtual void debugDraw2d() const {}

    bool bindsAtCenter() const { return (bindFlags & kBindAtCenter) != 0; }

    static constexpr float kMax = 3.4028235e38f;
    KyVector3 boundsMin{-kMax, -kMax, -kMax};
    KyVector3 boundsMax{kMax, kMax, kMax};
    KyVector2 center;
    float radius = kMax;
    // Manager only: pool nodes whose values are this wave's wave-tree leaves.
    struct KyWaterPoolNode* bindings = nullptr;
    uint32_t bindFlags = 0;
    float timeFactor = 1.0f;
    // Which wake class the wave is (both are final), set by their
    // constructors, so that the wake enumeration sorts a leaf's wave without
    // a virtual call and a walk up its type records.
    enum class WakeKind : uint8_t { kNone, kFull, kFlat };
    WakeKind wakeKind = WakeKind::kNone;
};
