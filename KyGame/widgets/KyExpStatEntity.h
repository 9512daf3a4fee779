#pragma once
// The player's progress toward the next career level as a two-layer bar
// (filled, empty), with an optional particle effect ("Pfx Name") carried at
// the bar's tip, "Pfx Dist" world units in front of the screen camera. The
// effect exists from post-load to pre-release and plays between
// "StartPfx" and "StopPfx" (which lets live particles finish); without a
// system of that name both plugs do nothing. Without a game manager (the
// editor) the bar shows experience 99999 of a level spanning 90000 to
// 111111. Main thread only.
#include "KyBaseStatEntity.h"
#include "KyMatrix.h"

#include <string>

class KyCamera;
class KyPfxSystemInstance;

class KyExpStatEntity : public KyBaseStatEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyExpStatEntity();
    ~KyExpStatEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    float getLayerValue(int32_t index) const override;
    void onStatTick(float dt) override;
    void drawStat(float alpha) override;

    // Progress of experience x through a level spanning [a, b].
    static float progress(float x, float a, float b);
    // Where the effect stands for camera C: C's axes and, as translation,
    // C's world point under the bar's tip, "Pfx Dist" in front of it.
    KyMatrix computePfxTransform(const KyCamera& camera) const;

    KyPfxSystemInstance* getSystemInstance() const { return m_system; }

private:
    std::string m_pfxName;
    float m_pfxDist = 10.0f;
    KyPfxSystemInstance* m_system = nullptr;
};
