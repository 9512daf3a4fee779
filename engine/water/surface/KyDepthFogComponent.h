#pragma once
// Tells a prop's static model at which height the water lies above it, so its
// shader can fog the parts under water. The height is found when the project
// is baked, by casting a vertical segment through the project's water surface
// entities, stored as one float in the component's baked data and, when
// loaded, written into the owner's static model component. Main thread only.
#include "KyComponent.h"

class Ky3dDrawStaticModelComponent;

class KyDepthFogComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kNoWater = -1e9f;
    enum Location { kPivot = 0, kAabb = 1, kManual = 2 };

    explicit KyDepthFogComponent(KyEntity* owner);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "DepthFog"; }

    // Writes the float only when water was found.
    bool onBake(KyBinaryDataWriter& writer) override;
    void onLoadBaked(KyBinaryDataReader& reader) override;
    void onClearBaked() override;

    // The highest water surface under the point the location mode picks.
    float computeWaterZ() const;

    int location = kPivot;
    float manualWaterZ = 0.0f;

private:
    Ky3dDrawStaticModelComponent* model() const;
    void setWaterZ(float z) const;
};
