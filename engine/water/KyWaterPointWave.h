#pragma once
// A one-shot ring wave: a front leaves the centre (beyond rangeStart) at
// `speed`; each point it reaches oscillates for falloffTime with a decaying
// amplitude that falls linearly from magnitude at rangeStart to 0 at
// rangeEnd. Once the front has crossed the range and the last oscillation
// has died the callback is told (once) and the wave ends when only the
// manager holds it. A record with a zero speed, falloff time, magnitude or
// range width adds nothing and expires at its first tick.
#include "KyWaterWave.h"

class KyPointWaveCallbackIF;

struct KyWaterPointWaveDesc {
    KyVector3 position;
    float falloffTime = 5.0f;
    float magnitude = 1.0f;
    float rangeStart = 1.0f;
    float rangeEnd = 20.0f;
    float speed = 10.0f;
    float frequency = 5.0f;  // rad/s
    float foaminess = 1.0f;
};

class KyWaterPointWave final : public KyWaterWave {
public:
    static constexpr KyTypeRecord kTypeRecord{"KyWaterPointWave", &KyWaterWave::kTypeRecord};

    explicit KyWaterPointWave(const KyWaterPointWaveDesc& desc);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void setCallback(KyPointWaveCallbackIF* callback) { m_callback = callback; }
    bool tick(float dt) override;
    void getSurfaceData(KyWaterSurfaceDataParams& params) const override;
    void debugDraw2d() const override;

    float getAge() const { return m_age; }
    bool isExpired() const { return m_expired; }
    // Seconds from creation until the last oscillation has died.
    float getLifetime() const { return m_lifetime; }

private:
    KyWaterPointWaveDesc m_desc;
    float m_age = 0.0f;
    float m_invSpeed = 0.0f, m_invRangeStart = 0.0f, m_invRange = 0.0f, m_invFalloff = 0.0f, m_invMagnitude = 0.0f;
    float m_lifetime = 0.0f;
    bool m_empty = true;
    KyPointWaveCallbackIF* m_callback = nullptr;
    bool m_expired = false;
};
